#!/usr/bin/env python3
"""Every text of the scenes and prefabs reads in both languages. The scenes are written in Chinese
(their LanguageManager says so): every Chinese text carries its English replacement (an ItemTransalte
with a non-empty transstr on the same object, or, where a prefab use sets the text, an override of
that object's ItemTransalte.transstr), so that an English device reads English everywhere; a prefab
use that sets another label of a prefab with a replacement sets the replacement too or switches it
off; and no text is in English words alone, which a Chinese device would show as it is. A scene
written in English has no Chinese text. A few texts are exempt: the ones the game rewrites itself,
and the scenes that exist to show the switch or the renderer."""
import glob
import json
import os
import re
import sys

CJK = re.compile(r"[\u4e00-\u9fff]")
# Words in Latin letters: two or more together ("x4", "30" and "+" are neither language).
LATIN_WORD = re.compile(r"[A-Za-z]{2,}")
# Scenes that exist to show the language switch, the host's services and the renderer's glyphs.
EXEMPT_FILES = {"scenes/languageTest.json", "scenes/demo.json", "scenes/hostTest.json"}
# (file, object name): texts the game writes itself before anyone reads them.
EXEMPT_OBJECTS = {
    ("prefabs/ui/hud.json", "Distance"),  # "0 米", rewritten every frame
    # The bike panel, written for the device's language as each bike is shown.
    ("prefabs/garage/bike-selection.json", "Heading"),
    ("prefabs/garage/bike-selection.json", "Speed"),
    ("prefabs/garage/bike-selection.json", "Price"),
    ("prefabs/menu/button.json", "Label"),  # a placeholder every use of the button sets
}


def english_only(text):
    return isinstance(text, str) and LATIN_WORD.search(text) and not CJK.search(text)


def written_in_chinese(data):
    """Whether a file's texts are Chinese: a scene says so through its LanguageManager (the shared
    prefab is Chinese); prefabs go into the Chinese scenes."""
    if "objects" not in data:
        return True
    chinese = True
    for o in data["objects"]:
        if o.get("prefab") == "prefabs/LanguageManager.json":
            chinese = o.get("overrides", {}).get(":LanguageManager.isChinese", True)
        for c in o.get("components", []):
            if c.get("type") == "LanguageManager":
                chinese = c.get("isChinese", False)
    return chinese


def problems_of(rel, data, prefab_nodes):
    """The texts of one file that lack their other-language form, as 'file: path' lines."""
    out = []
    chinese_file = written_in_chinese(data)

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
                if not chinese_file:
                    if CJK.search(value):
                        out.append("%s: %s (%s) is Chinese in a scene written in English" % (rel, where, value))
                elif english_only(value):
                    out.append("%s: %s (%s) has no Chinese" % (rel, where, value))
                elif CJK.search(value) and (not has_component or not english or switched_off):
                    out.append("%s: %s (%s) has no English" % (rel, where, value))
                elif not CJK.search(value) and has_component and english is None and not switched_off:
                    # The prefab's placeholder English would cover this label when it first shows.
                    out.append("%s: %s (%s) keeps the prefab's English; set it or switch it off" % (rel, where, value))
        comps = o.get("components", [])
        types = {c.get("type") for c in comps}
        for c in comps:
            text = c.get("text")
            if c.get("type") not in ("Text", "TextMesh") or (rel, name) in EXEMPT_OBJECTS:
                continue
            if not chinese_file:
                if isinstance(text, str) and CJK.search(text):
                    out.append("%s: %s (%s) is Chinese in a scene written in English" % (rel, here, text))
                continue
            if english_only(text):
                out.append("%s: %s (%s) has no Chinese" % (rel, here, text))
            elif isinstance(text, str) and CJK.search(text):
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


# The check itself tells a missing replacement, an empty one, a prefab use that sets a Chinese text
# without the English beside it, and English words that a Chinese device would show as they are.
FIXTURE = {"objects": [
    {"name": "Ok", "components": [{"type": "Text", "text": "开始"}, {"type": "ItemTransalte", "transstr": "Start"}]},
    {"name": "Bare", "components": [{"type": "TextMesh", "text": "刹车"}]},
    {"name": "Empty", "components": [{"type": "Text", "text": "返回"}, {"type": "ItemTransalte", "transstr": ""}]},
    {"name": "Latin", "components": [{"type": "Text", "text": "$15"}]},
    {"name": "Times", "components": [{"type": "Text", "text": "x4"}]},
    {"name": "Word", "components": [{"type": "Text", "text": "Start"}, {"type": "ItemTransalte", "transstr": "Start"}]},
    {"name": "Unit", "components": [{"type": "TextMesh", "text": "km/h"}]},
    {"prefab": "p.json", "name": "Use", "overrides": {"Label:Text.text": "退出"}},
    {"prefab": "p.json", "name": "Good", "overrides": {"Label:Text.text": "退出", "Label:ItemTransalte.transstr": "Quit"}},
    {"prefab": "p.json", "name": "English", "overrides": {"Label:Text.text": "Quit", "Label:ItemTransalte.transstr": "Quit"}},
    {"prefab": "p.json", "name": "Plus", "overrides": {"Label:Text.text": "+"}},
    {"prefab": "p.json", "name": "Minus", "overrides": {"Label:Text.text": "-", "Label:ItemTransalte.enabled": False}},
]}
found = problems_of("fixture.json", FIXTURE, lambda rel: {"Label": {"Text", "ItemTransalte"}})
assert [p.split(": ")[1].split(" ")[0] for p in found] == ["Bare", "Empty", "Word", "Unit", "Use/Label",
                                                          "English/Label", "Plus/Label"], found
# A scene written in English: its English stands, a Chinese text would reach English devices.
ENGLISH = {"objects": [
    {"name": "Languages", "components": [{"type": "LanguageManager", "isChinese": False}]},
    {"name": "Pause", "components": [{"type": "Text", "text": "PAUSE"}]},
    {"name": "Stray", "components": [{"type": "Text", "text": "暂停"}]},
]}
found = problems_of("english.json", ENGLISH, lambda rel: {})
assert [p.split(": ")[1].split(" ")[0] for p in found] == ["Stray"], found

problems = check(sys.argv[1])
for p in problems:
    print(p, file=sys.stderr)
sys.exit(1 if problems else 0)
