"""The building blocks of the screen templates: a template document, rectangle layouts, images,
texts, buttons and pop-up panels, with the colours and sizes of the one style (style.py). The
screen generators (gen_ui.py and the feature modules it gathers) build from these only."""
import gen_sprites
import style

style.check()
# The nine-slice rims of the rounded sprites, as their generator draws them.
SLICES = gen_sprites.slices()
WHITE = style.UI["text"]
GOLD = style.UI["accent"]
DARK = style.UI["dark"]
FONT = style.FONT
BACKDROP = style.UI["backdrop"]       # dims the game behind a pop-up
LOADING_BG = style.UI["loadingBg"]
SKY_TOP = style.UI["sky"]
GRAY_FACE = style.UI["grayFace"]
BAR_FILL = style.UI["barFill"]
YEAR_FILL = style.UI["yearFill"]
GIFT_FILL = style.UI["giftFill"]
GIFT_COVER = style.UI["giftCover"]
ZONE_COLORS = [style.UI[k] for k in ("zoneLow", "zoneMid", "zoneBest", "zoneMid", "zoneLow")]
RED = style.UI["warn"]
MUTED = style.UI["muted"]
WARN_SOFT = style.UI["warnSoft"]
STRONG_SHADOW = style.UI["strongShadow"]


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
    """An image; a rounded sprite is nine-sliced (its corners keep their shape at any size)
    unless it is filled."""
    c = {"type": "Image", "sprite": sprite, "color": color, "raycastTarget": raycast}
    c.update(extra)
    rims = SLICES.get(sprite)
    if rims and c.get("imageType", "Simple") == "Simple" and "border" not in c:
        c["border"] = {k: rims[k] for k in ("left", "right", "top", "bottom")}
        c["pixelsPerUnit"] = rims["pixelsPerUnit"]
    return c


def text(value, size=FONT["body"], color=WHITE, align="MiddleCenter"):
    return {"type": "Text", "text": value, "fontSize": size, "color": color, "alignment": align, "raycastTarget": False}


def outline(color=style.UI["shadow"], distance=(2, -2)):
    return {"type": "Outline", "effectColor": color, "effectDistance": list(distance)}


def screen_root(name):
    doc = Doc()
    root = ui(doc, name, None, stretch())
    return doc, root


def button(doc, name, parent, layout, label, sprite="Image/BtnGreen", size=FONT["body"], plain=False, extra=None):
    """A button with its picture (the hit area) and, when `label`, a centred label "Text"."""
    comps = [image(sprite, raycast=True)]
    comps.append({"type": "Button"} if plain else {"type": "UIButton"})
    comps += list(extra or [])
    b = ui(doc, name, parent, layout, *comps)
    if label is not None:
        ui(doc, "Text", b, stretch(), text(label, size, WHITE), outline())
    return b


def backdrop(doc, root):
    """The dimmed, touch-eating layer under a pop-up."""
    return ui(doc, "Backdrop", root, stretch(), image("", BACKDROP, raycast=True))


def bar(doc, name, parent, layout, color, origin=0):
    """A filled horizontal bar on its back: the node `name` is the filled image."""
    return ui(doc, name, parent, layout, image("", color, imageType="Filled", fillMethod="Horizontal", fillAmount=0,
                                                fillOrigin=origin))


def popup_panel(doc, root, name, size=(600, 760)):
    backdrop(doc, root)
    return ui(doc, name, root, rect(size=size), image("Image/Panel"))
