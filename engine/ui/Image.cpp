/*
 * Turns a picture, a render texture or a plain colour into one canvas draw call. Both Paint
 * methods read the screen rectangle, leave early when nothing would show, then draw with the tint
 * from DrawColor. Sprite sizes come from the UI system of the current engine, so native sizing and
 * aspect fitting have no effect without one.
 */
#include "engine/ui/Image.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

bool SpritePixelSize(const std::string& sprite, int& width, int& height) {
    Engine* engine = Engine::TryCurrent();
    return engine && EnsureUI(*engine).SpriteSize(sprite, width, height);
}

bool Image::SetNativeSize() {
    int w = 0, h = 0;
    if (!SpritePixelSize(sprite, w, h)) return false;
    if (RectTransform* rect = Rect()) {
        // Anchors collapsed to one point take no stretch from the parent, so sizeDelta alone
        // becomes the size.
        rect->anchorMax = rect->anchorMin;
        rect->sizeDelta = {static_cast<float>(w), static_cast<float>(h)};
    }
    return true;
}

void Image::Paint(Canvas2D& canvas, float groupAlpha) const {
    Rect2D r = ScreenRect();
    // Also keeps the aspect division below away from a zero height.
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0.0f) return;
    if (preserveAspect && !sprite.empty()) {
        int w = 0, h = 0;
        if (SpritePixelSize(sprite, w, h) && w > 0 && h > 0) {
            const float aspect = static_cast<float>(w) / static_cast<float>(h);
            // A square sprite in a 200 by 100 rectangle has aspect 1 against 2, so the width
            // shrinks to 100 and x moves in by 50.
            if (r.width / r.height > aspect) {
                const float nw = r.height * aspect;
                r.x += (r.width - nw) * 0.5f;
                r.width = nw;
            } else {
                const float nh = r.width / aspect;
                r.y += (r.height - nh) * 0.5f;
                r.height = nh;
            }
        }
    }
    ImageFill fill;
    if (type == ImageType::Filled) {
        fill.amount = fillAmount;
        fill.method = fillMethod == ImageFillMethod::Vertical   ? FillMethod::Vertical
                      : fillMethod == ImageFillMethod::Radial360 ? FillMethod::Radial360
                                                                  : FillMethod::Horizontal;
        fill.fromEnd = fillOrigin == 1;
        fill.clockwise = fillClockwise;
        // Canvases draw no turn, but a pie can start where its node's turn puts it (a wheel's
        // sectors): the one turn a round picture shows.
        if (fill.method == FillMethod::Radial360) fill.startAngle = GetTransform().EulerAngles().z;
    }
    // Comes after every early return, so a gradient is set only when the draw that uses it
    // follows.
    ApplyMeshEffect(canvas, tint);
    canvas.DrawImage(sprite, r, tint, fill);
}

void RawImage::Paint(Canvas2D& canvas, float groupAlpha) const {
    const Rect2D r = ScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0.0f) return;
    if (texture && !texture->Empty()) canvas.DrawRawImage(*texture, r, tint);
    else canvas.FillRect(r, tint);
}

}  // namespace engine
