#!/usr/bin/env python3
"""Writes the game's generated content: the runner template, the level scenes,
the build list, materials and config assets. Deterministic: the same script
gives the same files. Run from anywhere: python3 tools/gen_content.py
(--check compares instead of writing and exits 1 on a difference)."""
import json
import math
import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentfiles import write_or_check  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import style  # noqa: E402

LAYERS = ["Default", "TransparentFX", "Ignore Raycast", "Level", "Water", "UI", "Player", "ShopSkin"]
ROAD_WIDTH = 4.0

style.check()
PALETTE = style.PALETTE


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

# Weapon models by era: (name, first year, forward speed, parts). Each has its own silhouette
# and grows with the era, from a small club to a tank and a hovering cannon.
# Parts: (primitive, colour, position, scale[, rotation]).
MODELS = [
    ("Club", 0, 8.0, [
        ("Cylinder", "Wood", (0, 0.65, 0), (0.22, 0.55, 0.22)),
        ("Cylinder", "Leather", (0, 0.3, 0), (0.27, 0.16, 0.27)),
        ("Sphere", "Wood", (0, 1.4, 0), (0.62, 0.75, 0.62)),
        ("Sphere", "Stone", (0.3, 1.5, 0), (0.2, 0.2, 0.2)),
        ("Sphere", "Stone", (-0.27, 1.25, 0.08), (0.18, 0.18, 0.18)),
        ("Sphere", "Stone", (0, 1.8, 0.12), (0.18, 0.18, 0.18))]),
    ("StoneAxe", 6, 8.5, [
        ("Cylinder", "Wood", (0, 0.95, 0), (0.18, 0.9, 0.18)),
        ("Cube", "Stone", (0.38, 1.6, 0), (0.8, 0.5, 0.24), (0, 0, -8)),
        ("Cube", "White", (0.8, 1.58, 0), (0.08, 0.62, 0.26), (0, 0, -8)),
        ("Cube", "Leather", (0, 1.6, 0), (0.28, 0.34, 0.28))]),
    ("BronzeSword", 16, 9.0, [
        ("Cube", "Bronze", (0, 1.5, 0), (0.3, 1.6, 0.08)),
        ("Cube", "Bronze", (0, 2.3, 0), (0.21, 0.21, 0.08), (0, 0, 45)),
        ("Cube", "Gold", (0, 0.66, 0), (0.85, 0.15, 0.16)),
        ("Cylinder", "Wood", (0, 0.4, 0), (0.12, 0.22, 0.12)),
        ("Sphere", "Gold", (0, 0.13, 0), (0.22, 0.22, 0.22))]),
    ("Spear", 30, 9.5, [
        ("Cylinder", "Wood", (0.2, 1.35, 0), (0.1, 1.4, 0.1)),
        ("Cube", "Iron", (0.2, 2.9, 0), (0.3, 0.3, 0.06), (0, 0, 45)),
        ("Sphere", "Tunic", (0.2, 2.5, 0), (0.24, 0.32, 0.24)),
        ("Cylinder", "Bronze", (-0.4, 1.0, 0), (0.9, 0.06, 0.9), (0, 0, 90)),
        ("Sphere", "Gold", (-0.47, 1.0, 0), (0.2, 0.2, 0.2))]),
    ("Crossbow", 55, 10.0, [
        ("Cube", "Wood", (0, 1.0, 0), (0.2, 0.2, 1.3)),
        ("Cube", "Iron", (0.45, 1.0, 0.5), (0.85, 0.09, 0.1), (0, -22, 0)),
        ("Cube", "Iron", (-0.45, 1.0, 0.5), (0.85, 0.09, 0.1), (0, 22, 0)),
        ("Cube", "White", (0, 1.0, 0.28), (1.5, 0.03, 0.03)),
        ("Cube", "Brass", (0, 1.13, 0.35), (0.05, 0.05, 1.1)),
        ("Cube", "Dark", (0, 0.74, -0.3), (0.13, 0.38, 0.13))]),
    ("Musket", 90, 10.5, [
        ("Cylinder", "Iron", (0, 1.15, 0.45), (0.11, 0.95, 0.11), (90, 0, 0)),
        ("Cube", "Wood", (0, 1.0, -0.6), (0.22, 0.34, 0.8)),
        ("Cylinder", "Brass", (0, 1.15, 0.15), (0.16, 0.05, 0.16), (90, 0, 0)),
        ("Cylinder", "Brass", (0, 1.15, 0.85), (0.16, 0.05, 0.16), (90, 0, 0)),
        ("Cube", "Steel", (0, 1.15, 1.6), (0.05, 0.05, 0.45))]),
    ("Rifle", 150, 11.0, [
        ("Cylinder", "Dark", (0, 1.15, 0.55), (0.09, 0.9, 0.09), (90, 0, 0)),
        ("Cube", "Olive", (0, 1.05, -0.3), (0.22, 0.32, 1.0)),
        ("Cylinder", "Dark", (0, 1.45, -0.1), (0.14, 0.38, 0.14), (90, 0, 0)),
        ("Cylinder", "Glass", (0, 1.45, 0.28), (0.12, 0.02, 0.12), (90, 0, 0)),
        ("Cube", "Dark", (0, 0.72, 0.05), (0.13, 0.4, 0.2), (15, 0, 0))]),
    ("MachineGun", 250, 11.5, [
        ("Cube", "Dark", (0, 1.05, 0), (0.45, 0.45, 1.25)),
        ("Cylinder", "Steel", (0, 1.05, 1.05), (0.26, 0.55, 0.26), (90, 0, 0)),
        ("Cylinder", "Dark", (0, 1.05, 1.65), (0.32, 0.08, 0.32), (90, 0, 0)),
        ("Cube", "Camo", (0.45, 0.88, 0), (0.38, 0.38, 0.45)),
        ("Cube", "Brass", (0.26, 1.02, 0.05), (0.14, 0.09, 0.32)),
        ("Cube", "Dark", (0.25, 0.62, 1.0), (0.06, 0.55, 0.06), (0, 0, 18)),
        ("Cube", "Dark", (-0.25, 0.62, 1.0), (0.06, 0.55, 0.06), (0, 0, -18))]),
    ("Tank", 400, 12.0, [
        ("Cube", "Olive", (0, 0.3, 0), (1.5, 0.5, 2.0)),
        ("Cube", "Dark", (0.82, 0.15, 0), (0.32, 0.42, 2.15)),
        ("Cube", "Dark", (-0.82, 0.15, 0), (0.32, 0.42, 2.15)),
        ("Cube", "Olive", (0, 0.8, -0.15), (0.95, 0.5, 0.95)),
        ("Cylinder", "Dark", (0, 0.85, 1.05), (0.15, 0.85, 0.15), (90, 0, 0)),
        ("Cylinder", "Camo", (0, 1.08, -0.3), (0.38, 0.07, 0.38)),
        ("Cube", "White", (0, 0.56, 0.6), (0.3, 0.02, 0.3), (0, 45, 0))]),
    ("LaserCannon", 700, 13.0, [
        ("Sphere", "White", (0, 0.95, 0), (1.15, 0.7, 1.45)),
        ("Cylinder", "Laser", (0, 1.0, 1.05), (0.22, 0.62, 0.22), (90, 0, 0)),
        ("Cylinder", "Neon", (0, 1.0, 0.85), (0.5, 0.05, 0.5), (90, 0, 0)),
        ("Cylinder", "Neon", (0, 1.0, 1.35), (0.42, 0.05, 0.42), (90, 0, 0)),
        ("Sphere", "Purple", (0, 1.4, -0.15), (0.52, 0.52, 0.52)),
        ("Cube", "Purple", (0.72, 0.95, -0.3), (0.55, 0.06, 0.5), (0, 0, -20)),
        ("Cube", "Purple", (-0.72, 0.95, -0.3), (0.55, 0.06, 0.5), (0, 0, 20)),
        ("Cylinder", "Laser", (0, 0.35, 0), (0.95, 0.03, 0.95))]),
]

# Each model's running effect: a ribbon left on the road behind it (lifetime, start and end
# width, start and end colour, where it leaves the model): dust for the stone age, sparks for
# metal, smoke for powder, exhaust for the tank, a glow for the cannon. Ribbons lie flat, so
# they leave the model at the road (TRAIL_Y: the runner rides about 0.33 above it) and are at
# most 1 wide, which keeps them on the road at its edges too. Lifetime × the model's speed is
# the ribbon's length: about 4 at most, what the camera sees of the road behind the runner.
TRAIL_Y = -0.28
RUN_TRAILS = {
    "Club": (0.35, 0.5, 0.1, "#9A7A5088", "#9A7A5000", (0, TRAIL_Y, -0.3)),
    "StoneAxe": (0.35, 0.6, 0.1, "#B0ADA088", "#B0ADA000", (0, TRAIL_Y, -0.3)),
    "BronzeSword": (0.4, 0.25, 0.02, "#FFD66ACC", "#FFB03A00", (0, TRAIL_Y, 0)),
    "Spear": (0.45, 0.22, 0.05, "#D23A30CC", "#D23A3000", (0.2, TRAIL_Y, 0)),
    "Crossbow": (0.3, 0.9, 0.2, "#FFFFFF66", "#FFFFFF00", (0, TRAIL_Y, -0.4)),
    "Musket": (0.35, 0.3, 0.9, "#D8D8D8AA", "#A0A0A000", (0, TRAIL_Y, 1.7)),
    "Rifle": (0.3, 0.12, 0.02, "#FFE08ACC", "#FFE08A00", (0, TRAIL_Y, 1.0)),
    "MachineGun": (0.35, 0.4, 0.05, "#FF8A2AE0", "#FF3A1A00", (0, TRAIL_Y, 1.7)),
    "Tank": (0.3, 1.0, 0.8, "#3A3A3AAA", "#50505000", (0, TRAIL_Y, -1.1)),
    "LaserCannon": (0.3, 1.0, 0.1, "#38E8F0E0", "#FF3FB400", (0, TRAIL_Y, -0.6)),
}


def run_trail(name):
    life, start_w, end_w, start_c, end_c, _at = RUN_TRAILS[name]
    return {"type": "TrailRenderer", "time": life, "startWidth": start_w, "endWidth": end_w,
            "startColor": start_c, "endColor": end_c, "minVertexDistance": 0.6}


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
    import gen_skins  # the skins' looks of the models
    epic = gen_skins.epic_variants()
    for i, (name, year, speed, parts) in enumerate(MODELS):
        # Hidden models wait at local x = 100; the holder brings the current one back.
        m = d.add(name, holder, pos=(0 if i == 0 else 100, 0, 0), tag="Player", layer="Player")
        d.comp(m, {"type": "BoxCollider", "center": [0, 0.6, 0], "size": [1.0, 1.2, 1.0]})
        d.comp(m, {"type": "PlayerPerson", "speed": speed, "BeAttackSound": "Sound/BeHit"})
        d.comp(m, {"type": "WeaponNode", "Person": ref(m, "PlayerPerson")})
        d.comp(m, {"type": "Animator", "states": ["idle", {"name": "pop", "clip": "WeaponPop"}]})
        looks = [(m, parts)]
        if name in epic:  # the normal look and one per skin ("Epic<id>"), shown while that skin is on
            normal = d.add("Normal", m, layer="Player")
            looks = [(normal, parts)]
            for skin_id, epic_parts in epic[name]:
                special = d.add("Epic%d" % skin_id, m, layer="Player", active=False)
                d.comp(m, {"type": "EpicGunSetter", "NorObj": ref(normal), "EpicObj": ref(special),
                           "SkinID": skin_id})
                looks.append((special, epic_parts))
        for parent, look in looks:
            for j, p in enumerate(look):
                prim, color, pos, scale = p[:4]
                shape(d, parent, "Part%d" % j, prim, color, pos, scale, rot=p[4] if len(p) > 4 else None,
                      layer="Player")
        d.add("RunEffect", m, pos=RUN_TRAILS[name][5], layer="Player", components=[run_trail(name)])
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
    # MoveWidthSpeed × the frame time is the share of each frame's finger travel the runner
    # follows (at most all of it), so a drag over InputRatio of the screen crosses the road as
    # InputRatio promises only where that reaches 1. At 75 it does for every frame of 1/75 s or
    # longer: the game's 60 frames a second, and a window's paced frames, which run a little
    # short now and then.
    d.comp(runner, {"type": "MoveControl", "MoveSpeed": 8, "RoadWidth": ROAD_WIDTH, "MoveWidthSpeed": 75,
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
HOOP_RADIUS = 1.6
HOOP_BARS = 16


def add_run_out(d, finish_z):
    for k, (number, multiple) in enumerate(RUN_OUT):
        z = finish_z + 4 + 6 * k
        box = d.add("Bonus%d" % (k + 1), pos=(0, 0, z))
        shape(d, box, "Bonus_1", "Cube", RUN_OUT_COLOURS[k % len(RUN_OUT_COLOURS)], (0, 0.02, 0), (ROAD_WIDTH + 0.6, 0.04, 1.2))
        d.add("Label", box, pos=(0, 2.2, 0), components=[
            {"type": "TextMesh", "text": "x%.1f" % multiple, "color": style.UI["text"], "characterSize": style.LABEL["bonus"],
             "fontSize": 48,
             "anchor": "MiddleCenter", "alignment": "Center"}])
        trigger = {"type": "BoxCollider", "isTrigger": True, "size": [ROAD_WIDTH + 1, 3, 0.4], "center": [0, 1.5, 0]}
        if number == "circle":
            d.add("Ring", box, components=[trigger, {"type": "BonusSpeedCicleComponent", "Multiple": multiple,
                                                     "speedParam": 16, "effectTime": 1.5, "sound": "Sound/BonusCircle"}])
            # A hoop the runner drives through: a ring of short bars, open in the middle so the
            # runner and the blocks beyond stay in sight (a solid disc covered them).
            for j in range(HOOP_BARS):
                angle = 360.0 * j / HOOP_BARS
                a = math.radians(angle)
                shape(d, box, "Hoop%d" % (j + 1), "Cube", "Laser", (HOOP_RADIUS * math.cos(a), 1.5 + HOOP_RADIUS * math.sin(a), 0),
                      (2 * math.pi * HOOP_RADIUS / HOOP_BARS + 0.02, 0.14, 0.14), rot=(0, 0, angle + 90))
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
    add_coin(d, None, None)
    out["Prefabs/Coin.json"] = d.json()
    return out


# Road content animates only within this distance of the camera (beyond it a coin or a figure
# is a few pixels on the bent road): a long level costs no more a frame than a short one.
ANIMATION_RANGE = 150


def add_coin(d, parent, pos):
    """A coin: the trigger at the root, a flat gold disc standing up to face the runner."""
    coin = d.add("Coin", parent, pos=pos, tag="Coin", components=[
        {"type": "SphereCollider", "isTrigger": True, "center": [0, 0.8, 0], "radius": 0.5},
        {"type": "Coin", "addCoin": 1, "magnetOffect": 2, "flySpeed": 10},
        {"type": "Animator", "cullDistance": ANIMATION_RANGE, "states": [{"name": "turn", "clip": "CoinTurn"}]}])
    # The turn is on a child: the trigger at the root stays still, so the physics never sees a
    # turning coin as a moving collider.
    spin = d.add("Spin", coin)
    shape(d, spin, "Disc", "Cylinder", "Gold", (0, 0.8, 0), (0.75, 0.06, 0.75), rot=(90, 0, 0))
    shape(d, spin, "Mark", "Cube", "Brass", (0, 0.8, -0.07), (0.12, 0.36, 0.02))
    return coin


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
        add_coin_row(d, group, 6, coin_side)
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


# Era scenery beside the road: props made of parts (primitive, colour, position, scale[, rotation]),
# one prop per era stage in each group, shown by the year (stages from these years on).
SCENERY_YEARS = [0, 30, 150, 400]
PROPS = {
    # stone age
    "Hut": [("Cylinder", "Wood", (0, 0.3, 0), (1.6, 0.6, 1.6)), ("Sphere", "Thatch", (0, 1.0, 0), (2.0, 1.4, 2.0))],
    "Trees": [("Cylinder", "Trunk", (0, 0.4, 0), (0.3, 0.8, 0.3)), ("Sphere", "Tree", (0, 1.7, 0), (1.5, 1.8, 1.5)),
              ("Cylinder", "Trunk", (1.2, 0.3, 0.8), (0.25, 0.6, 0.25)), ("Sphere", "Tree", (1.2, 1.2, 0.8), (1.1, 1.3, 1.1))],
    "Rocks": [("Sphere", "Stone", (0, 0.3, 0), (1.6, 1.1, 1.4)), ("Sphere", "Stone", (0.9, 0.1, 0.7), (0.9, 0.7, 0.9)),
              ("Sphere", "Fur", (-0.7, 0.0, -0.6), (0.6, 0.5, 0.6))],
    # antiquity and the middle ages
    "Temple": [("Cube", "Marble", (0, 0.1, 0), (2.2, 0.2, 1.6)), ("Cylinder", "Marble", (-0.8, 1.2, 0), (0.3, 1.1, 0.3)),
               ("Cylinder", "Marble", (0.8, 1.2, 0), (0.3, 1.1, 0.3)), ("Cube", "Marble", (0, 2.4, 0), (2.4, 0.3, 1.8))],
    "Castle": [("Cylinder", "Stone", (0, 1.5, 0), (1.4, 1.8, 1.4)), ("Cube", "Stone", (0, 3.4, 0), (1.5, 0.3, 1.5)),
               ("Cube", "Tunic", (0.1, 4.2, 0), (0.6, 0.4, 0.04)), ("Cylinder", "Pole", (-0.2, 4.0, 0), (0.05, 0.6, 0.05))],
    "Windmill": [("Cylinder", "Brick", (0, 1.2, 0), (1.0, 1.4, 1.0)), ("Cube", "Wood", (0, 2.6, -0.6), (2.6, 0.2, 0.05), (0, 0, 30)),
                 ("Cube", "Wood", (0, 2.6, -0.6), (2.6, 0.2, 0.05), (0, 0, -60))],
    # the industrial age
    "Factory": [("Cube", "Brick", (0, 1.0, 0), (2.4, 2.0, 1.8)), ("Cylinder", "Dark", (0.7, 2.8, 0), (0.35, 1.4, 0.35)),
                ("Cube", "Glass", (0, 1.2, -0.91), (1.6, 0.4, 0.02))],
    "Houses": [("Cube", "Brick", (0, 0.9, 0), (1.6, 1.8, 1.4)), ("Cube", "Dark", (0, 2.0, 0), (1.7, 0.3, 1.5)),
               ("Cube", "Concrete", (1.5, 1.3, 0.5), (1.2, 2.6, 1.2))],
    "Tanks": [("Cylinder", "Concrete", (0, 1.0, 0), (1.4, 1.0, 1.4)), ("Cylinder", "Concrete", (1.2, 0.8, 1.0), (1.0, 0.8, 1.0)),
              ("Cube", "Orange", (0, 2.05, 0), (1.5, 0.1, 0.1))],
    # the future
    "Tower": [("Cylinder", "Glass", (0, 2.5, 0), (0.9, 2.6, 0.9)), ("Cylinder", "Neon", (0, 3.6, 0), (1.2, 0.06, 1.2)),
              ("Sphere", "Laser", (0, 5.3, 0), (0.5, 0.5, 0.5))],
    "Dome": [("Sphere", "Chrome", (0, 0.4, 0), (2.4, 1.8, 2.4)), ("Cylinder", "Cyber", (0, 1.35, 0), (0.5, 0.1, 0.5))],
    "Pylons": [("Cube", "Chrome", (0, 1.8, 0), (0.3, 3.6, 0.3)), ("Cube", "Chrome", (1.2, 1.4, 0.6), (0.3, 2.8, 0.3)),
               ("Cube", "Neon", (0.6, 3.0, 0.3), (1.4, 0.08, 0.08))],
}


def add_scenery(d, name, x, z, screen, props):
    """A group beside the road with one prop per era stage; the year shows one of them."""
    group = d.add(name, pos=(x, 0, z), rot=(0, 180 if x > 0 else 0, 0))
    data = []
    for k, (year, prop) in enumerate(zip(SCENERY_YEARS, props)):
        era = d.add(prop, group, active=None if k == 0 else False)
        for j, part in enumerate(PROPS[prop]):
            prim, colour, pos, scale = part[:4]
            shape(d, era, "Part%d" % j, prim, colour, (pos[0], pos[1] - 1.0, pos[2]), scale,
                  rot=part[4] if len(part) > 4 else None)
        data.append({"year": year, "obj": ref(era)})
    d.comp(group, {"type": "ScreenUnitGroup" if screen else "RoadUnitGroup", "data": data})


def add_skill_item(d, component, z):
    d.add(component["type"].replace("Component", ""), pos=(0, 0.5, z), components=[
        {"type": "MeshFilter", "mesh": "Sphere"}, {"type": "MeshRenderer", "material": mat(SKILL_LOOK[component["type"]])},
        {"type": "BoxCollider", "isTrigger": True, "size": [ROAD_WIDTH + 1, 2, 1]}, component])

def gate_info(op, unit, number):
    return {"CalculateType": op, "TimeUnitType": unit, "Number": number}


Y, M = "Year", "Month"
ADD, SUB, MUL, DIV = "Addition", "Subtraction", "Multiplication", "Division"


def g(op, number, unit=Y):
    return (op, unit, number)


# The level scenes, each with its own character. Per level:
#   finish     z of the finish line (the road to it; the run-out follows)
#   ground     the ground's material; scenery: two prop rows (one per side), a prop per era stage
#   rows       gate rows as (left, right) panels; None marks a row set by GATE_CONFIG_SETS
#   pattern    what fills the gaps between gate rows, in turn (see GAP_KINDS)
#   enemies    extra enemies: (share of the road, patrols, years taken)
#   skills     skill items: (share of the road, kind of SKILLS)
#   crates     loose crates beside the road
LEVEL_TABLE = [
    {"name": "Level1", "title": "河谷营地", "finish": 250, "ground": "Ground",
     "scenery": (("Trees", "Temple", "Houses", "Dome"), ("Hut", "Castle", "Factory", "Tower")),
     # Generous: additions and doublings beside small losses.
     "rows": [(g(ADD, 10), g(SUB, 3)), (g(MUL, 2), g(ADD, 5)), None, (g(ADD, 60, M), g(SUB, 2)),
              (g(MUL, 2), g(ADD, 20)), (g(ADD, 30), g(SUB, 10)), (g(MUL, 3), g(ADD, 40))],
     "pattern": ["pickups", "coins", "pickups", "crates"],
     "enemies": [(0.3, False, 3), (0.7, False, 5)],
     "skills": [(0.25, "speed"), (0.55, "magnet")], "crates": 4},
    {"name": "Level2", "title": "青铜城邦", "finish": 270, "ground": "Steppe",
     "scenery": (("Rocks", "Temple", "Tanks", "Pylons"), ("Trees", "Windmill", "Houses", "Dome")),
     # Multiplication-heavy: the right factor at the right time decides everything.
     "rows": [(g(MUL, 2), g(ADD, 3)), (g(MUL, 3), g(DIV, 2)), (g(ADD, 10), g(MUL, 2)), None,
              (g(MUL, 2), g(DIV, 3)), (g(MUL, 3), g(SUB, 20)), (g(MUL, 2), g(ADD, 50)), (g(DIV, 2), g(MUL, 2))],
     "pattern": ["mult", "coins", "pickups"],
     "enemies": [(0.45, False, 6), (0.8, True, 10)],
     "skills": [(0.35, "invincible"), (0.65, "accel")], "crates": 6},
    {"name": "Level3", "title": "月历沙漠", "finish": 280, "ground": "Sand",
     "scenery": (("Hut", "Temple", "Factory", "Dome"), ("Rocks", "Castle", "Tanks", "Tower")),
     # Month-heavy: big month numbers that are small in years.
     "rows": [(g(ADD, 120, M), g(SUB, 24, M)), (g(ADD, 60, M), g(ADD, 3)), (g(MUL, 2), g(SUB, 36, M)), None,
              (g(ADD, 240, M), g(DIV, 2)), (g(SUB, 120, M), g(ADD, 360, M)), (g(ADD, 600, M), g(MUL, 2)),
              (g(ADD, 480, M), g(SUB, 60, M))],
     "pattern": ["months", "coins", "months", "enemy"],
     "enemies": [(0.2, False, 4)],
     "skills": [(0.3, "magnet"), (0.6, "speed")], "crates": 5},
    {"name": "Level4", "title": "骑士谷", "finish": 290, "ground": "Moss",
     "scenery": (("Trees", "Castle", "Houses", "Pylons"), ("Trees", "Windmill", "Factory", "Tower")),
     # Traps: the larger-looking number is often the worse choice (months, or adding beside a factor).
     "rows": [(g(ADD, 36, M), g(ADD, 5)), (g(ADD, 10), g(MUL, 2)), None, (g(ADD, 240, M), g(MUL, 3)),
              (g(SUB, 24, M), g(SUB, 5)), (g(ADD, 600, M), g(MUL, 2)), (g(DIV, 2), g(SUB, 30)),
              (g(ADD, 120), g(MUL, 2))],
     "pattern": ["pickups", "wall", "months", "coins"],
     "enemies": [(0.35, True, 8), (0.75, False, 15)],
     "skills": [(0.45, "invincible"), (0.8, "magnet")], "crates": 4},
    {"name": "Level5", "title": "城墙关", "finish": 300, "ground": "Clay",
     "scenery": (("Rocks", "Castle", "Factory", "Dome"), ("Hut", "Castle", "Tanks", "Pylons")),
     # A gauntlet: walls and enemies between every pair of gates.
     "rows": [(g(ADD, 12), g(SUB, 5)), (g(MUL, 2), g(SUB, 10)), (g(ADD, 40), g(DIV, 2)), None,
              (g(MUL, 2), g(SUB, 30)), (g(ADD, 80), g(SUB, 40)), (g(MUL, 2), g(ADD, 100)), (g(SUB, 50), g(ADD, 150))],
     "pattern": ["wall", "enemy", "walls", "pickups", "patrol"],
     "enemies": [(0.15, False, 5), (0.55, True, 12), (0.9, False, 20)],
     "skills": [(0.3, "invincible"), (0.7, "speed")], "crates": 3},
    {"name": "Level6", "title": "货栈码头", "finish": 260, "ground": "Ash",
     "scenery": (("Hut", "Windmill", "Tanks", "Tower"), ("Rocks", "Temple", "Houses", "Pylons")),
     # Crates and coins: knock the crates away, sweep the coin rows.
     "rows": [(g(ADD, 8), g(ADD, 60, M)), (g(MUL, 2), g(DIV, 2)), None, (g(ADD, 30), g(SUB, 20)),
              (g(MUL, 3), g(ADD, 50)), (g(ADD, 200, M), g(MUL, 2)), (g(ADD, 100), g(SUB, 60))],
     "pattern": ["crates", "coins", "crates", "pickups", "coins"],
     "enemies": [(0.5, False, 6)],
     "skills": [(0.2, "magnet"), (0.6, "accel")], "crates": 10},
    {"name": "Level7", "title": "雪原要塞", "finish": 310, "ground": "Snow",
     "scenery": (("Trees", "Castle", "Factory", "Dome"), ("Rocks", "Windmill", "Tanks", "Tower")),
     # Division-heavy: many rows where both panels are red and the lesser harm must be found.
     "rows": [(g(ADD, 15), g(SUB, 5)), (g(MUL, 2), g(DIV, 2)), (g(DIV, 2), g(SUB, 3)), None,
              (g(MUL, 3), g(DIV, 3)), (g(SUB, 20), g(DIV, 2)), (g(MUL, 2), g(SUB, 50)), (g(DIV, 2), g(SUB, 120, M)),
              (g(ADD, 200), g(MUL, 2))],
     "pattern": ["enemy", "mult", "patrol", "wall"],
     "enemies": [(0.25, True, 6), (0.65, True, 15)],
     "skills": [(0.4, "speed"), (0.75, "invincible")], "crates": 5},
    {"name": "Level8", "title": "未来大道", "finish": 320, "ground": "Dusk",
     "scenery": (("Rocks", "Temple", "Factory", "Tower"), ("Trees", "Castle", "Houses", "Dome")),
     # The finale: everything at once, and a late red pair that costs dearly.
     "rows": [(g(ADD, 10), g(MUL, 2)), (g(MUL, 3), g(SUB, 12)), (g(ADD, 360, M), g(DIV, 2)), None,
              (g(DIV, 3), g(SUB, 24, M)), (g(MUL, 2), g(ADD, 480, M)), (g(SUB, 100), g(DIV, 2)),
              (g(MUL, 3), g(ADD, 200)), (g(MUL, 2), g(SUB, 200)), (g(ADD, 300), g(MUL, 2))],
     "pattern": ["walls", "mult", "enemy", "months", "patrol", "crates"],
     "enemies": [(0.1, False, 5), (0.5, True, 25), (0.85, False, 60)],
     "skills": [(0.3, "magnet"), (0.5, "invincible"), (0.8, "accel")], "crates": 6},
]
LEVELS = [desc["name"] for desc in LEVEL_TABLE]

# Sets for the GateConfig rows, by lowest weapon level: a new player draws only the kind sets;
# an upgraded weapon also draws sets that punish the wrong panel.
GATE_CONFIG_SETS = [
    (1, [g(ADD, 20), g(MUL, 2)]),
    (1, [g(ADD, 30), g(ADD, 120, M)]),
    (4, [g(MUL, 2), g(SUB, 10)]),
    (4, [g(ADD, 240, M), g(DIV, 2)]),
    (8, [g(SUB, 20), g(DIV, 2)]),
    (8, [g(ADD, 60, M), g(SUB, 30)]),
    (12, [g(DIV, 3), g(SUB, 50)]),
]

SKILLS = {
    "speed": {"type": "SpeedUnitComponent", "speedParam": 16, "effectTime": 2},
    "magnet": {"type": "MagnetComponent", "radius": 6, "effectTime": 5},
    "invincible": {"type": "InvincibleComponent", "effectTime": 4},
    "accel": {"type": "AcceleratedSpeedUnitComponent", "speedParam": 5, "effectTime": 3},
}
GAP_KINDS = ("pickups", "mult", "months", "coins", "wall", "walls", "crates", "enemy", "patrol")
GROUNDS = ("Ground", "Steppe", "Sand", "Moss", "Clay", "Ash", "Snow", "Dusk")
OPERATIONS = (ADD, SUB, MUL, DIV)
UNITS = (Y, M)
FINISH_RANGE = (250, 320)  # with the run-out every road stays within 400 units


class LevelError(ValueError):
    pass


def check_level(desc):
    """Stops with a LevelError naming the level and the field of a bad description."""
    name = desc.get("name", "?")

    def fail(field, message):
        raise LevelError("gen_content.py: level '%s': field '%s': %s" % (name, field, message))

    for key in ("name", "finish", "ground", "scenery", "rows", "pattern", "enemies", "skills", "crates"):
        if key not in desc:
            fail(key, "missing")
    if not isinstance(desc["finish"], (int, float)) or not FINISH_RANGE[0] <= desc["finish"] <= FINISH_RANGE[1]:
        fail("finish", "expected %d to %d, found %r" % (FINISH_RANGE + (desc["finish"],)))
    if desc["ground"] not in GROUNDS or desc["ground"] not in PALETTE:
        fail("ground", "unknown ground %r (one of %s)" % (desc["ground"], ", ".join(GROUNDS)))
    for i, row in enumerate(desc["scenery"]):
        if len(row) != len(SCENERY_YEARS):
            fail("scenery[%d]" % i, "expected %d props, one per era stage" % len(SCENERY_YEARS))
        for j, prop in enumerate(row):
            if prop not in PROPS:
                fail("scenery[%d][%d]" % (i, j), "unknown prop %r" % (prop,))
    if len(desc["rows"]) < 6:
        fail("rows", "expected at least 6 gate rows, found %d" % len(desc["rows"]))
    for i, row in enumerate(desc["rows"]):
        for j, info in enumerate(row or ()):
            op, unit, number = info
            where = "rows[%d][%d]" % (i, j)
            if op not in OPERATIONS:
                fail(where, "unknown operation %r" % (op,))
            if unit not in UNITS:
                fail(where, "unknown time unit %r" % (unit,))
            if not isinstance(number, int) or number < 1 or (op in (MUL, DIV) and unit == M):
                fail(where, "expected a whole number of at least 1 (years for x and /), found %r %r" % (number, unit))
    for i, kind in enumerate(desc["pattern"]):
        if kind not in GAP_KINDS:
            fail("pattern[%d]" % i, "unknown kind %r (one of %s)" % (kind, ", ".join(GAP_KINDS)))
    for i, (share, _patrol, number) in enumerate(desc["enemies"]):
        if not 0 < share < 1 or number < 1:
            fail("enemies[%d]" % i, "expected a share of the road between 0 and 1 and years of at least 1")
    for i, (share, kind) in enumerate(desc["skills"]):
        if not 0 < share < 1 or kind not in SKILLS:
            fail("skills[%d]" % i, "expected a share between 0 and 1 and one of %s" % ", ".join(SKILLS))


def add_gate_panel(d, group, x, info, side):
    panel = d.add("Gate" + side, group, pos=(x, 0, 0), layer="Default")
    width = ROAD_WIDTH / 2 - 0.1
    quad = shape(d, panel, "Quad", "Quad", "Blue", (0, 1.5, 0), (width, 3, 1))
    # A light frame around the coloured panel, so neighbouring panels read apart.
    shape(d, panel, "FrameTop", "Cube", "GateFrame", (0, 3.05, 0), (width, 0.12, 0.12))
    for fx in (-1, 1):
        shape(d, panel, "Post%s" % ("L" if fx < 0 else "R"), "Cube", "GateFrame", (fx * width / 2, 1.5, 0), (0.1, 3.1, 0.12))
    label = d.add("Label", panel, pos=(0, 1.6, -0.05), components=[
        {"type": "TextMesh", "text": "", "color": style.UI["text"], "characterSize": style.LABEL["gate"], "fontSize": 48,
         "anchor": "MiddleCenter", "alignment": "Center"}])
    d.comp(panel, {"type": "BoxCollider", "isTrigger": True, "center": [0, 1.5, 0], "size": [width, 3, 0.2]})
    good = info[0] in ("Addition", "Multiplication")
    d.comp(panel, {"type": "Gate", "GateInfo": gate_info(*info), "EnterSound": "Sound/" + ("GateGood" if good else "GateBad"),
                   "Txt_Num": ref(label, "TextMesh"), "MR_Quad": ref(quad, "MeshRenderer"),
                   "Mat_Red": mat("Red"), "Mat_Blue": mat("Blue")})
    return panel


def add_coin_row(d, parent, z, side, columns=2, rows=4):
    grid = {"isLeft": side < 0, "size": {"x": columns, "y": rows}, "roadWidth": 2, "spaceX": 1, "spaceY": 2}
    row = d.add("CoinRow", parent, pos=(0, 0, z), components=[
        dict({"type": "CoinAndAgeUnitCreator", "obj_item": "Prefabs/Coin"}, **grid)])
    for p in grid_positions(grid["isLeft"], columns, rows, 2, 1, 2):
        add_coin(d, row, p)
    return row


def fill_gap(d, kind, r, z0, spacing, rnd):
    """What stands between gate row r and the next, by kind."""
    tag = "%d" % (r + 1)
    side = rnd.choice([-1, 1])
    if kind == "pickups":
        add_pickups(d, "Pickups" + tag, z0 + 0.5 * spacing, (ADD, Y, 6 + 2 * r), (SUB, Y, 8 + r), coin_side=side)
    elif kind == "mult":
        add_pickups(d, "Pickups" + tag, z0 + 0.4 * spacing, (MUL, Y, 2), (DIV, Y, 2))
        add_wall(d, "Wall" + tag, side * 1.4, z0 + 0.8 * spacing, 10 + 2 * r)
    elif kind == "months":
        add_knock_crate(d, "LooseCrate" + tag, side * 0.6, z0 + 0.35 * spacing)
        add_pickups(d, "Pickups" + tag, z0 + 0.65 * spacing, (ADD, M, 60 + 30 * r), (SUB, M, 36 + 12 * r), coin_side=-side)
    elif kind == "coins":
        group = d.add("Coins" + tag, pos=(0, 0, z0 + 0.3 * spacing))
        add_coin_row(d, group, 0, side, rows=5)
        add_coin_row(d, group, 4, -side, rows=3)
    elif kind == "wall":
        add_wall(d, "Wall" + tag, side * 1.4, z0 + 0.5 * spacing, 8 + 3 * r)
        add_pickups(d, "Pickups" + tag, z0 + 0.75 * spacing, (ADD, Y, 5 + 2 * r), (SUB, Y, 5 + 2 * r))
    elif kind == "walls":
        # Two walls leave one lane open, then the open lane switches.
        add_wall(d, "WallA" + tag, side * 1.4, z0 + 0.35 * spacing, 10 + 3 * r)
        add_wall(d, "WallB" + tag, -side * 1.4, z0 + 0.7 * spacing, 10 + 3 * r)
    elif kind == "crates":
        for k, x in enumerate((-1.3, 0.0, 1.3)):
            add_knock_crate(d, "LooseCrate%s_%d" % (tag, k), x, z0 + (0.35 + 0.1 * (k % 2)) * spacing)
        group = d.add("Coins" + tag, pos=(0, 0, z0 + 0.55 * spacing))
        add_coin_row(d, group, 0, side, rows=3)
    elif kind in ("enemy", "patrol"):
        add_enemy(d, "Enemy" + tag, side * 1.0, z0 + 0.5 * spacing, kind == "patrol", 4 + 2 * r)
        group = d.add("Coins" + tag, pos=(0, 0, z0 + 0.2 * spacing))
        add_coin_row(d, group, 0, -side, rows=2)


def build_level(desc, index):
    check_level(desc)
    rnd = random.Random(1000 + index)
    d = Doc()
    d.add("LevelController", components=[{"type": "LevelController"}])
    d.add("LevelMusic", components=[{"type": "LevelMusic", "MenuMusic": "Sound/MenuMusic", "RunMusic": "Sound/RunMusic"}])
    d.add("DragHint", components=[{"type": "DragHint"}])
    finish_z = float(desc["finish"])
    road_end = finish_z + 80.0
    road_len = road_end + 10.0
    d.add("Road", pos=(0, -0.5, road_end / 2 - 5), layer="Level", tag="Road", components=[
        {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Road")},
        {"type": "BoxCollider", "size": [1, 1, 1]}], scale=(ROAD_WIDTH + 1.0, 1, road_len))
    for side in (-1, 1):
        shape(d, None, "Edge%s" % ("L" if side < 0 else "R"), "Cube", "RoadEdge",
              (side * (ROAD_WIDTH / 2 + 0.6), -0.05, road_end / 2 - 5), (0.2, 0.2, road_len))
    # Lane dashes down the middle give a sense of speed.
    for k in range(int(finish_z // 12)):
        shape(d, None, "Dash%d" % (k + 1), "Cube", "RoadLine", (0, 0.005, 8 + 12 * k), (0.12, 0.01, 4))
    shape(d, None, "Ground", "Plane", desc["ground"], (0, -1.05, road_end / 2 - 5), (8, 1, road_len / 10 + 2))
    d.add("Main Camera", pos=(0, 7.5, -9), rot=(28, 0, 0), tag="MainCamera", components=[
        {"type": "Camera", "fieldOfView": 60, "nearClipPlane": 0.3, "farClipPlane": 250},
        {"type": "CameraFollow", "xFollow": False}])
    d.add("CurveCtl", tag="CurveCtl", components=[
        {"type": "CurvedWorldController", "bendVertical": -0.0015, "bendHorizontal": 0.0, "bendStartDistance": 10},
        {"type": "InitCurvedController"}])
    rows = desc["rows"]
    spacing = (finish_z - 60.0) / len(rows)
    z = 30.0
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
    for k in range(8):  # a chequered line
        shape(d, fin, "Check%d" % k, "Cube", "Finish" if k % 2 == 0 else "Dark",
              (-ROAD_WIDTH / 2 - 0.5 + (ROAD_WIDTH + 1) * (k + 0.5) / 8, 0.01, 0), ((ROAD_WIDTH + 1) / 8, 0.02, 1.0))
    for side in (-1, 1):
        shape(d, fin, "Pole%s" % ("L" if side < 0 else "R"), "Cylinder", "Pole", (side * (ROAD_WIDTH / 2 + 0.8), 2, 0), (0.2, 2, 0.2))
    shape(d, fin, "Banner", "Cube", "Red", (0, 4.0, 0), (ROAD_WIDTH + 1.8, 0.5, 0.1))
    # Loose crates beside the road, each on a wooden pallet: off the road there is no floor (the
    # ground is only a picture), and a crate over nothing would fall for ever as an awake body.
    # On the pallet it comes to rest and sleeps until something knocks it.
    for k in range(desc["crates"]):
        cz = 45 + k * (finish_z - 80) / desc["crates"] + rnd.uniform(0, 8)
        cx = rnd.choice([-1, 1]) * rnd.uniform(ROAD_WIDTH / 2 + 1.2, ROAD_WIDTH / 2 + 2.5)
        d.add("Pallet%d" % (k + 1), pos=(cx, -0.05, cz), components=[
            {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Wood")},
            {"type": "BoxCollider", "size": [1, 1, 1]}], scale=(1.4, 0.1, 1.4))
        crate = d.add("Crate%d" % (k + 1), pos=(cx, 0.5, cz), components=[
            {"type": "MeshFilter", "mesh": "Cube"}, {"type": "MeshRenderer", "material": mat("Crate")},
            {"type": "BoxCollider", "size": [1, 1, 1]}, {"type": "Rigidbody", "mass": 2.0}])
        d.comp(crate, {"type": "DisableOutSightRig", "Rigid": ref(crate, "Rigidbody")})
    add_run_out(d, finish_z)
    road = finish_z - 60
    for share, kind in desc["skills"]:
        add_skill_item(d, SKILLS[kind], 30 + share * road + spacing * 0.5)
    pattern = desc["pattern"]
    for r in range(len(rows) - 1):
        fill_gap(d, pattern[r % len(pattern)], r, 30.0 + r * spacing, spacing, rnd)
    for k in range(int(finish_z // 24)):
        side = -1 if k % 2 == 0 else 1
        props = desc["scenery"][k % 2]
        add_scenery(d, "Scenery%d" % (k + 1), side * (ROAD_WIDTH / 2 + 3.5), 20 + k * 24, k % 2 == 1, props)
    for k, (share, patrol, number) in enumerate(desc["enemies"]):
        ez = 30 + share * road + spacing * 0.3
        add_enemy(d, "Guard%d" % (k + 1), (-1 if k % 2 == 0 else 1) * 1.0, ez, patrol, number)
    return d


# Enemy outfits, worn from the "EnemyClothesConfig" years on (0, 30, 150, 400): the parts stand on
# the outfit's rig (item 0, which carries the animator): the body, the head and what the outfit
# adds. A part named "Sash" takes the enemy's random team colour; the rest keeps the outfit's own
# colours, so the era reads at a glance.
# Parts: (name, primitive, colour, position, scale[, rotation]).
OUTFITS = [
    ("Caveman", [("Body", "Cylinder", "Fur", (0, 0.6, 0), (0.55, 0.6, 0.5)),
                 ("Head", "Sphere", "Skin", (0, 1.45, 0), (0.42, 0.42, 0.42)),
                 ("Hair", "Sphere", "Trunk", (0, 1.62, -0.04), (0.46, 0.26, 0.46)),
                 ("Club", "Cylinder", "Wood", (0.42, 1.0, 0.15), (0.16, 0.5, 0.16), (0, 0, -25)),
                 ("Sash", "Cube", "White", (0, 0.85, 0), (0.58, 0.1, 0.53))]),
    ("Knight", [("Body", "Cube", "Chain", (0, 0.65, 0), (0.6, 0.75, 0.42)),
                ("Head", "Cube", "Steel", (0, 1.45, 0), (0.42, 0.46, 0.42)),
                ("Plume", "Sphere", "Tunic", (0, 1.78, -0.05), (0.15, 0.3, 0.35)),
                ("Sword", "Cube", "Steel", (0.45, 1.1, 0.15), (0.07, 0.95, 0.07)),
                ("Shield", "Cube", "Tunic", (-0.38, 0.75, 0.1), (0.06, 0.6, 0.5)),
                ("Sash", "Cube", "White", (0, 0.95, 0.22), (0.45, 0.45, 0.02))]),
    ("Soldier", [("Body", "Cylinder", "Khaki", (0, 0.6, 0), (0.5, 0.6, 0.45)),
                 ("Head", "Sphere", "Skin", (0, 1.42, 0), (0.38, 0.38, 0.38)),
                 ("Helmet", "Sphere", "Camo", (0, 1.56, 0), (0.48, 0.26, 0.48)),
                 ("Rifle", "Cube", "Dark", (0.35, 1.0, 0.3), (0.08, 0.08, 0.8)),
                 ("Pack", "Cube", "Olive", (0, 0.85, -0.3), (0.4, 0.45, 0.2)),
                 ("Sash", "Cube", "White", (0, 0.75, 0), (0.53, 0.08, 0.48))]),
    ("Robot", [("Body", "Cube", "Chrome", (0, 0.7, 0), (0.65, 0.8, 0.45)),
               ("Head", "Cube", "Dark", (0, 1.45, 0), (0.45, 0.35, 0.4)),
               ("Visor", "Cube", "Cyber", (0, 1.47, 0.2), (0.36, 0.1, 0.02)),
               ("Antenna", "Cylinder", "Neon", (0.12, 1.8, 0), (0.04, 0.2, 0.04)),
               ("Gun", "Cylinder", "Laser", (0.45, 0.95, 0.25), (0.12, 0.4, 0.12), (90, 0, 0)),
               ("Sash", "Cube", "White", (0, 0.85, 0.23), (0.3, 0.3, 0.02))]),
]


def add_enemy(d, name, x, z, patrol, number):
    root = d.add(name, pos=(x, 0, z), rot=None if patrol else (0, 180, 0))
    clothes, sashes = [], []
    first_body = None
    # The hit knocks the figure back, then it goes on as before.
    hit = {"name": "hit", "clip": "EnemyHit", "next": "walk_left" if patrol else "idle"}
    states = ([{"name": "walk_left", "clip": "EnemyWalk"}, {"name": "walk_right", "clip": "EnemyWalk"}, hit]
              if patrol else ["idle", hit])
    for k, (oname, parts) in enumerate(OUTFITS):
        active = None if k == 0 else False
        # Item 0 is the outfit's rig at the feet: its animator bobs and knocks back the parts below it.
        rig = d.add(oname, root, active=active, components=[
            {"type": "Animator", "speed": 1, "cullDistance": ANIMATION_RANGE, "states": states},
            {"type": "Rigidbody", "isKinematic": True, "useGravity": False}])
        items = [rig]
        for pname, prim, colour, pos, scale, *rot in parts:
            components = [{"type": "MeshFilter", "mesh": prim}, {"type": "MeshRenderer", "material": mat(colour)}]
            item = d.add(oname + pname, rig, pos=pos, scale=scale, rot=rot[0] if rot else None,
                         components=components)
            if pname == "Sash":
                sashes.append(ref(item, "MeshRenderer"))
            items.append(item)
        first_body = first_body or items[0]
        clothes.append({"ClothesItems": [ref(i) for i in items]})
    d.comp(root, {"type": "BoxCollider", "isTrigger": True, "center": [0, 0.9, 0], "size": [0.9, 1.8, 0.6]})
    d.comp(root, {"type": "EnemyCutBodyNew"})
    d.comp(root, {"type": "EnemyColor", "Renderers": sashes, "RandomColors": ["#E03A2E", "#2874E6", "#1EB459", "#A23CC9"]})
    if patrol:
        d.comp(root, {"type": "PatrolComponent", "roadWidth": ROAD_WIDTH - 0.4, "duration": 5, "rotateDuration": 0.2})
    d.comp(root, {"type": "Enemy", "BoxCollider": ref(root, "BoxCollider"), "Animator": ref(first_body, "Animator"),
                  "info": gate_info("Subtraction", "Year", number), "EnemyClothes": clothes})
    return root


# ---------------------------------------------------------------- assets

def clip(length, loop, *curves):
    """An animation clip: curves are (path, property, keys[, interpolation])."""
    out = []
    for path, prop, keys, *interp in curves:
        out.append({"path": path, "property": prop,
                    "curve": {"keys": [list(k) for k in keys], "interpolation": interp[0] if interp else "Smooth"}})
    return {"length": length, "loop": loop, "curves": out}


def animation_clips():
    """The clips the animators' states play (Animations/<name>.json)."""
    pulse = [(0, 1), (0.15, 1.08), (0.3, 1), (0.5, 1.06), (0.65, 1), (0.85, 1.04), (1, 1)]
    bounce = [(0, 1), (0.2, 1.1), (0.4, 0.98), (0.55, 1), (0.8, 1)]
    pop = [(0, 1), (0.12, 1.25), (0.24, 0.92), (0.35, 1)]
    clips = {
        # A coin turns about its upright axis.
        "CoinTurn": clip(1.5, True, ("Spin", "localEulerAngles.y", [(0, 0), (1.5, 360)], "Linear")),
        # Two steps a cycle: the rig bobs on each and sways from side to side.
        "EnemyWalk": clip(0.6, True,
                          ("", "localPosition.y", [(0, 0), (0.15, 0.09), (0.3, 0), (0.45, 0.09), (0.6, 0)]),
                          ("", "localEulerAngles.z", [(0, -5), (0.3, 5), (0.6, -5)])),
        # Knocked back: tipped away, squashed, then up again.
        "EnemyHit": clip(0.5, False,
                         ("", "localEulerAngles.x", [(0, 0), (0.08, -28), (0.3, 6), (0.5, 0)]),
                         ("", "localPosition.z", [(0, 0), (0.1, -0.35), (0.5, 0)]),
                         ("", "localScale.y", [(0, 1), (0.08, 0.72), (0.22, 1.08), (0.36, 1)]),
                         ("", "localScale.x", [(0, 1), (0.08, 1.18), (0.22, 0.95), (0.36, 1)]),
                         ("", "localScale.z", [(0, 1), (0.08, 1.18), (0.22, 0.95), (0.36, 1)])),
        # A new era's model pops up to size.
        "WeaponPop": clip(0.35, False, ("", "localScale.x", pop), ("", "localScale.y", pop), ("", "localScale.z", pop)),
        # The settlement's gift bar: pulses while it fills, then bounces and glows once full.
        "GiftChange": clip(1.0, False, ("", "localScale.x", pulse), ("", "localScale.y", pulse),
                           ("Glow", "color.a", [(0, 0), (0.15, 0.55), (0.5, 0.25), (1, 0)])),
        "GiftFull": clip(0.8, True, ("", "localScale.x", bounce), ("", "localScale.y", bounce),
                         ("Glow", "color.a", [(0, 0.45), (0.4, 1), (0.8, 0.45)])),
    }
    return {"Animations/%s.json" % name: c for name, c in clips.items()}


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
    for i, desc in enumerate(LEVEL_TABLE):
        out["Scenes/%s.json" % desc["name"]] = build_level(desc, i).json()
    for name, color in PALETTE.items():
        out["Materials/%s.json" % name] = {"name": name, "color": color}
    out["Gray/MatGray.json"] = {"name": "MatGray", "color": "#808080"}
    out.update(unit_templates())
    out.update(animation_clips())
    clothes, upgrade = config_assets()
    out["EnemyClothesConfig.json"] = clothes
    out["UpgradeCoinConfig.json"] = upgrade
    return {k: json.dumps(v, ensure_ascii=False, indent=1) + "\n" for k, v in out.items()}


def main():
    return write_or_check(files(), ROOT, "gen_content.py", "--check" in sys.argv[1:])

if __name__ == "__main__":
    sys.exit(main())
