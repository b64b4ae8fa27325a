#!/usr/bin/env python3
"""How the code hangs together, in figures: the includes between the folders under src/ (each
direction, and those that src/layers.txt does not allow), the include cycles between modules (a
module is a header and its implementation), the files over 700 lines and the functions over 120
lines in src/ and app/ (function lengths from universal-ctags, when it is installed). Each engine
cycle is marked with the group of src/platform/cycles.txt that holds it, or with * when none does.

    scripts/layers.py [TREE] [--table FILE] [--cycles FILE]

TREE defaults to this checkout; --table reads the allowed edges from another file than
TREE/src/layers.txt, --cycles the engine's groups from another file than
TREE/src/platform/cycles.txt (to hold an older tree to today's tables)."""
import argparse
import os
import re
import shutil
import subprocess
import sys
from collections import defaultdict

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
BIG_FILE = 700
LONG_FUNCTION = 120


def sources(root, top):
    out = []
    for dirpath, _, names in os.walk(os.path.join(root, top)):
        for n in names:
            if n.endswith((".h", ".cpp")):
                out.append(os.path.relpath(os.path.join(dirpath, n), root))
    return sorted(out)


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def read_table(path):
    allowed = {}
    if not os.path.exists(path):
        return None
    for line in open(path, encoding="utf-8"):
        line = line.split("#", 1)[0].strip()
        if not line:
            continue
        folder, _, below = line.partition(":")
        allowed[folder.strip()] = set(below.split())
    return allowed


def folder_of(path):
    """src/rider/x.cpp -> rider; src/platform/render/x.cpp -> platform; app/x.cpp -> app."""
    parts = path.split("/")
    return parts[1] if parts[0] == "src" else parts[0]


def module_of(path):
    return os.path.splitext(path)[0]


def resolve(root, including, name):
    """The file an include names: a path under src/ or app/, or None for a third-party header."""
    for candidate in (os.path.join("src", name), os.path.join(os.path.dirname(including), name)):
        if os.path.isfile(os.path.join(root, candidate)):
            return os.path.normpath(candidate)
    return None


def includes(root, files):
    for f in files:
        for m in INCLUDE.finditer(read(root, f)):
            target = resolve(root, f, m.group(1))
            if target:
                yield f, m.group(1), target


def cycles(graph):
    """Strongly connected components with more than one node (Tarjan, iterative)."""
    index, low, on, stack, out, counter = {}, {}, set(), [], [], [0]
    for start in sorted(graph):
        if start in index:
            continue
        work = [(start, iter(sorted(graph[start])))]
        index[start] = low[start] = counter[0]; counter[0] += 1
        stack.append(start); on.add(start)
        while work:
            node, it = work[-1]
            advanced = False
            for nxt in it:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]; counter[0] += 1
                    stack.append(nxt); on.add(nxt)
                    work.append((nxt, iter(sorted(graph.get(nxt, ())))))
                    advanced = True
                    break
                if nxt in on:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                comp = []
                while True:
                    w = stack.pop(); on.discard(w); comp.append(w)
                    if w == node:
                        break
                if len(comp) > 1:
                    out.append(sorted(comp))
    return sorted(out, key=lambda c: (-len(c), c))


def long_functions(root, files):
    ctags = shutil.which("ctags")
    if not ctags:
        return None
    out = subprocess.run([ctags, "-x", "--languages=C++", "--kinds-C++=f", "--fields=+ne",
                          "--_xformat=%F\t%N\t%S\t%n\t%e\t%s"] + files,
                         cwd=root, capture_output=True, text=True).stdout
    found = []
    for line in out.splitlines():
        path, name, _sig, start, end, scope = (line.split("\t") + [""] * 6)[:6]
        if not end.isdigit():
            continue
        length = int(end) - int(start) + 1
        if length > LONG_FUNCTION:
            found.append((length, path, f"{scope}::{name}" if scope else name))
    return sorted(found, reverse=True)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("tree", nargs="?", default=os.path.join(os.path.dirname(__file__), ".."))
    ap.add_argument("--table")
    ap.add_argument("--cycles")
    a = ap.parse_args()
    root = os.path.abspath(a.tree)
    table = read_table(a.table or os.path.join(root, "src/layers.txt"))
    groups = read_table(a.cycles or os.path.join(root, "src/platform/cycles.txt")) or {}
    src = sources(root, "src")
    app = sources(root, "app")

    edges = defaultdict(int)
    outside = []
    game_graph, engine_graph = defaultdict(set), defaultdict(set)
    for f, name, target in includes(root, src + app):
        a_dir, b_dir = folder_of(f), folder_of(target)
        if a_dir != b_dir and a_dir != "app" and b_dir != "platform":
            edges[(a_dir, b_dir)] += 1
            if table is not None and b_dir not in table.get(a_dir, set()):
                outside.append(f"{f}: includes {name} ({a_dir} -> {b_dir})")
        if a_dir == "app":
            continue
        ma, mb = module_of(f), module_of(target)
        if ma == mb:
            continue
        graph = engine_graph if a_dir == "platform" else game_graph
        if (a_dir == "platform") == (b_dir == "platform"):
            graph[ma].add(mb)

    print("== includes between game folders (from -> to: count); * = against the table")
    for (x, y), n in sorted(edges.items()):
        back = edges.get((y, x), 0)
        mark = "*" if table is not None and y not in table.get(x, set()) else " "
        both = f"   (back {back})" if back else ""
        print(f" {mark} {x:>8} -> {y:<8} {n:3}{both}")
    if table is not None:
        print(f"== includes outside the table: {len(outside)}")
        for o in outside:
            print("   " + o)

    for label, graph in (("game", game_graph), ("engine", engine_graph)):
        found = cycles(graph)
        print(f"== module cycles in the {label}: {len(found)}" + (f" (largest {len(found[0])})" if found else ""))
        for c in found:
            mark = ""
            if label == "engine":
                names = {os.path.relpath(m, "src/platform") for m in c}
                held = [g for g, members in sorted(groups.items()) if names <= members]
                mark = f"  [{held[0]}]" if held else "  * not in src/platform/cycles.txt"
            print(f"   {len(c)}: " + " ".join(os.path.basename(m) for m in c) + mark)

    print(f"== files over {BIG_FILE} lines in src/ and app/")
    for f in src + app:
        n = read(root, f).count("\n")
        if n > BIG_FILE:
            print(f"   {n:5} {f}")
    fns = long_functions(root, src + app)
    if fns is None:
        print("== functions: universal-ctags is not installed")
    else:
        print(f"== functions over {LONG_FUNCTION} lines in src/ and app/: {len(fns)}")
        for n, path, name in fns:
            print(f"   {n:5} {path} {name}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
