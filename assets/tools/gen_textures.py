#!/usr/bin/env python3
"""Paints the pictures that are generated rather than drawn: the city's building facades and the
shop fronts, written as PNG files under assets/textures/.

    python3 assets/tools/gen_textures.py           repaint them
    python3 assets/tools/gen_textures.py --check   paint into memory and fail when a file's pixels
                                                   differ from what the tool paints (make test runs this)

A facade picture is a tile of FACADE_BAYS window bays by FACADE_FLOORS floors; a building scales it
by its own bays and floors (gen_prefabs.py, building()), so a window is the same size on every
block. Rows are painted top first, as PNG stores them; colours are 0..255 RGB.
"""
import argparse
import os
import random
import struct
import sys
import zlib

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # assets/

CELL = 32                        # pixels of one bay (across) and one floor (up) in a facade tile
FACADE_BAYS, FACADE_FLOORS = 4, 4
FACADE_W, FACADE_H = CELL * FACADE_BAYS, CELL * FACADE_FLOORS


class Picture:
    def __init__(self, w, h, fill):
        self.w, self.h = w, h
        self.px = [list(fill) for _ in range(w * h)]

    def rect(self, x0, y0, x1, y1, c):
        """Fills x0 <= x < x1, y0 <= y < y1 (y down from the top)."""
        for y in range(max(0, y0), min(self.h, y1)):
            row = y * self.w
            for x in range(max(0, x0), min(self.w, x1)):
                self.px[row + x] = list(c)

    def vgrad(self, x0, y0, x1, y1, top, bottom):
        n = max(1, y1 - y0 - 1)
        for y in range(y0, y1):
            f = (y - y0) / n
            self.rect(x0, y, x1, y + 1, mix(top, bottom, f))

    def grain(self, seed, amount):
        """A little per-pixel noise so large walls do not read as flat plastic."""
        r = random.Random(seed)
        for p in self.px:
            d = r.randint(-amount, amount)
            for k in range(3):
                p[k] = max(0, min(255, p[k] + d))

    def raw(self):
        out = bytearray()
        for y in range(self.h):
            out.append(0)  # no filter
            for p in self.px[y * self.w:(y + 1) * self.w]:
                out.extend(p[:3])
        return bytes(out)


def mix(a, b, f):
    return [int(round(a[k] + (b[k] - a[k]) * f)) for k in range(3)]


def rgb(h):
    h = h.lstrip("#")
    return [int(h[k:k + 2], 16) for k in (0, 2, 4)]


# --- PNG, written and read back (RGB, 8 bits, unfiltered rows) --------------------------------
def png_bytes(pic):
    def chunk(kind, data):
        c = kind + data
        return struct.pack(">I", len(data)) + c + struct.pack(">I", zlib.crc32(c) & 0xffffffff)
    head = struct.pack(">IIBBBBB", pic.w, pic.h, 8, 2, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(pic.raw(), 9)) +
            chunk(b"IEND", b""))


def png_raw(data):
    """The unfiltered rows of a PNG this tool wrote, or None for any other file."""
    if not data.startswith(b"\x89PNG\r\n\x1a\n"):
        return None
    pos, idat, size = 8, b"", None
    while pos + 8 <= len(data):
        n, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + n]
        if kind == b"IHDR":
            size = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            idat += body
        pos += 12 + n
    if not size or size[2:] != (8, 2, 0, 0, 0):
        return None
    try:
        return size[:2], zlib.decompress(idat)
    except zlib.error:
        return None


# --- facades ------------------------------------------------------------------------------------
WARM_LIT = [rgb("#ffd98a"), rgb("#ffe7b0"), rgb("#f7c66a")]
COOL_LIT = [rgb("#e8f2ff"), rgb("#cfe4ff")]


def pane(pic, r, x0, y0, x1, y1, glass_top, glass_bottom, lit_share, lit=WARM_LIT):
    """One window: reflecting glass darker at the bottom, or lit from inside."""
    if r.random() < lit_share:
        c = r.choice(lit)
        pic.vgrad(x0, y0, x1, y1, c, mix(c, [120, 80, 40], 0.25))
    else:
        pic.vgrad(x0, y0, x1, y1, glass_top, glass_bottom)


def office(seed):
    """Concrete frame, one wide window a bay with a mullion, a spandrel band under each floor."""
    r = random.Random(seed)
    wall, band = rgb("#b9b4aa"), rgb("#9d988e")
    pic = Picture(FACADE_W, FACADE_H, wall)
    for f in range(FACADE_FLOORS):
        y = f * CELL
        pic.rect(0, y + 26, FACADE_W, y + CELL, band)
        for b in range(FACADE_BAYS):
            x = b * CELL
            pane(pic, r, x + 4, y + 5, x + 28, y + 24, rgb("#9fb8cf"), rgb("#3c5468"), 0.18)
            pic.rect(x + 15, y + 5, x + 17, y + 24, rgb("#6d7278"))
    pic.grain(seed, 4)
    return pic


def brick(seed):
    """Red brick in courses, two tall sash windows a bay with white frames and sills."""
    r = random.Random(seed)
    pic = Picture(FACADE_W, FACADE_H, rgb("#8c4a36"))
    mortar = rgb("#6b3a2c")
    for y in range(0, FACADE_H, 4):
        pic.rect(0, y, FACADE_W, y + 1, mortar)
        off = 0 if (y // 4) % 2 else 4
        for x in range(off, FACADE_W, 8):
            pic.rect(x, y, x + 1, y + 4, mortar)
    for f in range(FACADE_FLOORS):
        y = f * CELL
        for b in range(FACADE_BAYS):
            for k in (0, 1):
                x = b * CELL + 4 + k * 14
                pic.rect(x - 1, y + 4, x + 11, y + 25, rgb("#ece6da"))   # frame
                pane(pic, r, x + 1, y + 6, x + 9, y + 23, rgb("#5c6a78"), rgb("#232a33"), 0.3)
                pic.rect(x + 1, y + 14, x + 9, y + 15, rgb("#ece6da"))  # sash bar
                pic.rect(x - 2, y + 25, x + 12, y + 27, rgb("#d8d0c2"))  # sill
    pic.grain(seed, 6)
    return pic


def plaster(seed):
    """Cream render, shuttered windows and a balcony rail on every floor."""
    r = random.Random(seed)
    pic = Picture(FACADE_W, FACADE_H, rgb("#d8c8a2"))
    shutters = [rgb("#3f6e4f"), rgb("#2f5d7a"), rgb("#8a4f2f")][r.randrange(3)]
    for f in range(FACADE_FLOORS):
        y = f * CELL
        pic.rect(0, y + 28, FACADE_W, y + 30, rgb("#b9a884"))  # floor line
        for b in range(FACADE_BAYS):
            x = b * CELL
            open_ = r.random() < 0.6
            pane(pic, r, x + 10, y + 6, x + 22, y + 24, rgb("#6f7c84"), rgb("#2a3036"), 0.35 if open_ else 0)
            if open_:
                pic.rect(x + 5, y + 6, x + 10, y + 24, shutters)
                pic.rect(x + 22, y + 6, x + 27, y + 24, shutters)
            else:
                pic.rect(x + 10, y + 6, x + 22, y + 24, shutters)
                for k in range(y + 8, y + 24, 3):
                    pic.rect(x + 10, k, x + 22, k + 1, mix(shutters, [0, 0, 0], 0.3))
            # Balcony: a rail with posts.
            pic.rect(x + 7, y + 19, x + 25, y + 20, rgb("#2d2d2d"))
            for k in range(x + 7, x + 26, 3):
                pic.rect(k, y + 19, k + 1, y + 26, rgb("#2d2d2d"))
            pic.rect(x + 6, y + 25, x + 26, y + 27, rgb("#a8987a"))
    pic.grain(seed, 5)
    return pic


def glass(seed):
    """A curtain wall: tinted glass from edge to edge, thin mullions, a few floors lit cool white."""
    r = random.Random(seed)
    pic = Picture(FACADE_W, FACADE_H, rgb("#27384a"))
    for f in range(FACADE_FLOORS):
        y = f * CELL
        lit_floor = r.random() < 0.35
        for b in range(FACADE_BAYS * 2):
            x = b * (CELL // 2)
            pane(pic, r, x + 1, y + 2, x + 16, y + 29, rgb("#7fa6c4"), rgb("#22364a"), 0.7 if lit_floor else 0.08,
                 COOL_LIT)
        pic.rect(0, y + 29, FACADE_W, y + CELL, rgb("#8a949c"))
    for x in range(0, FACADE_W, CELL // 2):
        pic.rect(x, 0, x + 1, FACADE_H, rgb("#8a949c"))
    pic.grain(seed, 3)
    return pic


def ribbon(seed):
    """Dark stone with a continuous band of windows along each floor."""
    r = random.Random(seed)
    pic = Picture(FACADE_W, FACADE_H, rgb("#545862"))
    for f in range(FACADE_FLOORS):
        y = f * CELL
        for k in range(FACADE_BAYS * 3):
            x = k * (FACADE_W // (FACADE_BAYS * 3))
            pane(pic, r, x + 1, y + 9, x + FACADE_W // (FACADE_BAYS * 3), y + 23, rgb("#a7bccc"), rgb("#38485a"),
                 0.25)
        pic.rect(0, y + 23, FACADE_W, y + 25, rgb("#6e737c"))  # sill line
    pic.grain(seed, 5)
    return pic


def shopfront(seed):
    """The ground floor of a block: a dark frame, lit display windows and a door, one bay of it."""
    r = random.Random(seed)
    pic = Picture(64, 32, rgb("#2b2d31"))
    pic.vgrad(3, 4, 27, 30, rgb("#ffe3a6"), rgb("#d79a4a"))
    pic.vgrad(37, 4, 61, 30, rgb("#ffe3a6"), rgb("#d79a4a"))
    # Goods on the shelves behind the glass.
    for x0 in (3, 37):
        for k in range(4):
            c = [rgb("#c0392b"), rgb("#2471a3"), rgb("#27ae60"), rgb("#8e44ad")][r.randrange(4)]
            x = x0 + 2 + k * 6
            pic.rect(x, 22 - r.randrange(6), x + 4, 28, c)
        pic.rect(x0, 16, x0 + 24, 17, rgb("#7a5a30"))
    pic.vgrad(28, 8, 36, 32, rgb("#6b7c88"), rgb("#1c2228"))  # the door
    pic.rect(34, 18, 35, 22, rgb("#c8c8c8"))
    return pic


# name -> painter; the names are the textures the prefabs name.
PICTURES = {
    "facadeOffice": lambda: office(11),
    "facadeBrick": lambda: brick(12),
    "facadePlaster": lambda: plaster(13),
    "facadeGlass": lambda: glass(14),
    "facadeRibbon": lambda: ribbon(15),
    "shopfront": lambda: shopfront(16),
}


def main():
    ap = argparse.ArgumentParser(description="Paints the generated pictures under assets/textures/.")
    ap.add_argument("--check", action="store_true", help="fail when a picture differs from what the tool paints")
    ap.add_argument("--assets", default=ASSETS, help="the assets folder (default: this tool's)")
    args = ap.parse_args()
    bad = []
    for name, paint in sorted(PICTURES.items()):
        pic = paint()
        path = os.path.join(args.assets, "textures", name + ".png")
        if not args.check:
            with open(path, "wb") as f:
                f.write(png_bytes(pic))
            continue
        try:
            with open(path, "rb") as f:
                found = png_raw(f.read())
        except OSError:
            bad.append("assets/textures/%s.png: missing (run the tool)" % name)
            continue
        if found != ((pic.w, pic.h), pic.raw()):
            bad.append("assets/textures/%s.png: differs from what the tool paints (edit the tool, not the file)" % name)
    for line in bad:
        print(line, file=sys.stderr)
    if bad:
        print("gen_textures: %d picture(s) out of date; run python3 assets/tools/gen_textures.py" % len(bad),
              file=sys.stderr)
        return 1
    if args.check:
        print("gen_textures: the generated pictures are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
