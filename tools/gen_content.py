#!/usr/bin/env python3
"""Writes the game's generated content: the runner template, the level scenes,
the build list, materials and config assets. Deterministic: the same script
gives the same files. Run from anywhere: python3 tools/gen_content.py
(--check compares instead of writing and exits 1 on a difference)."""
import json
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentfiles import write_or_check  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

LAYERS = ["Default", "TransparentFX", "Ignore Raycast", "Level", "Water", "UI", "Player"]
LEVELS = ["Level1", "Level2", "Level3"]
ROAD_WIDTH = 4.0

PALETTE = {
    "Road": "#5A5F66", "RoadEdge": "#E8E2D0", "Ground": "#6FA85A", "Finish": "#F2F2F2",
    "Red": "#E0463C", "Blue": "#3C7BE0", "Green": "#3CC46A", "Gold": "#E8B83A",
    "Wood": "#8B5A2B", "Stone": "#8D8D8D", "Bronze": "#B0793A", "Iron": "#6E7A86",
    "Steel": "#B9C3CC", "Dark": "#2E3238", "Olive": "#5F6B3A", "White": "#F4F4F4",
    "Skin": "#E9B98F", "Crate": "#B88A4A", "Laser": "#38E8F0", "Purple": "#8E5AD8",
    "Orange": "#F08A32", "Pole": "#D8D8D8",
}


class Doc:
    """One scene or template file: objects with local ids, parents first."""

    def __init__(self):
        self.objects = []

    def add(self, name, parent=None, pos=None, rot=None, scale=None, tag=None, layer=None, active=None,
            components=None):
        oid = len(self.objects) + 1
        o = {"id": oid, "name": name}
        if parent is not None:
            o["parent"] = parent
        if tag:
            o["tag"] = tag
        if layer:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        t = {}
        if pos is not None:
            t["position"] = [round(v, 4) for v in pos]
        if rot is not None:
            t["rotation"] = [round(v, 4) for v in rot]
        if scale is not None:
            t["scale"] = [round(v, 4) for v in scale]
        if t:
            o["transform"] = t
        o["components"] = list(components or [])
        self.objects.append(o)
        return oid

    def comp(self, oid, component):
        self.objects[oid - 1]["components"].append(component)

    def json(self):
        for o in self.objects:
            if not o["components"]:
                del o["components"]
        return {"objects": self.objects}


def ref(oid, component=None):
    r = {"ref": oid}
    if component:
        r["component"] = component
    return r


def mat(name):
    return "Materials/" + name


def shape(doc, parent, name, prim, color, pos, scale, rot=None, layer=None):
    """A visible primitive without a collider."""
    return doc.add(name, parent, pos=pos, scale=scale, rot=rot, layer=layer, components=[
        {"type": "MeshFilter", "mesh": prim},
        {"type": "MeshRenderer", "material": mat(color)},
    ])


# ---------------------------------------------------------------- the runner

# Weapon models by era: (name, first year, forward speed, parts).
# Parts: (primitive, colour, position, scale[, rotation]).
MODELS = [
    ("Club", 0, 8.0, [("Cylinder", "Wood", (0, 0.9, 0), (0.25, 0.6, 0.25)), ("Sphere", "Wood", (0, 1.6, 0), (0.45, 0.45, 0.45))]),
    ("StoneAxe", 6, 8.5, [("Cylinder", "Wood", (0, 0.9, 0), (0.2, 0.7, 0.2)), ("Cube", "Stone", (0.25, 1.55, 0), (0.6, 0.35, 0.2))]),
    ("BronzeSword", 16, 9.0, [("Cube", "Bronze", (0, 1.3, 0), (0.15, 1.2, 0.08)), ("Cube", "Gold", (0, 0.65, 0), (0.5, 0.1, 0.12)), ("Cylinder", "Wood", (0, 0.4, 0), (0.1, 0.25, 0.1))]),
    ("Spear", 30, 9.5, [("Cylinder", "Wood", (0, 1.1, 0), (0.1, 1.1, 0.1)), ("Cube", "Iron", (0, 2.35, 0), (0.18, 0.35, 0.05), (0, 0, 45))]),
    ("Crossbow", 55, 10.0, [("Cube", "Wood", (0, 1.0, 0), (0.15, 0.15, 1.0)), ("Cube", "Iron", (0, 1.0, 0.4), (1.0, 0.08, 0.08)), ("Cube", "Dark", (0, 0.8, -0.3), (0.1, 0.3, 0.1))]),
    ("Musket", 90, 10.5, [("Cylinder", "Iron", (0, 1.1, 0.3), (0.08, 0.7, 0.08), (90, 0, 0)), ("Cube", "Wood", (0, 1.0, -0.5), (0.18, 0.25, 0.6))]),
    ("Rifle", 150, 11.0, [("Cylinder", "Dark", (0, 1.1, 0.3), (0.07, 0.8, 0.07), (90, 0, 0)), ("Cube", "Olive", (0, 1.0, -0.4), (0.16, 0.25, 0.7)), ("Cube", "Dark", (0, 1.3, -0.1), (0.08, 0.08, 0.3))]),
    ("MachineGun", 250, 11.5, [("Cube", "Dark", (0, 1.05, 0), (0.3, 0.3, 1.1)), ("Cylinder", "Steel", (0, 1.05, 0.9), (0.09, 0.45, 0.09), (90, 0, 0)), ("Cube", "Dark", (0, 0.65, -0.1), (0.1, 0.5, 0.1))]),
    ("Tank", 400, 12.0, [("Cube", "Olive", (0, 0.5, 0), (1.2, 0.6, 1.6)), ("Cube", "Olive", (0, 1.0, -0.1), (0.8, 0.4, 0.8)), ("Cylinder", "Dark", (0, 1.0, 0.9), (0.1, 0.6, 0.1), (90, 0, 0))]),
    ("LaserCannon", 700, 13.0, [("Cube", "White", (0, 0.8, 0), (0.9, 0.5, 1.2)), ("Cylinder", "Laser", (0, 0.9, 1.0), (0.15, 0.5, 0.15), (90, 0, 0)), ("Sphere", "Purple", (0, 1.3, -0.2), (0.5, 0.5, 0.5))]),
]

EFFECTS = [  # (name, looping): level-up and pickup effects burst, skill effects loop
    ("jiacheng", False), ("chongji", False), ("xishou", False), ("shouji", False), ("fangshe", False),
    ("chongji_hong", False), ("BQ", True), ("XTS", True), ("FHZ", True), ("WY", True),
]


def particle(looping):
    if looping:
        return {"type": "ParticleSystem",
                "main": {"duration": 1.0, "loop": True, "playOnAwake": True,
                         "startLifetime": {"mode": "Constant", "constant": 0.6}},
                "emission": {"enabled": True, "rateOverTime": {"mode": "Constant", "constant": 20}}}
    return {"type": "ParticleSystem",
            "main": {"duration": 0.5, "loop": False, "playOnAwake": True,
                     "startDelay": {"mode": "Constant", "constant": 0.0},
                     "startLifetime": {"mode": "TwoConstants", "constantMin": 0.4, "constantMax": 0.8}},
            "emission": {"enabled": True, "rateOverTime": {"mode": "Constant", "constant": 0}}}


def build_person_parent():
    d = Doc()
    root = d.add("PersonParent", components=[{"type": "DontDestroy"}])
    runner = d.add("Runner", root, pos=(0, 0.5, 0), layer="Player")
    bottom = d.add("Bottom", runner, pos=(0, 0.05, 0), layer="Player")
    holder = d.add("Models", runner, layer="Player")
    model_ids = []
    import gen_skins  # the epic skins' looks of some models
    epic = gen_skins.epic_variants()
    for i, (name, year, speed, parts) in enumerate(MODELS):
        # Hidden models wait at local x = 100; the holder brings the current one back.
        m = d.add(name, holder, pos=(0 if i == 0 else 100, 0, 0), tag="Player", layer="Player")
        d.comp(m, {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [1.0, 1.2, 1.0]})
        d.comp(m, {"type": "PlayerPerson", "speed": speed, "BeAttackSound": "Sound/BeHit"})
        d.comp(m, {"type": "WeaponNode", "Person": ref(m, "PlayerPerson")})
        looks = [(m, parts)]
        if name in epic:  # two looks: the normal one and the epic skin's, shown while that skin is on
            skin_id, epic_parts = epic[name]
            normal = d.add("Normal", m, layer="Player")
            special = d.add("Epic", m, layer="Player", active=False)
            d.comp(m, {"type": "EpicGunSetter", "NorObj": ref(normal), "EpicObj": ref(special), "SkinID": skin_id})
            looks = [(normal, parts), (special, epic_parts)]
        for parent, look in looks:
            for j, p in enumerate(look):
                prim, color, pos, scale = p[:4]
                shape(d, parent, "Part%d" % j, prim, color, pos, scale, rot=p[4] if len(p) > 4 else None,
                      layer="Player")
        fx = d.add("Effect", m, pos=(0, 1.0, 0), layer="Player")
        for fname, looping in EFFECTS:
            d.add(fname, fx, active=False, layer="Player", components=[particle(looping)])
        model_ids.append((m, year))
    d.comp(holder, {"type": "GunScoreConfig",
                    "WeaponObjList": [{"Score": year, "Node": ref(m, "WeaponNode")} for m, year in model_ids]})
    d.comp(holder, {"type": "WeaponParentNode", "Config": ref(holder, "GunScoreConfig")})
    d.comp(holder, {"type": "Switch3Weapon", "ThreeParent": [ref(holder, "WeaponParentNode")]})
    d.comp(runner, {"type": "Rigidbody", "mass": 1.0, "useGravity": True, "isKinematic": True,
                    "constraints": ["FreezeRotationX", "FreezeRotationY", "FreezeRotationZ"]})
    d.comp(runner, {"type": "WeaponRoot", "TransRoot": ref(runner), "OriginalPos": [0, 0.5, 0]})
    d.comp(runner, {"type": "MoveInput", "InputRatio": 0.5})
    d.comp(runner, {"type": "MoveControl", "MoveSpeed": 8, "RoadWidth": ROAD_WIDTH, "MoveWidthSpeed": 12,
                    "normalIncreaseDuration": 1.0, "skillIncreaseDuration": 0.5, "reduceIncreaseDuration": 1.0,
                    "defaultStartSpeed": 4.0, "trans_bottom": ref(bottom), "distance": 0.4})
    d.comp(runner, {"type": "RotateControl", "MaxRotation": 10, "RecoverSpeed": 20, "RotateFactor": 8, "Speed": 10})
    return d


# ---------------------------------------------------------------- levels

SKILL_LOOK = {"SpeedUnitComponent": "Laser", "MagnetComponent": "Red", "InvincibleComponent": "Gold",
              "AcceleratedSpeedUnitComponent": "Orange"}

# The run-out: blocks paid while years last (Number, Multiple), a speed circle in the middle,
# then the end block. The numbers make every multiplier reachable by the years the gates give.
RUN_OUT = [(10, 1.2), (20, 1.5), (40, 1.8), (60, 2.0), ("circle", 2.2), (100, 2.5), (170, 3.0),
           (250, 3.5), (350, 4.0), (500, 4.5), (800, 5.0)]
RUN_OUT_COLOURS = ["Green", "Blue", "Purple", "Orange", "Gold"]


def add_run_out(d, finish_z):
    for k, (number, multiple) in enumerate(RUN_OUT):
        z = finish_z + 4 + 6 * k
        box = d.add("Bonus%d" % (k + 1), pos=(0, 0, z))
        shape(d, box, "Bonus_1", "Cube", RUN_OUT_COLOURS[k % len(RUN_OUT_COLOURS)], (0, 0.02, 0), (ROAD_WIDTH + 0.6, 0.04, 1.2))
        d.add("Label", box, pos=(0, 2.2, 0), components=[
            {"type": "TextMesh", "text": "x%.1f" % multiple, "color": "#FFFFFF", "characterSize": 0.4, "fontSize": 48,
             "anchor": "MiddleCenter", "alignment": "Center"}])
        trigger = {"type": "BoxCollider", "isTrigger": True, "size": [ROAD_WIDTH + 1, 3, 0.4], "center": [0, 1.5, 0]}
        if number == "circle":
            d.add("Ring", box, components=[trigger, {"type": "BonusSpeedCicleComponent", "Multiple": multiple,
                                                     "speedParam": 16, "effectTime": 1.5, "sound": "Sound/BonusCircle"}])
            shape(d, box, "Hoop", "Cylinder", "Laser", (0, 1.5, 0), (3.2, 0.05, 3.2), rot=(90, 0, 0))
        else:
            d.add("Pass", box, components=[trigger, {"type": "BonusSubtraction", "Number": number, "Multiple": multiple,
                                                     "Sound": "Sound/BonusBlock"}])
    d.add("RunOutEnd", pos=(0, 1.5, finish_z + 72), components=[
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Dark")},
        {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "BonusEndComponent"}], scale=(ROAD_WIDTH + 2, 3, 1))


# Pickup bracket models by year: (first year, raising look, lowering look).
UNIT_BRACKETS = [(0, "Stone", "Dark"), (30, "Bronze", "Red"), (150, "Steel", "Purple")]


def unit_templates():
    """Bracket models of the year pickups: purely visual, made once per pickup and reused."""
    out = {}
    for year, up, down in UNIT_BRACKETS:
        for kind, look, prim in (("Add", up, "Sphere"), ("Dec", down, "Cube")):
            d = Doc()
            root = d.add("%s%s" % (kind, look), pos=(0, 0.6, 0))
            shape(d, root, "Body", prim, look, (0, 0, 0), (0.6, 0.6, 0.6))
            shape(d, root, "Mark", "Cube", "White" if kind == "Add" else "Red", (0, 0.55, 0),
                  (0.5 if kind == "Add" else 0.5, 0.12, 0.12))
            if kind == "Add":
                shape(d, root, "MarkUp", "Cube", "White", (0, 0.55, 0), (0.12, 0.5, 0.12))
            out["Prefabs/Units/%s%s.json" % (kind, look)] = d.json()
    d = Doc()
    coin = d.add("Coin", tag="Coin", components=[
        {"type": "MeshFilter", "mesh": "Cylinder"}, {"type": "MeshRenderer", "material": mat("Gold")},
        {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.8, 0], "radius": 0.5},
        {"type": "Coin", "addCoin": 1, "magnetOffect": 2, "flySpeed": 10}])
    del coin
    out["Prefabs/Coin.json"] = d.json()
    return out


def grid_positions(is_left, size_x, size_y, road_width, space_x, space_y):
    """CoinAndAgeUnitCreator's grid command: columns from the road edge inward, rows forward."""
    s, t = (-0.5, 1.0) if is_left else (0.5, -1.0)
    return [(road_width * s + space_x * i * t, 0.0, space_y * j) for i in range(size_x) for j in range(size_y)]


def add_pickups(d, name, z, raising, lowering, coin_side=None):
    """A pickup group: one raising and one lowering pickup side by side, and optionally a coin row."""
    group = d.add(name, pos=(0, 0, z), components=[{"type": "AgeUnitGroup", "scoreList": [
        {"Score": year, "obj_AddUnit": "Prefabs/Units/Add" + up, "obj_DecUnit": "Prefabs/Units/Dec" + down}
        for year, up, down in UNIT_BRACKETS]}])
    side = 1 if (int(z) // 7) % 2 else -1
    for x, info in ((side * 1.1, raising), (-side * 1.1, lowering)):
        d.add("Unit%s%d" % (info[0][:3], info[2]), group, pos=(x, 0, 0), tag="Unit", components=[
            {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.6, 0], "size": [1, 1.2, 1]},
            {"type": "AgeUnit", "unitInfo": gate_info(*info)}])
    if coin_side is not None:
        grid = {"isLeft": coin_side < 0, "size": {"x": 2, "y": 4}, "roadWidth": 2, "spaceX": 1, "spaceY": 2}
        row = d.add("CoinRow", group, pos=(0, 0, 6), components=[
            dict({"type": "CoinAndAgeUnitCreator", "obj_item": "Prefabs/Coin"}, **grid)])
        for p in grid_positions(grid["isLeft"], 2, 4, 2, 1, 2):
            d.add("Coin", row, pos=p, tag="Coin", components=[
                {"type": "MeshFilter", "mesh": "Cylinder"}, {"type": "MeshRenderer", "material": mat("Gold")},
                {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.8, 0], "radius": 0.5},
                {"type": "Coin", "addCoin": 1, "magnetOffect": 2, "flySpeed": 10}])
    return group


def add_wall(d, name, x, z, number):
    d.add(name, pos=(x, 0.6, z), tag="Obstacle", components=[
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Stone")},
        {"type": "BoxCollider", "size": [1, 1, 1]},
        {"type": "ObstacleComponent", "unitInfo": gate_info("Subtraction", "Year", number)}], scale=(1.2, 1.2, 0.5))


def add_knock_crate(d, name, x, z):
    crate = d.add(name, pos=(x, 0.5, z), components=[
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Crate")},
        {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody", "mass": 0.5},
        {"type": "ObstaclePhysicsComponent", "speedParam": 1.5}])
    d.add("KnockTrigger", crate, components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.05, 0], "size": [1.8, 0.9, 1.8]}])
    d.comp(crate, {"type": "DisableOutSightRig", "Rigid": ref(crate, "Rigidbody")})


# Era scenery beside the road: one look per era, shown by the year.
SCENERY = [(0, "Hut", "Wood", "Cube", (1.6, 1.4, 1.6)), (30, "Temple", "Stone", "Cylinder", (1.2, 2.4, 1.2)),
           (150, "Factory", "Iron", "Cube", (2.0, 2.6, 1.6)), (400, "Tower", "Laser", "Cylinder", (0.9, 4.0, 0.9))]


def add_scenery(d, name, x, z, screen):
    group = d.add(name, pos=(x, 0, z))
    data = []
    for k, (year, look, material, prim, size) in enumerate(SCENERY):
        era = d.add(look, group, active=None if k == 0 else False)
        shape(d, era, "Body", prim, material, (0, size[1] / 2 - 1.0, 0), size)
        data.append({"year": year, "obj": ref(era)})
    d.comp(group, {"type": "ScreenUnitGroup" if screen else "RoadUnitGroup", "data": data})


def add_skill_item(d, component, z):
    d.add(component["type"].replace("Component", ""), pos=(0, 0.5, z), components=[
        {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "material": mat(SKILL_LOOK[component["type"]])},
        {"type": "BoxCollider", "isTrigger": True, "size": [ROAD_WIDTH + 1, 2, 1]}, component])

def gate_info(op, unit, number):
    return {"CalculateType": op, "TimeUnitType": unit, "Number": number}


# Per level: gate rows as pairs of (left, right) operations; None marks a GateConfig row.
GATE_ROWS = {
    "Level1": [
        (("Addition", "Year", 10), ("Subtraction", "Year", 5)),
        (("Multiplication", "Year", 2), ("Addition", "Year", 4)),
        None,
        (("Division", "Year", 2), ("Addition", "Month", 60)),
        (("Multiplication", "Year", 3), ("Subtraction", "Year", 10)),
        (("Addition", "Year", 40), ("Division", "Year", 3)),
        (("Subtraction", "Month", 120), ("Multiplication", "Year", 2)),
        (("Addition", "Year", 80), ("Multiplication", "Year", 2)),
        (("Division", "Year", 4), ("Addition", "Year", 120)),
    ],
    "Level2": [
        (("Subtraction", "Year", 3), ("Addition", "Year", 12)),
        (("Addition", "Month", 96), ("Multiplication", "Year", 2)),
        (("Multiplication", "Year", 3), ("Division", "Year", 2)),
        None,
        (("Subtraction", "Year", 20), ("Addition", "Year", 30)),
        (("Multiplication", "Year", 2), ("Addition", "Year", 50)),
        (("Division", "Month", 24), ("Addition", "Year", 60)),
        (("Addition", "Year", 100), ("Subtraction", "Year", 40)),
        (("Multiplication", "Year", 2), ("Division", "Year", 2)),
    ],
    "Level3": [
        (("Addition", "Year", 8), ("Multiplication", "Year", 2)),
        None,
        (("Multiplication", "Year", 4), ("Subtraction", "Year", 8)),
        (("Addition", "Month", 240), ("Division", "Year", 2)),
        (("Subtraction", "Year", 30), ("Multiplication", "Year", 2)),
        (("Addition", "Year", 70), ("Addition", "Year", 20)),
        (("Division", "Year", 2), ("Multiplication", "Year", 3)),
        (("Addition", "Year", 150), ("Subtraction", "Month", 600)),
        (("Multiplication", "Year", 2), ("Addition", "Year", 90)),
        (("Subtraction", "Year", 100), ("Addition", "Year", 200)),
    ],
}

# Sets for the GateConfig rows, by lowest weapon level: weaker weapons get kinder gates.
GATE_CONFIG_SETS = [
    (1, [("Addition", "Year", 20), ("Multiplication", "Year", 2)]),
    (4, [("Multiplication", "Year", 2), ("Subtraction", "Year", 10)]),
    (8, [("Addition", "Year", 30), ("Division", "Year", 2)]),
]


def add_gate_panel(d, group, x, info, side):
    panel = d.add("Gate" + side, group, pos=(x, 0, 0), layer="Default")
    quad = shape(d, panel, "Quad", "Quad", "Blue", (0, 1.5, 0), (ROAD_WIDTH / 2 - 0.1, 3, 1))
    label = d.add("Label", panel, pos=(0, 1.6, -0.05), components=[
        {"type": "TextMesh", "text": "", "color": "#FFFFFF", "characterSize": 0.35, "fontSize": 48,
         "anchor": "MiddleCenter", "alignment": "Center"}])
    d.comp(panel, {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [ROAD_WIDTH / 2 - 0.1, 3, 0.2]})
    good = info[0] in ("Addition", "Multiplication")
    d.comp(panel, {"type": "Gate", "GateInfo": gate_info(*info), "EnterSound": "Sound/" + ("GateGood" if good else "GateBad"),
                   "Txt_Num": ref(label, "TextMesh"), "MR_Quad": ref(quad, "MeshRenderer"),
                   "Mat_Red": mat("Red"), "Mat_Blue": mat("Blue")})
    return panel


def build_level(name, index):
    rnd = random.Random(1000 + index)
    d = Doc()
    controller = d.add("LevelController", components=[{"type": "LevelController"}])
    finish_z = [300.0, 340.0, 380.0][index]
    road_len = finish_z + 90.0
    road = d.add("Road", pos=(0, -0.5, road_len / 2 - 10), layer="Level", tag="Road", components=[
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Road")},
        {"type": "BoxCollider", "size": [1, 1, 1]}], scale=(ROAD_WIDTH + 1.0, 1, road_len))
    for side in (-1, 1):
        shape(d, None, "Edge%s" % ("L" if side < 0 else "R"), "Cube", "RoadEdge",
              (side * (ROAD_WIDTH / 2 + 0.6), -0.05, road_len / 2 - 10), (0.2, 0.2, road_len))
    shape(d, None, "Ground", "Plane", "Ground", (0, -1.05, road_len / 2 - 10), (8, 1, road_len / 10 + 2))
    cam = d.add("Main Camera", pos=(0, 7.5, -9), rot=(28, 0, 0), tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 250},
        {"type": "CameraFollow", "xFollow": False}])
    d.add("CurveCtl", tag="CurveCtl", components=[
        {"type": "CurvedWorldController", "bendVertical": -0.0015, "bendHorizontal": 0.0, "bendStartDistance": 10},
        {"type": "InitCurvedController"}])
    z = 30.0
    rows = GATE_ROWS[name]
    spacing = (finish_z - 60.0) / len(rows)
    for r, row in enumerate(rows):
        group = d.add("GateGroup%d" % (r + 1), pos=(0, 0, z))
        if row is None:
            left = add_gate_panel(d, group, -ROAD_WIDTH / 4, GATE_CONFIG_SETS[0][1][0], "L")
            right = add_gate_panel(d, group, ROAD_WIDTH / 4, GATE_CONFIG_SETS[0][1][1], "R")
            d.comp(group, {"type": "GateConfig", "GateList": [ref(left, "Gate"), ref(right, "Gate")],
                           "GateDatas": [{"WeaponLv": lv, "Info": [gate_info(*i) for i in infos]}
                                         for lv, infos in GATE_CONFIG_SETS]})
        else:
            left = add_gate_panel(d, group, -ROAD_WIDTH / 4, row[0], "L")
            right = add_gate_panel(d, group, ROAD_WIDTH / 4, row[1], "R")
        d.comp(group, {"type": "GateGroup", "Gates": [ref(left, "Gate"), ref(right, "Gate")]})
        z += spacing
    # A feedback-only green arch before the finish.
    green = d.add("GateGreen", pos=(0, 0, finish_z - 15), components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [ROAD_WIDTH, 3, 0.2]},
        {"type": "GateGreen", "EnterSound": "Sound/GateGood"}])
    shape(d, green, "Arch", "Cube", "Green", (0, 3.2, 0), (ROAD_WIDTH + 0.4, 0.3, 0.3))
    fin = d.add("FinishPoint", pos=(0, 0, finish_z), components=[
        {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [ROAD_WIDTH + 2, 4, 1]},
        {"type": "FinishPoint"}])
    shape(d, fin, "Line", "Cube", "Finish", (0, 0.01, 0), (ROAD_WIDTH + 1, 0.02, 1.0))
    for side in (-1, 1):
        shape(d, fin, "Pole%s" % ("L" if side < 0 else "R"), "Cylinder", "Pole", (side * (ROAD_WIDTH / 2 + 0.8), 2, 0), (0.2, 2, 0.2))
    # Loose crates beside and on the road: asleep once the runner has passed.
    for k in range(6):
        cz = 45 + k * (finish_z - 80) / 6 + rnd.uniform(0, 10)
        cx = rnd.choice([-1, 1]) * rnd.uniform(ROAD_WIDTH / 2 + 1.2, ROAD_WIDTH / 2 + 2.5)
        crate = d.add("Crate%d" % (k + 1), pos=(cx, 0.5, cz), components=[
            {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Crate")},
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody", "mass": 2.0}])
        d.comp(crate, {"type": "DisableOutSightRig", "Rigid": ref(crate, "Rigidbody")})
    add_run_out(d, finish_z)
    # Skill items across the whole road, and enemies between the gate rows.
    for share, comp in ((0.23, {"type": "SpeedUnitComponent", "speedParam": 16, "effectTime": 2}),
                        (0.42, {"type": "MagnetComponent", "radius": 6, "effectTime": 5}),
                        (0.58, {"type": "InvincibleComponent", "effectTime": 4}),
                        (0.87, {"type": "AcceleratedSpeedUnitComponent", "speedParam": 5, "effectTime": 3})):
        add_skill_item(d, comp, 30 + share * (finish_z - 60) + spacing * 0.5)
    # Between the gate rows: pickups (raising beside lowering), coin rows, walls and knock-away crates.
    for r in range(len(rows) - 1):
        zr = 30.0 + r * spacing
        if r % 3 == 0:
            add_pickups(d, "Pickups%d" % (r + 1), zr + 0.55 * spacing, ("Addition", "Year", 6 + 2 * r),
                        ("Subtraction", "Year", 8 + r), coin_side=rnd.choice([-1, 1]))
        elif r % 3 == 1:
            add_pickups(d, "Pickups%d" % (r + 1), zr + 0.4 * spacing, ("Multiplication", "Year", 2),
                        ("Division", "Year", 2))
            add_wall(d, "Wall%d" % (r + 1), rnd.choice([-1.4, 1.4]), zr + 0.8 * spacing, 10 + r)
        else:
            add_knock_crate(d, "LooseCrate%d" % (r + 1), rnd.choice([-0.6, 0.6]), zr + 0.45 * spacing)
            add_pickups(d, "Pickups%d" % (r + 1), zr + 0.7 * spacing, ("Addition", "Month", 120),
                        ("Subtraction", "Month", 60), coin_side=rnd.choice([-1, 1]))
    for k in range(4):
        side = -1 if k % 2 == 0 else 1
        add_scenery(d, "Scenery%d" % (k + 1), side * (ROAD_WIDTH / 2 + 3.5), 40 + k * (finish_z - 60) / 4, k % 2 == 1)
    for k, (share, patrol, number) in enumerate(((0.15, False, 5), (0.5, True, 8), (0.75, False, 12))):
        ez = 30 + share * (finish_z - 60) + spacing * 0.3
        add_enemy(d, "Enemy%d" % (k + 1), (-1 if k % 2 == 0 else 1) * 1.0, ez, patrol, number)
    del controller, road, cam
    return d


# Enemy outfits, worn from the "EnemyClothesConfig" years on (0, 30, 150, 400):
# (name, body material, head (mesh, material), weapon (mesh, material, scale)).
OUTFITS = [
    ("Caveman", "Skin", ("Sphere", "Skin"), ("Cylinder", "Wood", (0.12, 0.45, 0.12))),
    ("Knight", "Iron", ("Sphere", "Steel"), ("Cube", "Steel", (0.06, 0.9, 0.06))),
    ("Soldier", "Olive", ("Sphere", "Olive"), ("Cube", "Dark", (0.08, 0.08, 0.6))),
    ("Robot", "Steel", ("Cube", "Laser"), ("Cylinder", "Laser", (0.1, 0.4, 0.1))),
]


def add_enemy(d, name, x, z, patrol, number):
    root = d.add(name, pos=(x, 0, z), rot=None if patrol else (0, 180, 0))
    clothes, bodies = [], []
    first_body = None
    for k, (oname, body_mat, head, hand) in enumerate(OUTFITS):
        active = None if k == 0 else False
        animator = {"type": "Animator", "speed": 1, "states": ["walk_left", "walk_right"] if patrol else ["idle"]}
        body = d.add(oname + "Body", root, pos=(0, 0.6, 0), scale=(0.5, 0.6, 0.5), active=active, components=[
            {"type": "MeshFilter", "mesh": "Cylinder"}, {"type": "MeshRenderer", "material": mat(body_mat)}, animator,
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False}])
        head_id = d.add(oname + "Head", root, pos=(0, 1.45, 0), scale=(0.4, 0.4, 0.4), active=active, components=[
            {"type": "MeshFilter", "mesh": head[0]}, {"type": "MeshRenderer", "material": mat(head[1])}])
        hand_id = d.add(oname + "Weapon", root, pos=(0.4, 0.9, 0.15), scale=hand[2], active=active, components=[
            {"type": "MeshFilter", "mesh": hand[0]}, {"type": "MeshRenderer", "material": mat(hand[1])}])
        first_body = first_body or body
        clothes.append({"ClothesItems": [ref(body), ref(head_id), ref(hand_id)]})
        bodies.append(ref(body, "MeshRenderer"))
    d.comp(root, {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.9, 0], "size": [0.9, 1.8, 0.6]})
    d.comp(root, {"type": "EnemyCutBodyNew"})
    d.comp(root, {"type": "EnemyColor", "Renderers": bodies, "RandomColors": ["#B03A2E", "#2874A6", "#1E8449", "#7D3C98"]})
    if patrol:
        d.comp(root, {"type": "PatrolComponent", "roadWidth": ROAD_WIDTH - 0.4, "duration": 5, "rotateDuration": 0.2})
    d.comp(root, {"type": "Enemy", "BoxCollider": ref(root, "BoxCollider"), "Animator": ref(first_body, "Animator"),
                  "info": gate_info("Subtraction", "Year", number), "EnemyClothes": clothes})
    return root


# ---------------------------------------------------------------- assets

def config_assets():
    clothes = {"enemyClothesDatas": [
        {"Type": 0, "Year": 0, "ClothesIndex": 0},
        {"Type": 0, "Year": 30, "ClothesIndex": 1},
        {"Type": 0, "Year": 150, "ClothesIndex": 2},
        {"Type": 0, "Year": 400, "ClothesIndex": 3},
    ]}
    upgrade = {"UpgradCoins": [100, 150, 220, 320, 450, 620, 850, 1150, 1500, 2000, 2600, 3400, 4400]}
    return clothes, upgrade


def files():
    out = {}
    out["build.json"] = {"scenes": ["Boot"] + LEVELS, "layers": LAYERS}
    out["PersonParent.json"] = build_person_parent().json()
    for i, name in enumerate(LEVELS):
        out["Scenes/%s.json" % name] = build_level(name, i).json()
    for name, color in PALETTE.items():
        out["Materials/%s.json" % name] = {"name": name, "color": color}
    out["Gray/MatGray.json"] = {"name": "MatGray", "color": "#808080"}
    out.update(unit_templates())
    clothes, upgrade = config_assets()
    out["EnemyClothesConfig.json"] = clothes
    out["UpgradeCoinConfig.json"] = upgrade
    return {k: json.dumps(v, ensure_ascii=False, indent=1) + "\n" for k, v in out.items()}


def main():
    return write_or_check(files(), ROOT, "gen_content.py", "--check" in sys.argv[1:])

if __name__ == "__main__":
    sys.exit(main())
