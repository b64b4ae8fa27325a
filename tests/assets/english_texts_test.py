#!/usr/bin/env python3
"""Every Chinese text authored in a scene or prefab carries its English replacement (an ItemTransalte
with a non-empty transstr on the same object, or, where a prefab use sets the text, an override of
that object's ItemTransalte.transstr), so that an English device reads English everywhere; and a
prefab use that sets another label of a prefab with a replacement sets the replacement too or
switches it off. A few texts are exempt: the ones the game rewrites itself, and the scenes that
exist to show Chinese."""
import glob
import json
import os
import re
import sys

CJK = re.compile(r"[\u4e00-\u9fff]")
# Scenes that exist to show Chinese texts: the table's cases and the renderer's glyph demo.
EXEMPT_FILES = {"scenes/languageTest.json", "scenes/demo.json"}
# (file, object name): texts the game writes itself before anyone reads them.
EXEMPT_OBJECTS = {("prefabs/ui/hud.json", "Distance")}  # "0 米", rewritten every frame


def problems_of(rel, data, prefab_nodes):
    """The Chinese texts of one file that have no English replacement, as 'file: path' lines."""
    out = []

    def walk(o, path):
        name = o.get("name", "")
        here = path + "/" + name if path else name
        if "prefab" in o:
            overrides = o.get("overrides", {})
            for key, value in overrides.items():
                m = re.fullmatch(r"(.*):(Text|TextMesh)\.text", key)
                if not m or not isinstance(value, str):
                    continue
                child = m.group(1)
                where = here + ("/" + child if child else "")
                english = overrides.get(child + ":ItemTransalte.transstr")
                switched_off = overrides.get(child + ":ItemTransalte.enabled") is False
                has_component = "ItemTransalte" in prefab_nodes(o["prefab"]).get(child, set())
                if CJK.search(value) and (not has_component or not english or switched_off):
                    out.append("%s: %s (%s) has no English" % (rel, where, value))
                elif not CJK.search(value) and has_component and english is None and not switched_off:
                    # The prefab's placeholder English would cover this label when it first shows.
                    out.append("%s: %s (%s) keeps the prefab's English; set it or switch it off" % (rel, where, value))
        comps = o.get("components", [])
        types = {c.get("type") for c in comps}
        for c in comps:
            text = c.get("text")
            if c.get("type") in ("Text", "TextMesh") and isinstance(text, str) and CJK.search(text):
                if (rel, name) in EXEMPT_OBJECTS:
                    continue
                english = [x.get("transstr") for x in comps if x.get("type") == "ItemTransalte"]
                if "ItemTransalte" not in types or not any(english):
                    out.append("%s: %s (%s) has no English" % (rel, here, text))
        for ch in o.get("children", []):
            walk(ch, here)

    roots = data["objects"] if "objects" in data else [data]
    for r in roots:
        walk(r, "")
    return out


def load_nodes(assets):
    """A prefab's objects by their path from its root ('' for the root), with their component types."""
    cache = {}

    def nodes(rel):
        if rel in cache:
            return cache[rel]
        with open(os.path.join(assets, rel), encoding="utf-8") as f:
            data = json.load(f)
        found = {}

        def walk(o, path):
            found[path] = {c.get("type") for c in o.get("components", [])}
            if "prefab" in o:  # a prefab of a prefab: its objects, under this one's path
                for sub, types in nodes(o["prefab"]).items():
                    p = path + ("/" + sub if sub and path else sub)
                    found[p] = found.get(p, set()) | types
            for ch in o.get("children", []):
                walk(ch, path + "/" + ch.get("name", "") if path else ch.get("name", ""))

        walk(data, "")
        cache[rel] = found
        return found

    return nodes


def check(assets):
    nodes = load_nodes(assets)
    out = []
    files = sorted(glob.glob(os.path.join(assets, "scenes", "*.json")) +
                   glob.glob(os.path.join(assets, "prefabs", "**", "*.json"), recursive=True))
    for path in files:
        rel = os.path.relpath(path, assets).replace(os.sep, "/")
        if rel in EXEMPT_FILES or rel == "scenes/build.json":
            continue
        with open(path, encoding="utf-8") as f:
            out += problems_of(rel, json.load(f), nodes)
    return out


# The check itself tells a missing replacement, an empty one and a prefab use that sets a Chinese
# text without the English beside it.
FIXTURE = {"objects": [
    {"name": "Ok", "components": [{"type": "Text", "text": "开始"}, {"type": "ItemTransalte", "transstr": "Start"}]},
    {"name": "Bare", "components": [{"type": "TextMesh", "text": "刹车"}]},
    {"name": "Empty", "components": [{"type": "Text", "text": "返回"}, {"type": "ItemTransalte", "transstr": ""}]},
    {"name": "Latin", "components": [{"type": "Text", "text": "$15"}]},
    {"prefab": "p.json", "name": "Use", "overrides": {"Label:Text.text": "退出"}},
    {"prefab": "p.json", "name": "Good", "overrides": {"Label:Text.text": "退出", "Label:ItemTransalte.transstr": "Quit"}},
    {"prefab": "p.json", "name": "Plus", "overrides": {"Label:Text.text": "+"}},
    {"prefab": "p.json", "name": "Minus", "overrides": {"Label:Text.text": "-", "Label:ItemTransalte.enabled": False}},
]}
found = problems_of("fixture.json", FIXTURE, lambda rel: {"Label": {"Text", "ItemTransalte"}})
assert [p.split(": ")[1].split(" ")[0] for p in found] == ["Bare", "Empty", "Use/Label", "Plus/Label"], found

problems = check(sys.argv[1])
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
