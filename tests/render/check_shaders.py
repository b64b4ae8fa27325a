#!/usr/bin/env python3
"""Compiles every shader variant the renderer builds, under the desktop's GLSL 3.30 core header and
under the GLSL ES 3.00 (WebGL2) one, with glslangValidator; fails naming each that does not."""
import itertools
import os
import subprocess
import sys
import tempfile

# The lines the renderer puts in front of every body (GlRenderer.cpp, compile()).
HEADERS = {
    "desktop": "#version 330 core\n",
    "es": "#version 300 es\nprecision highp float;\n",
}
MESH_FEATURES = ["LIT", "TEX", "POINTS", "GRASS", "FOG", "SHADOW"]


def variants(stem):
    """The #define sets a program of this name is built with (GlRenderer.cpp, drawBatches: point
    lights, grass and the sun's shadow come only with lighting, and grass casts no map lookup)."""
    if stem == "mesh":
        for n in range(len(MESH_FEATURES) + 1):
            for combo in itertools.combinations(MESH_FEATURES, n):
                needs_lit = any(f in combo for f in ("POINTS", "GRASS", "SHADOW"))
                if needs_lit and "LIT" not in combo or "GRASS" in combo and "SHADOW" in combo:
                    continue
                yield ["#define %s" % f for f in combo]
    elif stem == "flat":
        for mode in range(4):
            yield ["#define MODE %d" % mode]
    elif stem == "pass":
        yield []
        yield ["#define SMOOTH"]
    else:
        yield []


def main():
    validator, shader_dir = sys.argv[1], sys.argv[2]
    if not validator or not os.path.exists(validator):
        print("glslangValidator is not installed (Debian: glslang-tools; scripts/install-deps installs it)")
        return 1
    files = sorted(f for f in os.listdir(shader_dir) if f.endswith((".vert", ".frag")))
    if not files:
        print("no shaders in " + shader_dir)
        return 1
    failures, variants_written = [], []
    with tempfile.TemporaryDirectory() as tmp:
        for name in files:
            stem, stage = name.split(".")
            body = open(os.path.join(shader_dir, name)).read()
            if "#version" in body:
                failures.append("%s: holds a #version line; the renderer writes it" % name)
                continue
            for lang, header in HEADERS.items():
                for defines in variants(stem):
                    text = header + "".join(d + "\n" for d in defines) + body
                    what = ", ".join(d.split(" ", 1)[1] for d in defines) or "no defines"
                    path = os.path.join(tmp, "%d.%s" % (len(variants_written), stage))
                    with open(path, "w") as out:
                        out.write(text)
                    variants_written.append((path, "%s (%s; %s)" % (name, lang, what)))
        # One run for all (the usual case: every one compiles), then one each to name the failures.
        paths = [p for p, _ in variants_written]
        if subprocess.run([validator] + paths, capture_output=True).returncode != 0:
            for path, what in variants_written:
                run = subprocess.run([validator, path], capture_output=True, text=True)
                if run.returncode != 0:
                    failures.append("%s:\n%s" % (what, run.stdout + run.stderr))
    checked = len(variants_written)
    for f in failures:
        print(f)
    print("%d shader variants checked, %d failed" % (checked, len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
