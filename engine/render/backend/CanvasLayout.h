#pragma once
// The geometry every canvas executor shares: colour tags, where text runs land, how much of a
// filled picture shows, the radial pie's fan and nine-slice rounding. Pure functions, so the
// software and the GPU canvases put every pixel in the same place.
#include <array>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/backend/TextRenderer.h"

namespace engine {

// A rectangle in screen pixels with the origin at the top left and y down (the order of
// pictures and of the frame's rows), as executors draw.
struct TopDownRect {
    float x = 0.0f, y = 0.0f, w = 0.0f, h = 0.0f;
    bool operator==(const TopDownRect&) const = default;
};
// Whole pixels, origin at the top left, y down (source rectangles in a picture, clip boxes).
struct PixelRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool operator==(const PixelRect&) const = default;
};

// A canvas rectangle (y up) on a screen `screenHeight` pixels high, y down.
TopDownRect ToTopDown(const Rect2D& r, float screenHeight);

// Whether an executor draws the command at all: fully transparent calls (a gradient counts
// when its bottom shows) and calls clipped to nothing are skipped.
bool DrawsCommand(const Canvas2D::Command& c);
// The pixels a clipped command may touch (y down): the clip widened to whole pixels.
PixelRect ClipPixels(const Rect2D& clip, float screenHeight);

// Where a picture copy or a plain fill lands in whole pixels, as the software canvas places
// it (the pixels SDL's renderer gave): corner and size each cut toward zero; a plain fill keeps at least one pixel each
// way, a copy under a pixel wide (or high) covers none. Geometry (gradients, pies) is not cut.
TopDownRect CopyPixels(const TopDownRect& dest, bool plainFill);

// ---- Text ---------------------------------------------------------------------------------
// "#RRGGBB" or "#RRGGBBAA" (the '#' optional); false, `out` untouched, for anything else.
bool ParseHexColor(std::string_view hex, Color& out);
// Whether a text run has colour tags (and is drawn span by span).
inline bool IsRichText(std::string_view text) { return text.find("<color=") != std::string_view::npos; }

// One span of a rich-text line: its text and colour (`run` is filled in by the layout).
struct RichSpan {
    std::string_view text;
    Color color;
    const TextRenderer::Run* run = nullptr;
};
// Cuts one line at its tags: "<color=#RRGGBB[AA]>" opens a colour, "</color>" returns to
// `base`; a tag that does not parse is shown as written. `current` carries the open colour
// from line to line. Spans are appended to `out`.
void SplitRich(std::string_view line, const Color& base, Color& current, std::vector<RichSpan>& out);

// Where a run of `width` x `height` pixels lands in `box`: aligned, its corner rounded to a
// whole pixel, drawn at its own size.
TopDownRect PlaceTextRun(const TopDownRect& box, int width, int height, TextHAlign hAlign, TextVAlign vAlign);

// One rasterised span of rich text at its place (corner rounded, own size), in its colour
// with the command's alpha multiplied in.
struct RichPiece {
    const TextRenderer::Run* run = nullptr;
    TopDownRect dest;
    Color color;
};
// Lays out a rich-text command: lines break at '\n', each line's spans side by side and
// aligned as a whole, lines one "Ag" line height apart, the block aligned vertically in the
// box. Runs come from `text`; spans with nothing to draw take no room. `spans` is scratch;
// pieces are appended to `out` (both keep their capacity).
void LayoutRichText(std::string_view all, const TopDownRect& box, const TextStyle& style, const Color& color,
                    TextRenderer& text, std::vector<RichSpan>& spans, std::vector<RichPiece>& out);

// ---- Filled pictures ----------------------------------------------------------------------
// The part of a horizontal or vertical fill that shows: where it is drawn and which share of
// the picture it shows (u, v from 0 to 1, v from the picture's top row).
struct FillPart {
    TopDownRect dest;
    float u0 = 0.0f, v0 = 0.0f, u1 = 1.0f, v1 = 1.0f;
};
enum class FillShape { Nothing, Rect, Radial };
// What a fill draws of `rect`: nothing (no amount or no area), a pie (a radial fill short of
// whole: see RadialFan), or the rectangle part in `out` (a radial fill when whole, else the
// horizontal or vertical share).
FillShape FilledPart(const Rect2D& rect, const ImageFill& fill, float screenHeight, FillPart& out);
// A share of a picture of `width` x `height` as whole source pixels (at least one each way).
PixelRect FillSourcePixels(const FillPart& part, int width, int height);

// The radial pie as a fan: point 0 is the centre, then the rim points from the start angle
// round to the end, with the rectangle's corners in between so edges stay straight. u, v are
// the point's place in `dest` (0 to 1). Triangles are (0, i, i + 1) for i in 1..count-2.
struct FanPoint {
    float x = 0.0f, y = 0.0f, u = 0.0f, v = 0.0f;
};
int RadialFan(const TopDownRect& dest, const ImageFill& fill, std::array<FanPoint, 8>& out);

// ---- Nine slices --------------------------------------------------------------------------
// One piece of a nine-sliced picture: whole source pixels, destination edges rounded once so
// neighbours meet without seams.
struct SlicePiece {
    PixelRect source;
    TopDownRect dest;
};
// The pieces of a picture of `width` x `height` that have area, left to right, top row first
// (see NineSlice); their number is returned.
int SlicedPieces(int width, int height, const SliceEdges& source, const Rect2D& dest, const SliceEdges& destEdges,
                 float screenHeight, std::array<SlicePiece, 9>& out);

}  // namespace engine
