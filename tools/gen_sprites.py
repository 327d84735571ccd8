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

# Screen colours (RGBA).
PANEL_TOP, PANEL_BOTTOM, PANEL_EDGE = (58, 64, 92, 245), (34, 38, 56, 245), (255, 214, 72, 255)
GREEN_TOP, GREEN_BOTTOM = (120, 220, 90, 255), (40, 150, 50, 255)
YELLOW_TOP, YELLOW_BOTTOM = (255, 224, 90, 255), (236, 150, 30, 255)
BLUE_TOP, BLUE_BOTTOM = (110, 190, 255, 255), (40, 110, 220, 255)
GRAY_TOP, GRAY_BOTTOM = (150, 150, 156, 255), (96, 96, 104, 255)
BAR_BACK_TOP, BAR_BACK_BOTTOM = (20, 22, 30, 210), (10, 12, 18, 210)
EDGE_LIGHT = (255, 255, 255, 200)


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
    return bytes(out)


def coin(size=64):
    c = size / 2.0
    r_out = size / 2.0 - 1.0

    def shade(x, y):
        d = math.hypot(x - c, y - c)
        if d > r_out:
            return (0, 0, 0, 0)
        if d > r_out - 3.0:           # dark rim
            return (176, 112, 20, 255)
        if d > r_out - 8.0:           # bright ring
            return (255, 214, 72, 255)
        if d > r_out - 10.0:          # inner groove
            return (206, 146, 30, 255)
        # face: lit from the upper left
        light = 1.0 - ((x - c * 0.7) ** 2 + (y - c * 0.7) ** 2) ** 0.5 / (size * 0.9)
        base = (240 + 15 * light, 180 + 40 * light, 40 + 20 * light)
        # a raised bar in the middle, like a minted mark
        if abs(x - c) < size * 0.08 and abs(y - c) < size * 0.22:
            base = (255, 236, 140)
        return (base[0], base[1], base[2], 255)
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


def hand(width=110, height=140, fill=(255, 255, 255, 255), edge=(27, 30, 40, 255), line=5.0):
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


def sprites():
    style.check()
    ui, corner = style.UI, style.CORNER

    def border(colour):
        return style.rgba(colour) + (corner["border"],)
    return {
        "Coin.png": coin(64),
        "CoinBar.png": rounded(240, 64, corner["pill"], style.rgba(ui["barTop"]), style.rgba(ui["barBottom"]),
                               border(ui["barBorder"])),
        "DragTrack.png": rounded(460, 18, 9, (255, 255, 255, 150), (255, 255, 255, 110)),
        "Hand.png": hand(),
        "HintBG.png": rounded(560, 84, corner["radius"], style.rgba(ui["panelTop"]), style.rgba(ui["panelBottom"]),
                              border(ui["panelBorder"])),
        "Panel.png": rounded(160, 160, 30, PANEL_TOP, PANEL_BOTTOM, PANEL_EDGE + (3.0,)),
        "BtnGreen.png": rounded(160, 64, 30, GREEN_TOP, GREEN_BOTTOM, EDGE_LIGHT + (2.0,)),
        "BtnYellow.png": rounded(160, 64, 30, YELLOW_TOP, YELLOW_BOTTOM, EDGE_LIGHT + (2.0,)),
        "BtnBlue.png": rounded(160, 64, 30, BLUE_TOP, BLUE_BOTTOM, EDGE_LIGHT + (2.0,)),
        "BtnGray.png": rounded(160, 64, 30, GRAY_TOP, GRAY_BOTTOM, EDGE_LIGHT + (2.0,)),
        "BarBack.png": rounded(200, 32, 16, BAR_BACK_TOP, BAR_BACK_BOTTOM, EDGE_LIGHT + (2.0,)),
        "Round.png": rounded(72, 72, 36, YELLOW_TOP, YELLOW_BOTTOM, EDGE_LIGHT + (3.0,)),
        "RoundBlue.png": rounded(72, 72, 36, BLUE_TOP, BLUE_BOTTOM, EDGE_LIGHT + (3.0,)),
        "Pointer.png": rounded(28, 72, 12, (255, 80, 70, 255), (190, 30, 30, 255), EDGE_LIGHT + (2.0,)),
        # roulette and boxes
        "WheelDisc.png": disc(256, style.rgba(ui["text"])),
        "WheelPointer.png": wheel_pointer(56, 84, style.rgba(ui["pointer"]), style.rgba(ui["pointerEdge"])),
        "AdVideo.png": video_mark(56, 40, style.rgba(ui["videoFace"]), style.rgba(ui["videoMark"])),
        "CoinBig.png": coin_pile(96, 80),
        "BoxClosed.png": chest(150, 130, style.rgba(ui["chestBody"]), style.rgba(ui["chestLid"]),
                               style.rgba(ui["chestBand"]), style.rgba(ui["chestLock"])),
    }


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
