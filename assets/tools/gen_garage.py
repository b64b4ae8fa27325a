#!/usr/bin/env python3
"""Writes the garage's bikes, the riders shown on them and the showroom they stand in.

    python3 assets/tools/gen_garage.py           rewrite the files below
    python3 assets/tools/gen_garage.py --check   write into a temporary folder and fail on any
                                                 difference (make test runs this)

The six garage bikes (prefabs/garage/bikes/) are shells: the ridden bike (prefabs/rider/bike.json)
wears one of them under its own rider, so a shell has no rider of its own and keeps the seat about
1.45 m up at z = -0.45 and the bars near y = 1.75, z = 0.7, where that rider sits and reaches.
Each shell spins its wheels by the names WheelFront and WheelRear. The showroom
(prefabs/garage/showroom.json) shows each shell with a seated rider posed for it (Bike0..Bike5).
The ridden bike also carries the view from the saddle (prefabs/rider/cockpit.json), and the main
menu shows its three vehicles, each with a rider (prefabs/menu/riders/), on a lit stage
(prefabs/menu/stage.json).

Units are metres; +z is forward, x across, y up; angles in degrees.
"""
import argparse
import filecmp
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_prefabs import dumps  # noqa: E402  the prefabs' own layout of JSON

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # assets/
ROOT = ASSETS

# The files this tool writes (and nothing else).
FILES = ["prefabs/garage/bikes/%s.json" % n for n in ("hunter", "eagle", "racer", "racerX", "f1Bike", "truck")] + [
    "prefabs/garage/showroom.json", "prefabs/rider/cockpit.json", "prefabs/menu/stage.json"] + [
    "prefabs/menu/riders/%s.json" % n for n in ("sportBike", "cruiser", "quadBike")]


def r4(v):
    return round(v, 4)


def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, active=None, tag=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if active is not None:
        o["active"] = active
    tr = {}
    if pos is not None:
        tr["position"] = [r4(v) for v in pos]
    if rot is not None:
        tr["rotation"] = [r4(v) for v in rot]
    if scale is not None:
        tr["scale"] = [r4(v) for v in scale]
    if tr:
        o["transform"] = tr
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def look(color, emission=None, shine=None, flat=False):
    m = {"color": color}
    if emission:
        m["emission"] = emission
    if shine:  # (specular, gloss): paint and chrome catch the light
        m["specular"], m["gloss"] = shine
    return m


PAINT, CHROME, GLASS_SHINE = (0.5, 32), (0.9, 90), (0.7, 64)


def part(name, mesh, color, pos, scale, rot=None, emission=None, shine=None, flat=False):
    r = {"type": "MeshRenderer", "mesh": mesh, "material": look(color, emission, shine)}
    if flat:
        r["flatShading"] = True
    return obj(name, pos, rot, scale, [r])


def wheel(name, z, radius, width, rim="#b8bcc4", tyre="#1c1c1e", disc=True, knobbly=False):
    """A wheel turning about x: a tyre, a rim, a hub and (where it has one) a brake disc, with
    spokes so the turning shows."""
    d = radius * 2
    kids = [
        part("Tyre", "tyre", tyre, [0, 0, 0], [d, width, d], rot=[0, 0, 90], flat=knobbly),
        part("Rim", "cylinder", rim, [0, 0, 0], [d * 0.64, width * 1.04, d * 0.64], rot=[0, 0, 90], shine=CHROME),
        part("Hub", "cylinder", "#3a3d44", [0, 0, 0], [d * 0.2, width * 1.3, d * 0.2], rot=[0, 0, 90]),
        part("Spoke", "box", "#5a5e66", [0, 0, 0], [width * 1.1, d * 0.58, d * 0.08]),
        part("Spoke2", "box", "#5a5e66", [0, 0, 0], [width * 1.1, d * 0.08, d * 0.58]),
    ]
    if disc:
        kids.append(part("Disc", "cylinder", "#9aa0a8", [width * 0.6, 0, 0], [d * 0.42, 0.02, d * 0.42],
                         rot=[0, 0, 90], shine=CHROME))
    return obj(name, [0, radius, z], children=kids)


def fork(z_wheel, radius, top_y, top_z, gap, color="#c9ced6", thick=0.09):
    """Two fork legs from the front axle up to the bars' clamp."""
    import math
    dy, dz = top_y - radius, top_z - z_wheel
    length = math.hypot(dy, dz)
    tilt = math.degrees(math.atan2(dz, dy))  # leaning back from vertical
    mid = [radius + dy / 2, z_wheel + dz / 2]
    return [part("Fork" + s, "cylinder", color, [x, mid[0], mid[1]], [thick, length, thick], rot=[tilt, 0, 0],
                 shine=CHROME) for s, x in (("L", -gap), ("R", gap))]


def lamp(name, pos, size, mesh="sphere", color="#fffbe8", glow="#fff0c0"):
    return part(name, mesh, color, pos, size, emission=glow)


def tail_lamp(pos, size):
    return part("Tailight", "box", "#ff3020", pos, size, emission="#e01208")


# --- the six garage bikes ------------------------------------------------------------------------
def hunter():
    """A naked streetfighter: bare engine in a trellis frame, a round lamp, wide flat bars, a short
    tail. Matte green over black."""
    green, black = "#4f7d2a", "#1d1f22"
    return obj("Hunter", children=[
        wheel("WheelFront", 1.3, 0.6, 0.26),
        wheel("WheelRear", -1.25, 0.62, 0.36),
        part("Engine", "box", "#3a3d44", [0, 0.85, 0.05], [0.5, 0.5, 0.7]),
        part("CylinderFront", "cylinder", "#8a9099", [0, 1.18, 0.25], [0.36, 0.4, 0.36], rot=[-20, 0, 0], shine=CHROME),
        part("Fins", "cylinder", "#5a6068", [0, 1.12, 0.22], [0.42, 0.06, 0.42], rot=[-20, 0, 0]),
        part("FrameL", "box", "#c0392b", [-0.22, 1.15, 0.15], [0.05, 0.06, 1.3], rot=[-12, 0, 0]),
        part("FrameR", "box", "#c0392b", [0.22, 1.15, 0.15], [0.05, 0.06, 1.3], rot=[-12, 0, 0]),
        part("FrameBrace", "box", "#c0392b", [0, 0.95, -0.35], [0.46, 0.05, 0.05]),
        part("Tank", "capsule", green, [0, 1.42, 0.3], [0.6, 0.5, 0.95], rot=[90, 0, 0], shine=PAINT),
        part("TankKnee", "capsule", black, [0, 1.3, 0.05], [0.68, 0.3, 0.4], rot=[90, 0, 0]),
        part("Seat", "bevelBox", black, [0, 1.44, -0.45], [0.4, 0.12, 0.7]),
        part("Tail", "wedge", green, [0, 1.5, -0.95], [0.34, 0.25, 0.5], rot=[0, 180, 0], shine=PAINT),
        part("Swingarm", "box", "#8a9099", [0.2, 0.7, -0.65], [0.08, 0.12, 1.2], rot=[6, 0, 0]),
        part("Shock", "cylinder", "#e0a020", [0, 1.05, -0.5], [0.1, 0.5, 0.1], rot=[-35, 0, 0]),
        *fork(1.3, 0.6, 1.55, 0.85, 0.18, color="#d4a017"),
        part("Bars", "cylinder", black, [0, 1.72, 0.72], [0.05, 0.95, 0.05], rot=[0, 0, 90]),
        part("Risers", "box", black, [0, 1.64, 0.78], [0.12, 0.16, 0.08]),
        lamp("Headlight", [0, 1.42, 1.02], [0.32, 0.32, 0.18]),
        part("LampShell", "cylinder", black, [0, 1.42, 0.96], [0.36, 0.1, 0.36], rot=[90, 0, 0]),
        part("FenderFront", "box", black, [0, 1.26, 1.3], [0.2, 0.04, 0.55], rot=[8, 0, 0]),
        part("Exhaust", "cylinder", "#c9ced6", [0.28, 1.05, -0.85], [0.16, 0.55, 0.16], rot=[70, 0, 0], shine=CHROME),
        part("Plate", "box", "#f2f2f2", [0, 1.24, -1.3], [0.3, 0.16, 0.02]),
        tail_lamp([0, 1.5, -1.2], [0.2, 0.06, 0.04]),
    ])


def eagle():
    """A touring cruiser: a big batwing fairing with a tall screen, a long low seat with a backrest,
    panniers and chrome. Cream and brown with gold."""
    cream, brown, gold = "#e8dcc0", "#5a3a22", "#d4a017"
    return obj("Eagle", children=[
        wheel("WheelFront", 1.55, 0.62, 0.24),
        wheel("WheelRear", -1.4, 0.64, 0.36),
        part("Engine", "box", "#c9ced6", [0, 0.85, 0.1], [0.6, 0.5, 0.7], shine=CHROME),
        part("CylL", "cylinder", "#c9ced6", [-0.32, 0.95, 0.35], [0.28, 0.42, 0.28], rot=[0, 0, 60], shine=CHROME),
        part("CylR", "cylinder", "#c9ced6", [0.32, 0.95, 0.35], [0.28, 0.42, 0.28], rot=[0, 0, -60], shine=CHROME),
        part("Frame", "box", "#1a1a1a", [0, 0.6, 0.1], [0.2, 0.12, 2.4]),
        *fork(1.55, 0.62, 1.6, 1.05, 0.22),
        part("Batwing", "capsule", cream, [0, 1.55, 1.05], [1.25, 0.55, 0.55], rot=[0, 0, 90], shine=PAINT),
        part("Screen", "box", "#9ec4e0", [0, 2.0, 0.98], [0.9, 0.55, 0.03], rot=[-22, 0, 0], shine=GLASS_SHINE),
        lamp("Headlight", [0, 1.52, 1.33], [0.3, 0.3, 0.12]),
        lamp("SpotL", [-0.32, 1.25, 1.35], [0.16, 0.16, 0.1]),
        lamp("SpotR", [0.32, 1.25, 1.35], [0.16, 0.16, 0.1]),
        part("Tank", "capsule", cream, [0, 1.4, 0.4], [0.72, 0.45, 0.9], rot=[90, 0, 0], shine=PAINT),
        part("TankBadge", "sphere", gold, [0, 1.45, 0.4], [0.74, 0.14, 0.22], shine=CHROME),
        part("Seat", "bevelBox", brown, [0, 1.32, -0.45], [0.6, 0.16, 0.95]),
        part("Backrest", "bevelBox", brown, [0, 1.65, -1.2], [0.5, 0.5, 0.14], rot=[-12, 0, 0]),
        part("TopCase", "bevelBox", cream, [0, 1.55, -1.55], [0.62, 0.45, 0.5], shine=PAINT),
        part("BagL", "bevelBox", cream, [-0.5, 1.05, -1.2], [0.28, 0.5, 0.8], shine=PAINT),
        part("BagR", "bevelBox", cream, [0.5, 1.05, -1.2], [0.28, 0.5, 0.8], shine=PAINT),
        part("BagTrimL", "box", gold, [-0.65, 1.1, -1.2], [0.02, 0.05, 0.8]),
        part("BagTrimR", "box", gold, [0.65, 1.1, -1.2], [0.02, 0.05, 0.8]),
        part("FenderFront", "box", cream, [0, 1.3, 1.55], [0.3, 0.06, 0.9], shine=PAINT),
        part("FenderRear", "box", cream, [0, 1.36, -1.4], [0.44, 0.08, 0.9], rot=[-5, 0, 0], shine=PAINT),
        part("Bars", "cylinder", "#c9ced6", [0, 1.82, 0.78], [0.05, 1.2, 0.05], rot=[0, 0, 90], shine=CHROME),
        part("Boards", "box", "#1a1a1a", [0, 0.6, 0.55], [1.0, 0.04, 0.3]),
        part("PipeL", "cylinder", "#c9ced6", [0.4, 0.62, -0.7], [0.14, 1.6, 0.14], rot=[88, 0, 0], shine=CHROME),
        part("PipeR", "cylinder", "#c9ced6", [-0.4, 0.62, -0.7], [0.14, 1.6, 0.14], rot=[88, 0, 0], shine=CHROME),
        tail_lamp([0, 1.5, -1.82], [0.45, 0.08, 0.04]),
    ])


def racer():
    """A sport bike: a full fairing in red and white, clip-on bars low over the tank, a tail hump
    and a race number on the nose."""
    red, white = "#c81e28", "#f2f2f2"
    return obj("Racer", children=[
        wheel("WheelFront", 1.3, 0.6, 0.24),
        wheel("WheelRear", -1.2, 0.61, 0.36),
        part("Belly", "wedge", red, [0, 0.72, 0.35], [0.56, 0.35, 1.2], rot=[180, 0, 0], shine=PAINT),
        part("Fairing", "bevelBox", red, [0, 1.1, 0.55], [0.62, 0.7, 1.1], rot=[-18, 0, 0], shine=PAINT),
        part("Nose", "wedge", white, [0, 1.35, 1.1], [0.55, 0.45, 0.55], rot=[0, 180, 0], shine=PAINT),
        part("Screen", "wedge", "#2b3a48", [0, 1.62, 0.9], [0.44, 0.2, 0.45], rot=[0, 180, 0], shine=GLASS_SHINE),
        lamp("HeadL", [-0.14, 1.34, 1.36], [0.14, 0.08, 0.06], mesh="box"),
        lamp("HeadR", [0.14, 1.34, 1.36], [0.14, 0.08, 0.06], mesh="box"),
        part("Number", "box", white, [-0.32, 1.1, 0.75], [0.02, 0.28, 0.34]),
        part("NumberR", "box", white, [0.32, 1.1, 0.75], [0.02, 0.28, 0.34]),
        part("Tank", "capsule", red, [0, 1.45, 0.2], [0.55, 0.42, 0.8], rot=[90, 0, 0], shine=PAINT),
        part("TankStripe", "box", white, [0, 1.66, 0.2], [0.12, 0.02, 0.6]),
        part("Seat", "bevelBox", "#1a1a1a", [0, 1.46, -0.42], [0.34, 0.1, 0.55]),
        part("Tail", "wedge", red, [0, 1.55, -0.95], [0.36, 0.35, 0.75], rot=[0, 180, 0], shine=PAINT),
        part("TailStripe", "box", white, [0, 1.5, -0.95], [0.38, 0.05, 0.5]),
        *fork(1.3, 0.6, 1.5, 0.85, 0.15, color="#d4a017"),
        part("ClipL", "cylinder", "#1a1a1a", [-0.22, 1.6, 0.72], [0.04, 0.3, 0.04], rot=[0, 0, 80]),
        part("ClipR", "cylinder", "#1a1a1a", [0.22, 1.6, 0.72], [0.04, 0.3, 0.04], rot=[0, 0, -80]),
        part("Swingarm", "box", "#8a9099", [0.2, 0.68, -0.6], [0.08, 0.14, 1.1], rot=[6, 0, 0]),
        part("Exhaust", "cylinder", "#8a9099", [0.3, 1.0, -0.8], [0.16, 0.55, 0.16], rot=[55, 0, 0], shine=CHROME),
        part("FenderFront", "box", red, [0, 1.24, 1.3], [0.2, 0.04, 0.5], rot=[6, 0, 0]),
        tail_lamp([0, 1.58, -1.33], [0.22, 0.06, 0.04]),
    ])


def racer_x():
    """A superbike beyond the Racer: carbon black with acid-yellow edges, winglets on the fairing,
    twin slit lamps, an under-tail exhaust and a fat rear slick."""
    carbon, acid = "#16181c", "#c6f01e"
    return obj("RacerX", children=[
        wheel("WheelFront", 1.35, 0.6, 0.26, rim=acid),
        wheel("WheelRear", -1.2, 0.62, 0.44, rim=acid),
        part("Belly", "wedge", carbon, [0, 0.72, 0.35], [0.56, 0.35, 1.25], rot=[180, 0, 0], shine=PAINT),
        part("Fairing", "bevelBox", carbon, [0, 1.1, 0.6], [0.6, 0.72, 1.15], rot=[-20, 0, 0], shine=PAINT),
        part("EdgeL", "box", acid, [-0.31, 1.05, 0.6], [0.02, 0.08, 1.0], rot=[-20, 0, 0], emission="#3a4a05"),
        part("EdgeR", "box", acid, [0.31, 1.05, 0.6], [0.02, 0.08, 1.0], rot=[-20, 0, 0], emission="#3a4a05"),
        part("WingL", "box", acid, [-0.42, 1.2, 0.85], [0.28, 0.03, 0.22], rot=[0, 0, -12]),
        part("WingR", "box", acid, [0.42, 1.2, 0.85], [0.28, 0.03, 0.22], rot=[0, 0, 12]),
        part("Nose", "wedge", carbon, [0, 1.35, 1.15], [0.52, 0.42, 0.6], rot=[0, 180, 0], shine=PAINT),
        part("Screen", "wedge", "#3a4a2a", [0, 1.62, 0.92], [0.42, 0.22, 0.5], rot=[0, 180, 0], shine=GLASS_SHINE),
        lamp("HeadL", [-0.15, 1.3, 1.42], [0.16, 0.04, 0.06], mesh="box", color="#e8f4ff", glow="#d0e8ff"),
        lamp("HeadR", [0.15, 1.3, 1.42], [0.16, 0.04, 0.06], mesh="box", color="#e8f4ff", glow="#d0e8ff"),
        part("Tank", "capsule", carbon, [0, 1.45, 0.2], [0.56, 0.42, 0.8], rot=[90, 0, 0], shine=PAINT),
        part("TankStripe", "box", acid, [0, 1.66, 0.2], [0.08, 0.02, 0.65]),
        part("Seat", "bevelBox", "#2a2d33", [0, 1.48, -0.42], [0.32, 0.1, 0.5]),
        part("Tail", "wedge", carbon, [0, 1.6, -0.95], [0.32, 0.4, 0.8], rot=[0, 180, 0], shine=PAINT),
        part("TailX", "box", acid, [0, 1.56, -0.95], [0.34, 0.04, 0.55]),
        part("Muffler", "box", "#8a9099", [0, 1.3, -1.15], [0.26, 0.16, 0.5], shine=CHROME),
        *fork(1.35, 0.6, 1.5, 0.88, 0.16, color="#d4a017"),
        part("ClipL", "cylinder", "#1a1a1a", [-0.22, 1.58, 0.74], [0.04, 0.3, 0.04], rot=[0, 0, 80]),
        part("ClipR", "cylinder", "#1a1a1a", [0.22, 1.58, 0.74], [0.04, 0.3, 0.04], rot=[0, 0, -80]),
        part("Swingarm", "box", acid, [0.22, 0.68, -0.6], [0.08, 0.16, 1.1], rot=[6, 0, 0]),
        tail_lamp([0, 1.64, -1.36], [0.24, 0.04, 0.04]),
    ])


def f1_bike():
    """A grand-prix bike in a racing team's colours: long and low, a narrow needle nose with a
    front wing's end plates as winglets, side pods under the rider's knees, an airbox scoop behind
    the seat, fat slicks and a small wing over the rear wheel. Still a bike: two wheels in line,
    a rider astride it."""
    red, white, black = "#d10f1b", "#f4f4f4", "#15171a"
    return obj("F1Bike", children=[
        wheel("WheelFront", 1.45, 0.56, 0.3, rim="#e8e8e8", tyre="#161616"),
        wheel("WheelRear", -1.3, 0.58, 0.5, rim="#e8e8e8", tyre="#161616"),
        part("Belly", "box", black, [0, 0.62, 0.1], [0.5, 0.3, 1.6]),
        part("Nose", "wedge", red, [0, 1.0, 1.15], [0.46, 0.5, 1.1], rot=[0, 180, 0], shine=PAINT),
        part("NoseTip", "capsule", red, [0, 0.98, 1.72], [0.22, 0.5, 0.22], rot=[90, 0, 0], shine=PAINT),
        part("WingletL", "box", white, [-0.34, 0.92, 1.45], [0.24, 0.03, 0.34], rot=[0, 0, -8]),
        part("WingletR", "box", white, [0.34, 0.92, 1.45], [0.24, 0.03, 0.34], rot=[0, 0, 8]),
        part("PlateL", "box", red, [-0.47, 0.98, 1.45], [0.02, 0.16, 0.36]),
        part("PlateR", "box", red, [0.47, 0.98, 1.45], [0.02, 0.16, 0.36]),
        part("PodL", "bevelBox", red, [-0.3, 0.95, 0.25], [0.2, 0.36, 0.9], shine=PAINT),
        part("PodR", "bevelBox", red, [0.3, 0.95, 0.25], [0.2, 0.36, 0.9], shine=PAINT),
        part("PodStripeL", "box", white, [-0.41, 0.98, 0.25], [0.02, 0.08, 0.8]),
        part("PodStripeR", "box", white, [0.41, 0.98, 0.25], [0.02, 0.08, 0.8]),
        part("Tank", "capsule", red, [0, 1.38, 0.3], [0.5, 0.4, 0.9], rot=[90, 0, 0], shine=PAINT),
        part("Screen", "wedge", "#2b3a48", [0, 1.52, 0.85], [0.36, 0.2, 0.45], rot=[0, 180, 0], shine=GLASS_SHINE),
        part("Number", "box", white, [0, 1.22, 1.3], [0.3, 0.22, 0.02], rot=[-30, 0, 0]),
        part("Seat", "bevelBox", black, [0, 1.45, -0.42], [0.32, 0.1, 0.55]),
        part("Scoop", "bevelBox", red, [0, 1.72, -0.85], [0.3, 0.42, 0.5], shine=PAINT),
        part("ScoopMouth", "box", black, [0, 1.82, -0.59], [0.2, 0.16, 0.02]),
        part("Tail", "wedge", red, [0, 1.45, -1.05], [0.36, 0.3, 0.6], rot=[0, 180, 0], shine=PAINT),
        part("WingPost", "box", black, [0, 1.5, -1.4], [0.06, 0.4, 0.1]),
        part("RearWing", "box", white, [0, 1.72, -1.45], [0.7, 0.04, 0.26], rot=[-8, 0, 0]),
        part("WingEndL", "box", red, [-0.35, 1.68, -1.45], [0.02, 0.16, 0.3]),
        part("WingEndR", "box", red, [0.35, 1.68, -1.45], [0.02, 0.16, 0.3]),
        *fork(1.45, 0.56, 1.45, 1.0, 0.18, color="#d4a017"),
        part("ClipL", "cylinder", black, [-0.2, 1.52, 0.78], [0.04, 0.28, 0.04], rot=[0, 0, 80]),
        part("ClipR", "cylinder", black, [0.2, 1.52, 0.78], [0.04, 0.28, 0.04], rot=[0, 0, -80]),
        part("Swingarm", "box", "#8a9099", [0.24, 0.64, -0.65], [0.08, 0.14, 1.25], rot=[4, 0, 0]),
        lamp("Headlight", [0, 1.12, 1.55], [0.22, 0.06, 0.05], mesh="box"),
        tail_lamp([0, 1.5, -1.58], [0.4, 0.05, 0.04]),
    ])


def truck():
    """A lorry of a bike: a tall flat-fronted cab fairing with a chrome grille, square lamps and a
    sun visor, twin exhaust stacks beside the rider, knobbly tyres on heavy wheels and a cargo box
    on a rack behind. Hazard yellow and black."""
    yellow, black, chrome = "#f2b705", "#1d1f22", "#c9ced6"
    return obj("Truck", children=[
        wheel("WheelFront", 1.4, 0.7, 0.44, rim="#3a3d44", knobbly=True),
        wheel("WheelRear", -1.3, 0.72, 0.56, rim="#3a3d44", knobbly=True),
        part("Frame", "box", black, [0, 0.95, 0.05], [0.5, 0.3, 2.4]),
        part("Engine", "box", "#3a3d44", [0, 0.95, 0.1], [0.7, 0.55, 0.8]),
        *fork(1.4, 0.7, 1.6, 1.05, 0.3, color="#1d1f22", thick=0.16),
        part("Cab", "bevelBox", yellow, [0, 1.55, 1.0], [1.0, 0.95, 0.55], shine=PAINT),
        part("Grille", "box", chrome, [0, 1.4, 1.29], [0.6, 0.45, 0.04], shine=CHROME),
        part("GrilleBar0", "box", "#3a3d44", [0, 1.3, 1.31], [0.56, 0.04, 0.02]),
        part("GrilleBar1", "box", "#3a3d44", [0, 1.42, 1.31], [0.56, 0.04, 0.02]),
        part("GrilleBar2", "box", "#3a3d44", [0, 1.54, 1.31], [0.56, 0.04, 0.02]),
        lamp("LampL", [-0.4, 1.38, 1.29], [0.14, 0.14, 0.04], mesh="box"),
        lamp("LampR", [0.4, 1.38, 1.29], [0.14, 0.14, 0.04], mesh="box"),
        part("Windscreen", "box", "#2b3a48", [0, 1.88, 1.12], [0.86, 0.3, 0.04], rot=[-15, 0, 0], shine=GLASS_SHINE),
        part("Visor", "box", black, [0, 2.06, 1.2], [0.96, 0.04, 0.22]),
        lamp("RoofLights", [0, 2.1, 1.2], [0.6, 0.05, 0.06], mesh="box", color="#ffb020", glow="#ff9000"),
        part("Bumper", "bevelBox", black, [0, 1.04, 1.3], [1.05, 0.16, 0.14]),
        part("HazardL", "box", yellow, [-0.3, 1.04, 1.38], [0.2, 0.1, 0.02]),
        part("HazardR", "box", yellow, [0.3, 1.04, 1.38], [0.2, 0.1, 0.02]),
        part("Tank", "bevelBox", yellow, [0, 1.4, 0.35], [0.75, 0.4, 0.7], shine=PAINT),
        part("Seat", "bevelBox", black, [0, 1.46, -0.45], [0.55, 0.16, 0.8]),
        part("StackL", "cylinder", chrome, [-0.5, 1.75, -0.2], [0.14, 1.3, 0.14], shine=CHROME),
        part("StackR", "cylinder", chrome, [0.5, 1.75, -0.2], [0.14, 1.3, 0.14], shine=CHROME),
        part("StackCapL", "cylinder", black, [-0.5, 2.42, -0.2], [0.16, 0.06, 0.16]),
        part("StackCapR", "cylinder", black, [0.5, 2.42, -0.2], [0.16, 0.06, 0.16]),
        part("Rack", "box", black, [0, 1.45, -1.2], [0.9, 0.05, 0.8]),
        part("Cargo", "bevelBox", "#8a6a3c", [0, 1.75, -1.2], [0.8, 0.55, 0.7]),
        part("CargoBand", "box", yellow, [0, 1.75, -1.2], [0.82, 0.08, 0.72]),
        part("MudflapL", "box", black, [-0.32, 0.7, -1.9], [0.2, 0.5, 0.03]),
        part("MudflapR", "box", black, [0.32, 0.7, -1.9], [0.2, 0.5, 0.03]),
        part("FenderRear", "box", black, [0, 1.5, -1.35], [0.7, 0.06, 1.1]),
        part("Bars", "cylinder", chrome, [0, 1.78, 0.68], [0.06, 1.1, 0.06], rot=[0, 0, 90], shine=CHROME),
        tail_lamp([0, 1.32, -1.92], [0.6, 0.1, 0.04]),
    ])


# name, builder, the rider's pose on it
BIKES = [
    ("hunter", hunter, "naked"),
    ("eagle", eagle, "tourer"),
    ("racer", racer, "sport"),
    ("racerX", racer_x, "sport"),
    ("f1Bike", f1_bike, "sport"),
    ("truck", truck, "tourer"),
]


# --- riders ---------------------------------------------------------------------------------------
# How each pose sits: seat height and place, how far the back leans forward (degrees from upright),
# where the hands hold.
POSES = {
    "sport": {"seat": [1.5, -0.42], "lean": 55, "hands": [1.62, 0.72], "spread": 0.24},
    "naked": {"seat": [1.5, -0.45], "lean": 30, "hands": [1.74, 0.72], "spread": 0.42},
    "tourer": {"seat": [1.42, -0.5], "lean": 8, "hands": [1.82, 0.75], "spread": 0.5},
    "chopper": {"seat": [1.48, -0.5], "lean": -6, "hands": [2.05, 1.0], "spread": 0.62},
}
SUITS = {
    "hunter": ("#2d3a22", "#c0392b", "#1a1a1a"), "eagle": ("#4a3322", "#d4a017", "#e8dcc0"),
    "racer": ("#c81e28", "#f2f2f2", "#1a1a1a"), "racerX": ("#16181c", "#c6f01e", "#16181c"),
    "f1Bike": ("#d10f1b", "#f4f4f4", "#15171a"), "truck": ("#2b3b4f", "#f2b705", "#1d1f22"),
}


def rider(pose_name, suit):
    """A seated rider: legs down to the pegs, the back leaning over the tank, arms to the bars, a
    helmet with its visor. Built in bike space from the pose's seat and hand points."""
    import math
    pose = POSES[pose_name]
    body, helmet, boots = suit
    seat_y, seat_z = pose["seat"]
    hand_y, hand_z = pose["hands"]
    lean = math.radians(pose["lean"])
    spine = 0.62
    # Shoulders: up the spine from the hips, leaning forward.
    sh_y, sh_z = seat_y + 0.12 + spine * math.cos(lean), seat_z + spine * math.sin(lean)
    head_y, head_z = sh_y + 0.26 * math.cos(lean * 0.6) + 0.06, sh_z + 0.26 * math.sin(lean * 0.6) + 0.04
    kids = [
        part("Hips", "bevelBox", body, [0, seat_y + 0.1, seat_z], [0.5, 0.3, 0.42]),
        part("Torso", "capsule", body, [0, (seat_y + 0.12 + sh_y) / 2, (seat_z + sh_z) / 2],
             [0.95, spine + 0.3, 0.66], rot=[pose["lean"], 0, 0]),
        part("Stripe", "box", helmet, [0, (seat_y + 0.12 + sh_y) / 2, (seat_z + sh_z) / 2],
             [0.14, spine * 0.85, 0.36], rot=[pose["lean"], 0, 0]),
        part("Neck", "capsule", body, [0, (sh_y + head_y) / 2, (sh_z + head_z) / 2], [0.3, 0.25, 0.3]),
        part("Helmet", "sphere", helmet, [0, head_y, head_z], [0.44, 0.44, 0.48], shine=PAINT),
        part("Visor", "bevelBox", "#1a222c", [0, head_y + 0.01, head_z + 0.19], [0.33, 0.14, 0.14],
             shine=GLASS_SHINE),
    ]
    for s, x in (("L", -1), ("R", 1)):
        hx = x * pose["spread"]
        # Arms: one capsule from the shoulder to the hand.
        sx = x * 0.24
        dx, dy, dz = hx - sx, hand_y - sh_y, hand_z - sh_z
        length = math.sqrt(dx * dx + dy * dy + dz * dz)
        pitch = math.degrees(math.atan2(dz, dy))
        roll = -math.degrees(math.atan2(dx, math.hypot(dy, dz)))
        kids.append(part("Arm" + s, "capsule", body, [(sx + hx) / 2, (sh_y + hand_y) / 2, (sh_z + hand_z) / 2],
                         [0.34, length + 0.2, 0.34], rot=[pitch, 0, roll]))
        kids.append(part("Glove" + s, "sphere", boots, [hx, hand_y, hand_z], [0.17, 0.17, 0.19]))
        # Legs: the thigh forward from the hip to the knee by the tank, the shin down to the peg.
        knee = [x * 0.28, seat_y + 0.02, seat_z + 0.5]
        peg = [x * 0.26, 0.74, seat_z + 0.2]
        tdy, tdz = knee[1] - (seat_y + 0.08), knee[2] - seat_z
        kids.append(part("Thigh" + s, "capsule", body, [x * 0.22, (seat_y + 0.08 + knee[1]) / 2, (seat_z + knee[2]) / 2],
                         [0.4, math.hypot(tdy, tdz) + 0.3, 0.4], rot=[math.degrees(math.atan2(tdz, tdy)), 0, 0]))
        sdy, sdz = knee[1] - peg[1], knee[2] - peg[2]
        kids.append(part("Shin" + s, "capsule", body, [x * 0.27, (knee[1] + peg[1]) / 2, (knee[2] + peg[2]) / 2],
                         [0.34, math.hypot(sdy, sdz) + 0.25, 0.34], rot=[math.degrees(math.atan2(sdz, sdy)), 0, 0]))
        kids.append(part("Boot" + s, "bevelBox", boots, [x * 0.27, peg[1] - 0.04, peg[2] + 0.06], [0.16, 0.18, 0.32]))
    return obj("Rider", children=kids)


# --- the showroom ---------------------------------------------------------------------------------
def showroom():
    """A small lit showroom: a polished floor with a ring of light round a turning stand, back and
    side walls with panels and a lit sign strip, ceiling light bars and spotlights on the stand, and
    dressing (tyre stacks, a tool chest, a banner, lit display boxes) round the walls."""
    floor, wall, trim, accent = "#2c3340", "#3a4356", "#23293a", "#ffd24a"
    kids = [
        obj("ShowCamera", [0, 2.3, -7.0], rot=[9, 0, 0], tag="MainCamera", comps=[
            {"type": "Camera", "fieldOfView": 42, "clearFlags": "SolidColor", "backgroundColor": "#141c2b",
             "cullingMask": 1, "isMain": True}]),
        obj("KeyLight", rot=[38, -28, 0], comps=[
            {"type": "Light", "lightType": "Directional", "color": "#fff4e0", "intensity": 1.1}]),
        obj("RimLight", rot=[25, 150, 0], comps=[
            {"type": "Light", "lightType": "Directional", "color": "#7fb0ff", "intensity": 0.5}]),
        obj("Lamp", [0, 5, -1], comps=[
            {"type": "Light", "lightType": "Point", "color": "#ffe6b0", "intensity": 1.2, "range": 12}]),
        # The room.
        part("Floor", "box", floor, [0, -0.06, 4], [30, 0.1, 30], shine=(0.6, 48)),
        part("FloorTiles", "box", "#262c38", [0, -0.005, 4], [30, 0.01, 0.08]),
        part("BackWall", "box", wall, [0, 5, 9], [30, 12, 0.4]),
        part("WallL", "box", wall, [-11, 5, 3], [0.4, 12, 14]),
        part("WallR", "box", wall, [11, 5, 3], [0.4, 12, 14]),
        part("Skirting", "box", trim, [0, 0.3, 8.78], [30, 0.6, 0.05]),
        part("Stripe", "box", accent, [0, 2.2, 8.75], [30, 0.15, 0.1], emission="#604a10"),
        # Two lit display boxes low on the back wall, either side of the stand.
        part("DisplayL", "box", "#ffe9a8", [-4.5, 1.2, 8.74], [2.6, 1.2, 0.04], emission="#806020"),
        part("DisplayR", "box", "#ffe9a8", [4.5, 1.2, 8.74], [2.6, 1.2, 0.04], emission="#806020"),
        part("Ceiling", "box", trim, [0, 8, 3], [30, 0.3, 14]),
    ]
    for k, x in enumerate((-6, 0, 6)):
        kids.append(part("LightBar%d" % k, "box", "#f4f8ff", [x, 7.8, 2], [0.4, 0.1, 8], emission="#dfe8ff"))
    for k, x in enumerate((-8.5, -4.5, 4.5, 8.5)):
        kids.append(part("Panel%d" % k, "box", "#465068", [x, 4.6, 8.78], [3, 4.2, 0.04]))
    # Spotlights on stands aimed at the stand.
    for k, (x, z) in enumerate(((-4.2, -1.5), (4.2, -1.5))):
        side = -1 if x < 0 else 1
        kids += [
            part("SpotPole%d" % k, "cylinder", "#1a1d24", [x, 1.4, z], [0.1, 2.8, 0.1]),
            part("SpotBase%d" % k, "cylinder", "#1a1d24", [x, 0.03, z], [0.7, 0.06, 0.7]),
            part("SpotHead%d" % k, "cylinder", "#2a2e38", [x, 2.9, z], [0.45, 0.55, 0.45], rot=[60, -side * 60, 0]),
            part("SpotLens%d" % k, "sphere", "#fff6d8", [x - side * 0.22, 2.78, z + 0.14], [0.3, 0.3, 0.1],
                 emission="#ffe6a0"),
        ]
    # Dressing at the sides: stacks of tyres, a tool chest, a pennant banner.
    for k, (x, z) in enumerate(((-7.5, 5.5), (-6.6, 6.2), (7.2, 5.8))):
        for level in range(3 if k != 1 else 2):
            kids.append(part("Tyres%d_%d" % (k, level), "tyre", "#1c1c1e", [x, 0.18 + level * 0.36, z],
                             [1.1, 0.34, 1.1], flat=True))
    kids += [
        part("ToolChest", "bevelBox", "#b8201e", [6.2, 0.7, 6.8], [1.6, 1.4, 0.8], shine=PAINT),
        part("ToolDrawers", "box", "#8e1614", [6.2, 0.75, 6.39], [1.4, 1.0, 0.02]),
        part("Banner", "box", accent, [-8.5, 5.6, 8.7], [2.4, 0.9, 0.05], emission="#403008"),
    ]
    # The stand: a plinth with a lit ring, the turning disc with the bikes on it.
    models = []
    for k, (name, build, pose) in enumerate(BIKES):
        models.append(obj("Bike%d" % k, [0, 0.05, 0], active=(k == 0), children=[
            {"prefab": "prefabs/garage/bikes/%s.json" % name, "name": "Shell"},
            rider(pose, SUITS[name]),
        ]))
    kids += [
        part("Plinth", "cylinder", "#1b2130", [0, 0.0, 0], [5.6, 0.14, 5.6], shine=(0.4, 32)),
        part("PlinthRing", "cylinder", accent, [0, 0.02, 0], [5.8, 0.08, 5.8], emission="#604a10"),
        obj("Turntable", [0, 0.08, 0], rot=[0, -60, 0], comps=[
            {"type": "Turntable", "degreesPerSecond": 18, "models": ["Turntable/Bike%d" % k for k in range(6)]}],
            children=[part("Disc", "cylinder", "#3e4a60", [0, 0, 0], [5.0, 0.1, 5.0], shine=(0.6, 64))] + models),
    ]
    return obj("Showroom", children=kids)


# --- the view from the saddle ---------------------------------------------------------------------
def cockpit():
    """What the rider sees of the bike in the first-person view (prefabs/rider/cockpit.json, on
    the ridden bike): the eye camera just ahead of the helmet, the bars with their grips, levers and
    mirrors, a dash with a lit speedometer and rev counter, the top of the screen and the tank, and
    the rider's gloved hands on the grips with the forearms reaching back. It sits where the eye
    sees it in the lower part of the view, nearer than any shell's own bars; CockpitView shows it
    only in that view."""
    suit, glove, dark = "#b0231c", "#1a1a1a", "#202329"
    eye_y, eye_z = 2.35, 0.6
    bar_y, bar_z = 1.9, 1.3
    kids = [
        obj("Eye", [0, eye_y, eye_z], rot=[8, 0, 0], comps=[
            {"type": "Camera", "enabled": False, "fieldOfView": 66, "nearClip": 0.08, "farClip": 660,
             "cullingMask": 4294963199, "clearFlags": "Skybox", "depth": 0.5}]),
        part("Bars", "cylinder", "#2a2d33", [0, bar_y, bar_z], [0.045, 0.92, 0.045], rot=[0, 0, 90]),
        part("Clamp", "bevelBox", "#3a3d44", [0, bar_y, bar_z], [0.2, 0.08, 0.1]),
        part("Dash", "bevelBox", dark, [0, bar_y + 0.07, bar_z + 0.14], [0.36, 0.12, 0.1], rot=[-35, 0, 0]),
        part("Speedo", "cylinder", "#f0f4ff", [-0.1, bar_y + 0.115, bar_z + 0.1], [0.13, 0.01, 0.13], rot=[-35, 0, 0]),
        part("Revs", "cylinder", "#ffd9a0", [0.1, bar_y + 0.115, bar_z + 0.1], [0.13, 0.01, 0.13], rot=[-35, 0, 0]),
        part("Needle", "box", "#ff3020", [-0.1, bar_y + 0.125, bar_z + 0.1], [0.008, 0.004, 0.06], rot=[-35, 40, 0]),
        part("NeedleRevs", "box", "#ff3020", [0.1, bar_y + 0.125, bar_z + 0.1], [0.008, 0.004, 0.06], rot=[-35, -30, 0]),
        part("Lamp", "box", "#40ff80", [0, bar_y + 0.13, bar_z + 0.05], [0.03, 0.008, 0.02], rot=[-35, 0, 0]),
        part("Screen", "box", "#2b3a48", [0, bar_y + 0.15, bar_z + 0.3], [0.44, 0.12, 0.02], rot=[-40, 0, 0],
             shine=GLASS_SHINE),
        part("ScreenEdge", "box", dark, [0, bar_y + 0.08, bar_z + 0.38], [0.56, 0.05, 0.1], rot=[-40, 0, 0]),
        part("Tank", "capsule", suit, [0, bar_y - 0.22, bar_z - 0.45], [0.5, 0.3, 0.7], rot=[90, 0, 0], shine=PAINT),
    ]
    for s, x in (("L", -1), ("R", 1)):
        kids += [
            part("Grip" + s, "cylinder", "#111214", [x * 0.4, bar_y, bar_z], [0.06, 0.16, 0.06], rot=[0, 0, 90]),
            part("Lever" + s, "box", "#9aa0a8", [x * 0.33, bar_y + 0.02, bar_z + 0.09], [0.18, 0.015, 0.02],
                 rot=[0, -x * 12, 0], shine=CHROME),
            part("MirrorArm" + s, "cylinder", "#2a2d33", [x * 0.3, bar_y + 0.1, bar_z + 0.02], [0.02, 0.2, 0.02],
                 rot=[0, 0, -x * 30]),
            part("Mirror" + s, "bevelBox", dark, [x * 0.36, bar_y + 0.2, bar_z + 0.03], [0.11, 0.06, 0.03]),
            part("MirrorGlass" + s, "box", "#8fa8c0", [x * 0.36, bar_y + 0.2, bar_z + 0.011], [0.09, 0.045, 0.005],
                 shine=GLASS_SHINE),
            # The hand round the grip, then the forearm back towards the rider's elbow below the eye.
            part("Glove" + s, "bevelBox", glove, [x * 0.4, bar_y + 0.03, bar_z - 0.01], [0.11, 0.09, 0.14]),
            part("Knuckles" + s, "bevelBox", "#3a3d44", [x * 0.4, bar_y + 0.075, bar_z + 0.01], [0.1, 0.025, 0.08]),
            part("Forearm" + s, "capsule", suit, [x * 0.39, bar_y - 0.02, bar_z - 0.24], [0.13, 0.42, 0.13],
                 rot=[-75, 0, 0]),
            part("Cuff" + s, "cylinder", glove, [x * 0.4, bar_y + 0.01, bar_z - 0.08], [0.12, 0.06, 0.12],
                 rot=[-75, 0, 0]),
        ]
    return obj("Cockpit", comps=[{"type": "CockpitView", "eye": "Eye", "view": 1}], children=kids)


# --- the main menu's stage ------------------------------------------------------------------------
MENU_RIDERS = {  # the menu's vehicles (prefabs/vehicles/) and the rider posed on each
    "sportBike": ("sport", ("#1f5fbf", "#f2f2f2", "#1a1a1a")),
    "cruiser": ("chopper", ("#3a2a20", "#1f3c88", "#3a2416")),
    "quadBike": ("naked", ("#3f8f2f", "#f2b705", "#1a1a1a")),
}


def menu_rider(vehicle):
    """The rider shown on one of the menu's vehicles (prefabs/menu/riders/<vehicle>.json)."""
    pose, suit = MENU_RIDERS[vehicle]
    return rider(pose, suit)


def stage():
    """The lit set behind the main menu and its vehicle browser (prefabs/menu/stage.json): a glossy
    floor, a back wall with light panels and a lit strip, a ring of light round the turntable, two
    spotlights on stands and warm lamps, so the chosen vehicle stands in a room, not on a flat
    colour."""
    floor, wall, accent = "#1d2533", "#2c3648", "#ffd24a"
    kids = [
        obj("StageLamp", [0, 6, -2], comps=[
            {"type": "Light", "lightType": "Point", "color": "#ffe6b0", "intensity": 1.3, "range": 14}]),
        part("StageFloor", "box", floor, [0, -0.11, 4], [60, 0.1, 40], shine=(0.6, 48)),
        part("StageRing", "cylinder", "#c89a38", [0, -0.05, 0], [6.0, 0.04, 6.0], emission="#302408"),
        part("StageWall", "box", wall, [0, 6, 9], [60, 14, 0.4]),
        part("StageStrip", "box", accent, [0, 1.4, 8.75], [60, 0.12, 0.1], emission="#604a10"),
        part("StageStripHigh", "box", "#7fb0ff", [0, 5.2, 8.75], [60, 0.08, 0.1], emission="#203a60"),
    ]
    for k, x in enumerate((-13, -7.5, 7.5, 13)):
        kids.append(part("LightPanel%d" % k, "box", "#7d8aa0", [x, 3.4, 8.76], [3.6, 2.6, 0.04], emission="#182030"))
    for k, x in enumerate((-4.6, 4.6)):
        side = -1 if x < 0 else 1
        kids += [
            part("StandPole%d" % k, "cylinder", "#14171d", [x, 1.5, 1.5], [0.1, 3, 0.1]),
            part("StandFoot%d" % k, "cylinder", "#14171d", [x, -0.03, 1.5], [0.8, 0.06, 0.8]),
            part("StandHead%d" % k, "cylinder", "#2a2e38", [x, 3.1, 1.5], [0.5, 0.6, 0.5], rot=[60, side * 55, 0]),
            part("StandLens%d" % k, "sphere", "#fff6d8", [x - side * 0.25, 2.98, 1.32], [0.32, 0.32, 0.1],
                 emission="#ffe6a0"),
        ]
    return obj("Stage", children=kids)


# --- writing ----------------------------------------------------------------------------------------
def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(data))


def generate():
    for name, build, _ in BIKES:
        write("prefabs/garage/bikes/%s.json" % name, build())
    write("prefabs/garage/showroom.json", showroom())
    write("prefabs/rider/cockpit.json", cockpit())
    write("prefabs/menu/stage.json", stage())
    for vehicle in MENU_RIDERS:
        write("prefabs/menu/riders/%s.json" % vehicle, menu_rider(vehicle))


def main():
    global ROOT
    ap = argparse.ArgumentParser(description="Writes the garage's bikes and showroom under assets/.")
    ap.add_argument("--check", action="store_true", help="fail when a written file differs from what the tool writes")
    ap.add_argument("--assets", default=ASSETS, help="the assets folder (default: this tool's)")
    args = ap.parse_args()
    if not args.check:
        ROOT = args.assets
        generate()
        return 0
    with tempfile.TemporaryDirectory(prefix="gen_garage_") as tmp:
        ROOT = tmp
        generate()
        bad = []
        for rel in FILES:
            mine, theirs = os.path.join(tmp, rel), os.path.join(args.assets, rel)
            if not os.path.exists(theirs):
                bad.append("assets/%s: missing (run the tool)" % rel)
            elif not filecmp.cmp(mine, theirs, shallow=False):
                bad.append("assets/%s: differs from what the tool writes (edit the tool, not the file)" % rel)
    for line in bad:
        print(line, file=sys.stderr)
    if bad:
        print("gen_garage: %d file(s) out of date; run python3 assets/tools/gen_garage.py" % len(bad), file=sys.stderr)
        return 1
    print("gen_garage: the garage's bikes and showroom are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
