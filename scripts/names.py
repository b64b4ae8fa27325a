#!/usr/bin/env python3
"""Writes docs/names.md: every registered component's name, what it is (the first sentence of its
header's opening comment), its file and the scenes that place it (directly or through prefabs).

    scripts/names.py [--check]

With --check it writes nothing and exits 1 when docs/names.md is not what it would write."""
import json
import os
import re
import sys

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), ".."))
REGISTER = re.compile(r'LS_REGISTER_COMPONENT(?:_AS)?\(\s*(\w+)\s*,\s*[\w:]+\s*(?:,\s*"([^"]+)")?\s*\)')


def registered():
    """(registered name, class, header path) for every component."""
    out = []
    for dirpath, _, names in sorted(os.walk(os.path.join(ROOT, "src"))):
        for n in sorted(names):
            if not n.endswith(".cpp"):
                continue
            path = os.path.join(dirpath, n)
            for m in REGISTER.finditer(open(path, encoding="utf-8").read()):
                cls, name = m.group(1), m.group(2) or m.group(1)
                header = os.path.relpath(path, ROOT)[:-4] + ".h"
                if not os.path.exists(os.path.join(ROOT, header)):
                    header = os.path.relpath(path, ROOT)
                out.append((name, cls, header))
    return out


def what(header, cls):
    """The first sentence of the comment just above the class, else of the file's opening comment."""
    lines = open(os.path.join(ROOT, header), encoding="utf-8").read().split("\n")
    block = []
    for k, line in enumerate(lines):
        if re.match(rf"\s*(class|struct)\s+{cls}\b", line):
            j = k - 1
            while j >= 0 and lines[j].strip().startswith("//"):
                block.insert(0, lines[j])
                j -= 1
            break
    if not block:
        for line in lines:
            if line.startswith("//"):
                block.append(line)
            elif block:
                break
    text = " ".join(l.strip().lstrip("/").strip() for l in block)
    m = re.match(r"(.+?\.)(\s|$)", text)
    return (m.group(1) if m else text).replace("|", "\\|")


def scene_uses():
    """Component name -> names of the build list's scenes that place it, through prefabs."""
    assets = os.path.join(ROOT, "assets")
    uses, refs = {}, {}
    for dirpath, _, names in os.walk(assets):
        for n in names:
            if not n.endswith(".json"):
                continue
            rel = os.path.relpath(os.path.join(dirpath, n), assets)
            try:
                data = json.load(open(os.path.join(dirpath, n), encoding="utf-8"))
            except ValueError:
                continue
            types, files = set(), set()

            def walk(v):
                if isinstance(v, dict):
                    if isinstance(v.get("type"), str):
                        types.add(v["type"])
                    for x in v.values():
                        walk(x)
                elif isinstance(v, list):
                    for x in v:
                        walk(x)
                elif isinstance(v, str) and v.startswith("prefabs/") and v.endswith(".json"):
                    files.add(v)

            walk(data)
            uses[rel], refs[rel] = types, files

    def reach(f, seen):
        if f in seen:
            return set()
        seen.add(f)
        out = set(uses.get(f, ()))
        for r in refs.get(f, ()):
            out |= reach(r, seen)
        return out

    placed = {}
    build = json.load(open(os.path.join(assets, "scenes/build.json"), encoding="utf-8"))["scenes"]
    for s in build:
        for t in reach(s["file"], set()):
            placed.setdefault(t, []).append(s["name"])
    return placed


def render():
    placed = scene_uses()
    rows = {"game": [], "engine": []}
    for name, cls, header in registered():
        side = "engine" if header.startswith("src/platform/") else "game"
        scenes = placed.get(name, [])
        shown = ", ".join(scenes) if len(scenes) <= 6 else f"{len(scenes)} scenes ({', '.join(scenes[:3])}, …)"
        also = f" (class `{cls}`)" if cls != name else ""
        rows[side].append(f"| `{name}`{also} | {what(header, cls)} | `{header}` | {shown or '—'} |")
    out = ["# Component names", "",
           "What each registered component is, where it lives and which scenes of the build list place it",
           "(directly or through prefabs). Written by `scripts/names.py` from the registrations",
           "(`LS_REGISTER_COMPONENT`) and `assets/`; run it again after adding, moving or placing a",
           "component (`scripts/names.py --check` says whether this page is current).", "",
           "## The game's components", "",
           "| name | what it is | file | scenes |", "|---|---|---|---|"]
    out += sorted(rows["game"], key=str.lower)
    out += ["", "## The engine's components", "", "| name | what it is | file | scenes |", "|---|---|---|---|"]
    out += sorted(rows["engine"], key=str.lower)
    return "\n".join(out) + "\n"


def main():
    text = render()
    path = os.path.join(ROOT, "docs/names.md")
    if "--check" in sys.argv:
        same = os.path.exists(path) and open(path, encoding="utf-8").read() == text
        print("docs/names.md is up to date" if same else "docs/names.md is out of date: run scripts/names.py")
        return 0 if same else 1
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main())
