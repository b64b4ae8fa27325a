#!/usr/bin/env python3
"""Writes the highway scene, its prefabs and the small front-end scenes.

The scenes are built from a few shapes in code so that variety stays cheap (body shapes x paints)
and the whole layout can be tuned in one place. Run from anywhere:
    python3 assets/tools/build_scenes.py
Units are metres; +z is the direction of travel, x across the road, y up; angles in degrees.
"""
import json
import math
import os

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))  # assets/

# --- layers ------------------------------------------------------------------------------------
L_DEFAULT, L_ROAD, L_TRAFFIC, L_PICKUPS, L_PLAYER, L_INGAME_UI, L_ZONES = 0, 8, 9, 10, 11, 12, 13
LAYERS = {str(L_ROAD): "Road", str(L_TRAFFIC): "Traffic", str(L_PICKUPS): "Pickups",
          str(L_PLAYER): "Player", str(L_INGAME_UI): "InGameUI",
          str(L_ZONES): "CloseCallZones"}
ALL_LAYERS = 0xFFFFFFFF
WORLD_MASK = ALL_LAYERS & ~(1 << L_INGAME_UI)
UI_MASK = 1 << L_INGAME_UI

# --- road geometry -----------------------------------------------------------------------------
ROAD_HALF_WIDTH = 16.0        # asphalt from -16 to 16
LANES = [-10.5, -3.5, 3.5, 10.5]
LANE_LINES = [-7.0, 0.0, 7.0]
EDGE_LINES = [-14.2, 14.2]
RIDER_LIMITS = [-13.5, 13.5]  # the bike's x range: inside the edge lines
PIECE_Y = 3.5                 # road pieces are laid with their centre at this height
GROUND = -PIECE_Y             # local y of the ground inside a road piece

# --- riding tune (60 frames per second) -------------------------------------------------------
CAR_SPEED = 11.0              # x TURN_SPEED = 44 m/s forward (about 160 km/h)
TURN_SPEED = 4.0              # sideways: 4 x tilt x 4 = up to 16 m/s
WHEEL_SPEED = 2200.0          # deg/s: about 44 m/s on a 0.6 m wheel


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


def part(name, mesh, color, pos, scale, rot=None, emission=None, **extra):
    return obj(name, pos, rot, scale, [mr(mesh, color, emission, **extra)])


def box_collider(size, center=None, trigger=False):
    c = {"type": "BoxCollider", "size": [round(v, 3) for v in size]}
    if center is not None:
        c["center"] = [round(v, 3) for v in center]
    if trigger:
        c["isTrigger"] = True
    return c


def wheel(name, pos, radius, width, tyre="#1c1c1e", rim="#b8bcc4"):
    """A wheel that spins about its own x axis; the tyre's axis lies along x."""
    d = radius * 2
    return obj(name, pos, children=[
        part("Tyre", "cylinder", tyre, [0, 0, 0], [d, width, d], rot=[0, 0, 90]),
        part("Rim", "cylinder", rim, [0, 0, 0], [d * 0.62, width * 1.06, d * 0.62], rot=[0, 0, 90]),
        part("Spoke", "box", "#5a5e66", [0, 0, 0], [width * 1.1, d * 0.9, d * 0.12]),
    ])


def write(rel, data):
    path = os.path.join(ROOT, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        json.dump(data, f, ensure_ascii=False, indent=1)
        f.write("\n")


# --- the bike ----------------------------------------------------------------------------------
BIKE_PAINTS = [("#d22a2a", "#f2f2f2"), ("#1f5fd1", "#f2c230"), ("#2e9e4f", "#1a1a1a")]


def bike_shell(k):
    main, trim = BIKE_PAINTS[k]
    return obj("Shell%d" % k, active=False, children=[
        part("Tank", "capsule", main, [0, 1.32, 0.25], [1.1, 1.15, 1.5], rot=[90, 0, 0]),
        part("Fairing", "wedge", main, [0, 1.35, 1.0], [0.95, 0.75, 0.8], rot=[0, 180, 0]),
        part("Stripe", "box", trim, [0, 1.62, 0.25], [0.16, 0.05, 1.0]),
        part("TailCowl", "wedge", main, [0, 1.38, -1.1], [0.6, 0.4, 0.9]),
        part("Number", "box", trim, [0, 1.2, -1.5], [0.45, 0.3, 0.05]),
    ])


def back_box(k):
    main, trim = BIKE_PAINTS[k]
    return obj("BackBox%d" % k, [0, 1.75, -1.25], active=False, children=[
        part("Case", "box", "#2b2d31", [0, 0, 0], [0.7, 0.45, 0.55]),
        part("Lid", "box", main, [0, 0.25, 0], [0.72, 0.08, 0.57]),
    ])


def rider():
    suit, leather, helmet = "#20242c", "#3a3f4a", "#f0f0f0"
    lower = obj("RiderLower", children=[
        part("Hips", "box", suit, [0, 1.52, -0.45], [0.55, 0.3, 0.45]),
        part("ThighL", "capsule", suit, [-0.3, 1.35, -0.15], [0.3, 0.75, 0.3], rot=[70, 0, 0]),
        part("ThighR", "capsule", suit, [0.3, 1.35, -0.15], [0.3, 0.75, 0.3], rot=[70, 0, 0]),
        part("ShinL", "capsule", suit, [-0.34, 0.95, -0.1], [0.26, 0.7, 0.26], rot=[-30, 0, 0]),
        part("ShinR", "capsule", suit, [0.34, 0.95, -0.1], [0.26, 0.7, 0.26], rot=[-30, 0, 0]),
        part("BootL", "box", "#111111", [-0.34, 0.62, -0.02], [0.16, 0.2, 0.34]),
        part("BootR", "box", "#111111", [0.34, 0.62, -0.02], [0.16, 0.2, 0.34]),
    ])
    # The upper body pivots at the hips; it leans during nitrous and is thrown in a fall.
    upper = obj("RiderUpper", [0, 1.6, -0.45], children=[
        part("Torso", "capsule", leather, [0, 0.38, 0.22], [0.62, 0.9, 0.5], rot=[35, 0, 0]),
        part("Back", "box", "#c0392b", [0, 0.45, 0.1], [0.4, 0.35, 0.06], rot=[35, 0, 0]),
        part("Helmet", "sphere", helmet, [0, 0.88, 0.55], [0.46, 0.46, 0.5]),
        part("Visor", "box", "#14161a", [0, 0.88, 0.77], [0.34, 0.14, 0.08], emission="#101820"),
        part("ArmL", "capsule", leather, [-0.33, 0.42, 0.62], [0.2, 0.75, 0.2], rot=[65, 0, 12]),
        part("ArmR", "capsule", leather, [0.33, 0.42, 0.62], [0.2, 0.75, 0.2], rot=[65, 0, -12]),
        part("GloveL", "sphere", "#111111", [-0.36, 0.28, 0.93], [0.16, 0.16, 0.16]),
        part("GloveR", "sphere", "#111111", [0.36, 0.28, 0.93], [0.16, 0.16, 0.16]),
    ])
    return lower, upper


def bike_object():
    frame = "#3b3f47"
    chrome = "#c9ced6"
    model = obj("Model", children=[
        wheel("WheelFront", [0, 0.62, 1.25], 0.62, 0.32),
        wheel("WheelRear", [0, 0.62, -1.2], 0.64, 0.38),
        part("Engine", "box", "#2a2c30", [0, 0.8, 0.0], [0.6, 0.6, 0.85]),
        part("Cylinders", "box", chrome, [0, 1.02, 0.38], [0.7, 0.32, 0.3], rot=[20, 0, 0]),
        part("FrameTop", "box", frame, [0, 1.12, 0.1], [0.22, 0.14, 1.7], rot=[-8, 0, 0]),
        part("ForkL", "cylinder", chrome, [-0.2, 1.0, 1.12], [0.09, 0.95, 0.09], rot=[-25, 0, 0]),
        part("ForkR", "cylinder", chrome, [0.2, 1.0, 1.12], [0.09, 0.95, 0.09], rot=[-25, 0, 0]),
        part("Handlebar", "cylinder", "#1a1a1a", [0, 1.55, 0.95], [0.07, 1.1, 0.07], rot=[0, 0, 90]),
        part("Headlight", "sphere", "#fffbe8", [0, 1.38, 1.42], [0.26, 0.26, 0.12], emission="#fff6cc"),
        part("Fender", "box", frame, [0, 1.3, 1.25], [0.28, 0.05, 0.7]),
        part("Swingarm", "box", frame, [0, 0.72, -0.65], [0.3, 0.1, 1.1], rot=[8, 0, 0]),
        part("Seat", "box", "#111214", [0, 1.5, -0.5], [0.5, 0.13, 0.9]),
        part("Exhaust", "cylinder", chrome, [0.32, 0.72, -0.75], [0.16, 1.1, 0.16], rot=[75, 0, 0]),
        part("Tailight", "box", "#ff2020", [0, 1.4, -1.52], [0.3, 0.1, 0.05], emission="#ff1010"),
        part("Plate", "box", "#f4f4f4", [0, 1.12, -1.6], [0.32, 0.18, 0.03]),
    ] + [bike_shell(k) for k in range(3)] + [back_box(k) for k in range(3)])
    lower, upper = rider()
    effect = obj("Effect", [0.32, 0.62, -1.35], rot=[0, 180, 0], comps=[{
        "type": "ParticleSystem", "rate": 120, "lifetime": 0.25, "speed": 9, "spread": 8,
        "startSize": 0.5, "endSize": 0.05, "startColor": "#66d9ffff", "endColor": "#ff7a1a00",
        "worldSpace": False, "maxParticles": 120}], children=[
        part("Flame", "cone", "#7fe3ff", [0, 0, 0.55], [0.3, 1.1, 0.3], rot=[90, 0, 0],
             emission="#40c8ff", transparent=True),
    ])
    magnet = obj("MagnetFx", [0, 1.1, 0], active=False, comps=[
        {"type": "Animation", "kind": "pulse", "speed": 2, "amount": 0.08}], children=[
        part("Field", "sphere", [0.85, 0.2, 0.25, 0.22], [0, 0, 0], [4.2, 3.2, 5.0],
             emission="#661010", transparent=True),
    ])
    muzzle = lambda n, x: obj(n, [x, 1.15, 1.4], active=False, children=[
        part("Flash", "cone", "#ffd45c", [0, 0, 0.25], [0.22, 0.5, 0.22], rot=[90, 0, 0],
             emission="#ffb020")])
    follower = obj("RiderFollower", children=[
        obj("Road", comps=[{"type": "GroundController",
                            "availableRooms": ["prefabs/road/straight40.json", "prefabs/road/straight60.json",
                                               "prefabs/road/straight80.json", "prefabs/road/bridge60.json"],
                            "currentRooms": ["StartRoad"]}]),
        # Switched on when the clock runs out: a wall across the road just ahead of the rider.
        obj("TimeOutWall", [0, 0, 30], active=False, tag="trafficCar", layer=L_TRAFFIC,
            comps=[box_collider([44, 6, 2], [0, 3, 0])], children=[
                part("Barrier", "box", "#ffcc00", [0, 1.0, 0], [32, 2.0, 1.0], emission="#332800"),
                part("Stripes", "box", "#111111", [0, 1.0, -0.52], [32, 0.5, 0.05]),
            ]),
    ])
    bike = obj("Player", [0, 0, 0], tag="Player", layer=L_PLAYER, comps=[
        {"type": "playerBIKEControl",
         "ParticleCoin": "prefabs/effects/coinSparkle.json",
         "Particlemagnet": "Player/MagnetFx",
         "turnSpeed": TURN_SPEED, "carSpeed": CAR_SPEED, "tilt": 1,
         "limits": RIDER_LIMITS,
         "carBody": "Player/Model",
         "wheelObjs": ["Player/Model/WheelFront", "Player/Model/WheelRear"],
         "wheelSpeed": WHEEL_SPEED, "magnetPowerTime": 3,
         "frontAnchor": "Player/Model/Handlebar",
         "backAnchor": "Player/RiderUpper",
         "Back_RotationTarget": [28, 0, 0],
         "brakeSpeed": 1,
         "currentState": "playerLive",
         "MuzzleFlash": ["Player/MuzzleL", "Player/MuzzleR"],
         "MissileInstance": ["prefabs/effects/missile.json", "prefabs/effects/missile.json"],
         "MissilePos": ["Player/MissilePosL", "Player/MissilePosR"]},
        {"type": "Rigidbody", "mass": 1, "useGravity": False, "constraints": 116},
        # Solid box first: the crash switches off the first collider of the bike.
        box_collider([0.9, 1.8, 3.0], [0, 0.95, 0]),
        # The pickup box reaches further ahead, so it meets coins a step before the solid box.
        box_collider([1.8, 2.4, 4.6], [0, 1.1, 0.5], trigger=True),
        {"type": "AudioSource", "clip": "engine", "loop": True, "playOnAwake": True, "volume": 0.5},
    ], children=[model, lower, upper, effect, magnet, muzzle("MuzzleL", -0.35), muzzle("MuzzleR", 0.35),
                 obj("MissilePosL", [-0.6, 1.3, 0.4]), obj("MissilePosR", [0.6, 1.3, 0.4]), follower])
    return bike


# --- traffic -----------------------------------------------------------------------------------
GLASS = "#1d2a38"


def car_wheels(xs, zs, r, w):
    out = []
    for i, z in enumerate(zs):
        for side, x in (("L", -xs), ("R", xs)):
            out.append(wheel("Wheel%d%s" % (i, side), [x, r, z], r, w))
    return out


def lights(width, length, y_front, y_back):
    hw = width / 2 - 0.35
    return [
        part("HeadL", "box", "#fffbe0", [-hw, y_front, length / 2 + 0.01], [0.45, 0.22, 0.05], emission="#fff2b0"),
        part("HeadR", "box", "#fffbe0", [hw, y_front, length / 2 + 0.01], [0.45, 0.22, 0.05], emission="#fff2b0"),
        part("TailL", "box", "#d01010", [-hw, y_back, -length / 2 - 0.01], [0.45, 0.2, 0.05], emission="#a00000"),
        part("TailR", "box", "#d01010", [hw, y_back, -length / 2 - 0.01], [0.45, 0.2, 0.05], emission="#a00000"),
    ]


def shape_sedan(paint):
    W, L = 2.6, 6.0
    parts = [
        part("Body", "box", paint, [0, 0.95, 0], [W, 0.9, L]),
        part("Cabin", "box", paint, [0, 1.78, -0.35], [W * 0.88, 0.8, 3.0]),
        part("Windscreen", "wedge", GLASS, [0, 1.78, 1.55], [W * 0.86, 0.78, 0.9], rot=[0, 180, 0]),
        part("RearScreen", "wedge", GLASS, [0, 1.78, -2.2], [W * 0.86, 0.75, 0.75]),
        part("Windows", "box", GLASS, [0, 1.82, -0.35], [W * 0.9, 0.5, 2.6]),
        part("Bumper", "box", "#2a2a2a", [0, 0.6, L / 2], [W, 0.3, 0.2]),
    ] + lights(W, L, 1.05, 1.1) + car_wheels(W / 2 - 0.15, [1.9, -1.9], 0.55, 0.4)
    return W, L, 2.2, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_hatch(paint):
    W, L = 2.45, 4.9
    parts = [
        part("Body", "box", paint, [0, 0.95, 0], [W, 0.9, L]),
        part("Cabin", "box", paint, [0, 1.8, -0.55], [W * 0.9, 0.85, 2.9]),
        part("Windscreen", "wedge", GLASS, [0, 1.8, 1.35], [W * 0.88, 0.82, 0.9], rot=[0, 180, 0]),
        part("Windows", "box", GLASS, [0, 1.85, -0.55], [W * 0.92, 0.5, 2.5]),
        part("Spoiler", "box", "#222222", [0, 2.25, -1.95], [W * 0.8, 0.08, 0.4]),
    ] + lights(W, L, 1.05, 1.2) + car_wheels(W / 2 - 0.15, [1.55, -1.55], 0.52, 0.38)
    return W, L, 2.25, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_suv(paint):
    W, L = 2.85, 6.0
    parts = [
        part("Body", "box", paint, [0, 1.25, 0], [W, 1.3, L]),
        part("Cabin", "box", paint, [0, 2.35, -0.45], [W * 0.92, 0.95, 3.9]),
        part("Windscreen", "wedge", GLASS, [0, 2.35, 1.85], [W * 0.9, 0.93, 0.7], rot=[0, 180, 0]),
        part("Windows", "box", GLASS, [0, 2.4, -0.45], [W * 0.94, 0.55, 3.5]),
        part("RoofRack", "box", "#1a1a1a", [0, 2.88, -0.45], [W * 0.8, 0.1, 3.2]),
        part("Guard", "box", "#1a1a1a", [0, 0.8, L / 2 + 0.1], [W * 0.8, 0.5, 0.2]),
    ] + lights(W, L, 1.45, 1.5) + car_wheels(W / 2 - 0.1, [2.0, -2.0], 0.7, 0.5)
    return W, L, 2.9, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_van(paint):
    W, L = 2.9, 7.0
    parts = [
        part("Body", "box", paint, [0, 1.85, -0.4], [W, 2.9, L - 0.8]),
        part("Nose", "box", paint, [0, 1.0, L / 2 - 0.4], [W, 1.2, 0.8]),
        part("Windscreen", "wedge", GLASS, [0, 2.35, L / 2 - 0.55], [W * 0.92, 1.3, 0.5], rot=[0, 180, 0]),
        part("SideWindowL", "box", GLASS, [-W / 2 - 0.01, 2.5, 2.2], [0.04, 0.7, 1.2]),
        part("SideWindowR", "box", GLASS, [W / 2 + 0.01, 2.5, 2.2], [0.04, 0.7, 1.2]),
        part("Logo", "box", "#ffffff", [W / 2 + 0.02, 2.0, -1.0], [0.03, 0.8, 2.6]),
    ] + lights(W, L, 1.1, 1.2) + car_wheels(W / 2 - 0.1, [2.4, -2.3], 0.6, 0.45)
    return W, L, 3.3, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_pickup(paint):
    W, L = 2.8, 6.4
    parts = [
        part("Chassis", "box", "#2a2a2a", [0, 0.85, 0], [W * 0.95, 0.5, L]),
        part("Cab", "box", paint, [0, 1.75, 1.2], [W, 1.6, 3.0]),
        part("Windscreen", "wedge", GLASS, [0, 2.1, 2.75], [W * 0.9, 0.8, 0.5], rot=[0, 180, 0]),
        part("CabWindows", "box", GLASS, [0, 2.2, 1.2], [W * 1.01, 0.5, 2.0]),
        part("BedFloor", "box", paint, [0, 1.15, -1.75], [W, 0.2, 2.9]),
        part("BedL", "box", paint, [-W / 2 + 0.08, 1.5, -1.75], [0.16, 0.6, 2.9]),
        part("BedR", "box", paint, [W / 2 - 0.08, 1.5, -1.75], [0.16, 0.6, 2.9]),
        part("Tailgate", "box", paint, [0, 1.5, -L / 2 + 0.1], [W, 0.6, 0.16]),
        part("Cargo", "box", "#8a6a3a", [0, 1.6, -1.6], [1.5, 0.7, 1.4]),
    ] + lights(W, L, 1.3, 1.4) + car_wheels(W / 2 - 0.1, [2.0, -2.0], 0.68, 0.5)
    return W, L, 2.6, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R"]


def shape_lorry(paint):
    W, L = 3.1, 14.0
    parts = [
        part("Cab", "box", paint, [0, 2.1, 5.4], [W, 2.8, 3.2]),
        part("Windscreen", "box", GLASS, [0, 2.7, 7.01], [W * 0.85, 1.1, 0.05]),
        part("Grille", "box", "#202020", [0, 1.3, 7.01], [W * 0.7, 0.8, 0.06]),
        part("Chassis", "box", "#1e1e1e", [0, 0.9, -0.5], [W * 0.8, 0.5, L - 1.0]),
        part("Trailer", "box", "#e8e8e8", [0, 2.75, -1.6], [W + 0.1, 3.3, 10.4]),
        part("TrailerBand", "box", paint, [0, 1.3, -1.6], [W + 0.14, 0.3, 10.4]),
    ] + lights(W, L, 1.2, 1.3) + car_wheels(W / 2 - 0.15, [5.2, -3.5, -5.4], 0.7, 0.55)
    return W, L, 4.4, parts, ["Wheel0L", "Wheel0R", "Wheel1L", "Wheel1R", "Wheel2L", "Wheel2R"]


def shape_bus(paint):
    W, L = 3.2, 14.0
    parts = [
        part("Body", "box", paint, [0, 2.0, 0], [W, 3.0, L]),
        part("Roof", "box", "#f0f0f0", [0, 3.6, 0], [W * 0.95, 0.2, L * 0.95]),
        part("WindowsL", "box", GLASS, [-W / 2 - 0.01, 2.55, -0.3], [0.04, 1.0, L * 0.8]),
        part("WindowsR", "box", GLASS, [W / 2 + 0.01, 2.55, -0.3], [0.04, 1.0, L * 0.8]),
        part("Windscreen", "box", GLASS, [0, 2.4, L / 2 + 0.01], [W * 0.9, 1.6, 0.05]),
        part("Sign", "box", "#ffb000", [0, 3.2, L / 2 + 0.02], [W * 0.6, 0.35, 0.04], emission="#553a00"),
    ] + lights(W, L, 1.0, 1.1) + car_wheels(W / 2 - 0.15, [4.6, -4.6], 0.65, 0.5)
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


# --- coins and pickups -------------------------------------------------------------------------
COIN_Y = -1.8  # coin groups are placed at y = 3; the coins float at the rider's height


def coin(name, x, z):
    return obj(name, [x, COIN_Y, z], tag="coin", layer=L_PICKUPS, comps=[
        {"type": "coinControl"},
        box_collider([1.6, 1.8, 1.6], trigger=True),
        {"type": "Animation", "clipName": "spin", "kind": "spin", "axis": [0, 1, 0], "speed": 220},
    ], children=[
        part("Face", "cylinder", "#ffc61a", [0, 0, 0], [1.3, 0.18, 1.3], rot=[90, 0, 0], emission="#6a4a00"),
        part("Inner", "cylinder", "#ffe066", [0, 0, 0], [0.8, 0.22, 0.8], rot=[90, 0, 0], emission="#7a5a10"),
    ])


def coin_group(name, points):
    # Groups appear 180 m ahead; a group the rider passed by is gone 20 s after it appeared.
    return obj(name, layer=L_PICKUPS, comps=[{"type": "Lifetime", "seconds": 20}],
               children=[coin("Coin%d" % i, x, z) for i, (x, z) in enumerate(points)])


def build_coins():
    groups = {
        "line": [(0, 6 * i) for i in range(10)],
        "zigzag": [(3 + 3 * (1 if (i // 2) % 2 else -1) * (1 if i % 2 else 0.0), 5 * i) for i in range(12)],
        "arc": [(6 * math.sin(math.pi * i / 8), 6 * i) for i in range(9)],
        "diagonal": [(0.7 * i, 6 * i) for i in range(10)],
        "double": [(x, 7 * i) for i in range(7) for x in (0, 5)],
        "wave": [(4 + 3 * math.sin(i * 0.9), 5 * i) for i in range(12)],
    }
    paths = []
    for name, pts in groups.items():
        rel = "prefabs/coins/%s.json" % name
        write(rel, coin_group("Coins_" + name, [(round(x, 2), z) for x, z in pts]))
        paths.append(rel)
    # The last coin group is never drawn; repeat the first so every pattern above is used.
    paths.append(paths[0])
    return paths


PICKUP_VISUAL_Y = -3.6  # pickups are placed at y = 5; they float just above the road


def pickup_root(name, tag, children):
    # Pickups appear up to 1300 m ahead, half a minute's ride; they stay a little longer than that.
    return with_layer(obj(name, tag=tag, comps=[
        box_collider([3.2, 4.0, 3.2], [0, PICKUP_VISUAL_Y, 0], trigger=True),
        {"type": "Lifetime", "seconds": 45},
    ], children=[obj("Visual", [0, PICKUP_VISUAL_Y, 0], comps=[
        {"type": "Animation", "clipName": "spin", "kind": "spin", "speed": 120},
    ], children=children + [obj("Glow", children=[
        part("Halo", "sphere", [1, 1, 1, 0.18], [0, 0, 0], [2.8, 2.8, 2.8], emission="#404040", transparent=True)])])]),
        L_PICKUPS)


def build_pickups():
    magnet = pickup_root("MagnetPickup", None, [
        part("ArmL", "box", "#d91e1e", [-0.55, 0.15, 0], [0.4, 1.2, 0.4], emission="#500000"),
        part("ArmR", "box", "#d91e1e", [0.55, 0.15, 0], [0.4, 1.2, 0.4], emission="#500000"),
        part("Bow", "box", "#d91e1e", [0, -0.55, 0], [1.5, 0.4, 0.4], emission="#500000"),
        part("TipL", "box", "#e0e0e0", [-0.55, 0.85, 0], [0.42, 0.3, 0.42]),
        part("TipR", "box", "#e0e0e0", [0.55, 0.85, 0], [0.42, 0.3, 0.42]),
    ])
    nitrous = pickup_root("InstantNitrous", None, [
        part("Bottle", "cylinder", "#1e7bff", [0, -0.1, 0], [0.75, 1.4, 0.75], emission="#0a2a66"),
        part("Neck", "cone", "#c0c8d0", [0, 0.8, 0], [0.5, 0.5, 0.5]),
        part("Valve", "box", "#333333", [0, 1.1, 0], [0.2, 0.2, 0.2]),
        part("Band", "cylinder", "#ffffff", [0, -0.1, 0], [0.78, 0.3, 0.78], emission="#303030"),
    ])
    clock = pickup_root("TimeBonus", "Ammo", [
        part("Dial", "cylinder", "#f6f6f6", [0, 0, 0], [1.5, 0.2, 1.5], rot=[90, 0, 0], emission="#303030"),
        part("Rim", "cylinder", "#22b14c", [0, 0, 0.02], [1.7, 0.16, 1.7], rot=[90, 0, 0], emission="#0a3a10"),
        part("HandLong", "box", "#111111", [0, 0.3, -0.13], [0.08, 0.6, 0.04]),
        part("HandShort", "box", "#111111", [0.18, 0, -0.13], [0.4, 0.08, 0.04]),
        obj("Label", [0, 1.25, 0], comps=[{"type": "TextMesh", "text": "+10", "characterSize": 0.8,
                                           "fontSize": 48, "color": "#22b14c"}]),
    ])
    out = []
    for name, o in (("magnet", magnet), ("nitrous", nitrous), ("timeBonus", clock)):
        rel = "prefabs/pickups/%s.json" % name
        write(rel, o)
        out.append(rel)
    return out


def build_effects():
    write("prefabs/effects/coinSparkle.json", obj("CoinSparkle", comps=[{
        "type": "ParticleSystem", "looping": False, "duration": 0.2, "rate": 0, "burst": 18, "lifetime": 0.45,
        "speed": 6, "spread": 70, "startSize": 0.35, "endSize": 0.02, "startColor": "#fff2a0ff",
        "endColor": "#ffb00000", "worldSpace": True, "maxParticles": 40}]))
    write("prefabs/effects/missile.json", obj("Missile", comps=[
        box_collider([0.4, 0.4, 1.6], trigger=True)], children=[
        part("Body", "cylinder", "#d0d4da", [0, 0, 0], [0.3, 1.4, 0.3], rot=[90, 0, 0]),
        part("Nose", "cone", "#c0392b", [0, 0, 0.9], [0.3, 0.4, 0.3], rot=[90, 0, 0]),
        obj("Trail", [0, 0, -0.8], rot=[0, 180, 0], comps=[{
            "type": "ParticleSystem", "rate": 60, "lifetime": 0.4, "speed": 3, "spread": 10,
            "startSize": 0.4, "endSize": 0.05, "startColor": "#ffd080ff", "endColor": "#80808000"}]),
    ]))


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


def sign(name, x, z, text):
    return obj(name, [x, GROUND, z], children=[
        part("PostL", "cylinder", "#8d939b", [-2.5, 3, 0], [0.25, 6, 0.25]),
        part("PostR", "cylinder", "#8d939b", [2.5, 3, 0], [0.25, 6, 0.25]),
        part("Board", "box", "#1b6e3a", [0, 6.2, 0], [6.5, 2.2, 0.15]),
        obj("Text", [0, 6.2, -0.1], comps=[{"type": "TextMesh", "text": text, "characterSize": 1.0,
                                             "fontSize": 48, "color": "#ffffff"}]),
    ])


def road_piece(name, length, scenery, bridge=False):
    kids = [
        # The floor's z scale is the piece's length: road streaming reads it.
        obj("floor", [0, GROUND - 0.1, 0], scale=[ROAD_HALF_WIDTH * 2, 0.2, length], comps=[{
            "type": "MeshRenderer", "mesh": "box", "material": "asphalt"}]),
    ]
    if not bridge:
        kids.append(obj("Verge", [0, GROUND - 0.16, 0], scale=[260, 0.1, length], comps=[{
            "type": "MeshRenderer", "mesh": "box", "material": "grass"}]))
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
            color = "#f4c20d" if lx == 0 else "#f2f2f2"
            kids.append(part("Dash%+d_%d" % (int(lx), i), "box", color, [lx, GROUND + 0.01, z], [0.28, 0.02, dash]))
    rail_color = "#b8bec6"
    for side in (-1, 1):
        x = side * (ROAD_HALF_WIDTH + 0.8)
        kids.append(part("Rail%s" % ("L" if side < 0 else "R"), "box", rail_color, [x, GROUND + 0.8, 0],
                         [0.15, 0.35, length]))
        for i in range(int(length // 10)):
            kids.append(part("Post%s%d" % ("L" if side < 0 else "R", i), "box", "#7f858c",
                             [x, GROUND + 0.4, -length / 2 + 5 + 10 * i], [0.15, 0.8, 0.15]))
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
            sign("Sign", 22, 0, "高速公路 出口 2 公里"),
            lamp("LampL", -18.5, -20, -1), lamp("LampR", 18.5, 20, 1)]),
        "bridge60": road_piece("Bridge60", 60, [lamp("LampL", -18.5, 0, -1), lamp("LampR", 18.5, 0, 1)],
                               bridge=True),
    }
    for name, o in pieces.items():
        write("prefabs/road/%s.json" % name, with_layer(o, L_ROAD))


def build_materials():
    write("textures/asphalt.json", {"kind": "noise", "width": 128, "height": 128, "size": 6, "seed": 7,
                                    "colors": ["#3a3d42", "#2f3236"]})
    write("textures/grass.json", {"kind": "noise", "width": 128, "height": 128, "size": 10, "seed": 3,
                                  "colors": ["#5f9e3a", "#4c8530"]})
    write("materials/asphalt.json", {"color": "#ffffff", "texture": "asphalt", "scales": {"_MainTex": [6, 10]}})
    write("materials/grass.json", {"color": "#ffffff", "texture": "grass", "scales": {"_MainTex": [40, 8]}})
    # Button looks: a released face with a lighter top edge, and a brighter pressed face.
    looks = {"btnUp": ("#4a5266", "#3b4252"), "btnDown": ("#f0b840", "#d89a20"),
             "btnGreenUp": ("#3cb660", "#2e9e4f"), "btnBlueUp": ("#4a6ab0", "#3b5998"),
             "btnBrakeUp": ("#c04040", "#a83232"), "btnBrakeDown": ("#ff7070", "#ff5a5a"),
             "btnNitroUp": ("#3080e0", "#1f6fd1"), "btnNitroDown": ("#80d8ff", "#63c7ff")}
    for name, (top, body) in looks.items():
        write("textures/%s.json" % name, {"kind": "gradient", "width": 8, "height": 32, "colors": [top, body]})


# --- the interface -----------------------------------------------------------------------------
def rect(anchor=(0.5, 0.5), pos=(0, 0), size=(100, 100), pivot=None, stretch=None):
    r = {"type": "RectTransform", "anchorMin": list(anchor), "anchorMax": list(anchor),
         "anchoredPosition": list(pos), "sizeDelta": list(size)}
    if stretch:
        r["anchorMin"], r["anchorMax"] = list(stretch[0]), list(stretch[1])
    if pivot:
        r["pivot"] = list(pivot)
    return r


def text(name, t, anchor, pos, size, font_size=28, color="#ffffff", align="MiddleCenter", active=None,
         pivot=None):
    return obj(name, active=active, comps=[rect(anchor, pos, size, pivot),
                                           {"type": "Text", "text": t, "fontSize": font_size, "color": color,
                                            "alignment": align}])


def image(name, color, anchor, pos, size, children=None, active=None, extra=None, pivot=None):
    img = {"type": "Image", "color": color}
    if extra:
        img.update(extra)
    return obj(name, active=active, comps=[rect(anchor, pos, size, pivot), img], children=children)


def button(name, label, anchor, pos, size, targets, ops, args=None, key=None, color="#2d6cdf", active=None,
           font_size=30):
    b = {"type": "Button", "onClickTargets": targets, "onClickOps": ops}
    if args is not None:
        b["onClickArgs"] = args
    if key:
        b["shortcutKey"] = key
    return obj(name, active=active, comps=[rect(anchor, pos, size), {"type": "Image", "color": color}, b],
               children=[text("Label", label, (0.5, 0.5), (0, 0), size, font_size)])


def button3d(name, label, pos, size, color="#3b4252", font=30, active=None, look=None):
    """A flat button of the in-game controls: its own object carries the collider and the name.
    With `look`, the face shows that texture (the released look the controls swap)."""
    w, h = size
    face = mat("#ffffff", unlit=True, texture=look) if look else mat(color, unlit=True)
    return obj(name, pos, active=active, comps=[box_collider([w, h, 4])], children=[
        obj("Face", [0, 0, 0], scale=[w, h, 2], comps=[
            {"type": "MeshRenderer", "mesh": "box", "material": face}]),
        obj("Label", [0, 0, -3], comps=[{"type": "TextMesh", "text": label, "characterSize": font,
                                         "fontSize": 48, "color": "#ffffff"}]),
    ])


def panel_backdrop(w, h, color="#101418d8", z=6):
    return obj("Backdrop", [0, 0, z], scale=[w, h, 1], comps=[
        {"type": "MeshRenderer", "mesh": "quad", "material": mat(color, unlit=True, transparent=True)}])


def ui_world():
    """The in-game 3D controls, seen only by the interface camera (1 unit = 1 pixel at 1280x720)."""
    speedo = obj("Speedo", [-330, -285, 0], children=[
        obj("Dial", [0, 0, 2], rot=[90, 0, 0], scale=[150, 2, 150], comps=[
            {"type": "MeshRenderer", "mesh": "cylinder", "material": mat("#15181d", unlit=True)}]),
        obj("Ring", [0, 0, 3], rot=[90, 0, 0], scale=[160, 2, 160], comps=[
            {"type": "MeshRenderer", "mesh": "cylinder", "material": mat("#c8ccd2", unlit=True)}]),
        obj("Needle", [0, 0, -1], rot=[0, 0, 40], children=[
            part("Pointer", "box", "#ff3b30", [0, 32, 0], [6, 64, 2], unlit=True)]),
        obj("Hub", [0, 0, -2], rot=[90, 0, 0], scale=[16, 2, 16], comps=[
            {"type": "MeshRenderer", "mesh": "cylinder", "material": mat("#e0e0e0", unlit=True)}]),
        obj("Unit", [0, -40, -2], comps=[{"type": "TextMesh", "text": "km/h", "characterSize": 16,
                                          "fontSize": 32, "color": "#c8ccd2"}]),
    ])
    # Everything used while riding; the run hides it at a pause, at the crash and at the finish.
    bar = "UIWorld/RideControls/RideCanvas/NitrousBar"
    ride_controls = obj("RideControls", children=[
        button3d("NitrousButton", "氮气", [535, -245, 0], [180, 150], "#1f6fd1", 34, look="btnNitroUp"),
        button3d("BrakeButton", "刹车", [-535, -245, 0], [180, 150], "#a83232", 34, look="btnBrakeUp"),
        button3d("FireButton", "开火", [330, -275, 0], [130, 100], "#8a5a12", 28),
        button3d("MissileButton", "导弹", [330, -160, 0], [130, 90], "#6b2f8a", 28),
        button3d("CameraChangeAngleBtn", "视角", [475, 305, 0], [110, 90], "#3b4252", 28, look="btnUp"),
        speedo,
        obj("RideCanvas", comps=[{"type": "Canvas", "sortingOrder": 1}], children=[
            obj("NitrousBar", comps=[rect((1, 0), (-105, 215), (180, 22)),
                                     {"type": "Slider", "minValue": 0, "maxValue": 100, "value": 100,
                                      "fillColor": "#34c8ff", "backgroundColor": "#00000088"},
                                     {"type": "NitrousIndicator", "countDown": bar, "scaler": bar, "barScaler": bar,
                                      "startColor": "#34c8ff", "endColor": "#ff3b30",
                                      "nitrousDecrementSpeed": 12, "isNitrousOn": False}],
                children=[text("Caption", "氮气", (0.5, 1), (0, 16), (80, 26), 20)]),
            # Counts sit on the top corner of the fire and missile buttons.
            image("BulletsBadge", "#000000a0", (1, 0), (-262, 123), (56, 26), children=[
                text("Bullets", "100", (0.5, 0.5), (0, 0), (56, 26), 20, "#ffe0a0")]),
            image("MissilesBadge", "#000000a0", (1, 0), (-262, 233), (56, 26), children=[
                text("Missiles", "2", (0.5, 0.5), (0, 0), (56, 26), 20, "#e0b0ff")]),
        ]),
    ])
    pause_menu = obj("PauseMenu", [0, 0, 0], active=False, comps=[
        {"type": "PanelSwitch", "onHideTargets": ["Scripts"], "onHideOps": ["brakeRelease"]}], children=[
        panel_backdrop(620, 420),
        obj("Title", [0, 130, -3], comps=[{"type": "TextMesh", "text": "暂停", "characterSize": 60,
                                          "fontSize": 64, "color": "#ffffff"}]),
        button3d("resume", "继续", [0, 10, 0], [320, 90], "#2e9e4f", 36, look="btnGreenUp"),
        button3d("mainmenu", "主菜单", [0, -110, 0], [320, 90], "#3b4252", 36, look="btnUp"),
    ])
    # Results screen. The three 3D buttons are nudged 40 px sideways when it opens; they are placed
    # so that they come to rest in a row.
    results = obj("ResultsCanvas", comps=[{"type": "Canvas", "sortingOrder": 5}], children=[
        image("Panel", "#0f1720e0", (0.5, 0.5), (0, 45), (720, 330), children=[
            text("Title", "成绩", (0.5, 1), (0, -36), (400, 60), 44, "#ffd24a"),
            text("Score", "本局成绩", (0.5, 1), (0, -78), (400, 30), 22, "#aab4c4", active=False),
            text("CoinsLabel", "硬币", (0.5, 0.5), (-170, 60), (200, 50), 32, "#d8dee9", "MiddleLeft"),
            text("Coins", "0", (0.5, 0.5), (130, 60), (220, 50), 40, "#ffffff", "MiddleRight"),
            text("DistanceLabel", "距离", (0.5, 0.5), (-170, 0), (200, 50), 32, "#d8dee9", "MiddleLeft"),
            text("Distance", "0", (0.5, 0.5), (130, 0), (220, 50), 40, "#ffffff", "MiddleRight"),
            text("BestLabel", "最佳", (0.5, 0.5), (-170, -60), (200, 50), 32, "#d8dee9", "MiddleLeft"),
            text("Best", "0", (0.5, 0.5), (130, -60), (220, 50), 40, "#ffffff", "MiddleRight"),
            image("NewSticker", "#e53935", (0.5, 0.5), (250, 120), (60, 24), active=False, children=[
                text("Label", "新纪录", (0.5, 0.5), (0, 0), (60, 24), 14)]),
        ]),
        # The button row. At level 1 and in endless runs the results screen moves the retry group to
        # (55.5, -75) and shows the award group; the other slots leave room for that.
        obj("Buttons", comps=[rect((0.5, 0.5), (0, -95), (1280, 150))], children=[
            obj("PlayAgainGroup", comps=[rect((0.5, 0.5), (-540, -75), (200, 70))], children=[
                button("RetryButton", "重玩", (0.5, 0.5), (0, 0), (200, 70), ["Scripts"], ["Buttons"], ["retry"],
                       key="Return", color="#2e9e4f")], active=False),
            obj("AwardGroup", comps=[rect((0.5, 0.5), (540, -75), (200, 70))], children=[
                button("AwardButton", "奖励", (0.5, 0.5), (0, 0), (200, 70), ["Scripts"], ["Buttons"], ["award"],
                       color="#b7791f")], active=False),
            obj("HomeGroup", comps=[rect((0.5, 0.5), (-300, -75), (200, 70))], children=[
                button("HomeButton", "主页", (0.5, 0.5), (0, 0), (200, 70), ["Scripts"], ["Buttons"], ["home"],
                       key="H", color="#3b4252")], active=False),
            obj("NextGroup", comps=[rect((0.5, 0.5), (300, -75), (200, 70))], children=[
                button("NextButton", "下一关", (0.5, 0.5), (0, 0), (200, 70), ["Scripts"], ["Buttons"], ["next"],
                       key="N", color="#2d6cdf")], active=False),
        ]),
    ])
    game_end = obj("GameEndMenu", active=False, comps=[
        {"type": "EndScoreDisplayer",
         "coinsText": "UIWorld/GameEndMenu/ResultsCanvas/Panel/Coins",
         "distancetext": "UIWorld/GameEndMenu/ResultsCanvas/Panel/Distance",
         "bestDistanceText": "UIWorld/GameEndMenu/ResultsCanvas/Panel/Best",
         "coins": 0,
         "playAgainButton": "UIWorld/GameEndMenu/PlayAgain",
         "mainMenuButton": "UIWorld/GameEndMenu/mainmenu",
         "FbButton": "UIWorld/GameEndMenu/fShare",
         "NewSticker": "UIWorld/GameEndMenu/ResultsCanvas/Panel/NewSticker",
         "playagain": ["UIWorld/GameEndMenu/ResultsCanvas/Buttons/PlayAgainGroup", "UIWorld/GameEndMenu/ResultsCanvas/Buttons/AwardGroup"],
         "mainmenu": ["UIWorld/GameEndMenu/ResultsCanvas/Buttons/HomeGroup"],
         "nextResume": ["UIWorld/GameEndMenu/ResultsCanvas/Buttons/NextGroup"],
         "Coinsound": "SoundController"}], children=[
        results,
        button3d("PlayAgain", "再玩一次", [-340, -290, 0], [260, 80], "#2e9e4f", 30, look="btnGreenUp"),
        button3d("mainmenu", "主菜单", [40, -290, 0], [260, 80], "#3b4252", 30, look="btnUp"),
        button3d("fShare", "分享", [260, -290, 0], [260, 80], "#3b5998", 30, look="btnBlueUp"),
    ])
    tutorial = obj("TutorialParent", [0, 0, 0], active=False, children=[
        obj("TiltHint", comps=[{"type": "TiltTuto", "description": "UIWorld/TutorialParent/TiltHint/Description",
                                "controller": "GameController"}], children=[
            obj("Description", [0, 120, -3], comps=[{"type": "TextMesh", "text": "左右倾斜手机来转向",
                                                     "characterSize": 40, "fontSize": 48}])]),
    ])
    message = obj("CoinMessage", [0, 160, -4], active=False, comps=[
        {"type": "Animation", "clipName": "award", "kind": "pulse", "speed": 3, "amount": 0.12}], children=[
        obj("Text", comps=[{"type": "TextMesh", "text": "+ 10", "characterSize": 70, "fontSize": 72,
                            "color": "#ffd24a"}]),
        obj("Caption", [0, -60, 0], comps=[{"type": "TextMesh", "text": "险过!", "characterSize": 34,
                                            "fontSize": 48, "color": "#ffffff"}]),
    ])
    nitro_fx = obj("NitrousScreenFx", active=False, children=[
        obj("EdgeL", [-610, 0, 8], scale=[60, 720, 1], comps=[
            {"type": "MeshRenderer", "mesh": "quad", "material": mat([0.2, 0.75, 1, 0.35], unlit=True, transparent=True)}]),
        obj("EdgeR", [610, 0, 8], scale=[60, 720, 1], comps=[
            {"type": "MeshRenderer", "mesh": "quad", "material": mat([0.2, 0.75, 1, 0.35], unlit=True, transparent=True)}]),
    ])
    controls = obj("Controls", children=[
        button3d("pauseIngame", "II", [585, 305, 0], [90, 90], "#3b4252", 40, look="btnUp"),
    ])
    cam = obj("UICamera", [0, 0, -100], comps=[
        {"type": "Camera", "orthographic": True, "orthographicSize": 360, "nearClip": 1, "farClip": 300,
         "depth": 1, "cullingMask": UI_MASK, "clearFlags": "Depth"}])
    root = obj("UIWorld", [0, -1000, 0], children=[cam, controls, ride_controls, pause_menu, game_end,
                                                    tutorial, message, nitro_fx])
    return with_layer(root, L_INGAME_UI)


def hud_canvas():
    panel = "#0b0f14b0"
    # Above the results screen (5): the rate prompt opens over it.
    return obj("Canvas", comps=[{"type": "Canvas", "referenceResolution": [1280, 720], "sortingOrder": 6}], children=[
        image("CoinsPanel", panel, (0, 1), (150, -45), (280, 70), children=[
            image("CoinIcon", "#ffc61a", (0, 0.5), (35, 0), (40, 40)),
            text("Coins", "0", (0, 0.5), (110, 0), (100, 60), 40, "#ffd24a", "MiddleLeft"),
            text("CoinTarget", "", (0, 0.5), (190, 0), (100, 60), 28, "#ffffff", "MiddleLeft"),
            text("Target", "30", (1, 0.5), (-25, 0), (70, 60), 28, "#9fe6ff", "MiddleRight"),
        ]),
        image("DistancePanel", panel, (0.5, 1), (0, -45), (240, 70), children=[
            text("Distance", "0 米", (0.5, 0.5), (0, 0), (230, 60), 36),
        ]),
        image("Clock", panel, (1, 1), (-330, -45), (170, 70), children=[
            text("Time", "0 : 30", (0.5, 0.5), (0, 0), (160, 60), 36, "#ffffff")], active=False),
        image("FuelGauge", panel, (1, 1), (-330, -45), (200, 50), active=False, children=[
            text("Caption", "燃油", (0, 0.5), (30, 0), (60, 40), 22),
            image("Fill", "#f39c12", (0, 0.5), (65, 0), (120, 26), pivot=(0, 0.5),
                  extra={"filled": True, "fillMethod": "Horizontal", "fillAmount": 1}),
        ]),
        text("GameOver", "", (0.5, 0.5), (0, 120), (700, 90), 60, "#ff5a5a"),
        image("IntroPanel", "#0b0f14e0", (0.5, 0.5), (0, 40), (760, 300), children=[
            text("Title", "准备出发", (0.5, 1), (0, -40), (600, 60), 44, "#ffd24a"),
            text("Goal", "", (0.5, 0.5), (0, 10), (700, 100), 32),
            button("StartButton", "开始 (回车)", (0.5, 0), (0, 55), (300, 70), ["Scripts"], ["resumeGame"],
                   key="Return", color="#2e9e4f"),
        ]),
        image("CompletePanel", "#0b2a14e0", (0.5, 1), (0, -70), (440, 90), active=False, children=[
            text("Text", "任务完成!", (0.5, 0.5), (-40, 0), (340, 80), 50, "#7dff9a"),
            button("RateButton", "评分", (1, 0.5), (-50, 0), (80, 50), ["Canvas/RatePopUp"], ["show"],
                   color="#b7791f", font_size=24)]),
        image("FailPanel", "#2a0b0be0", (0.5, 1), (0, -70), (440, 90), active=False, children=[
            text("Text", "任务失败", (0.5, 0.5), (0, 0), (420, 80), 50, "#ff8a8a")]),
        endless_panel(),
        image("Loading", "#000000f0", (0.5, 0.5), (0, 0), (1280, 720), active=False, children=[
            text("Text", "加载中...", (0.5, 0.5), (0, 0), (600, 80), 44)]),
        rate_popup(),
    ])


def rate_popup():
    o = image("RatePopUp", "#0b0f14e8", (0.5, 0.5), (0, 0), (560, 260), active=False, children=[
            text("Text", "喜欢这个游戏吗? 给我们评分吧!", (0.5, 1), (0, -60), (520, 80), 30),
            button("RateButton", "评分", (0.5, 0), (-120, 50), (200, 64), ["Scripts", "Canvas/RatePopUp"],
                   ["RateUs", "hide"], color="#2e9e4f"),
            button("LaterButton", "以后", (0.5, 0), (120, 50), (200, 64), ["Scripts"], ["ClosePopUpMenu"],
                   color="#3b4252"),
        ])
    o["components"].append({"type": "PanelSwitch"})
    return o


def endless_panel():
    o = image("EndlessGoalPanel", "#0b0f14e8", (0.5, 0.5), (0, 40), (760, 320), active=False, children=[
        text("Text", "", (0.5, 0.5), (0, 40), (720, 180), 32),
        button("ContinueButton", "继续 (回车)", (0.5, 0), (0, 50), (300, 70),
               ["Canvas/EndlessGoalPanel", "Scripts"], ["hide", "resumeGame"], key="Return", color="#2e9e4f"),
    ])
    o["components"].append({"type": "PanelSwitch"})
    return o


# --- scenes ------------------------------------------------------------------------------------
def ad_manager():
    return {"prefab": "prefabs/ADManager.json"}


def build_ad_manager():
    write("prefabs/ADManager.json", obj("ADManager", comps=[{"type": "ADManager", "startAdtime": 2,
                                                             "Locale_area": "EN"}], children=[
        obj("Canvas", comps=[{"type": "Canvas", "sortingOrder": 100}], children=[
            # The start-up logo, shown for a moment only by builds for the Chinese region.
            obj("Image", active=False, comps=[rect((0.5, 0.5), (0, 0), (1280, 720)),
                                              {"type": "Image", "color": "#10263e"}], children=[
                text("Logo", "车道飞驰", (0.5, 0.5), (0, 0), (900, 140), 96, "#ffd24a")]),
            obj("ADTest", active=False, comps=[rect((0, 0), (0, 0), (10, 10))], children=[
                obj("InsertTest", active=False), obj("bannerTest", active=False),
                obj("videoTest", active=False), obj("gameCenterDialog", active=False)]),
        ])]))


def sky_and_light():
    return [
        obj("Sun", rot=[48, -35, 0], comps=[{"type": "Light", "lightType": "Directional", "color": "#fff4e0",
                                            "intensity": 1.15}]),
        obj("RenderSettings", comps=[{"type": "RenderSettings", "ambient": "#8a96a8", "fog": True,
                                      "fogColor": "#c4d6e8", "fogStart": 160, "fogEnd": 470,
                                      "skyTop": "#3f7fd6", "skyHorizon": "#c9dcef", "skyBottom": "#9aa6b0"}]),
    ]


def highway_scene(traffic, coins, pickups):
    ui_cam = "UIWorld/UICamera"
    scripts = obj("Scripts", comps=[{
        "type": "GameDesign",
        "pausePanel": "UIWorld/PauseMenu",
        "hudPanel": "Canvas/CoinsPanel",
        "DistancePanel": "Canvas/DistancePanel",
        "nitrousobject": "UIWorld/RideControls",
        "clock_user_can_see": "Canvas/Clock",
        "HealthBox": "Canvas/FuelGauge",
        "Health_remaing": "Canvas/FuelGauge/Fill",
        "_clock": "Canvas/Clock/Time",
        "Startmessagepanel": "Canvas/IntroPanel",
        "TargetDetail": "Canvas/IntroPanel/Goal",
        "CompletePanel": "Canvas/CompletePanel",
        "FailPanel": "Canvas/FailPanel",
        "Score": "UIWorld/GameEndMenu/ResultsCanvas/Panel/Score",
        "RatePopUp": "Canvas/RatePopUp",
        "bike": ["Player/Model/Shell0", "Player/Model/Shell1", "Player/Model/Shell2"],
        "QuadBackBox": ["Player/Model/BackBox0", "Player/Model/BackBox1", "Player/Model/BackBox2"],
        "objt": "Player/RiderFollower/TimeOutWall",
    }, {"type": "ControlBinding", "key": "DownArrow", "target": "Scripts", "pressOp": "brakePress",
        "releaseOp": "brakeRelease"},
        {"type": "ControlBinding", "key": "Space", "target": "Scripts", "pressOp": "brakePress",
         "releaseOp": "brakeRelease"},
        {"type": "ControlBinding", "buttonName": "BrakeButton", "camera": ui_cam, "target": "Scripts",
         "pressOp": "brakePress", "releaseOp": "brakeRelease"},
        {"type": "ControlBinding", "key": "F", "target": "Player", "pressOp": "Fire", "releaseOp": "NoFire"},
        {"type": "ControlBinding", "buttonName": "FireButton", "camera": ui_cam, "target": "Player",
         "pressOp": "Fire", "releaseOp": "NoFire"},
        {"type": "ControlBinding", "key": "M", "target": "Player", "pressOp": "Missiles"},
        {"type": "ControlBinding", "buttonName": "MissileButton", "camera": ui_cam, "target": "Player",
         "pressOp": "Missiles"},
        {"type": "ControlBinding", "key": "C", "target": "Scripts", "pressOp": "Buttons", "pressArg": "camera"},
    ])
    controller = obj("GameController", comps=[{
        "type": "GamePlayController",
        "hudPanel": "Canvas/CoinsPanel",
        "DistancePanel": "Canvas/DistancePanel",
        "playerObj": "Player",
        "gameEndMenu": "UIWorld/GameEndMenu",
        "endlessTargetPenal": "Canvas/EndlessGoalPanel",
        "coinsText": "Canvas/CoinsPanel/Coins",
        "coinTargetText": "Canvas/CoinsPanel/CoinTarget",
        "TargetText": "Canvas/CoinsPanel/Target",
        "distanceText": "Canvas/DistancePanel/Distance",
        "gameOverTxt": "Canvas/GameOver",
        "endlesstargettext": "Canvas/EndlessGoalPanel/Text",
        "BulletsText": "UIWorld/RideControls/RideCanvas/BulletsBadge/Bullets",
        "MissilesText": "UIWorld/RideControls/RideCanvas/MissilesBadge/Missiles",
        "bikeScript": "Main Camera",
        "LevelCompleteDialogue": "Canvas/CompletePanel",
        "trafficCars": traffic,
        "trafficPositions": LANES + [0.0],  # the last lane is never drawn
        "coinsParent": coins,
        "powerPickups": pickups,
    }])
    ui = obj("UIControl", comps=[{
        "type": "UIControl",
        "UICamera": ui_cam,
        "pauseMenu": "UIWorld/PauseMenu",
        "pauseButton": "UIWorld/Controls/pauseIngame",
        "coinIngameCointainer": "Canvas/CoinsPanel",
        "distanceInGameContainer": "Canvas/DistancePanel",
        "NitrousUiParent": "UIWorld/RideControls",
        "GameEndMenu": "UIWorld/GameEndMenu",
        "Loading": "Canvas/Loading",
        "TutorialParent": "UIWorld/TutorialParent",
        "buttonTex": ["btnUp", "btnDown"],
        "pauseButtonTex": ["btnUp", "btnDown"],
        "brakeButtonTex": ["btnBrakeUp", "btnBrakeDown"],
        "nitrousButton": ["btnNitroUp", "btnNitroDown"],
        "CameraChangeAngleText": ["btnUp", "btnDown"],
        "buttonRenders": ["UIWorld/GameEndMenu/PlayAgain/Face", "UIWorld/GameEndMenu/mainmenu/Face",
                          "UIWorld/GameEndMenu/fShare/Face", "UIWorld/PauseMenu/resume/Face",
                          "UIWorld/PauseMenu/mainmenu/Face"],
        "pauseButtonRenderer": "UIWorld/Controls/pauseIngame/Face",
        "brakeRenderer": "UIWorld/RideControls/BrakeButton/Face",
        "nitrousButtonRenderer": "UIWorld/RideControls/NitrousButton/Face",
        "CameraChangeAngleRenderer": "UIWorld/RideControls/CameraChangeAngleBtn/Face",
        "coinMessageText": "UIWorld/CoinMessage/Text",
        "messageParent": "UIWorld/CoinMessage",
        "NitrousParticle": "UIWorld/NitrousScreenFx",
        "speedoMeterNeedle": "UIWorld/RideControls/Speedo/Needle",
        "needleRotations": [35, 75, -55],
        "neddleIndex": 0,
    }])
    camera = obj("Main Camera", [0, 8, -16], rot=[20, 0, 0], tag="MainCamera", comps=[
        {"type": "Camera", "fieldOfView": 62, "nearClip": 0.5, "farClip": 560, "orthographicSize": 8.5,
         "cullingMask": WORLD_MASK, "clearFlags": "Skybox", "depth": 0, "isMain": True},
        {"type": "BIKECamera",
         "thisTransform": "Main Camera",
         # Views: low chase, the rider's eye line (first person), high, and the starting chase view.
         "OffectTypes": [[0, 4.6, -9.5], [0, 2.55, 0.9], [0, 24, -22], [0, 6.8, -13.5]],
         "camRotations": [[11, 0, 0], [4, 0, 0], [36, 0, 0], [18, 0, 0]],
         "speed": 0.2},
    ])
    audios = obj("Audios", children=[
        obj("GunSound", comps=[{"type": "AudioSource", "clip": "click", "playOnAwake": False, "volume": 0.6}]),
        obj("CrashSound", comps=[{"type": "AudioSource", "clip": "crash", "playOnAwake": False}]),
        obj("CoinSound", comps=[{"type": "AudioSource", "clip": "coin", "playOnAwake": False, "volume": 0.8}]),
    ])
    sound = obj("SoundController", comps=[
        {"type": "SoundController", "Slider": "slide", "clickSound": "click", "BIKECrashSound": "crash",
         "BrakeSound": "brake", "coinHitSound": "coinTick", "pickUpSound": "power",
         "audioSources": ["SoundController/Shared0", "SoundController/Shared1"],
         "boostAudioControl": "SoundController/Boost",
         "BgSoundsObj": "BackgroundSounds"},
        {"type": "AudioSource", "clip": "coinTick", "playOnAwake": False},
    ], children=[
        obj("Shared0", comps=[{"type": "AudioSource", "playOnAwake": False}]),
        obj("Shared1", comps=[{"type": "AudioSource", "playOnAwake": False}]),
        obj("Boost", comps=[{"type": "AudioSource", "clip": "boost", "loop": True, "playOnAwake": True}]),
    ])
    bg = obj("BackgroundSounds", comps=[
        {"type": "AudioSource", "clip": "music", "loop": True, "playOnAwake": True, "volume": 0.45}])
    start_road = {"prefab": "prefabs/road/straight60.json", "name": "StartRoad",
                  "transform": {"position": [0, PIECE_Y, -30]}}
    objects = [
        obj("RunDefaults", comps=[{"type": "QuickPlayMenu", "defaultsOnly": True}]),
        ad_manager(),
    ] + sky_and_light() + [
        camera, controller, scripts, ui, audios, sound, bg, start_road, bike_object(), hud_canvas(), ui_world(),
    ]
    return {"layers": LAYERS,
            "layerCollisions": [["InGameUI", "Default", False], ["InGameUI", "Road", False],
                                ["InGameUI", "Traffic", False], ["InGameUI", "Pickups", False],
                                ["InGameUI", "Player", False], ["Pickups", "Traffic", False],
                                ["Pickups", "Pickups", False], ["Road", "Road", False],
                                ["CloseCallZones", "Default", False], ["CloseCallZones", "Road", False],
                                ["CloseCallZones", "Traffic", False], ["CloseCallZones", "Pickups", False],
                                ["CloseCallZones", "CloseCallZones", False], ["CloseCallZones", "InGameUI", False]],
            "objects": objects}


def menu_scene(title, subtitle, qp, with_button):
    children = [
        image("Backdrop", "#10263e", (0.5, 0.5), (0, 0), (1280, 720)),
        text("Title", title, (0.5, 0.5), (0, 140), (900, 120), 84, "#ffd24a"),
        text("Subtitle", subtitle, (0.5, 0.5), (0, 50), (900, 60), 32, "#d8dee9"),
    ]
    if with_button:
        children.append(button("RideButton", "骑行 (回车)", (0.5, 0.5), (0, -90), (320, 90), ["Menu"], ["Ride"],
                               key="Return", color="#2e9e4f", font_size=36))
    return {"objects": [
        ad_manager(),
        obj("Main Camera", [0, 0, -10], tag="MainCamera", comps=[
            {"type": "Camera", "clearFlags": "SolidColor", "backgroundColor": "#10263e", "isMain": True}]),
        obj("Menu", comps=[dict({"type": "QuickPlayMenu"}, **qp)]),
        obj("Canvas", comps=[{"type": "Canvas"}], children=children),
    ]}


def build_scenes():
    traffic = build_traffic()
    coins = build_coins()
    pickups = build_pickups()
    build_effects()
    build_road()
    build_materials()
    build_ad_manager()
    write("scenes/highway.json", highway_scene(traffic, coins, pickups))
    write("scenes/splash.json", menu_scene("车道飞驰", "Lane Splitter", {"loadIndex": 1, "writeRunSettings": False,
                                                                        "autoStartSeconds": 1.5}, False))
    write("scenes/mainMenu.json", menu_scene("车道飞驰", "高速公路 · 计时 · 第 1 关", {"loadIndex": 2}, True))
    names = ["highway", "highwayFuel", "highwayEndless", "snow", "snowFuel", "snowEndless", "desert", "desertFuel",
             "desertEndless", "city", "cityFuel", "cityEndless"]
    scenes = [{"index": 0, "name": "splash", "file": "scenes/splash.json"},
              {"index": 1, "name": "mainMenu", "file": "scenes/mainMenu.json"}]
    for k, n in enumerate(names):
        scenes.append({"index": k + 2, "name": n, "file": "scenes/highway.json"})
    scenes.append({"index": 14, "name": "demo", "file": "scenes/demo.json"})
    write("scenes/build.json", {"scenes": scenes})
    gen = os.path.join(ROOT, "materials", "gen")
    if os.path.isdir(gen):
        for f in os.listdir(gen):
            os.remove(os.path.join(gen, f))
    for name, m in sorted(MATERIALS.items()):
        write("materials/%s.json" % name, m)


if __name__ == "__main__":
    build_scenes()
