#!/usr/bin/env python3
"""Writes the UI sprites under content/Image/ as PNG files: the coin, the coin counter's
bar, the hint toast's background, and the screens' panels, buttons, bars, level badges and
the needle's pointer. Deterministic: the same script gives the same bytes.
  python3 tools/gen_sprites.py            write into content/Image
  python3 tools/gen_sprites.py --out DIR  write into DIR (the test suite compares)"""
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from pngfile import write_png  # noqa: E402
import style  # noqa: E402

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "Image")

# Sprite colours (RGBA), all from the style.
style.check()
_S = style.SPRITE
PANEL_TOP, PANEL_BOTTOM, PANEL_EDGE = style.rgba(_S["popupTop"]), style.rgba(_S["popupBottom"]), style.rgba(style.UI["accent"])
GREEN_TOP, GREEN_BOTTOM = style.rgba(_S["greenTop"]), style.rgba(_S["greenBottom"])
YELLOW_TOP, YELLOW_BOTTOM = style.rgba(_S["yellowTop"]), style.rgba(_S["yellowBottom"])
BLUE_TOP, BLUE_BOTTOM = style.rgba(_S["blueTop"]), style.rgba(_S["blueBottom"])
GRAY_TOP, GRAY_BOTTOM = style.rgba(_S["grayTop"]), style.rgba(_S["grayBottom"])
BAR_BACK_TOP, BAR_BACK_BOTTOM = style.rgba(_S["barBackTop"]), style.rgba(_S["barBackBottom"])
EDGE_LIGHT = style.rgba(_S["edgeLight"])
POINTER_TOP, POINTER_BOTTOM = style.rgba(_S["pointerTop"]), style.rgba(_S["pointerBottom"])
TRACK_TOP, TRACK_BOTTOM = style.rgba(_S["trackTop"]), style.rgba(_S["trackBottom"])
HAND_FILL, HAND_EDGE = style.rgba(_S["handFill"]), style.rgba(_S["handEdge"])
COIN_RIM, COIN_RING, COIN_GROOVE = style.rgba(_S["coinRim"]), style.rgba(_S["coinRing"]), style.rgba(_S["coinGroove"])
COIN_FACE, COIN_FACE_LIT, COIN_MARK = style.rgba(_S["coinFace"]), style.rgba(_S["coinFaceLit"]), style.rgba(_S["coinMark"])


def clamp(v):
    return max(0, min(255, int(round(v))))


def picture(width, height, shade):
    """RGBA bytes from shade(x, y) -> (r, g, b, a) in 0..255, sampled 4x per pixel."""
    out = bytearray()
    offsets = [(0.25, 0.25), (0.75, 0.25), (0.25, 0.75), (0.75, 0.75)]
    for y in range(height):
        for x in range(width):
            acc = [0.0, 0.0, 0.0, 0.0]
            for ox, oy in offsets:
                r, g, b, a = shade(x + ox, y + oy)
                acc[0] += r * a
                acc[1] += g * a
                acc[2] += b * a
                acc[3] += a
            a = acc[3] / 4.0
            if a > 0:
                out += bytes([clamp(acc[0] / acc[3]), clamp(acc[1] / acc[3]), clamp(acc[2] / acc[3]), clamp(a)])
            else:
                out += b"\x00\x00\x00\x00"
    return bleed(width, height, out)


def bleed(width, height, data):
    """Gives fully clear pixels next to drawn ones the colour of their drawn neighbours (still
    clear): smooth scaling mixes neighbours, and black clear pixels would darken every rim."""
    out = bytearray(data)
    for y in range(height):
        for x in range(width):
            at = (y * width + x) * 4
            if data[at + 3]:
                continue
            acc, n = [0, 0, 0], 0
            for nx, ny in ((x - 1, y), (x + 1, y), (x, y - 1), (x, y + 1)):
                if 0 <= nx < width and 0 <= ny < height:
                    nat = (ny * width + nx) * 4
                    if data[nat + 3]:
                        acc = [acc[i] + data[nat + i] for i in range(3)]
                        n += 1
            if n:
                out[at:at + 3] = bytes(clamp(v / n) for v in acc)
    return bytes(out)


def coin(size=64):
    c = size / 2.0
    r_out = size / 2.0 - 1.0

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > r_out:
            return (0, 0, 0, 0)
        if d > r_out - 3.0:           # dark rim
            return COIN_RIM
        if d > r_out - 8.0:           # bright ring
            return COIN_RING
        if d > r_out - 10.0:          # inner groove
            return COIN_GROOVE
        # a raised bar in the middle, like a minted mark
        if abs(x - c) < size * 0.08 and abs(y - c) < size * 0.22:
            return COIN_MARK
        # face: lit from the upper left
        light = 1.0 - ((x - c * 0.7) ** 2 + (y - c * 0.7) ** 2) ** 0.5 / (size * 0.9)
        return tuple(COIN_FACE[i] + (COIN_FACE_LIT[i] - COIN_FACE[i]) * light for i in range(3)) + (255,)
    return size, size, picture(size, size, shade)


def rounded(width, height, radius, top, bottom, border=None):
    """A rounded rectangle fading from `top` to `bottom` (RGBA), with an optional border."""
    def shade(x, y):
        qx = max(abs(x - width / 2.0) - (width / 2.0 - radius), 0.0)
        qy = max(abs(y - height / 2.0) - (height / 2.0 - radius), 0.0)
        d = math.hypot(qx, qy)
        if d > radius:
            return (0, 0, 0, 0)
        t = y / float(height)
        col = [top[i] + (bottom[i] - top[i]) * t for i in range(4)]
        if border and d > radius - border[4]:
            return border[:4]
        return tuple(col)
    return width, height, picture(width, height, shade)


def capsule_distance(x, y, ax, ay, bx, by, r):
    """Distance from (x, y) to a capsule from a to b of radius r (negative inside)."""
    dx, dy = bx - ax, by - ay
    t = max(0.0, min(1.0, ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy or 1.0)))
    return math.hypot(x - ax - t * dx, y - ay - t * dy) - r


def hand(width=110, height=140, fill=HAND_FILL, edge=HAND_EDGE, line=5.0):
    """A pointing hand: a palm, a raised index finger and three folded fingers, outlined."""
    parts = [
        (38, 34, 38, 80, 11),    # index finger, up
        (38, 84, 74, 84, 27),    # palm
        (60, 70, 62, 76, 10),    # folded fingers
        (74, 74, 76, 80, 9),
        (86, 80, 86, 86, 8),
        (22, 96, 14, 80, 9),     # thumb
    ]

    def shade(x, y):
        d = min(capsule_distance(x, y, *p) for p in parts)
        if d > line:
            return (0, 0, 0, 0)
        return edge if d > 0 else fill
    return width, height, picture(width, height, shade)


# roulette and boxes

def disc(size, colour):
    """A plain round picture (the wheel's slices tint a white one)."""
    c, r = size / 2.0, size / 2.0 - 1.0

    def shade(x, y):
        return colour if math.hypot(x - c, y - c) <= r else (0, 0, 0, 0)
    return size, size, picture(size, size, shade)


def wheel_pointer(width, height, fill, edge):
    """A pointer aiming down at the wheel's rim: a triangle with a round head, outlined."""
    head = width / 2.0 - 2.0

    def inside(x, y, grow):
        if math.hypot(x - width / 2.0, y - head - 2.0) <= head + grow:
            return True
        # the triangle from the head's widest row down to the tip
        top, tip = head + 2.0, height - 2.0
        if y < top or y > tip + grow:
            return False
        half = (tip - y) / (tip - top) * head
        return abs(x - width / 2.0) <= half + grow
    def shade(x, y):
        if inside(x, y, -3.0):
            return fill
        return edge if inside(x, y, 0.0) else (0, 0, 0, 0)
    return width, height, picture(width, height, shade)


def video_mark(width, height, face, mark):
    """The video sign on a button: a rounded screen with a play triangle."""
    def shade(x, y):
        qx = max(abs(x - width / 2.0) - (width / 2.0 - 8), 0.0)
        qy = max(abs(y - height / 2.0) - (height / 2.0 - 8), 0.0)
        if math.hypot(qx, qy) > 8:
            return (0, 0, 0, 0)
        px, py = x - width * 0.4, y - height / 2.0
        if 0 <= px <= height * 0.4 and abs(py) <= (height * 0.4 - px) * 0.6:
            return mark
        return face
    return width, height, picture(width, height, shade)


def coin_pile(width, height):
    """The big-coin picture: three coins, two in front and one behind on top."""
    size, _, one = coin(48)
    front_first = ((width * 0.32, height * 0.62), (width * 0.68, height * 0.62), (width * 0.5, height * 0.36))

    def shade(x, y):
        for cx, cy in front_first:
            ix, iy = int(x - cx + size / 2), int(y - cy + size / 2)
            if 0 <= ix < size and 0 <= iy < size:
                at = (iy * size + ix) * 4
                if one[at + 3] > 0:
                    return tuple(one[at:at + 4])
        return (0, 0, 0, 0)
    return width, height, picture(width, height, shade)


def chest(width, height, body, lid, band, lock):
    """A closed treasure chest: a rounded lid over a box, a gold band and a lock."""
    lid_bottom = height * 0.42

    def shade(x, y):
        inset = 4.0
        if x < inset or x > width - inset or y > height - inset:
            return (0, 0, 0, 0)
        if y < lid_bottom:
            # the lid's arch
            rx, ry = width / 2.0 - inset, lid_bottom - inset
            if ((x - width / 2.0) / rx) ** 2 + ((y - lid_bottom) / ry) ** 2 > 1.0:
                return (0, 0, 0, 0)
            colour = lid
        else:
            colour = body
        if abs(y - lid_bottom) < 5 or abs(x - width / 2.0) < 7:
            colour = band
        if abs(x - width / 2.0) < 11 and abs(y - lid_bottom - 8) < 12:
            colour = lock
        return colour
    return width, height, picture(width, height, shade)


# Rounded pictures are drawn at this many pixels per canvas unit: the screens scale them up by
# up to 1.5 at 1080 x 2340, and twice the pixels keeps rims and corners smooth there.
BIG = 2


def rounded_shapes():
    """The rounded pictures, by file: (width, height, corner radius) in canvas units, the top and
    bottom colours and the border (colour + thickness), or None. Drawn BIG times as large."""
    ui, corner = style.UI, style.CORNER
    thin, thick = corner["border"], corner["border"] * 1.5

    def border(colour):
        return style.rgba(colour) + (thin,)
    light, light_thick = EDGE_LIGHT + (thin,), EDGE_LIGHT + (thick,)
    return {
        "CoinBar.png": ((240, 64, corner["pill"]), style.rgba(ui["barTop"]), style.rgba(ui["barBottom"]),
                        border(ui["barBorder"])),
        "DragTrack.png": ((120, 18, 9), TRACK_TOP, TRACK_BOTTOM, None),
        "HintBG.png": ((160, 84, corner["radius"]), style.rgba(ui["panelTop"]), style.rgba(ui["panelBottom"]),
                       border(ui["panelBorder"])),
        "Panel.png": ((160, 160, corner["panel"]), PANEL_TOP, PANEL_BOTTOM, PANEL_EDGE + (thick,)),
        "BtnGreen.png": ((160, 64, corner["panel"]), GREEN_TOP, GREEN_BOTTOM, light),
        "BtnYellow.png": ((160, 64, corner["panel"]), YELLOW_TOP, YELLOW_BOTTOM, light),
        "BtnBlue.png": ((160, 64, corner["panel"]), BLUE_TOP, BLUE_BOTTOM, light),
        "BtnGray.png": ((160, 64, corner["panel"]), GRAY_TOP, GRAY_BOTTOM, light),
        "BarBack.png": ((100, 32, 16), BAR_BACK_TOP, BAR_BACK_BOTTOM, light),
        "Round.png": ((72, 72, 36), YELLOW_TOP, YELLOW_BOTTOM, light_thick),
        "RoundBlue.png": ((72, 72, 36), BLUE_TOP, BLUE_BOTTOM, light_thick),
        "Pointer.png": ((28, 72, 12), POINTER_TOP, POINTER_BOTTOM, light),
        # shop: skin badge backgrounds, the selection frame and the preview stage
        "SkinLock.png": ((128, 128, corner["radius"]), style.rgba(ui["skinLockTop"]), style.rgba(ui["skinLockBottom"]),
                         light),
        "SkinUnlock.png": ((128, 128, corner["radius"]), style.rgba(ui["skinOwnTop"]), style.rgba(ui["skinOwnBottom"]),
                           light),
        "SkinEquip.png": ((128, 128, corner["radius"]), style.rgba(ui["skinOnTop"]), style.rgba(ui["skinOnBottom"]),
                          light_thick),
        "SkinChoose.png": ((136, 136, corner["radius"] + 4), (0, 0, 0, 0), (0, 0, 0, 0),
                           style.rgba(ui["skinChoose"]) + (6.0,)),
        "PreviewStage.png": ((200, 200, corner["radius"] * 2), style.rgba(ui["previewStage"]),
                             style.rgba(ui["previewFloor"]), border(ui["panelBorder"])),
        "Tab.png": ((160, 64, corner["pill"]), style.rgba(ui["tabTop"]), style.rgba(ui["tabBottom"]), light),
    }


# Round pictures that stay round: stretched whole, never sliced into a pill or a square.
UNSLICED = {"Round.png", "RoundBlue.png", "Pointer.png"}


def slices():
    """The nine-slice rims of the rounded pictures, by sprite path ("Image/Panel"): the corner's
    curve plus a pixel of its smoothing, each pair leaving at least two pixels of middle; and the
    pixels per canvas unit they are drawn at. The screen templates set these on their images."""
    out = {}
    for name, ((w, h, radius), _, _, _) in sorted(rounded_shapes().items()):
        if name in UNSLICED:
            continue
        side = min(radius * BIG + 2, w * BIG // 2 - 2)
        cap = min(radius * BIG + 2, h * BIG // 2 - 2)
        out["Image/" + name[:-4]] = {"left": side, "right": side, "top": cap, "bottom": cap, "pixelsPerUnit": BIG}
    return out


def sprites():
    style.check()
    ui = style.UI
    out = {}
    for name, ((w, h, radius), top, bottom, edge) in rounded_shapes().items():
        edge = edge[:4] + (edge[4] * BIG,) if edge else None
        out[name] = rounded(w * BIG, h * BIG, radius * BIG, top, bottom, edge)
    out.update({
        "Coin.png": coin(64),
        "Hand.png": hand(),
        # roulette and boxes
        # the wheel is drawn near 600 pixels wide: a picture that large keeps its round edge smooth
        "WheelDisc.png": disc(512, style.rgba(ui["text"])),
        "WheelPointer.png": wheel_pointer(56, 84, style.rgba(ui["pointer"]), style.rgba(ui["pointerEdge"])),
        "AdVideo.png": video_mark(56, 40, style.rgba(ui["videoFace"]), style.rgba(ui["videoMark"])),
        "CoinBig.png": coin_pile(96, 80),
        "BoxClosed.png": chest(150, 130, style.rgba(ui["chestBody"]), style.rgba(ui["chestLid"]),
                               style.rgba(ui["chestBand"]), style.rgba(ui["chestLock"])),
    })
    return out

def main():
    out = ROOT
    args = sys.argv[1:]
    if "--out" in args:
        out = args[args.index("--out") + 1]
    os.makedirs(out, exist_ok=True)
    for name, (w, h, data) in sorted(sprites().items()):
        write_png(os.path.join(out, name), w, h, data)
        print("wrote " + os.path.join(out, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
