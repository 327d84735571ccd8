#!/usr/bin/env python3
"""Writes the boot scene (Main and the UI root "/UIRoot" with its three canvases and the UI
camera) and the screen templates under content/Prefabs/UI/. Deterministic.
  python3 tools/gen_ui.py           write the files
  python3 tools/gen_ui.py --check   compare instead (exit 1 on a difference)

A screen template is one root (named after the screen; the manager stretches it over its
canvas) whose children carry the bound paths of the screen's binding class. Later screens
add a build_<Name>() here in the same form: ui() for each node, the widget helpers for what
it shows, and an entry in SCREENS."""
import json
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from contentfiles import write_or_check  # noqa: E402
import style  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content")

style.check()
WHITE = style.UI["text"]
GOLD = style.UI["accent"]
DARK = style.UI["dark"]
FONT = style.FONT


class Doc:
    """One scene or template file: objects with local ids, parents first."""

    def __init__(self):
        self.objects = []

    def add(self, name, parent=None, active=None, layer="UI", components=None, rot=None):
        oid = len(self.objects) + 1
        o = {"id": oid, "name": name}
        if parent is not None:
            o["parent"] = parent
        if layer:
            o["layer"] = layer
        if active is not None:
            o["active"] = active
        if rot is not None:
            o["transform"] = {"rotation": rot}
        o["components"] = list(components or [])
        self.objects.append(o)
        return oid

    def json(self):
        return {"objects": self.objects}


def rect(anchor_min=(0.5, 0.5), anchor_max=None, pivot=(0.5, 0.5), size=(100, 100), pos=(0, 0)):
    """A RectTransform: anchors, pivot, sizeDelta and anchoredPosition (canvas units of 720x1280)."""
    return {"type": "RectTransform", "anchorMin": list(anchor_min), "anchorMax": list(anchor_max or anchor_min),
            "pivot": list(pivot), "sizeDelta": list(size), "anchoredPosition": list(pos)}


def stretch(left=0, right=0, bottom=0, top=0):
    """Fills the parent, inset by the given edges."""
    return rect((0, 0), (1, 1), (0.5, 0.5), (-(left + right), -(bottom + top)), ((left - right) / 2.0, (bottom - top) / 2.0))


def ui(doc, name, parent, layout, *components, active=None, rot=None):
    return doc.add(name, parent, active=active, components=[layout] + list(components), rot=rot)


def image(sprite="", color=WHITE, raycast=False, **extra):
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    c.update(extra)
    return c


def text(value, size=FONT["body"], color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}


def outline(color=style.UI["shadow"], distance=(2, -2)):
    return {"type": "Outline", "effectColor": color, "effectDistance": list(distance)}


def screen_root(name):
    doc = Doc()
    root = ui(doc, name, None, stretch())
    return doc, root


# ---- screens ---------------------------------------------------------------------------

def build_CoinUI():
    doc, root = screen_root("CoinUI")
    top = ui(doc, "Top", root, rect((0, 1), (1, 1), (0.5, 1), (0, 110), (0, -24)))
    coin = ui(doc, "Coin", top, rect((1, 0.5), (1, 0.5), (1, 0.5), (250, 68), (-24, 0)), image("Image/CoinBar"))
    ui(doc, "icon", coin, rect((0, 0.5), (0, 0.5), (0.5, 0.5), (64, 64), (34, 0)), image("Image/Coin"))
    ui(doc, "CoinNum", coin, stretch(left=74, right=22), text("0", FONT["label"], WHITE, "MiddleRight"), outline())
    return doc


COIN_PICTURES = 8


def build_FlyCoinUI():
    doc, root = screen_root("FlyCoinUI")
    content = ui(doc, "Content", root, stretch())
    ui(doc, "To", content, rect(size=(64, 64)))
    start = ui(doc, "From", content, rect(size=(64, 64)))
    for i in range(COIN_PICTURES):
        # Each picture starts turned a little and straightens on its way.
        ui(doc, "Coin%d" % i, start, rect(size=(56, 56)), image("Image/Coin"), rot=[0, 0, (i * 37) % 60 - 30])
    return doc


def build_HintUI():
    doc, root = screen_root("HintUI")
    bg = ui(doc, "BG", root, stretch())
    content = ui(doc, "Content", bg, rect((0.5, 0.72), size=(600, 100)))
    item = ui(doc, "HintItem", content, rect(size=(560, 84)), active=False)
    item_bg = ui(doc, "BG", item, stretch(), image("Image/HintBG"))
    info = ui(doc, "Info", item, stretch())
    label = ui(doc, "Text", info, stretch(left=20, right=20), text("", FONT["body"], WHITE), outline(style.UI["softShadow"], (1, -1)))
    icon = ui(doc, "ItemIcon", info, rect(size=(48, 48), pos=(150, 0)), image("Image/Coin"), active=False)
    label2 = ui(doc, "Text2", info, rect(size=(160, 60), pos=(250, 0)), text("", FONT["body"], GOLD, "MiddleLeft"))
    doc.objects[item - 1]["components"].append({
        "type": "HintItem",
        "Img_BG": {"ref": item_bg, "component": "Image"},
        "Txt_info": {"ref": label, "component": "Text"},
        "Img_ItemIcon": {"ref": icon, "component": "Image"},
        "Txt_info2": {"ref": label2, "component": "Text"},
    })
    return doc


def build_DragHintUI():
    doc, root = screen_root("DragHintUI")
    area = ui(doc, "Area", root, rect((0.5, 0.3), size=(560, 240)))
    ui(doc, "Track", area, rect(size=(460, 18), pos=(0, 40)), image("Image/DragTrack"))
    # The hand slides from one end of the track to the other and back, for as long as it shows.
    hand = ui(doc, "Hand", root, rect((0.5, 0.3), size=(110, 140), pos=(-200, -10)), image("Image/Hand"))
    doc.objects[hand - 1]["components"].append({
        "type": "TweenAnimation", "animationType": "LocalMove", "endValue": [400, 0, 0], "isRelative": True,
        "duration": 1.1, "ease": "InOutSine", "loops": -1, "loopType": "Yoyo", "autoPlay": True})
    ui(doc, "Tip", root, rect((0.5, 0.3), size=(640, 70), pos=(0, -120)),
       text("按住左右拖动，穿过蓝色的门", FONT["label"], WHITE), outline())
    return doc


SCREENS = {"CoinUI": build_CoinUI, "FlyCoinUI": build_FlyCoinUI, "HintUI": build_HintUI,
           "DragHintUI": build_DragHintUI}


# ---- boot scene ------------------------------------------------------------------------

def build_boot():
    doc = Doc()
    doc.add("Main", layer=None, components=[{"type": "Main"}, {"type": "DontDestroy"}])
    root = doc.add("UIRoot", components=[{"type": "DontDestroy"}])
    for order, name in enumerate(["BottomCanvas", "MiddleCanvas", "TopCanvas"]):
        doc.add(name, root, components=[
            {"type": "RectTransform"},
            {"type": "Canvas", "referenceResolution": [720, 1280], "matchWidthOrHeight": 0.5, "sortingOrder": order}])
    # Renders no 3D layer; screens convert positions through it.
    doc.add("UICamera", root, components=[{"type": "Camera", "orthographic": True, "orthographicSize": 640,
                                           "clearFlags": "Nothing", "cullingMask": 0, "depth": 100}])
    return doc


def files():
    out = {"Scenes/Boot.json": build_boot().json()}
    for name, build in SCREENS.items():
        out["Prefabs/UI/%s.json" % name] = build().json()
    return {k: json.dumps(v, ensure_ascii=False, indent=1) + "\n" for k, v in out.items()}


def main():
    return write_or_check(files(), ROOT, "gen_ui.py", "--check" in sys.argv[1:])

if __name__ == "__main__":
    sys.exit(main())
