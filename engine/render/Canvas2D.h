#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

class RenderTexture;

// The screen-space canvases, drawn over the 3D view in this order.
enum class CanvasLayer { Bottom = 0, Middle = 1, Top = 2 };
inline constexpr int kCanvasLayerCount = 3;

// A rectangle in screen pixels, origin at the lower left, y up (the space of touches and
// of Camera::WorldToScreenPoint).
struct Rect2D {
    float x = 0.0f, y = 0.0f, width = 0.0f, height = 0.0f;
    bool Contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
    // The overlap of two rectangles (zero size when they do not meet).
    Rect2D Intersect(const Rect2D& o) const;
};

// How much of a filled image shows.
enum class FillMethod { Horizontal, Vertical, Radial360 };
struct ImageFill {
    FillMethod method = FillMethod::Horizontal;
    float amount = 1.0f;      // 0..1
    bool fromEnd = false;     // horizontal: grow from the right; vertical: from the top
    bool clockwise = true;    // radial: from the top, in this direction
    float startAngle = 0.0f;  // radial: the top turned counter-clockwise by these degrees
};

// The four rims of a nine-sliced picture, each the thickness of one side: in picture pixels
// for the source, in screen pixels for where it is drawn.
struct SliceEdges {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool Any() const { return left > 0.0f || right > 0.0f || top > 0.0f || bottom > 0.0f; }
};

// One of the nine pieces: `source` in picture pixels (origin at the top left, y down, as
// pictures are stored), `dest` in screen pixels (y up like Rect2D).
struct SlicePatch {
    Rect2D source;
    Rect2D dest;
};

// The nine pieces of a picture of `width` x `height` drawn over `dest` with its rims `source`
// kept at `destEdges` on screen: corners keep their size, edges stretch one way, the middle
// both. Pieces run left to right, top row first. A destination narrower (or lower) than its
// two rims shrinks both rims in proportion, leaving the middle column (row) empty. Rims are
// clamped to the picture (a rim pair wider than the picture shares it in proportion).
std::array<SlicePatch, 9> NineSlice(float width, float height, const SliceEdges& source, const Rect2D& dest,
                                    const SliceEdges& destEdges);

enum class TextHAlign { Left, Center, Right };
enum class TextVAlign { Top, Middle, Bottom };
struct TextStyle {
    int size = 24;  // pixels per em
    Color color = Color::White();
    TextHAlign hAlign = TextHAlign::Left;
    TextVAlign vAlign = TextVAlign::Top;
};

// The 2D drawing calls of one frame. The UI layer (or any painter) records into it; the
// render backend draws the canvases after the 3D view, bottom, middle then top, and inside a
// canvas in the order the calls came (so a painter walking each canvas's screens in sibling
// order gets sibling order). Canvas-group alpha is a stack multiplied into every call.
// Recording keeps its buffers from frame to frame, so a steady frame allocates nothing.
class Canvas2D {
public:
    enum class Kind : uint8_t { Rect, Sprite, RawImage, Text };
    struct Command {
        Kind kind = Kind::Rect;
        Rect2D rect;
        Color color;  // tint, alpha already multiplied by the group alpha
        ImageFill fill;
        TextStyle style;
        uint32_t textOffset = 0;  // sprite path or text in the shared text buffer
        uint32_t textLength = 0;
        const RenderTexture* texture = nullptr;
        bool clipped = false;  // drawn only inside `clip`
        Rect2D clip;
        bool gradient = false;  // rects and sprites: `color` at the top fading to `bottomColor`
        Color bottomColor;
        SliceEdges slice;      // sprites: rims in picture pixels (none: stretched whole)
        SliceEdges sliceDest;  // ... and their thickness on screen
    };

    // Calls that follow belong to this canvas (Bottom at the start of a frame).
    void SetLayer(CanvasLayer layer) { layer_ = layer; }
    CanvasLayer Layer() const { return layer_; }
    // Multiplies every following call's alpha until the matching PopAlpha.
    void PushAlpha(float alpha);
    void PopAlpha();
    float CurrentAlpha() const;
    // Following calls draw only inside `rect` (intersected with the clip already set) until
    // the matching PopClip; scroll views and masks use it.
    void PushClip(const Rect2D& rect);
    void PopClip();
    bool Clipping() const { return !clips_.empty(); }
    // The next rect or sprite call fades from its tint at the top to `bottom` (alpha scaled
    // like the tint's) at the bottom.
    void SetNextGradient(const Color& bottom);

    void FillRect(const Rect2D& rect, const Color& color);
    // A sprite ("Image/Coin": Image/Coin.png under the content root) stretched over `rect`,
    // multiplied by `tint`. An empty path draws a plain rectangle of the tint.
    void DrawImage(std::string_view sprite, const Rect2D& rect, const Color& tint, const ImageFill& fill = {});
    // A sprite nine-sliced over `rect`: its rims `slice` (picture pixels) drawn `sliceDest`
    // thick on screen, so corners keep their shape at any size. Pictures are scaled smoothly.
    void DrawSlicedImage(std::string_view sprite, const Rect2D& rect, const Color& tint, const SliceEdges& slice,
                         const SliceEdges& sliceDest);
    // A render target (or any RGB picture), e.g. a 3D preview; it must outlive the frame.
    void DrawRawImage(const RenderTexture& texture, const Rect2D& rect, const Color& tint = Color::White());
    // One text run (lines break at '\n') aligned inside `rect` and clipped to it: a text
    // longer than its box never draws outside. "<color=#RRGGBB[AA]>..</color>" spans are
    // drawn in their colour (rich text; other tags are shown as written).
    void DrawText(std::string_view text, const Rect2D& rect, const TextStyle& style);

    const std::vector<Command>& Commands(CanvasLayer layer) const { return commands_[static_cast<int>(layer)]; }
    std::string_view TextOf(const Command& c) const {
        return std::string_view(text_).substr(c.textOffset, c.textLength);
    }
    bool Empty() const;
    // Forgets the frame's calls (buffers are kept).
    void Clear();

private:
    Command& Add(Kind kind, const Rect2D& rect, const Color& color);
    void SetText(Command& c, std::string_view text);

    CanvasLayer layer_ = CanvasLayer::Bottom;
    std::vector<Command> commands_[kCanvasLayerCount];
    std::vector<float> alpha_;
    std::vector<Rect2D> clips_;
    bool nextGradient_ = false;
    Color nextBottom_;
    std::string text_;
};

}  // namespace engine
