#pragma once
#include <cstdint>
#include <span>

#include "engine/render/backend/Rasterizer.h"

namespace engine {

// The software canvas's pixel loops: sprites, text coverage and rectangles blended straight
// into the 32-bit frame (0xAARRGGBB, row 0 at the top). Each loop gives the same pixels as the
// SDL software blitter the canvas used before for that case (so pictures did not change when
// the canvas stopped going through SDL's renderer), at a fraction of its cost. The frame's
// alpha byte is written as 0xFF.

// A 32-bit picture (straight alpha, 0xAARRGGBB), not owned.
struct BlitImage {
    const uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;  // pixels from one row to the next
};

// The frame drawn into: the rasteriser's own kind of target.
using BlitTarget = PixelTarget;

// A rectangle in target pixels (y down).
struct BlitRect {
    int x = 0, y = 0, w = 0, h = 0;
    BlitRect Intersect(const BlitRect& o) const;
    bool Empty() const { return w <= 0 || h <= 0; }
};

// The tint a picture is drawn with: 255s draw the picture as it is.
struct BlitTint {
    uint8_t r = 255, g = 255, b = 255, a = 255;
    bool Plain() const { return (r & g & b & a) == 255; }
};

// How an untinted picture's alpha mixes: as SDL's blitter for a picture of another byte order
// does it (sprites: their files load as ABGR), or as for one of the frame's own order (text).
enum class PlainBlend { Sprite, SameOrder };

// `src` (from its pixel (sx, sy), `w` x `h` of it) over the target at (dx, dy), inside `clip`.
void BlitOver(const BlitTarget& target, const BlitRect& clip, const BlitImage& src, int sx, int sy, int w, int h,
              int dx, int dy, const BlitTint& tint, PlainBlend plain);
// A white picture whose coverage is `alpha` (`width` x `height`, rows `width` apart) tinted by
// `tint`, over the target at (dx, dy), inside `clip`: a text run.
void BlitCoverage(const BlitTarget& target, const BlitRect& clip, std::span<const uint8_t> alpha, int width, int height,
                  int dx, int dy, const BlitTint& tint);

// One colour blended over the target, for `rect` inside `clip`. A run of fills over the same
// rectangle (pop-ups' dimming backdrops stacked) is drawn in one pass: FillPlan composes them.
class FillPlan {
public:
    // Adds a fill of `c` (straight alpha) on top of those added.
    void Add(const BlitTint& c);
    void Reset() { count_ = 0; }
    int Count() const { return count_; }
    void Draw(const BlitTarget& target, const BlitRect& rect) const;

private:
    void Compose(const BlitTint& c);
    // The first fill as it is (the common case has one), and per channel what every fill
    // added so far makes of each value.
    BlitTint first_;
    int count_ = 0;
    uint8_t table_[3][256]{};
};

}  // namespace engine
