#!/usr/bin/env python3
"""The generator's --check names every generated file that was edited, added or lost, and passes on
a faithful copy."""
import os
import runpy
import shutil
import subprocess
import sys
import tempfile

tool, assets = sys.argv[1], sys.argv[2]
GENERATED = runpy.run_path(tool)["GENERATED"]  # the folders the tool owns


def check(folder):
    r = subprocess.run([sys.executable, tool, "--check", "--assets", folder], capture_output=True, text=True)
    return r.returncode, r.stderr


with tempfile.TemporaryDirectory(prefix="gen_check_test_") as tmp:
    for g in GENERATED:
        shutil.copytree(os.path.join(assets, g), os.path.join(tmp, g))
    code, err = check(tmp)
    assert code == 0, err
    with open(os.path.join(tmp, "prefabs/traffic/sedan0.json"), "a") as f:
        f.write(" ")
    open(os.path.join(tmp, "prefabs/coins/stray.json"), "w").write("{}\n")
    os.remove(os.path.join(tmp, "prefabs/road/highway/bridge60.json"))
    code, err = check(tmp)
    assert code == 1, (code, err)
    for rel, why in (("prefabs/traffic/sedan0.json", "differs"), ("prefabs/coins/stray.json", "not generated"),
                     ("prefabs/road/highway/bridge60.json", "missing")):
        assert any(rel in line and why in line for line in err.splitlines()), (rel, err)
    assert "3 generated file(s) out of date" in err, err
print("ok")
