#!/usr/bin/env python3
"""The picture painter's --check passes on a faithful copy and on one compressed differently (it
compares pixels, not bytes), and names a picture whose pixels changed and one that is missing."""
import os
import runpy
import shutil
import subprocess
import struct
import sys
import tempfile
import zlib

tool, assets = sys.argv[1], sys.argv[2]
painter = runpy.run_path(tool)
names = sorted(painter["PICTURES"])


def check(folder):
    r = subprocess.run([sys.executable, tool, "--check", "--assets", folder], capture_output=True, text=True)
    return r.returncode, r.stderr


def rewrite(path, change):
    """Writes the picture again with its rows changed by `change` and packed at another level."""
    (w, h), raw = painter["png_raw"](open(path, "rb").read())

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(bytes(change(bytearray(raw))), 1)) + chunk(b"IEND", b""))


with tempfile.TemporaryDirectory(prefix="gen_textures_check_") as tmp:
    os.makedirs(os.path.join(tmp, "textures"))
    for n in names:
        shutil.copy(os.path.join(assets, "textures", n + ".png"), os.path.join(tmp, "textures"))
    code, err = check(tmp)
    assert code == 0, err
    first, second = (os.path.join(tmp, "textures", n + ".png") for n in names[:2])
    rewrite(first, lambda raw: raw)
    code, err = check(tmp)
    assert code == 0, "the same pixels packed another way must pass: " + err

    def one_pixel(raw):
        raw[5] ^= 0x40
        return raw
    rewrite(first, one_pixel)
    os.remove(second)
    code, err = check(tmp)
    assert code == 1, (code, err)
    assert names[0] + ".png: differs" in err, err
    assert names[1] + ".png: missing" in err, err
print("gen_textures --check: ok")
