#!/usr/bin/env python3
"""Writes the skin catalogue and what it names: the config tables under Config/ (the ShopData
skin table, ConstStringData, TestConfigData), one icon sprite per skin (Image/skin_<id>.png: the
skin's weapon drawn on a badge coloured by how the skin is obtained), one preview model per skin
(Prefabs/Car/<Model>.json, built from primitives), the skins' materials (Materials/Skins/) and
the skin pack asset (SkinPackConfig.json). The runner's epic model variants (one per skin, on the
model it re-colours) come from epic_variants(), which tools/gen_content.py uses. Deterministic.
Run: python3 tools/gen_skins.py (--check compares instead of writing and exits 1 on a difference)."""
import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_content  # noqa: E402  (the weapon models and the template helpers)
import pngfile  # noqa: E402
from contentfiles import write_or_check  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")
ICON_SIZE = 96
FREE, COIN, OTHER = 0, 1, 2

# Colours of the skins' materials (Materials/Skins/<name>).
SKIN_COLOURS = {
    "BrightGold": "#FFD24A", "Ice": "#A8E4FF", "Frost": "#E8F8FF", "Lava": "#FF5A1F", "Ember": "#8A1E10",
    "Jade": "#2FBF7F", "Camo": "#5E9A3C", "CamoDark": "#3E4A22", "Amethyst": "#A45CFF", "Neon": "#39FF9C",
    "NeonPink": "#FF3FB4", "Sand": "#D9B779", "Night": "#1E2A5A", "Star": "#FFFFFF", "Royal": "#2D4FD6",
    "Crimson": "#C2183C", "Candy": "#FF8FC8", "Mint": "#9FF5D0", "Dragon": "#1F8F4A", "Bone": "#F1E7CF",
    "Pirate": "#4A3526", "Magma": "#FFC02A",
}

# (id, shop type, model name, the weapon it re-colours, {its colour: skin colour}, description)
SKINS = [
    (101, FREE, "GoldenClub", "Club", {"Wood": "BrightGold"}, "黄金木棒：闪闪发光的远古木棒"),
    (102, FREE, "FrostAxe", "StoneAxe", {"Wood": "Frost", "Stone": "Ice"}, "冰霜石斧：冻住一切的石斧"),
    (103, FREE, "LavaSword", "BronzeSword", {"Bronze": "Lava", "Gold": "Ember", "Wood": "Ember"},
     "熔岩之剑：剑身流淌着岩浆"),
    (104, FREE, "JadeSpear", "Spear", {"Wood": "Jade", "Iron": "BrightGold", "Bronze": "Jade", "Tunic": "BrightGold"},
     "翡翠长矛：翠玉打造的长矛"),
    (201, COIN, "CamoRifle", "Rifle", {"Olive": "Camo", "Dark": "CamoDark"}, "迷彩步枪：丛林里的隐形枪"),
    (202, COIN, "AmethystCrossbow", "Crossbow", {"Wood": "Amethyst", "Iron": "Star"}, "紫晶弩：紫水晶弓臂"),
    (203, COIN, "NeonMachineGun", "MachineGun", {"Dark": "Night", "Steel": "Neon"}, "霓虹机枪：夜里也闪亮"),
    (204, COIN, "DesertTank", "Tank", {"Olive": "Sand", "Dark": "Pirate"}, "沙漠坦克：黄沙涂装的坦克"),
    (205, COIN, "StarLaser", "LaserCannon", {"White": "Night", "Laser": "Star", "Purple": "NeonPink"},
     "星空激光炮：把星空装进炮管"),
    (301, OTHER, "RoyalMusket", "Musket", {"Iron": "BrightGold", "Wood": "Royal"}, "皇家火枪：连续签到七天的奖励"),
    (302, OTHER, "PirateSword", "BronzeSword", {"Bronze": "Bone", "Gold": "Pirate", "Wood": "Crimson"},
     "海盗弯刀：宝箱里翻出来的"),
    (303, OTHER, "CandyClub", "Club", {"Wood": "Candy"}, "糖果棒：转盘送出的甜蜜"),
    (304, OTHER, "DragonSpear", "Spear", {"Wood": "Dragon", "Iron": "Crimson", "Bronze": "Ember", "Tunic": "Crimson"},
     "龙鳞长矛：龙鳞包裹的长矛"),
]

# What sets each skin's look apart beyond its colours: parts added to the weapon's own, in the
# weapon's model space (primitive, colour, position, scale[, rotation]). The shop preview, the icon
# and the runner's variant are all built from the same parts, so they always agree.
S = "Skins/"
SKIN_EXTRAS = {
    101: [("Cylinder", S + "Star", (0, 2.1, 0), (0.5, 0.03, 0.5)),  # a halo over the head
          ("Cube", S + "BrightGold", (0.4, 1.4, 0), (0.2, 0.2, 0.2), (0, 0, 45)),
          ("Cube", S + "BrightGold", (-0.4, 1.4, 0), (0.2, 0.2, 0.2), (0, 0, 45))],
    102: [("Cube", S + "Ice", (0.25, 1.25, 0), (0.1, 0.32, 0.1), (0, 0, -10)),  # icicles under the blade
          ("Cube", S + "Ice", (0.5, 1.2, 0), (0.1, 0.4, 0.1), (0, 0, -8)),
          ("Cube", S + "Frost", (0.75, 1.25, 0), (0.08, 0.3, 0.08), (0, 0, -6)),
          ("Cube", S + "Ice", (0, 1.98, 0), (0.22, 0.22, 0.22), (45, 0, 45))],
    103: [("Cube", S + "Magma", (0, 1.5, 0), (0.1, 1.35, 0.1)),  # a glowing core and flames on the guard
          ("Cube", S + "Lava", (0.45, 0.85, 0), (0.12, 0.34, 0.1), (0, 0, -20)),
          ("Cube", S + "Lava", (-0.45, 0.85, 0), (0.12, 0.34, 0.1), (0, 0, 20)),
          ("Sphere", S + "Magma", (0, 0.13, 0), (0.16, 0.16, 0.16))],
    104: [("Cube", S + "BrightGold", (0.0, 2.75, 0), (0.07, 0.4, 0.05), (0, 0, 18)),  # a trident's side blades
          ("Cube", S + "BrightGold", (0.4, 2.75, 0), (0.07, 0.4, 0.05), (0, 0, -18)),
          ("Cylinder", S + "Jade", (0.2, 2.2, 0), (0.18, 0.04, 0.18))],
    201: [("Cube", S + "Sand", (0.12, 1.12, -0.55), (0.02, 0.12, 0.22)),  # camouflage patches and leaves
          ("Cube", S + "CamoDark", (-0.12, 1.0, -0.15), (0.02, 0.1, 0.28)),
          ("Cube", S + "Jade", (0.12, 1.63, -0.1), (0.22, 0.05, 0.1), (0, 0, 30)),
          ("Cube", S + "Jade", (-0.12, 1.63, -0.2), (0.22, 0.05, 0.1), (0, 0, -30))],
    202: [("Cube", S + "Amethyst", (0.85, 1.0, 0.34), (0.16, 0.3, 0.16), (0, 0, 45)),  # crystals on the tips
          ("Cube", S + "Amethyst", (-0.85, 1.0, 0.34), (0.16, 0.3, 0.16), (0, 0, 45)),
          ("Cube", S + "Star", (0, 1.13, 0.95), (0.12, 0.12, 0.2), (0, 0, 45))],
    203: [("Cylinder", S + "Neon", (0, 1.05, 0.85), (0.34, 0.03, 0.34), (90, 0, 0)),  # glowing rings and stripes
          ("Cylinder", S + "Neon", (0, 1.05, 1.3), (0.34, 0.03, 0.34), (90, 0, 0)),
          ("Cube", S + "NeonPink", (0.235, 1.2, 0), (0.02, 0.06, 1.1)),
          ("Cube", S + "NeonPink", (-0.235, 1.2, 0), (0.02, 0.06, 1.1))],
    204: [("Cylinder", "Dark", (0.4, 1.55, -0.5), (0.03, 0.5, 0.03)),  # an antenna with a flag, spare cans
          ("Cube", S + "Crimson", (0.56, 1.88, -0.5), (0.3, 0.18, 0.02)),
          ("Cube", S + "Camo", (0.45, 0.72, -0.95), (0.25, 0.32, 0.15)),
          ("Cube", S + "Camo", (-0.45, 0.72, -0.95), (0.25, 0.32, 0.15))],
    205: [("Cylinder", S + "BrightGold", (0, 0.95, 0), (1.7, 0.02, 1.7), (10, 0, 0)),  # a planet's ring, stars
          ("Cube", S + "Star", (0.45, 1.28, 0.2), (0.12, 0.12, 0.03), (0, 0, 45)),
          ("Cube", S + "Star", (-0.42, 1.22, -0.3), (0.1, 0.1, 0.03), (0, 0, 45)),
          ("Cube", S + "Star", (0.1, 1.33, 0.5), (0.09, 0.09, 0.03), (0, 0, 45))],
    301: [("Cylinder", S + "BrightGold", (0, 1.21, -0.6), (0.26, 0.05, 0.26)),  # a crown on the stock
          ("Cube", S + "BrightGold", (-0.08, 1.3, -0.6), (0.05, 0.14, 0.05)),
          ("Cube", S + "BrightGold", (0, 1.33, -0.6), (0.05, 0.18, 0.05)),
          ("Cube", S + "BrightGold", (0.08, 1.3, -0.6), (0.05, 0.14, 0.05)),
          ("Cube", S + "Crimson", (0, 0.98, 0.5), (0.05, 0.26, 0.14))],
    302: [("Sphere", S + "Bone", (0, 0.66, -0.1), (0.28, 0.28, 0.2)),  # a skull on the guard, a hooked tip
          ("Cube", "Dark", (0.055, 0.69, -0.2), (0.06, 0.06, 0.03)),
          ("Cube", "Dark", (-0.055, 0.69, -0.2), (0.06, 0.06, 0.03)),
          ("Cube", S + "Bone", (0.1, 2.15, 0), (0.22, 0.5, 0.08), (0, 0, -28))],
    303: [("Cylinder", S + "Star", (0, 0.55, 0), (0.24, 0.03, 0.24)),  # sugar stripes and a swirl band
          ("Cylinder", S + "Star", (0, 0.8, 0), (0.24, 0.03, 0.24)),
          ("Cylinder", S + "Star", (0, 1.05, 0), (0.24, 0.03, 0.24)),
          ("Cylinder", S + "Mint", (0, 1.4, 0), (0.66, 0.04, 0.66), (0, 0, 30))],
    304: [("Cube", S + "Crimson", (-0.2, 2.4, 0), (0.6, 0.24, 0.04), (0, 0, 30)),  # dragon wings
          ("Cube", S + "Crimson", (0.6, 2.4, 0), (0.6, 0.24, 0.04), (0, 0, -30)),
          ("Sphere", S + "BrightGold", (0.2, 2.4, 0), (0.14, 0.14, 0.14))],
}

BADGE = {FREE: "#3CC46A", COIN: "#E8B83A", OTHER: "#8E5AD8"}  # badge colour by shop type


def icon_name(skin_id):
    return "skin_%d" % skin_id


def skin_row(skin_id):
    for s in SKINS:
        if s[0] == skin_id:
            return s
    raise KeyError(skin_id)


def model_parts(weapon):
    for name, _year, _speed, parts in gen_content.MODELS:
        if name == weapon:
            return parts
    raise KeyError(weapon)


def skin_parts(skin_id):
    """The parts of the skin's weapon, each with its skin colour ("Skins/<name>") where re-coloured,
    then the skin's own extra parts."""
    _id, _type, _model, weapon, recolour, _des = skin_row(skin_id)
    out = []
    for p in model_parts(weapon):
        colour = "Skins/" + recolour[p[1]] if p[1] in recolour else p[1]
        out.append((p[0], colour) + tuple(p[2:]))
    return out + list(SKIN_EXTRAS.get(skin_id, []))


def epic_variants():
    """{runner model name: [(skin id, parts), ...]} for gen_content's runner template: every skin
    is a variant of the model it re-colours, in catalogue order."""
    out = {}
    for s in SKINS:
        out.setdefault(s[3], []).append((s[0], skin_parts(s[0])))
    return out


def check_skins():
    """Every skin names a runner model and only colours it has, and looks unlike the others."""
    looks = {}
    for skin_id, _type, _model, weapon, recolour, _des in SKINS:
        parts = model_parts(weapon)  # KeyError names a missing model
        used = {p[1] for p in parts}
        for colour, skin_colour in recolour.items():
            if colour not in used:
                raise SystemExit("gen_skins.py: skin %d: %s has no %s part to re-colour" % (skin_id, weapon, colour))
            if skin_colour not in SKIN_COLOURS:
                raise SystemExit("gen_skins.py: skin %d: no skin colour %s" % (skin_id, skin_colour))
        for p in SKIN_EXTRAS.get(skin_id, []):
            name = p[1][len(S):] if p[1].startswith(S) else p[1]
            if name not in (SKIN_COLOURS if p[1].startswith(S) else gen_content.PALETTE):
                raise SystemExit("gen_skins.py: skin %d: an extra part's colour %s does not exist" % (skin_id, p[1]))
        look = tuple(skin_parts(skin_id))
        if look in looks or look == tuple(parts):
            raise SystemExit("gen_skins.py: skin %d looks like %s" % (skin_id, looks.get(look, weapon)))
        looks[look] = skin_id


def colour_hex(colour):
    if colour.startswith("Skins/"):
        return SKIN_COLOURS[colour[len("Skins/"):]]
    return gen_content.PALETTE[colour]


# ---------------------------------------------------------------- icons

def rgb(hexcode):
    return tuple(int(hexcode[i:i + 2], 16) for i in (1, 3, 5))


def rotate(v, rot):
    """Euler degrees applied z, then x, then y (as the engine does)."""
    x, y, z = v
    rx, ry, rz = (math.radians(a) for a in rot)
    x, y = x * math.cos(rz) - y * math.sin(rz), x * math.sin(rz) + y * math.cos(rz)
    y, z = y * math.cos(rx) - z * math.sin(rx), y * math.sin(rx) + z * math.cos(rx)
    x, z = x * math.cos(ry) + z * math.sin(ry), -x * math.sin(ry) + z * math.cos(ry)
    return x, y, z


def outline(part, axis):
    """A part's 2D outline in the picture plane (horizontal = world x or z, vertical = y):
    ("circle", centre, radius) or ("poly", convex hull points)."""
    prim, _colour, pos, scale = part[:4]
    rot = part[4] if len(part) > 4 else (0, 0, 0)
    if prim == "Sphere":
        return ("circle", (pos[axis], pos[1]), max(scale) / 2)
    half = [s / 2 for s in scale]
    if prim == "Cylinder":
        half[1] = scale[1]  # a cylinder is two units high at scale 1
    pts = []
    for sx in (-1, 1):
        for sy in (-1, 1):
            for sz in (-1, 1):
                c = rotate((sx * half[0], sy * half[1], sz * half[2]), rot)
                pts.append((pos[axis] + c[axis], pos[1] + c[1]))
    return ("poly", hull(pts))


def hull(points):
    pts = sorted(set((round(x, 6), round(y, 6)) for x, y in points))
    if len(pts) < 3:
        return pts

    def cross(o, a, b):
        return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0])
    lower, upper = [], []
    for p in pts:
        while len(lower) >= 2 and cross(lower[-2], lower[-1], p) <= 0:
            lower.pop()
        lower.append(p)
    for p in reversed(pts):
        while len(upper) >= 2 and cross(upper[-2], upper[-1], p) <= 0:
            upper.pop()
        upper.append(p)
    return lower[:-1] + upper[:-1]


def inside(shape, x, y, grow):
    if shape[0] == "circle":
        (cx, cy), r = shape[1], shape[2]
        return (x - cx) ** 2 + (y - cy) ** 2 <= (r + grow) ** 2
    poly = shape[1]
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        ex, ey = bx - ax, by - ay
        length = math.hypot(ex, ey) or 1.0
        # Counter-clockwise hull: inside is to the left of every edge (grown outwards by `grow`).
        if (ex * (y - ay) - ey * (x - ax)) / length < -grow:
            return False
    return True


def draw_icon(skin_id):
    """RGBA bytes of the skin's icon: its weapon, outlined, on a round badge."""
    _id, shop_type, _model, _weapon, _recolour, _des = skin_row(skin_id)
    parts = skin_parts(skin_id)
    # Draw in the side view when the weapon is long along z (guns), else in the front view.
    def bounds(axis):
        xs, ys = [], []
        for p in parts:
            shape = outline(p, axis)
            if shape[0] == "circle":
                (sx, sy), r = shape[1], shape[2]
                xs += [sx - r, sx + r]
                ys += [sy - r, sy + r]
            else:
                xs += [x for x, _y in shape[1]]
                ys += [y for _x, y in shape[1]]
        return xs, ys
    front, side = bounds(0), bounds(2)
    axis = 2 if max(side[0]) - min(side[0]) > max(front[0]) - min(front[0]) else 0
    xs, ys = side if axis == 2 else front
    shapes = [(outline(p, axis), rgb(colour_hex(p[1]))) for p in parts]
    cx, cy = (min(xs) + max(xs)) / 2, (min(ys) + max(ys)) / 2
    extent = max(max(xs) - min(xs), max(ys) - min(ys)) or 1.0
    size = ICON_SIZE
    scale = extent / (size * 0.62)  # world units per pixel: the weapon fills the badge's middle
    badge = rgb(BADGE[shop_type])
    rim = tuple(max(0, c - 70) for c in badge)
    out = bytearray(size * size * 4)
    centre, radius = (size - 1) / 2, size / 2 - 1
    for py in range(size):
        for px in range(size):
            d = math.hypot(px - centre, py - centre)
            i = (py * size + px) * 4
            if d > radius:
                continue
            colour = rim if d > radius - 5 else tuple(min(255, c + int(40 * (1 - d / radius))) for c in badge)
            wx = cx + (px - centre) * scale
            wy = cy - (py - centre) * scale
            for shape, fill in shapes:
                if inside(shape, wx, wy, 0.0):
                    colour = fill
                elif inside(shape, wx, wy, 2.2 * scale) and colour != fill:
                    colour = (24, 24, 28) if colour in (badge, rim) or d <= radius - 5 else colour
            out[i:i + 4] = bytes(colour) + b"\xff"
    return bytes(out)


# ---------------------------------------------------------------- files

def preview_model(skin_id):
    _id, _type, model, _weapon, _recolour, _des = skin_row(skin_id)
    d = gen_content.Doc()
    root = d.add(model)
    for j, p in enumerate(skin_parts(skin_id)):
        prim, colour, pos, scale = p[:4]
        gen_content.shape(d, root, "Part%d" % j, prim, colour, pos, scale, rot=p[4] if len(p) > 4 else None)
    return d.json()


def tables():
    shop = [{"ID": s[0], "ShopType": s[1], "Icon": icon_name(s[0]), "Model": s[2], "Des": s[5]} for s in SKINS]
    const_strings = [
        {"ID": 1, "Content": "皮肤商店"},
        {"ID": 2, "Content": "看视频领取免费皮肤\\n每天都有新皮肤"},
        {"ID": 3, "Content": "金币不足/n快去关卡里收集金币吧"},
    ]
    test_rows = [
        {"ID": 1, "Name": "sample", "Content": "第一行\\n第二行"},
        {"ID": 2, "Name": "empty", "Content": ""},
    ]
    return {"Config/ShopData.json": shop, "Config/ConstStringData.json": const_strings,
            "Config/TestConfigData.json": test_rows}


def skin_pack_config():
    """One pack per shop type, and the runner models' epic skins."""
    names = {FREE: "免费皮肤", COIN: "金币皮肤", OTHER: "活动皮肤"}
    packs = []
    for shop_type in (FREE, COIN, OTHER):
        skins = [s for s in SKINS if s[1] == shop_type]
        packs.append({"ID": shop_type + 1, "DefaultID": skins[0][0], "PackName": names[shop_type],
                      "PackIcon": icon_name(skins[0][0]),
                      "SkinDatas": [{"ID": s[0], "PreviewIcon": icon_name(s[0]), "BtnIcon": icon_name(s[0]),
                                     "MatTexture": [], "MatColor": colour_hex("Skins/" + next(iter(s[4].values())))}
                                    for s in skins]})
    mats = [{"PackID": p["ID"], "Materials": sorted({"Materials/Skins/" + c for s in SKINS if s[1] == p["ID"] - 1
                                                      for c in s[4].values()})} for p in packs]
    epics = [{"ID": skin_id, "mType": ["Free", "Coin", "Other"][skin_row(skin_id)[1]],
              "PreviewIcon": icon_name(skin_id), "Des": skin_row(skin_id)[5]} for skin_id, *_rest in SKINS]
    return {"SkinMats": mats, "SkinPacks": packs, "EpicSkinDatas": epics}


def files():
    """{relative path: bytes} of everything this tool writes."""
    def text(value):
        return (json.dumps(value, ensure_ascii=False, indent=1) + "\n").encode("utf-8")
    out = {rel: text(rows) for rel, rows in tables().items()}
    for name, colour in SKIN_COLOURS.items():
        out["Materials/Skins/%s.json" % name] = text({"name": name, "color": colour})
    for s in SKINS:
        out["Prefabs/Car/%s.json" % s[2]] = text(preview_model(s[0]))
        out["Image/%s.png" % icon_name(s[0])] = pngfile.png_bytes(ICON_SIZE, ICON_SIZE, draw_icon(s[0]))
    out["SkinPackConfig.json"] = text(skin_pack_config())
    return out


def main():
    check_skins()
    return write_or_check(files(), ROOT, "gen_skins.py", "--check" in sys.argv[1:])


if __name__ == "__main__":
    sys.exit(main())
