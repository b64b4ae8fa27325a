#!/usr/bin/env python3
"""Writes the prefabs that are generated rather than drawn by hand.

Only art that is naturally made by a program lives here: the traffic (vehicle shapes x paints), the
coin patterns and the road pieces of each environment, with the shared materials they use
(materials/gen/). Everything else under assets/ (the bike, the interface, the panels, the scenes,
build.json) is written by hand and this tool never touches it.

    python3 assets/tools/gen_prefabs.py           rewrite the generated folders
    python3 assets/tools/gen_prefabs.py --check   regenerate into a temporary folder and fail on any
                                                  difference (make test runs this)

Units are metres; +z is the direction of travel, x across the road, y up; angles in degrees.
"""
import argparse
import filecmp
import json
import math
import os
import random
import shutil
import sys
import tempfile

ASSETS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # assets/
ROOT = ASSETS  # where write() puts files; --check points it at a temporary folder

# The folders this tool owns: each is emptied and rewritten on every run.
GENERATED = ["prefabs/traffic", "prefabs/coins", "prefabs/road/highway", "prefabs/road/snow", "prefabs/road/desert",
             "prefabs/road/city", "prefabs/road/urban", "materials/gen"]

# --- layers (the numbers the scenes name) -----------------------------------------------------
L_ROAD, L_TRAFFIC, L_PICKUPS, L_ZONES = 8, 9, 10, 13

# --- road geometry -----------------------------------------------------------------------------
ROAD_HALF_WIDTH = 16.0        # asphalt from -16 to 16
# Eight traffic lanes 3.5 m wide (centres at ±1.75, ±5.25, ±8.75, ±12.25; the scenes' trafficPositions):
# narrower than most vehicles plus the bike, so no line between two lanes is safe for long.
LANE_LINES = [-10.5, -7.0, -3.5, 0.0, 3.5, 7.0, 10.5]
EDGE_LINES = [-14.2, 14.2]
PIECE_Y = 3.5                 # road pieces are laid with their centre at this height
GROUND = -PIECE_Y             # local y of the ground inside a road piece


# --- small builders ----------------------------------------------------------------------------
def obj(name, pos=None, rot=None, scale=None, comps=None, children=None, tag=None, layer=None,
        active=None):
    o = {"name": name}
    if tag is not None:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    tr = {}
    if pos is not None:
        tr["position"] = [round(v, 4) for v in pos]
    if rot is not None:
        tr["rotation"] = [round(v, 4) for v in rot]
    if scale is not None:
        tr["scale"] = [round(v, 4) for v in scale]
    if tr:
        o["transform"] = tr
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def with_layer(o, layer):
    """Puts an object and all its plain descendants on one layer (close-call zones keep theirs)."""
    if "prefab" not in o:
        if o.get("layer") != L_ZONES:
            o["layer"] = layer
        for c in o.get("children", []):
            with_layer(c, layer)
    return o


MATERIALS = {}  # name -> definition, written to materials/gen/ at the end


def hex_color(c):
    if isinstance(c, str):
        return c.lstrip("#").lower()
    return "".join("%02x" % max(0, min(255, int(round(v * 255)))) for v in c)


def mat(color, emission=None, **extra):
    """A shared material by name; renderers with the same look share one definition file."""
    m = {"color": color if isinstance(color, str) else list(color)}
    name = "c" + hex_color(color)
    if emission is not None:
        m["emission"] = emission
        name += "_e" + hex_color(emission)
    for key in sorted(extra):
        m[key] = extra[key]
        name += "_" + (key[0] if extra[key] is True else key + str(extra[key]))
    name = "gen/" + name
    MATERIALS[name] = m
    return name


def mr(mesh, color, emission=None, **extra):
    return {"type": "MeshRenderer", "mesh": mesh, "material": mat(color, emission, **extra)}


# Parts that catch the sun: car glass, and the painted body panels of the traffic.
PAINTED_PANELS = ("Body", "Cab", "Cabin", "Nose")


def part(name, mesh, color, pos, scale, rot=None, emission=None, **extra):
    if color == GLASS and "specular" not in extra:
        extra.update(specular=0.7, gloss=64)
    elif name in PAINTED_PANELS and mesh == "bevelBox" and "specular" not in extra:
        extra.update(specular=0.35, gloss=20)
    return obj(name, pos, rot, scale, [mr(mesh, color, emission, **extra)])


def box_collider(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": [round(v, 3) for v in size]}
    if center is not None:
        c["center"] = [round(v, 3) for v in center]
    if trigger:
        c["isTrigger"] = True
    return c


def wheel(name, pos, radius, width, tyre="#1c1c1e", rim="#b8bcc4"):
    """A wheel that spins about its own x axis; the tyre's axis lies along x. A faceted tyre with
    bevelled shoulders round a rim, and a bar across the rim so the turning shows."""
    d = radius * 2
    tyre_part = part("Tyre", "tyre", tyre, [0, 0, 0], [d, width, d], rot=[0, 0, 90])
    tyre_part["components"][0]["flatShading"] = True
    return obj(name, pos, children=[
        tyre_part,
        part("Rim", "cylinder", rim, [0, 0, 0], [d * 0.62, width * 0.9, d * 0.62], rot=[0, 0, 90]),
        part("Spoke", "box", "#5a5e66", [0, 0, 0], [width * 0.96, d * 0.56, d * 0.1]),
    ])


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(dumps(data))


WIDTH = 110  # a value that fits in this many columns stays on one line


def dumps(v, indent=0):
    """Compact JSON: short objects and lists on one line, longer ones one item a line."""
    pad = " " * indent
    s = json.dumps(v, ensure_ascii=False, separators=(", ", ": "))
    if not isinstance(v, (dict, list)) or not v or len(s) + indent <= WIDTH:
        return s + ("\n" if indent == 0 else "")
    if isinstance(v, list):
        items = [dumps(x, indent + 2) for x in v]
    else:
        items = ["%s: %s" % (json.dumps(k, ensure_ascii=False), dumps(x, indent + 2)) for k, x in v.items()]
    open_, close = ("[", "]") if isinstance(v, list) else ("{", "}")
    out = open_ + "\n" + ",\n".join(pad + "  " + i for i in items) + "\n" + pad + close
    return out + ("\n" if indent == 0 else "")


# --- traffic -----------------------------------------------------------------------------------
GLASS = "#1d2a38"


def car_wheels(xs, zs, r, w):
    out = []
    for i, z in enumerate(zs):
        for side, x in (("L", -xs), ("R", xs)):
            out.append(wheel("Wheel%d%s" % (i, side), [x, r, z], r, w))
    return out


# Lamps shine: their emission is near full so the renderer can make them glow.
HEAD_LAMP, HEAD_GLOW = "#fffbe8", "#fff0c0"
TAIL_LAMP, TAIL_GLOW = "#ff3020", "#e01208"
TRIM = "#2a2c30"  # bumpers, mirrors, grilles


def lights(width, length, y_front, y_back):
    hw = width / 2 - 0.35
    return [
        part("HeadL", "box", HEAD_LAMP, [-hw, y_front, length / 2 + 0.01], [0.45, 0.22, 0.06], emission=HEAD_GLOW),
        part("HeadR", "box", HEAD_LAMP, [hw, y_front, length / 2 + 0.01], [0.45, 0.22, 0.06], emission=HEAD_GLOW),
        part("TailL", "box", TAIL_LAMP, [-hw, y_back, -length / 2 - 0.01], [0.45, 0.2, 0.06], emission=TAIL_GLOW),
        part("TailR", "box", TAIL_LAMP, [hw, y_back, -length / 2 - 0.01], [0.45, 0.2, 0.06], emission=TAIL_GLOW),
    ]


def bumpers(width, length, y, rear_y=None, depth=0.22):
    """Rounded bumpers across the front and the back."""
    return [
        part("Bumper", "bevelBox", TRIM, [0, y, length / 2 + depth / 2 - 0.05], [width * 1.02, 0.3, depth]),
        part("RearBumper", "bevelBox", TRIM, [0, y if rear_y is None else rear_y, -length / 2 - depth / 2 + 0.05],
             [width * 1.02, 0.3, depth]),
    ]


def mirrors(width, y, z, paint):
    """A wing mirror each side: a short arm and a head in the paint, its glass facing back."""
    out = []
    for side, tag in ((-1, "L"), (1, "R")):
        x = side * (width / 2 + 0.16)
        out.append(part("Mirror" + tag, "bevelBox", paint, [x, y, z], [0.26, 0.2, 0.12]))
        out.append(part("MirrorArm" + tag, "box", TRIM, [side * (width / 2 + 0.03), y - 0.05, z], [0.14, 0.05, 0.06]))
    return out


def shape_sedan(paint):
    W, L = 2.6, 6.0
    parts = [
        part("Body", "bevelBox", paint, [0, 0.95, 0], [W, 0.9, L]),
        part("Cabin", "bevelBox", paint, [0, 1.78, -0.35], [W * 0.88, 0.8, 3.0]),
        part("Windscreen", "wedge", GLASS, [0, 1.78, 1.55], [W * 0.86, 0.78, 0.9], rot=[0, 180, 0]),
        part("RearScreen", "wedge", GLASS, [0, 1.78, -2.2], [W * 0.86, 0.75, 0.75]),
        part("Windows", "box", GLASS, [0, 1.82, -0.35], [W * 0.9, 0.5, 2.6]),
    ] + bumpers(W, L, 0.6) + mirrors(W * 0.88, 1.55, 1.05, paint) + lights(W, L, 1.05, 1.1) + \
        car_wheels(W / 2 - 0.15, [1.9, -1.9], 0.55, 0.4)
    return W, L, 2.2, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_hatch(paint):
    W, L = 2.45, 4.9
    parts = [
        part("Body", "bevelBox", paint, [0, 0.95, 0], [W, 0.9, L]),
        part("Cabin", "bevelBox", paint, [0, 1.8, -0.55], [W * 0.9, 0.85, 2.9]),
        part("Windscreen", "wedge", GLASS, [0, 1.8, 1.35], [W * 0.88, 0.82, 0.9], rot=[0, 180, 0]),
        part("Windows", "box", GLASS, [0, 1.85, -0.55], [W * 0.92, 0.5, 2.5]),
        part("Spoiler", "box", "#222222", [0, 2.25, -1.95], [W * 0.8, 0.08, 0.4]),
    ] + bumpers(W, L, 0.6) + mirrors(W * 0.9, 1.55, 0.8, paint) + lights(W, L, 1.05, 1.2) + car_wheels(W / 2 - 0.15, [1.55, -1.55], 0.52, 0.38)
    return W, L, 2.25, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_suv(paint):
    W, L = 2.85, 6.0
    parts = [
        part("Body", "bevelBox", paint, [0, 1.25, 0], [W, 1.3, L]),
        part("Cabin", "bevelBox", paint, [0, 2.35, -0.45], [W * 0.92, 0.95, 3.9]),
        part("Windscreen", "wedge", GLASS, [0, 2.35, 1.85], [W * 0.9, 0.93, 0.7], rot=[0, 180, 0]),
        part("Windows", "box", GLASS, [0, 2.4, -0.45], [W * 0.94, 0.55, 3.5]),
        part("RoofRack", "box", "#1a1a1a", [0, 2.88, -0.45], [W * 0.8, 0.1, 3.2]),
        part("Guard", "box", "#1a1a1a", [0, 0.8, L / 2 + 0.1], [W * 0.8, 0.5, 0.2]),
        part("RearBumper", "bevelBox", TRIM, [0, 0.75, -L / 2 - 0.06], [W * 1.02, 0.32, 0.24]),
    ] + mirrors(W * 0.92, 2.05, 1.4, paint) + lights(W, L, 1.45, 1.5) + car_wheels(W / 2 - 0.1, [2.0, -2.0], 0.7, 0.5)
    return W, L, 2.9, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_van(paint):
    W, L = 2.9, 7.0
    parts = [
        part("Body", "bevelBox", paint, [0, 1.85, -0.4], [W, 2.9, L - 0.8]),
        part("Nose", "bevelBox", paint, [0, 1.0, L / 2 - 0.4], [W, 1.2, 0.8]),
        part("Windscreen", "wedge", GLASS, [0, 2.35, L / 2 - 0.55], [W * 0.92, 1.3, 0.5], rot=[0, 180, 0]),
        part("SideWindowL", "box", GLASS, [-W / 2 - 0.01, 2.5, 2.2], [0.04, 0.7, 1.2]),
        part("SideWindowR", "box", GLASS, [W / 2 + 0.01, 2.5, 2.2], [0.04, 0.7, 1.2]),
        part("Logo", "box", "#ffffff", [W / 2 + 0.02, 2.0, -1.0], [0.03, 0.8, 2.6]),
    ] + bumpers(W, L, 0.55) + mirrors(W, 2.2, L / 2 - 0.9, paint) + lights(W, L, 1.1, 1.2) + car_wheels(W / 2 - 0.1, [2.4, -2.3], 0.6, 0.45)
    return W, L, 3.3, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_pickup(paint):
    W, L = 2.8, 6.4
    parts = [
        part("Chassis", "box", "#2a2a2a", [0, 0.85, 0], [W * 0.95, 0.5, L]),
        part("Cab", "bevelBox", paint, [0, 1.75, 1.2], [W, 1.6, 3.0]),
        part("Windscreen", "wedge", GLASS, [0, 2.1, 2.75], [W * 0.9, 0.8, 0.5], rot=[0, 180, 0]),
        part("CabWindows", "box", GLASS, [0, 2.2, 1.2], [W * 1.01, 0.5, 2.0]),
        part("BedFloor", "box", paint, [0, 1.15, -1.75], [W, 0.2, 2.9]),
        part("BedL", "box", paint, [-W / 2 + 0.08, 1.5, -1.75], [0.16, 0.6, 2.9]),
        part("BedR", "box", paint, [W / 2 - 0.08, 1.5, -1.75], [0.16, 0.6, 2.9]),
        part("Tailgate", "box", paint, [0, 1.5, -L / 2 + 0.1], [W, 0.6, 0.16]),
        part("Cargo", "box", "#8a6a3a", [0, 1.6, -1.6], [1.5, 0.7, 1.4]),
    ] + bumpers(W, L, 0.75) + mirrors(W, 2.0, 2.2, paint) + lights(W, L, 1.3, 1.4) + car_wheels(W / 2 - 0.1, [2.0, -2.0], 0.68, 0.5)
    return W, L, 2.6, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_lorry(paint):
    W, L = 3.1, 14.0
    parts = [
        part("Cab", "bevelBox", paint, [0, 2.1, 5.4], [W, 2.8, 3.2]),
        part("Windscreen", "box", GLASS, [0, 2.7, 7.01], [W * 0.85, 1.1, 0.05]),
        part("Grille", "box", "#202020", [0, 1.3, 7.01], [W * 0.7, 0.8, 0.06]),
        part("Chassis", "box", "#1e1e1e", [0, 0.9, -0.5], [W * 0.8, 0.5, L - 1.0]),
        part("Trailer", "bevelBox", "#e8e8e8", [0, 2.75, -1.6], [W + 0.1, 3.3, 10.4]),
        part("TrailerBand", "box", paint, [0, 1.3, -1.6], [W + 0.14, 0.3, 10.4]),
        part("Bumper", "bevelBox", TRIM, [0, 0.75, L / 2 - 0.05], [W * 1.02, 0.36, 0.24]),
    ] + mirrors(W, 2.9, 6.7, TRIM) + lights(W, L, 1.2, 1.3) + car_wheels(W / 2 - 0.15, [5.2, -3.5, -5.4], 0.7, 0.55)
    return W, L, 4.4, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R", "Wheel2L", "Wheel2R"]


def shape_bus(paint):
    W, L = 3.2, 14.0
    parts = [
        part("Body", "bevelBox", paint, [0, 2.0, 0], [W, 3.0, L]),
        part("Roof", "box", "#f0f0f0", [0, 3.6, 0], [W * 0.95, 0.2, L * 0.95]),
        part("WindowsL", "box", GLASS, [-W / 2 - 0.01, 2.55, -0.3], [0.04, 1.0, L * 0.8]),
        part("WindowsR", "box", GLASS, [W / 2 + 0.01, 2.55, -0.3], [0.04, 1.0, L * 0.8]),
        part("Windscreen", "box", GLASS, [0, 2.4, L / 2 + 0.01], [W * 0.9, 1.6, 0.05]),
        part("Sign", "box", "#ffb000", [0, 3.2, L / 2 + 0.02], [W * 0.6, 0.35, 0.04], emission="#553a00"),
    ] + bumpers(W, L, 0.6) + mirrors(W, 2.9, L / 2 - 0.3, TRIM) + lights(W, L, 1.0, 1.1) + car_wheels(W / 2 - 0.15, [4.6, -4.6], 0.65, 0.5)
    return W, L, 3.7, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


# (shape, speed in m/s, paints)
FLEET = [
    ("sedan", shape_sedan, 20, ["#c0392b", "#ecf0f1", "#2c3e50", "#7f8c8d", "#16a085", "#8e44ad", "#d35400"]),
    ("hatch", shape_hatch, 18, ["#f1c40f", "#3498db", "#e74c3c", "#bdc3c7", "#27ae60", "#ff7eb6"]),
    ("suv", shape_suv, 19, ["#111111", "#95a5a6", "#5d4037", "#1e3799", "#ffffff"]),
    ("van", shape_van, 15, ["#ffffff", "#f39c12", "#2980b9", "#c0392b"]),
    ("pickup", shape_pickup, 17, ["#a93226", "#1b4f72", "#6e2c00", "#196f3d"]),
    ("lorry", shape_lorry, 12, ["#2471a3", "#cb4335", "#239b56", "#7d3c98"]),
    ("bus", shape_bus, 14, ["#e67e22", "#2e86c1", "#c0392b"]),
]


def close_call_zone(name, x, width, length, height):
    # Longer than 20 m along the road, so a pass beside the vehicle can earn the award.
    zone_len = max(length + 16.0, 24.0)
    # On a layer of its own that meets only the rider.
    return obj(name, [x, 0, 0], layer=L_ZONES,
               comps=[box_collider([2.6, height, zone_len], [0, height / 2, 0], trigger=True), {"type": "CloseCall"}])


def traffic_prefab(kind, shape, speed, paint, index, autobus):
    W, L, H, parts, wheels = shape(paint)
    zones = [close_call_zone("CloseCallLeft", -(W / 2 + 1.5), W, L, H),
             close_call_zone("CloseCallRight", W / 2 + 1.5, W, L, H)]
    name = "%s%d" % (kind.capitalize(), index)
    # A renderer on the vehicle's own object: leaving the view behind the rider is noticed there.
    core = {"type": "MeshRenderer", "mesh": "box", "material": mat("#1a1a1a")}
    if autobus:
        # Drives by lane direction at a fixed speed (oncoming right of the centre line); its hull
        # carries the traffic tag, so the rider crashes into it like into any other vehicle.
        root = obj(name, tag="AutoBus", layer=L_TRAFFIC, comps=[
            {"type": "traffic", "vector": [0, 0, 0]},
            {"type": "trafficCar", "speed": 0, "wheelObjs": wheels, "wheelTurnSpeed": 25 / 0.65 * 57.3 / 2},
            core,
        ], children=[obj("Hull", tag="trafficCar", layer=L_TRAFFIC,
                         comps=[box_collider([W, H, L], [0, H / 2, 0])])] + parts + zones)
    else:
        root = obj(name, tag="trafficCar", layer=L_TRAFFIC, comps=[
            {"type": "trafficCar", "speed": speed, "wheelObjs": wheels,
             "wheelTurnSpeed": round(speed / 0.6 * 57.3 / 2, 1)},
            box_collider([W, H, L], [0, H / 2, 0]),
            core,
        ], children=parts + zones)
    return with_layer(root, L_TRAFFIC)


def build_traffic():
    paths = []
    for kind, shape, speed, paints in FLEET:
        for k, paint in enumerate(paints):
            autobus = kind == "bus" and k == 0
            rel = "prefabs/traffic/%s%d.json" % (kind, k)
            write(rel, traffic_prefab(kind, shape, speed, paint, k, autobus))
            paths.append(rel)
    assert len(paths) == 33, len(paths)
    return paths


def build_snowy_traffic():
    """The same fleet with snow on the roofs, for the snow environment."""
    for kind, shape, speed, paints in FLEET:
        for k, paint in enumerate(paints):
            o = traffic_prefab(kind, shape, speed, paint, k, kind == "bus" and k == 0)
            W, L, H = shape(paint)[:3]
            o["children"].insert(0, with_layer(part("SnowRoof", "box", "#f4f7fb", [0, H + 0.08, -0.2 if L < 8 else 0],
                                                    [W * 0.8, 0.16, min(L * 0.5, 9)]), L_TRAFFIC))
            write("prefabs/traffic/snow/%s%d.json" % (kind, k), o)


# --- coins ---------------------------------------------------------------------------------
COIN_Y = -1.8  # coin groups are placed at y = 3; the coins float at the rider's height


def coin(name, x, z):
    # A bright bevelled rim that catches the light as the coin spins, round a gold face with a mark.
    rim = part("Rim", "tyre", "#ffd84a", [0, 0, 0], [1.36, 0.24, 1.36], rot=[90, 0, 0], emission="#a87800")
    rim["components"][0]["flatShading"] = True
    return obj(name, [x, COIN_Y, z], tag="coin", layer=L_PICKUPS, comps=[
        {"type": "coinControl"},
        box_collider([1.6, 1.8, 1.6], trigger=True),
        {"type": "Animation", "clipName": "spin", "kind": "spin", "axis": [0, 1, 0], "speed": 220},
    ], children=[
        rim,
        part("Inner", "cylinder", "#ffc61a", [0, 0, 0], [0.86, 0.16, 0.86], rot=[90, 0, 0], emission="#6a4a00"),
        part("Mark", "box", "#fff2b0", [0, 0, 0], [0.16, 0.5, 0.22], emission="#9a7a20"),
    ])


def coin_group(name, points):
    # Groups appear 180 m ahead; a group the rider passed by is gone 20 s after it appeared.
    return obj(name, layer=L_PICKUPS, comps=[{"type": "Lifetime", "seconds": 20}],
               children=[coin("Coin%d" % i, x, z) for i, (x, z) in enumerate(points)])


def build_coins():
    # A group lands with its first coin at x = c, c a whole number from -13 to 7, so the patterns run
    # towards +x. The bike takes a coin within about 1.7 m of its centre line, so steps of 3.6 m put the
    # next coins out of reach of a rider who holds a line: every pattern pays in full only to one who
    # changes lanes along it. The rider crosses at most 16 m/s sideways at 44 m/s forward, so no
    # pattern asks for more than about 3.6 m of x per 10 m of z.
    groups = {
        "zigzag": [(3.6 * (1 - abs((i % 4) - 2) / 2) * 2, 10 * i) for i in range(7)],
        "weave": [(3.6 - 3.6 * math.cos(math.pi * i / 4), 8 * i) for i in range(13)],
        "stairs": [(3.6 * (i // 2), 6 * (i % 2) + 20 * (i // 2)) for i in range(6)],
        "diagonal": [(0.9 * i, 6 * i) for i in range(9)],
        "slalom": [(0 if (i // 2) % 2 == 0 else 7.2, 6 * (i % 2) + 30 * (i // 2)) for i in range(8)],
        "line": [(0, 6 * i) for i in range(10)],
    }
    paths = []
    for name, pts in groups.items():
        rel = "prefabs/coins/%s.json" % name
        write(rel, coin_group("Coins_" + name, [(round(x, 2), z) for x, z in pts]))
        paths.append(rel)
    # The last coin group is never drawn: the straight line (the splash shows it) stays out of the ride.
    return paths


# --- road pieces ---------------------------------------------------------------------------------
ASPHALT = "#3a3d42"


def tree(name, x, z, h):
    return obj(name, [x, GROUND, z], children=[
        part("Trunk", "cylinder", "#6b4a2b", [0, h * 0.2, 0], [0.6, h * 0.4, 0.6]),
        part("Crown", "cone", "#2f7d32", [0, h * 0.62, 0], [h * 0.45, h * 0.7, h * 0.45]),
    ])


def round_tree(name, x, z, h):
    return obj(name, [x, GROUND, z], children=[
        part("Trunk", "cylinder", "#6b4a2b", [0, h * 0.25, 0], [0.6, h * 0.5, 0.6]),
        part("Crown", "sphere", "#3f8f3a", [0, h * 0.65, 0], [h * 0.55, h * 0.5, h * 0.55]),
    ])


def lamp(name, x, z, side):
    arm_x = -side * 1.6
    return obj(name, [x, GROUND, z], children=[
        part("Pole", "cylinder", "#8d939b", [0, 4.5, 0], [0.25, 9, 0.25]),
        part("Arm", "box", "#8d939b", [arm_x / 2, 8.9, 0], [abs(arm_x), 0.18, 0.18]),
        part("Lamp", "box", "#fff6d0", [arm_x, 8.75, 0], [0.8, 0.2, 0.4], emission="#5a5030"),
    ])


def sign(name, x, z, text, english):
    """A gantry sign; `english` is what it reads on a device whose language is not Chinese."""
    return obj(name, [x, GROUND, z], children=[
        part("PostL", "cylinder", "#8d939b", [-2.5, 3, 0], [0.25, 6, 0.25]),
        part("PostR", "cylinder", "#8d939b", [2.5, 3, 0], [0.25, 6, 0.25]),
        # Two short lines at a size that leaves a margin on the board in both languages.
        part("Board", "box", "#1b6e3a", [0, 6.2, 0], [6.5, 2.4, 0.15]),
        obj("Text", [0, 6.2, -0.1], comps=[{"type": "TextMesh", "text": text, "characterSize": 0.7,
                                             "fontSize": 48, "color": "#ffffff"},
                                            {"type": "ItemTransalte", "transstr": english}]),
    ])


# How each environment's road looks. The highway's is the original look.
STYLES = {
    "highway": {"floor": "asphalt", "verge": "grass", "rails": True, "centre": "#f4c20d"},
    # Pale slushy asphalt between snow verges; the guard rails stay.
    "snow": {"floor": "asphaltSnow", "verge": "snow", "rails": True, "centre": "#e8ecf0"},
    # A dusty road in sand, marked only by short reflector posts.
    "desert": {"floor": "asphaltDesert", "verge": "sand", "rails": False, "centre": "#f2f2f2"},
    # Kerbed pavements either side instead of verges and rails.
    "city": {"floor": "asphalt", "verge": "cityGround", "rails": False, "centre": "#f4c20d", "pavement": True},
}


def road_piece(name, length, scenery, bridge=False, style="highway"):
    st = STYLES[style]
    kids = [
        # The floor's z scale is the piece's length: road streaming reads it.
        obj("floor", [0, GROUND - 0.1, 0], scale=[ROAD_HALF_WIDTH * 2, 0.2, length], comps=[{
            "type": "MeshRenderer", "mesh": "box", "material": st["floor"]}]),
    ]
    if not bridge:
        kids.append(obj("Verge", [0, GROUND - 0.16, 0], scale=[260, 0.1, length], comps=[{
            "type": "MeshRenderer", "mesh": "box", "material": st["verge"]}]))
    else:
        kids += [part("Water", "box", "#3f78b5", [0, GROUND - 6, 0], [260, 0.1, length], emission="#0a1a30"),
                 part("PierL", "box", "#9a9a94", [-12, GROUND - 3.2, 0], [3, 6, 4]),
                 part("PierR", "box", "#9a9a94", [12, GROUND - 3.2, 0], [3, 6, 4]),
                 part("Deck", "box", "#8c8c86", [0, GROUND - 0.6, 0], [ROAD_HALF_WIDTH * 2 + 2, 0.8, length])]
    for x in EDGE_LINES:
        kids.append(part("Edge%+d" % int(x), "box", "#f2f2f2", [x, GROUND + 0.01, 0], [0.3, 0.02, length]))
    dash, gap = 6.0, 9.0
    n = int(length // (dash + gap))
    for lx in LANE_LINES:
        for i in range(n):
            z = -length / 2 + (i + 0.5) * (dash + gap)
            color = st["centre"] if lx == 0 else "#f2f2f2"
            kids.append(part("Dash%+d_%d" % (int(lx), i), "box", color, [lx, GROUND + 0.01, z], [0.28, 0.02, dash]))
    if st["rails"]:
        rail_color = "#b8bec6"
        for side in (-1, 1):
            x = side * (ROAD_HALF_WIDTH + 0.8)
            kids.append(part("Rail%s" % ("L" if side < 0 else "R"), "box", rail_color, [x, GROUND + 0.8, 0],
                             [0.15, 0.35, length]))
            for i in range(int(length // 10)):
                kids.append(part("Post%s%d" % ("L" if side < 0 else "R", i), "box", "#7f858c",
                                 [x, GROUND + 0.4, -length / 2 + 5 + 10 * i], [0.15, 0.8, 0.15]))
    elif st.get("pavement"):
        for side, tag in ((-1, "L"), (1, "R")):
            kids.append(part("Pavement" + tag, "box", "#a3a39e", [side * (ROAD_HALF_WIDTH + 3.5), GROUND + 0.12, 0],
                             [7, 0.25, length]))
            kids.append(part("Kerb" + tag, "box", "#d8d8d2", [side * (ROAD_HALF_WIDTH + 0.15), GROUND + 0.14, 0],
                             [0.3, 0.3, length]))
    else:
        for side, tag in ((-1, "L"), (1, "R")):
            for i in range(int(length // 20)):
                kids.append(part("Reflector%s%d" % (tag, i), "box", "#f2f2f2",
                                 [side * (ROAD_HALF_WIDTH + 1.2), GROUND + 0.5, -length / 2 + 10 + 20 * i],
                                 [0.2, 1.0, 0.2]))
    kids += scenery
    return obj(name, [0, PIECE_Y, 0], layer=L_ROAD, children=kids)


def build_road():
    pieces = {
        "straight40": road_piece("RoadPiece40", 40, [
            tree("TreeL0", -26, -8, 9), round_tree("TreeL1", -38, 10, 8), tree("TreeR0", 28, 4, 10),
            lamp("LampL", -18.5, 0, -1)]),
        "straight60": road_piece("RoadPiece60", 60, [
            tree("TreeL0", -24, -20, 10), tree("TreeL1", -34, 5, 12), round_tree("TreeL2", -46, 22, 9),
            round_tree("TreeR0", 27, -15, 8), tree("TreeR1", 36, 18, 11),
            lamp("LampL", -18.5, -15, -1), lamp("LampR", 18.5, 15, 1)]),
        "straight80": road_piece("RoadPiece80", 80, [
            tree("TreeL0", -25, -30, 9), round_tree("TreeL1", -31, 0, 10), tree("TreeL2", -44, 28, 13),
            tree("TreeR0", 26, -25, 10), round_tree("TreeR1", 33, 10, 9), tree("TreeR2", 48, 32, 12),
            sign("Sign", 22, 0, "高速公路\n出口 2 公里", "HIGHWAY EXIT\n2 km"),
            lamp("LampL", -18.5, -20, -1), lamp("LampR", 18.5, 20, 1)]),
        "bridge60": road_piece("Bridge60", 60, [lamp("LampL", -18.5, 0, -1), lamp("LampR", 18.5, 0, 1)],
                               bridge=True),
    }
    for name, o in pieces.items():
        write("prefabs/road/highway/%s.json" % name, with_layer(o, L_ROAD))



# --- the other environments' road pieces --------------------------------------------------------
# Placement inside a piece is drawn from a generator seeded by the piece's name, so the output
# only changes when the tool does.
def rng(name):
    return random.Random(name)


def r2(v):
    return round(v, 2)


def pine(name, x, z, h):
    """A fir with snow on its branches."""
    return obj(name, [x, GROUND, z], children=[
        part("Trunk", "cylinder", "#5b4030", [0, h * 0.15, 0], [0.5, h * 0.3, 0.5]),
        part("Crown", "cone", "#1f4d33", [0, h * 0.55, 0], [h * 0.42, h * 0.8, h * 0.42]),
        part("Snow", "cone", "#f4f7fb", [0, h * 0.8, 0], [h * 0.24, h * 0.35, h * 0.24]),
    ])


def snow_scenery(name, length):
    r = rng(name)
    out = []
    half = length / 2
    for side, tag in ((-1, "L"), (1, "R")):
        # A bank of ploughed snow along the rail and a glassy patch of ice on the verge.
        out.append(part("Bank" + tag, "sphere", "#eef2f7", [side * 19.2, GROUND + 0.2, 0], [3.2, 1.6, length * 0.9]))
        out.append(part("Ice" + tag, "box", [0.74, 0.88, 0.96, 0.8], [side * r2(r.uniform(23, 30)), GROUND - 0.09,
                        r2(r.uniform(-half / 2, half / 2))], [r2(r.uniform(4, 7)), 0.04, r2(r.uniform(5, 10))],
                        emission="#1a2630", transparent=True))
        for i in range(3):
            out.append(pine("Pine%s%d" % (tag, i), side * r2(r.uniform(24, 48)), r2(r.uniform(-half, half)),
                            r2(r.uniform(9, 15))))
        # Snowy hills and a dark forest edge behind them.
        out.append(part("Hill" + tag, "sphere", "#e9eef4", [side * r2(r.uniform(80, 110)), GROUND - 4, 0],
                        [r2(r.uniform(60, 90)), r2(r.uniform(24, 40)), length * 1.3]))
        out.append(part("Forest" + tag, "box", "#24402f", [side * 62, GROUND + 5, 0], [8, 10, length]))
    return out


def cactus(name, x, z, h):
    return obj(name, [x, GROUND, z], children=[
        part("Stem", "capsule", "#3f7a3a", [0, h / 2, 0], [0.9, h, 0.9]),
        part("ArmL", "capsule", "#3f7a3a", [-0.9, h * 0.55, 0], [0.55, h * 0.35, 0.55]),
        part("ArmR", "capsule", "#3f7a3a", [0.9, h * 0.7, 0], [0.55, h * 0.3, 0.55]),
    ])


def rock(name, x, z, size):
    # An uneven boulder: its heading is drawn when it starts, so no two stretches look alike.
    return obj(name, [x, GROUND, z], comps=[{"type": "rockRotate"}], children=[
        part("Stone", "sphere", "#8a6e58", [0, size * 0.3, 0], [size * 1.6, size * 0.8, size]),
        part("Chip", "sphere", "#7a604c", [size * 0.5, size * 0.2, size * 0.3], [size * 0.7, size * 0.5, size * 0.6]),
    ])


def tuft(name, x, z):
    # Dry grass that sways in the hot wind.
    return obj(name, [x, GROUND, z], scale=[2.4, 1.4, 2.4], comps=[
        {"type": "MeshRenderer", "mesh": "cone", "material": "dryGrass"}, {"type": "WavingAnimation Script"}])


def desert_scenery(name, length):
    r = rng(name)
    out = []
    half = length / 2
    for side, tag in ((-1, "L"), (1, "R")):
        # Dunes start well clear of the road: their inner foot is 25 to 40 m out.
        dune_w = r2(r.uniform(36, 56))
        out.append(part("Dune" + tag, "sphere", "#e3b877", [side * r2(dune_w / 2 + r.uniform(25, 40)), GROUND - 2, 0],
                        [dune_w, r2(r.uniform(10, 16)), length * 1.2]))
        out.append(obj("Mesa" + tag, [side * r2(r.uniform(130, 170)), GROUND, 0], comps=[{"type": "sideStaticObjects"}], children=[
            part("Body", "box", "#b5562f", [0, 14, 0], [r2(r.uniform(40, 70)), 28, length * 1.05]),
            part("Cap", "box", "#c96a3c", [0, 28.5, 0], [r2(r.uniform(44, 74)), 1.5, length * 1.05]),
        ]))
        for i in range(2):
            out.append(cactus("Cactus%s%d" % (tag, i), side * r2(r.uniform(21, 40)), r2(r.uniform(-half, half)),
                              r2(r.uniform(3.5, 6))))
        for i in range(2):
            out.append(rock("Rock%s%d" % (tag, i), side * r2(r.uniform(19, 34)), r2(r.uniform(-half, half)),
                            r2(r.uniform(1.2, 3))))
        out.append(tuft("Tuft" + tag, side * r2(r.uniform(19, 26)), r2(r.uniform(-half, half))))
    # Heat shimmer over the asphalt: a faint scrolling veil.
    out.append(obj("Haze", [0, GROUND + 0.05, 0], scale=[ROAD_HALF_WIDTH * 2, 0.02, length], comps=[
        {"type": "MeshRenderer", "mesh": "box", "material": "heatHaze"},
        {"type": "scrollUv", "uvAnimationRate": [0.15, 0.4]}]))
    return out


WALLS = 5  # the facade styles a block draws from (STREET_FACADES)
SHOPS = [("#c0392b", "#ff6b5a"), ("#2471a3", "#5ab4ff"), ("#d4ac0d", "#ffe066"), ("#7d3c98", "#d28cff"),
         ("#148f77", "#5affd2")]


# Facade pictures (assets/tools/gen_textures.py paints them): a tile of FACADE_TILE bays by
# FACADE_TILE floors, with the wall colour the block's core and roof are painted to match.
FACADE_TILE = 4
FACADES = {
    "facadeOffice": {"wall": "#b9b4aa", "roof": "#8e8a82"},
    "facadeBrick": {"wall": "#8c4a36", "roof": "#5a3428"},
    "facadePlaster": {"wall": "#d8c8a2", "roof": "#a8987a"},
    "facadeGlass": {"wall": "#27384a", "roof": "#5c646c"},
    "facadeRibbon": {"wall": "#545862", "roof": "#3c3f46"},
}
# Which facades each street draws from, by the block's style number (0..4).
STREET_FACADES = {
    False: ["facadeBrick", "facadePlaster", "facadeOffice", "facadeRibbon", "facadeGlass"],   # the avenue
    True: ["facadeGlass", "facadeOffice", "facadeRibbon", "facadeGlass", "facadePlaster"],    # downtown
}
BAY, STOREY, GROUND_FLOOR = 3.5, 3.4, 4.2  # metres: a window bay across, a floor up, the shop floor


def facade_mat(picture, across, floors):
    """A facade material that shows `across` bays by `floors` floors on a face of any size."""
    name = "gen/%s_%dx%d" % (picture, across, floors)
    MATERIALS[name] = {"color": "#ffffff", "texture": picture,
                       "scales": {"_MainTex": [r2(across / FACADE_TILE), r2(floors / FACADE_TILE)]}}
    return name


def storeys(h):
    """The upper floors of a block about `h` metres tall, and its height rounded to whole floors."""
    floors = max(3, int(round((h - GROUND_FLOOR) / STOREY)))
    return floors, GROUND_FLOOR + floors * STOREY


def building(name, x, z, w, d, floors, picture, side, art):
    """A block beside the road: a core in the facade's wall colour, the facade on the side facing the
    road and on the end facing oncoming riders, a shop floor (shop fronts under an awning, or a
    plain stone base), and a roof with a parapet and whatever stands on it. `side` is the road side
    (-1 left, 1 right): the road lies towards -side; `art` draws the details."""
    look = FACADES[picture]
    h = GROUND_FLOOR + floors * STOREY
    face_x = -side * w / 2  # the wall facing the road
    up_h = floors * STOREY
    up_y = GROUND_FLOOR + up_h / 2
    slab = 0.12
    kids = [
        part("Core", "box", look["wall"], [0, h / 2, 0], [w * 0.98, h, d * 0.98]),
        obj("Windows", [face_x, up_y, 0], scale=[slab, up_h, d], comps=[
            {"type": "MeshRenderer", "mesh": "box",
             "material": facade_mat(picture, max(1, int(round(d / BAY))), floors)}]),
        obj("WindowsEnd", [0, up_y, -d / 2], scale=[w, up_h, slab], comps=[
            {"type": "MeshRenderer", "mesh": "box",
             "material": facade_mat(picture, max(1, int(round(w / BAY))), floors)}]),
        part("Cornice", "box", look["roof"], [face_x, GROUND_FLOOR, 0], [0.5, 0.35, d + 0.1]),
    ]
    if art.random() < 0.7:
        units = max(1, int(round(d / 7)))
        kids.append(obj("ShopFronts", [face_x - side * 0.02, GROUND_FLOOR / 2 - 0.2, 0],
                        scale=[slab, GROUND_FLOOR - 0.4, d * 0.96], comps=[
                            {"type": "MeshRenderer", "mesh": "box", "material": shopfront_mat(units)}]))
        awning, _ = SHOPS[art.randrange(len(SHOPS))]
        kids.append(part("Awning", "box", awning, [face_x - side * 0.7, GROUND_FLOOR - 0.55, 0], [1.4, 0.12, d * 0.9],
                         rot=[0, 0, side * 12]))
    else:
        kids.append(part("Base", "box", "#6d6a64", [face_x - side * 0.03, GROUND_FLOOR / 2, 0],
                         [slab, GROUND_FLOOR, d * 0.99]))
    # The roof: a parapet round a flat top, and machinery, a water tank or a mast on it.
    kids.append(part("Roof", "box", look["roof"], [0, h + 0.35, 0], [w + 0.3, 0.7, d + 0.3]))
    top = art.random()
    if top < 0.35:
        for k in range(art.randint(1, 3)):
            kids.append(part("Plant%d" % k, "box", "#8c9096",
                             [r2(art.uniform(-w / 3, w / 3)), h + 1.2, r2(art.uniform(-d / 3, d / 3))],
                             [r2(art.uniform(1.5, 3)), 1.4, r2(art.uniform(1.5, 3))]))
    elif top < 0.6:
        tx, tz = r2(art.uniform(-w / 4, w / 4)), r2(art.uniform(-d / 4, d / 4))
        kids.append(part("Tank", "cylinder", "#7a5a40", [tx, h + 3.2, tz], [2.4, 2.2, 2.4]))
        kids.append(part("TankRoof", "cone", "#5a4030", [tx, h + 4.7, tz], [2.6, 0.8, 2.6]))
        kids.append(part("TankLegs", "box", "#3a3a3a", [tx, h + 1.4, tz], [1.8, 1.6, 1.8]))
    elif top < 0.8 and floors >= 10:
        kids.append(part("Setback", "box", look["wall"], [side * w * 0.1, h + 3.5, 0], [w * 0.6, 6, d * 0.6]))
        kids.append(part("Mast", "cylinder", "#c8ccd2", [side * w * 0.1, h + 10, 0], [0.25, 7, 0.25]))
        kids.append(part("MastLight", "sphere", "#ff3020", [side * w * 0.1, h + 13.6, 0], [0.45, 0.45, 0.45],
                         emission="#ff2010"))
    return obj(name, [x, GROUND, z], comps=[{"type": "sideStaticObjects"}], children=kids)


def shopfront_mat(units):
    name = "gen/shopfront_%d" % units
    MATERIALS[name] = {"color": "#ffffff", "texture": "shopfront", "scales": {"_MainTex": [units, 1]}}
    return name


def shop(name, x, z, side, k):
    body, sign_ = SHOPS[k % len(SHOPS)]
    return obj(name, [x, GROUND, z], children=[
        part("Front", "box", "#d8d2c4", [0, 2.2, 0], [3, 4.4, 9]),
        part("Glass", "box", "#ffe6a8", [-side * 1.52, 1.8, 0], [0.05, 2.4, 7.5], emission="#6a5020"),
        # A lit sign whose stripes run along it.
        obj("Sign", [-side * 1.6, 3.8, 0], scale=[0.12, 0.9, 8], comps=[
            {"type": "MeshRenderer", "mesh": "box", "material": mat(sign_, texture="signStripes", unlit=True)},
            {"type": "uvscro", "uvAnimationRate": [0.5, 0.5], "uvAnimationRate2": [0.5, 0.5]}]),
    ])


def street_lamp(name, x, z, side):
    arm_x = -side * 1.4
    return obj(name, [x, GROUND, z], children=[
        part("Pole", "cylinder", "#3c4048", [0, 3.5, 0], [0.22, 7, 0.22]),
        part("Arm", "box", "#3c4048", [arm_x / 2, 6.9, 0], [abs(arm_x), 0.15, 0.15]),
        part("Lamp", "sphere", "#fff1c0", [arm_x, 6.7, 0], [0.6, 0.45, 0.6], emission="#ffd27a"),
    ])


def bus_stop(name, x, z, side):
    return obj(name, [x, GROUND, z], children=[
        part("PostA", "box", "#6b7078", [0, 1.3, -2], [0.15, 2.6, 0.15]),
        part("PostB", "box", "#6b7078", [0, 1.3, 2], [0.15, 2.6, 0.15]),
        part("Roof", "box", "#2e86c1", [0, 2.65, 0], [1.8, 0.12, 4.6]),
        part("Back", "box", [0.7, 0.85, 0.95, 0.5], [side * 0.8, 1.4, 0], [0.05, 2, 4.2], transparent=True),
        part("Bench", "box", "#8a5a3a", [side * 0.5, 0.5, 0], [0.5, 0.1, 3]),
        part("Sign", "box", "#ffffff", [-side * 0.9, 2.2, 2.6], [0.05, 0.6, 0.6], emission="#404040"),
    ])


def pedestrian(name, x, z, heading, k):
    coat = ["#c0392b", "#2c3e50", "#f39c12", "#16a085", "#8e44ad"][k % 5]
    # The body's renderer is on the figure's own object: leaving the view is noticed there.
    sx, sy, sz = 0.55, 0.8, 0.42  # the coat's size; the children undo it
    return obj(name, [x, GROUND + 1.1, z], rot=[0, heading, 0], scale=[sx, sy, sz], comps=[
        {"type": "MeshRenderer", "mesh": "capsule", "material": mat(coat)},
        {"type": "Animation", "kind": "pulse", "speed": 2.5, "amount": 0.04, "playOnStart": False},
        {"type": "walk"}, {"type": "moveTopoint"}], children=[
        part("Head", "sphere", "#e0b890", [0, 0.95 / sy, 0], [0.32 / sx, 0.34 / sy, 0.32 / sz]),
        part("Legs", "box", "#23252b", [0, -0.8 / sy, 0], [0.4 / sx, 0.6 / sy, 0.25 / sz]),
    ])


def city_scenery(name, length, dense=False, crossing=False, stop=False):
    r = rng(name)
    out = []
    half = length / 2
    for side, tag in ((-1, "L"), (1, "R")):
        # A row of blocks behind the pavement, taller downtown.
        n = max(2, int(length // (14 if dense else 20)))
        step = length / n
        for i in range(n):
            z = -half + (i + 0.5) * step
            w = r2(r.uniform(12, 16))
            floors, _ = storeys(r.uniform(40, 90) if dense else r.uniform(16, 42))
            block = "Block%s%d" % (tag, i)
            x = side * (26 + w / 2 + r.uniform(0, 3))
            picture = STREET_FACADES[dense][r.randrange(WALLS)]
            out.append(building(block, x, r2(z), w, r2(step * 0.92), floors, picture, side, rng(name + block)))
        out.append(shop("Shop" + tag, side * 24.6, r2(r.uniform(-half / 2, half / 2)), side, r.randrange(5)))
        for i in range(max(1, int(length // 30))):
            out.append(street_lamp("Lamp%s%d" % (tag, i), side * 17.2, r2(-half + 15 + 30 * i), side))
        for i in range(2 if dense else 1):
            heading = 0 if r.random() < 0.5 else 180
            out.append(pedestrian("Walker%s%d" % (tag, i), side * r2(r.uniform(18.5, 21.5)),
                                  r2(r.uniform(-half, half)), heading, r.randrange(5)))
    if stop:
        out.append(bus_stop("BusStop", 20.2, 0, 1))
    if crossing:
        for i in range(12):
            out.append(part("Zebra%d" % i, "box", "#f2f2f2", [-13.75 + 2.5 * i, GROUND + 0.015, 0], [1.2, 0.02, 5]))
    return out


def build_environment_roads():
    envs = {
        "snow": lambda n, L: snow_scenery(n, L),
        "desert": lambda n, L: desert_scenery(n, L),
    }
    for env, scen in envs.items():
        for length in (40, 60, 80):
            name = "%s%d" % (env.capitalize(), length)
            write("prefabs/road/%s/straight%d.json" % (env, length),
                  with_layer(road_piece(name, length, scen(name, length), style=env), L_ROAD))
    for folder, dense in (("city", False), ("urban", True)):
        for length, extra in ((40, {"crossing": True}), (60, {"stop": True}), (80, {})):
            name = "%s%d" % (folder.capitalize(), length)
            write("prefabs/road/%s/straight%d.json" % (folder, length),
                  with_layer(road_piece(name, length, city_scenery(name, length, dense, **extra), style="city"),
                             L_ROAD))


def generate():
    MATERIALS.clear()
    for folder in GENERATED:
        shutil.rmtree(os.path.join(ROOT, folder), ignore_errors=True)
    build_traffic()
    build_coins()
    build_road()
    build_environment_roads()
    build_snowy_traffic()
    for name, m in sorted(MATERIALS.items()):
        write("materials/%s.json" % name, m)


def differences(a, b):
    """Files of the generated folders that differ between two assets folders."""
    out = []
    for folder in GENERATED:
        names = set()
        for base in (a, b):
            top = os.path.join(base, folder)
            for d, _, files in os.walk(top):
                names.update(os.path.relpath(os.path.join(d, f), base) for f in files)
        for rel in sorted(names):
            fa, fb = os.path.join(a, rel), os.path.join(b, rel)
            if not os.path.exists(fa):
                out.append("%s: not generated (remove it, or run the tool)" % rel)
            elif not os.path.exists(fb):
                out.append("%s: missing (run the tool)" % rel)
            elif not filecmp.cmp(fa, fb, shallow=False):
                out.append("%s: differs from what the tool writes (edit the tool, not the file)" % rel)
    return out


def main():
    global ROOT
    ap = argparse.ArgumentParser(description="Writes the generated prefabs under assets/.")
    ap.add_argument("--check", action="store_true",
                    help="regenerate into a temporary folder and fail when anything differs")
    ap.add_argument("--assets", default=ASSETS, help="the assets folder to check (default: this tool's)")
    args = ap.parse_args()
    if not args.check:
        ROOT = args.assets
        generate()
        return 0
    with tempfile.TemporaryDirectory(prefix="gen_prefabs_") as tmp:
        ROOT = tmp
        generate()
        diff = differences(tmp, args.assets)
    for line in diff:
        print("assets/" + line, file=sys.stderr)
    if diff:
        print("gen_prefabs: %d generated file(s) out of date; run python3 assets/tools/gen_prefabs.py" % len(diff),
              file=sys.stderr)
        return 1
    print("gen_prefabs: the generated prefabs are up to date")
    return 0


if __name__ == "__main__":
    sys.exit(main())
