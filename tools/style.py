"""The game's one visual style, written once: the palette, the font size scale and the corner
style. The world generator (gen_content.py), the screen templates (gen_ui.py) and the UI
sprites (gen_sprites.py) all read it, so a designer changes a colour or a size here only.

check() validates the data and stops with a message naming the bad field."""
import re

# World colours (one material each, "Materials/<Name>"). The road is a dark, cool grey and the
# ground a muted green so the runner's bright, warm models stand out against both.
PALETTE = {
    # road and ground
    "Road": "#4A4F5A", "RoadEdge": "#F2EBD9", "RoadLine": "#8A909C", "Ground": "#6FA85A", "Finish": "#F7F7F7",
    # the grounds of the level scenes
    "Steppe": "#A9B35E", "Sand": "#DDBE7E", "Moss": "#4E8E4C", "Clay": "#B5805A", "Ash": "#7C7F86",
    "Snow": "#E6EEF2", "Dusk": "#4B3F6B",
    # gates: blue good, red bad; green the feedback arch
    "Blue": "#2F7DF0", "Red": "#E8413A", "Green": "#3CC46A", "GateFrame": "#E8ECF4",
    # runner models and pickups
    "Gold": "#F2C23A", "Wood": "#9A6231", "Stone": "#9A9A94", "Bronze": "#C4833C", "Iron": "#6E7A86",
    "Steel": "#C9D2DA", "Dark": "#2A2E35", "Olive": "#667239", "White": "#F6F6F6", "Skin": "#E9B98F",
    "Crate": "#C08F4C", "Laser": "#38E8F0", "Purple": "#8E5AD8", "Orange": "#F58A2A", "Pole": "#DADADA",
    "Leather": "#7A4A26", "Brass": "#D9B24A", "Camo": "#4F5B2E", "Neon": "#FF3FB4", "Chrome": "#E4ECF2",
    "Fire": "#FF6A1A",
    # era scenery and enemy outfits
    "Thatch": "#C9A24E", "Marble": "#E6E1D3", "Brick": "#A4513A", "Concrete": "#9AA0A6", "Glass": "#7FD3F5",
    "Fur": "#8A6A45", "Chain": "#9EA7B0", "Tunic": "#B8322F", "Navy": "#2B3F74", "Khaki": "#A89A62",
    "Cyber": "#24D6A8", "Tree": "#3E8C3A", "Trunk": "#6B4423",
}

# Text sizes of the screens, in canvas units of the 720 x 1280 reference, smallest first.
FONT = {"small": 24, "body": 32, "label": 38, "title": 52, "huge": 72}

# 3D label sizes (TextMesh characterSize): gate labels are the largest so "年"/"月" read at a glance.
LABEL = {"gate": 0.32, "bonus": 0.45}

# Corner style: rounded panels with this radius (pixels of a sprite at its native size) and a thin
# light border ("radius": toasts; "panel": pop-up panels and buttons; "pill": bars, fully round).
# Panels and round badges draw their border 1.5 times as thick.
CORNER = {"radius": 20, "panel": 30, "pill": 32, "border": 2.0}

# The UI sprites' own colours (gen_sprites.py), as "#RRGGBB" or "#RRGGBBAA": the gradients of the
# pop-up panel, the buttons and badges, the bars' backs, the light edge around them, the needle's
# pointer, the drag hint's track and hand, and the coin's rings and face (lit from the upper left
# from "coinFace" to "coinFaceLit").
SPRITE = {
    "popupTop": "#3A405CFF", "popupBottom": "#222638FF",
    "greenTop": "#78DC5A", "greenBottom": "#289632", "yellowTop": "#FFE05A", "yellowBottom": "#EC961E",
    "blueTop": "#6EBEFF", "blueBottom": "#286EDC", "grayTop": "#96969C", "grayBottom": "#606068",
    "barBackTop": "#14161ED2", "barBackBottom": "#0A0C12D2", "edgeLight": "#FFFFFFC8",
    "pointerTop": "#FF5046", "pointerBottom": "#BE1E1E", "trackTop": "#FFFFFF96", "trackBottom": "#FFFFFF6E",
    "handFill": "#FFFFFF", "handEdge": "#1B1E28",
    "coinRim": "#B07014", "coinRing": "#FFD648", "coinGroove": "#CE921E", "coinFace": "#F0B428",
    "coinFaceLit": "#FFDC3C", "coinMark": "#FFEC8C",
}

# Screen colours, as "#RRGGBB" or "#RRGGBBAA".
UI = {
    "text": "#FFFFFF", "accent": "#FFD648", "dark": "#1B1E28", "shadow": "#000000B0", "softShadow": "#00000080",
    "panelTop": "#282C3AEB", "panelBottom": "#14161EEB", "panelBorder": "#FFFFFF3C",
    "barTop": "#1E222EFF", "barBottom": "#10121AFF", "barBorder": "#FFD648E6",
    "backdrop": "#0B0D14B4", "loadingBg": "#1E2A44", "sky": "#2B3F6B", "grayFace": "#30323CC8",
    "barFill": "#6BE06B", "yearFill": "#FFC23A", "giftFill": "#FF8FB8", "giftCover": "#14161EE6",
    "warn": "#FF5A4E", "muted": "#B0B0B0", "warnSoft": "#FF9A8A", "strongShadow": "#000000C0",
    # the settlement needle's zones, from the edges in: low, middle, best
    "zoneLow": "#3E7BE0", "zoneMid": "#3EB8E0", "zoneBest": "#F2C230",
    # shop: the skin badges' backgrounds (locked, owned, switched on), the selection frame,
    # the preview stage and the tabs
    "skinLockTop": "#4A4E5CFF", "skinLockBottom": "#2C2F3AFF",
    "skinOwnTop": "#5BA8FFFF", "skinOwnBottom": "#2A62C8FF",
    "skinOnTop": "#7BE07AFF", "skinOnBottom": "#2F9A45FF",
    "skinChoose": "#FFD648FF", "previewStage": "#1E2A44F0", "previewFloor": "#33476EFF",
    "tabOn": "#FFD648", "tabOff": "#5A5F70", "tabTop": "#FFFFFF", "tabBottom": "#D6D6DE",
    # roulette and boxes: the wheel's sectors (by position), rim, hub and pointer; the chest and
    # the video mark on the buttons that cost a video
    "wheel1": "#FF6B5A", "wheel2": "#FFC23A", "wheel3": "#6BD66B", "wheel4": "#3EB8E0",
    "wheel5": "#8E7BF0", "wheel6": "#FF8FB8", "wheel7": "#F5A03A", "wheel8": "#4FD6C2",
    "wheelRim": "#FFD648", "wheelHub": "#2B3F6B", "pointer": "#E8413A", "pointerEdge": "#FFFFFF",
    "numberRim": "#FFFFFFA0",  # the light rim round the prizes' dark numbers
    "chestBody": "#B5713A", "chestLid": "#8A4F24", "chestBand": "#FFD648", "chestLock": "#2A2E35",
    "videoFace": "#3E7BE0", "videoMark": "#FFFFFF",
}

_COLOUR = re.compile(r"^#[0-9A-Fa-f]{6}([0-9A-Fa-f]{2})?$")


class StyleError(ValueError):
    pass


def check():
    """Stops with a StyleError naming the first bad field."""
    for table, name in ((PALETTE, "PALETTE"), (UI, "UI"), (SPRITE, "SPRITE")):
        for key, value in table.items():
            if not isinstance(value, str) or not _COLOUR.match(value):
                raise StyleError("style.py: %s[%r]: expected a colour \"#RRGGBB\", found %r" % (name, key, value))
    for table, name, low, high in ((FONT, "FONT", 8, 200), (LABEL, "LABEL", 0.05, 5.0), (CORNER, "CORNER", 0, 200)):
        for key, value in table.items():
            if not isinstance(value, (int, float)) or not low <= value <= high:
                raise StyleError("style.py: %s[%r]: expected a number from %s to %s, found %r"
                                 % (name, key, low, high, value))
    sizes = [FONT[k] for k in ("small", "body", "label", "title", "huge")]
    if sizes != sorted(sizes):
        raise StyleError("style.py: FONT: the sizes must grow from \"small\" to \"huge\", found %r" % sizes)


def rgba(colour):
    """"#RRGGBB[AA]" as a tuple of four 0..255 values."""
    h = colour.lstrip("#")
    a = int(h[6:8], 16) if len(h) == 8 else 255
    return (int(h[0:2], 16), int(h[2:4], 16), int(h[4:6], 16), a)
