/*
 * Turns canvas rectangles, given with y up and in fractions of a pixel, into y-down geometry ready
 * to draw. ToTopDown is the step that clips, fills and slices share. For a fill, FilledPart picks
 * the shape first; a pie then goes to RadialFan, and a rectangle's share of a picture to
 * FillSourcePixels. Rich text is split line by line by SplitRich, and LayoutRichText measures the
 * spans before it places them. Nothing is kept here between calls, so the caller holds the open
 * colour and the buffers.
 */
#include "engine/render/backend/CanvasLayout.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// A box at x 100, 200 wide, puts an 80 wide line at 100, 160 or 220. A line wider than its box is
// not shrunk: centred it hangs over both sides equally, right-aligned it hangs over the left.
float AlignX(const TopDownRect& box, float width, TextHAlign a) {
    return a == TextHAlign::Left     ? box.x
           : a == TextHAlign::Center ? box.x + (box.w - width) * 0.5f
                                     : box.x + box.w - width;
}
// A block taller than its box overflows in the same way: 60 pixels centred in 40 start 10 above
// the box.
float AlignY(const TopDownRect& box, float height, TextVAlign a) {
    return a == TextVAlign::Top      ? box.y
           : a == TextVAlign::Middle ? box.y + (box.h - height) * 0.5f
                                     : box.y + box.h - height;
}
// A whole pixel coordinate as an int; far-off (or not-a-number) values from broken layouts
// are held far off the screen instead of overflowing the conversion.
int WholePixel(float v) {
    // Far beyond any screen, yet small enough that the difference of two such values, at most 20
    // million, still fits an int.
    constexpr float kFar = 1.0e7f;
    // Written as a negated comparison so that NaN, which fails every comparison, also ends up
    // here.
    if (!(v > -kFar)) return -static_cast<int>(kFar);
    if (!(v < kFar)) return static_cast<int>(kFar);
    return static_cast<int>(v);
}
}  // namespace

// r.y is the lower edge, so the top is found from y plus height. On a 720 high screen, y 20 with
// height 50 gives 650.
TopDownRect ToTopDown(const Rect2D& r, float screenHeight) {
    return {r.x, screenHeight - (r.y + r.height), r.width, r.height};
}

bool DrawsCommand(const Canvas2D::Command& c) {
    if (c.color.a <= 0.0f && !(c.gradient && c.bottomColor.a > 0.0f)) return false;
    // Empty clips must be caught here, because ClipPixels could widen one to a visible pixel: x
    // 10.5 with width 0 would become 10 to 11.
    if (c.clipped && (c.clip.width <= 0.0f || c.clip.height <= 0.0f)) return false;
    return true;
}

PixelRect ClipPixels(const Rect2D& clip, float screenHeight) {
    const TopDownRect f = ToTopDown(clip, screenHeight);
    // The near edges round down and the far edges up, so a partly covered pixel stays in. From
    // 10.2 with width 5.5 the box runs from 10 to 16, 6 wide.
    const int x0 = WholePixel(std::floor(f.x)), y0 = WholePixel(std::floor(f.y));
    return {x0, y0, std::max(0, WholePixel(std::ceil(f.x + f.w)) - x0),
            std::max(0, WholePixel(std::ceil(f.y + f.h)) - y0)};
}

TopDownRect CopyPixels(const TopDownRect& d, bool plainFill) {
    const float least = plainFill ? 1.0f : 0.0f;
    // The size is cut on its own, not from the far edge: x 10.7 with width 5.9 gives 10 and 5,
    // ending at 15. A width of 0.6 becomes 1 for a plain fill and 0 for a copy.
    return {std::trunc(d.x), std::trunc(d.y), std::max(least, std::trunc(d.w)), std::max(least, std::trunc(d.h))};
}

// ---------------------------------------------------------------------------------------
bool ParseHexColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    // Alpha starts at 1, which is what six digits leave it at.
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char h = hex[i * 2 + k];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            // Two digits make one channel: "80" is 8 * 16 + 0 = 128, or about 0.502 after the
            // division by 255.
            v = v * 16 + d;
        }
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

void SplitRich(std::string_view line, const Color& base, Color& current, std::vector<RichSpan>& out) {
    // One level of nesting back to the label's colour is what the screens use.
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t open = line.find("<color=", pos);
        const size_t close = line.find("</color>", pos);
        // npos is the largest value, so the minimum is the nearer tag, or npos when neither is
        // left.
        const size_t next = std::min(open, close);
        if (next == std::string_view::npos) {
            out.push_back({line.substr(pos), current});
            return;
        }
        if (next > pos) out.push_back({line.substr(pos, next - pos), current});
        if (next == close) {
            // Goes back to the base colour, not to the one open before. A closing tag with none
            // open changes nothing and is not shown.
            current = base;
            pos = close + 8;
            continue;
        }
        const size_t gt = line.find('>', open);
        Color parsed;
        if (gt == std::string_view::npos || !ParseHexColor(line.substr(open + 7, gt - open - 7), parsed)) {
            out.push_back({line.substr(open, 7), current});  // not a tag: shown as written
            // Stepping past the seven characters is what keeps the loop from finding the same tag
            // again. For "<color=red>" the remaining "red>" follows as ordinary text.
            pos = open + 7;
            continue;
        }
        current = parsed;
        pos = gt + 1;
    }
}

TopDownRect PlaceTextRun(const TopDownRect& box, int width, int height, TextHAlign hAlign, TextVAlign vAlign) {
    const float w = static_cast<float>(width), h = static_cast<float>(height);
    return {std::round(AlignX(box, w, hAlign)), std::round(AlignY(box, h, vAlign)), w, h};
}

void LayoutRichText(std::string_view all, const TopDownRect& box, const TextStyle& style, const Color& color,
                    TextRenderer& text, std::vector<RichSpan>& spans, std::vector<RichPiece>& out) {
    int lines = 1;
    for (char ch : all) lines += ch == '\n';
    // One probe sets the line height for the whole block, so lines stay evenly spaced whatever
    // letters they hold. Without a run the font size stands in.
    const TextRenderer::Run* probe = text.Get("Ag", style.size, TextHAlign::Left);
    const float lineH = probe ? static_cast<float>(probe->lineHeight) : static_cast<float>(style.size);
    float y = AlignY(box, lineH * static_cast<float>(lines), style.vAlign);
    // Declared outside the loop so a colour opened on one line stays open on the next.
    Color current = color;
    size_t start = 0;
    // The equals sign lets an empty last line through, matching the count above. "a\n" has size 2
    // and is read at 0 and 2; start then becomes 3 and the loop ends.
    while (start <= all.size()) {
        size_t end = all.find('\n', start);
        if (end == std::string_view::npos) end = all.size();
        spans.clear();
        SplitRich(all.substr(start, end - start), color, current, spans);
        float width = 0.0f;
        // The full width must be known before the first span can be placed, hence a separate pass
        // over the line.
        for (RichSpan& sp : spans) {
            sp.run = text.Get(sp.text, style.size, TextHAlign::Left);
            if (sp.run) width += static_cast<float>(sp.run->image.width);
        }
        float x = AlignX(box, width, style.hAlign);
        for (const RichSpan& sp : spans) {
            if (!sp.run) continue;
            out.push_back({sp.run,
                           {std::round(x), std::round(y), static_cast<float>(sp.run->image.width),
                            static_cast<float>(sp.run->image.height)},
                           sp.color.WithAlpha(sp.color.a * color.a)});
            x += static_cast<float>(sp.run->image.width);
        }
        y += lineH;
        start = end + 1;
    }
}

// ---------------------------------------------------------------------------------------
FillShape FilledPart(const Rect2D& rect, const ImageFill& fill, float screenHeight, FillPart& out) {
    if (fill.amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return FillShape::Nothing;
    // A whole pie is just the rectangle, so it falls through with the full picture. For Nothing
    // and Radial, out is left unwritten.
    if (fill.method == FillMethod::Radial360 && fill.amount < 1.0f) return FillShape::Radial;
    Rect2D part = rect;
    float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;  // v from the top of the image
    if (fill.method == FillMethod::Horizontal) {
        // At amount 0.25 a rectangle from 100 to 300 shows 100 to 150 with u 0 to 0.25, or from
        // the end 250 to 300 with u 0.75 to 1. Place and picture move together, so the image is
        // revealed, not squeezed.
        part.width = rect.width * fill.amount;
        if (fill.fromEnd) {
            part.x = rect.x + rect.width - part.width;
            u0 = 1.0f - fill.amount;
        } else {
            u1 = fill.amount;
        }
    } else if (fill.method == FillMethod::Vertical) {
        // rect.y is the bottom edge, so leaving it alone grows the fill upwards; fromEnd raises it
        // and the fill hangs from the top.
        part.height = rect.height * fill.amount;
        if (fill.fromEnd) part.y = rect.y + rect.height - part.height;
        // Growing from the bottom shows the lower part of the picture.
        if (fill.fromEnd) v1 = fill.amount;
        else v0 = 1.0f - fill.amount;
    }
    out = {ToTopDown(part, screenHeight), u0, v0, u1, v1};
    return FillShape::Rect;
}

PixelRect FillSourcePixels(const FillPart& p, int width, int height) {
    const float tw = static_cast<float>(width), th = static_cast<float>(height);
    return {static_cast<int>(std::lround(p.u0 * tw)), static_cast<int>(std::lround(p.v0 * th)),
            std::max(1, static_cast<int>(std::lround((p.u1 - p.u0) * tw))),
            std::max(1, static_cast<int>(std::lround((p.v1 - p.v0) * th)))};
}

int RadialFan(const TopDownRect& r, const ImageFill& fill, std::array<FanPoint, 8>& out) {
    const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
    const float end = fill.amount * 2.0f * kPi;
    // Angles clockwise from straight up, in screen space: the pie is the span [lo, lo + end]
    // whichever way it fills; the corners in between keep the edges straight.
    const float start = -fill.startAngle * kPi / 180.0f;
    // lo is always the smaller angle. A quarter from straight up spans 0 to 90 degrees clockwise,
    // or -90 to 0 the other way.
    const float lo = fill.clockwise ? start : start - end;
    std::array<float, 7> angles{};
    size_t n = 0;
    angles[n++] = lo;
    // The angle from straight up to the top right corner, 45 degrees for a square. The other three
    // corners follow by symmetry.
    const float a = std::atan2(hw, hh);
    std::array<float, 4> corners{};
    size_t cornerCount = 0;
    for (float corner : {a, kPi - a, kPi + a, 2.0f * kPi - a}) {
        // The corner's turn that lies in [lo, lo + 2π).
        float c = corner + 2.0f * kPi * std::ceil((lo - corner) / (2.0f * kPi));
        // A corner exactly at the start is moved a full turn on, so the start point is not added
        // twice. One exactly at the end fails the test below, as the end is added anyway.
        if (c <= lo) c += 2.0f * kPi;
        if (c < lo + end) {
            // In order as they come round (at most four: sorted in place).
            size_t i = cornerCount++;
            // Wrapping can change their order: with lo at 90 degrees a square's corners arrive as
            // 405, 135, 225 and 315.
            for (; i > 0 && corners[i - 1] > c; --i) corners[i] = corners[i - 1];
            corners[i] = c;
        }
    }
    for (size_t i = 0; i < cornerCount; ++i) angles[n++] = corners[i];
    angles[n++] = lo + end;
    out[0] = {cx, cy, 0.5f, 0.5f};
    for (size_t i = 0; i < n; ++i) {
        const float s = std::sin(angles[i]), c = std::cos(angles[i]);
        const float t =
            std::min(std::abs(s) > 1e-6f ? hw / std::abs(s) : 1e9f, std::abs(c) > 1e-6f ? hh / std::abs(c) : 1e9f);
        const float px = cx + s * t, py = cy - c * t;
        // Rim points lie on the rectangle's edges; rounding must not push their uv out of the
        // picture (a renderer may refuse the whole pie for a uv of -0.00000004).
        out[i + 1] = {px, py, std::clamp((px - r.x) / r.w, 0.0f, 1.0f), std::clamp((py - r.y) / r.h, 0.0f, 1.0f)};
    }
    return static_cast<int>(n + 1);
}

// ---------------------------------------------------------------------------------------
int SlicedPieces(int width, int height, const SliceEdges& source, const Rect2D& dest, const SliceEdges& destEdges,
                 float screenHeight, std::array<SlicePiece, 9>& out) {
    int count = 0;
    for (const SlicePatch& p :
         NineSlice(static_cast<float>(width), static_cast<float>(height), source, dest, destEdges)) {
        // Source sizes are differences of rounded edges, so neighbours share an edge: 0 to 10.4
        // and 10.4 to 20.8 become 0 to 10 and 10 to 21.
        const int sx = static_cast<int>(std::lround(p.source.x)), sy = static_cast<int>(std::lround(p.source.y));
        const PixelRect src{sx, sy, static_cast<int>(std::lround(p.source.x + p.source.width)) - sx,
                            static_cast<int>(std::lround(p.source.y + p.source.height)) - sy};
        const TopDownRect f = ToTopDown(p.dest, screenHeight);
        const float x0 = std::round(f.x), y0 = std::round(f.y);
        const TopDownRect dst{x0, y0, std::round(f.x + f.w) - x0, std::round(f.y + f.h) - y0};
        // Pieces that round away to nothing are skipped and the rest packed from index 0, so only
        // the first count entries of out are valid.
        if (src.w <= 0 || src.h <= 0 || dst.w <= 0.0f || dst.h <= 0.0f) continue;
        out[static_cast<size_t>(count++)] = {src, dst};
    }
    return count;
}

}  // namespace engine
