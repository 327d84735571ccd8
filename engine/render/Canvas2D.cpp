/*
 * Records a frame's 2D calls as commands, one list per layer, and computes the pieces of a
 * nine-sliced picture. Drawing calls go through Add, which bakes the current alpha, clip and
 * pending gradient into the command, so later pushes and pops leave recorded commands alone. Texts
 * and sprite paths share one string that commands refer to by offset, which stays valid while the
 * string grows. Clear empties that string together with the commands.
 */
#include "engine/render/Canvas2D.h"

#include <algorithm>

namespace engine {

Rect2D Rect2D::Intersect(const Rect2D& o) const {
    const float x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const float x1 = std::min(x + width, o.x + o.width), y1 = std::min(y + height, o.y + o.height);
    // Rectangles that do not meet give a negative difference, cut to zero: spans 0 to 10 and 20 to
    // 30 yield x = 20 and width 0.
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

namespace {
// Splits a span of `size` into three at `lo` from the start and `hi` from the end; a pair of
// rims larger than the span shares it in proportion.
std::array<float, 4> Cuts(float start, float size, float lo, float hi) {
    lo = std::max(0.0f, lo);
    hi = std::max(0.0f, hi);
    size = std::max(0.0f, size);
    if (lo + hi > size && lo + hi > 0.0f) {
        // Rims of 30 and 10 in a span of 20 give k = 0.5, so 15 and 5. The second rim takes what
        // is left rather than being scaled itself, so the pair fills the span.
        const float k = size / (lo + hi);
        lo *= k;
        hi = size - lo;
    }
    return {start, start + lo, start + size - hi, start + size};
}
}  // namespace

std::array<SlicePatch, 9> NineSlice(float width, float height, const SliceEdges& source, const Rect2D& dest,
                                    const SliceEdges& destEdges) {
    const auto su = Cuts(0.0f, width, source.left, source.right);
    const auto sv = Cuts(0.0f, height, source.top, source.bottom);  // from the top, down
    const auto dx = Cuts(dest.x, dest.width, destEdges.left, destEdges.right);
    // Screen y runs up: the top rim sits at the rectangle's top, so cut from there downwards.
    const auto dyDown = Cuts(0.0f, dest.height, destEdges.top, destEdges.bottom);
    std::array<SlicePatch, 9> out{};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SlicePatch& p = out[static_cast<size_t>(row * 3 + col)];
            p.source = {su[col], sv[row], su[col + 1] - su[col], sv[row + 1] - sv[row]};
            // The cuts are distances down from the top edge. With y = 100, height 50 and a top rim
            // of 10, row 0 runs from 140 to 150.
            const float top = dest.y + dest.height - dyDown[row], bottom = dest.y + dest.height - dyDown[row + 1];
            p.dest = {dx[col], bottom, dx[col + 1] - dx[col], top - bottom};
        }
    return out;
}

// Each entry already holds the overlap with the ones below it, so the top alone is the effective
// clip and popping restores the outer one. A nested clip can't widen its parent.
void Canvas2D::PushClip(const Rect2D& rect) { clips_.push_back(clips_.empty() ? rect : clips_.back().Intersect(rect)); }

void Canvas2D::PopClip() {
    if (!clips_.empty()) clips_.pop_back();
}

void Canvas2D::SetNextGradient(const Color& bottom) {
    nextGradient_ = true;
    nextBottom_ = bottom;
}

// Stores the running product, so 0.5 pushed inside 0.5 makes 0.25 and CurrentAlpha needs no walk
// over the stack.
void Canvas2D::PushAlpha(float alpha) { alpha_.push_back(CurrentAlpha() * std::clamp(alpha, 0.0f, 1.0f)); }

void Canvas2D::PopAlpha() {
    if (!alpha_.empty()) alpha_.pop_back();
}

float Canvas2D::CurrentAlpha() const { return alpha_.empty() ? 1.0f : alpha_.back(); }

// The returned reference points into the layer's vector; it must not be kept past the next Add,
// which may reallocate.
Canvas2D::Command& Canvas2D::Add(Kind kind, const Rect2D& rect, const Color& color) {
    Command& c = commands_[static_cast<int>(layer_)].emplace_back();
    c.kind = kind;
    c.rect = rect;
    c.color = color.WithAlpha(std::clamp(color.a, 0.0f, 1.0f) * CurrentAlpha());
    c.clipped = !clips_.empty();
    if (c.clipped) c.clip = clips_.back();
    c.gradient = nextGradient_ && kind != Kind::Text;
    if (c.gradient) c.bottomColor = nextBottom_.WithAlpha(std::clamp(nextBottom_.a, 0.0f, 1.0f) * CurrentAlpha());
    // The gradient is used up by whichever call comes next, even a text that ignores it, so it
    // can't spill onto a later rectangle.
    nextGradient_ = false;
    return c;
}

void Canvas2D::SetText(Command& c, std::string_view text) {
    // The offset has to be read before the append, while the buffer's end is still where this text
    // will start.
    c.textOffset = static_cast<uint32_t>(text_.size());
    c.textLength = static_cast<uint32_t>(text.size());
    text_.append(text);
}

void Canvas2D::FillRect(const Rect2D& rect, const Color& color) { Add(Kind::Rect, rect, color); }

void Canvas2D::DrawImage(std::string_view sprite, const Rect2D& rect, const Color& tint, const ImageFill& fill) {
    Command& c = Add(sprite.empty() ? Kind::Rect : Kind::Sprite, rect, tint);
    c.fill = fill;
    c.fill.amount = std::clamp(fill.amount, 0.0f, 1.0f);
    SetText(c, sprite);
}

void Canvas2D::DrawSlicedImage(std::string_view sprite, const Rect2D& rect, const Color& tint, const SliceEdges& slice,
                               const SliceEdges& sliceDest) {
    DrawImage(sprite, rect, tint);
    // DrawImage has just appended to this layer, so the last command is its own. An empty path was
    // recorded as a plain rectangle, which takes no rims.
    Command& c = commands_[static_cast<int>(layer_)].back();
    if (c.kind != Kind::Sprite) return;
    c.slice = slice;
    c.sliceDest = sliceDest;
}

void Canvas2D::DrawRawImage(const RenderTexture& texture, const Rect2D& rect, const Color& tint) {
    Command& c = Add(Kind::RawImage, rect, tint);
    c.texture = &texture;
}

void Canvas2D::DrawText(std::string_view text, const Rect2D& rect, const TextStyle& style) {
    if (text.empty()) return;
    Command& c = Add(Kind::Text, rect, style.color);
    c.style = style;
    // Narrows the clip in this command alone; the clip stack is untouched, so calls that follow
    // are not confined to the text's box.
    c.clip = c.clipped ? c.clip.Intersect(rect) : rect;
    c.clipped = true;
    SetText(c, text);
}

bool Canvas2D::Empty() const {
    return std::all_of(std::begin(commands_), std::end(commands_), [](const auto& v) { return v.empty(); });
}

void Canvas2D::Clear() {
    for (auto& v : commands_) v.clear();
    // Dropping both stacks keeps a push without its pop from leaking into the next frame.
    alpha_.clear();
    clips_.clear();
    nextGradient_ = false;
    text_.clear();
    layer_ = CanvasLayer::Bottom;
}

}  // namespace engine
