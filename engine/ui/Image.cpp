/*
 * Turns an image's fields into draw calls on a Canvas2D, and checks those fields against the
 * picture's real size. Both Paint methods take the node's screen rectangle and the final tint,
 * return early when either would show nothing, then issue one draw. SpritePixelSize is the common
 * source of picture dimensions for native sizing, the border check and aspect fitting, so these
 * agree on what a sprite measures.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <cstdio>
#include <utility>

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace engine {

// An overshooting tween is held at the ends: 1.2 is stored as 1, -0.1 as 0.
void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

// Goes through the current engine's UI system; with no engine running it returns false and leaves
// both outputs as they were.
bool SpritePixelSize(const std::string& sprite, int& width, int& height) {
    Engine* engine = Engine::TryCurrent();
    return engine && EnsureUI(*engine).SpriteSize(sprite, width, height);
}

bool Image::SetNativeSize() {
    int w = 0, h = 0;
    if (!SpritePixelSize(sprite, w, h)) return false;
    if (RectTransform* rect = Rect()) {
        // Bringing the anchors together removes the parent's stretch from the size, so sizeDelta
        // alone decides it.
        rect->anchorMax = rect->anchorMin;
        const float perUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
        // A 200 × 100 picture at 2 pixels per unit becomes 100 × 50 units.
        rect->sizeDelta = glm::vec2(static_cast<float>(w), static_cast<float>(h)) / perUnit;
    }
    return true;
}

namespace {
// A field value as content writes it: "-3", "0.5".
std::string Number(float value) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", static_cast<double>(value));
    return text;
}
}  // namespace

void Image::CheckBuilt(Component& self, FieldContext& ctx) {
    const auto& image = static_cast<const Image&>(self);
    // Each error appends its field names to the shared path and cuts back to this depth, so the
    // next one starts from the image again.
    const size_t depth = ctx.fieldPath.size();
    // Written as a negated comparison so that NaN is reported too.
    if (!(image.pixelsPerUnit > 0.0f)) {
        ctx.fieldPath.push_back("pixelsPerUnit");
        ctx.Error("must be above 0, found " + Number(image.pixelsPerUnit));
        ctx.fieldPath.resize(depth);
    }
    const ImageBorder& b = image.border;
    const std::pair<const char*, float> sides[] = {
        {"left", b.left}, {"right", b.right}, {"top", b.top}, {"bottom", b.bottom}};
    bool negative = false;
    for (const auto& [name, value] : sides)
        if (value < 0.0f) {
            ctx.fieldPath.insert(ctx.fieldPath.end(), {"border", name});
            ctx.Error("a rim cannot be negative, found " + Number(value));
            ctx.fieldPath.resize(depth);
            negative = true;
        }
    // A negative rim would falsify the sums below: left -10 and right 40 add up to 30 and would
    // pass on a 32-pixel picture.
    if (negative || !b.Any() || image.sprite.empty()) return;
    int w = 0, h = 0;
    if (!SpritePixelSize(image.sprite, w, h)) return;  // a missing sprite is reported as such
    auto tooWide = [&](const char* field, float sum, int size, const char* what) {
        ctx.fieldPath.insert(ctx.fieldPath.end(), {"border", field});
        ctx.Error(std::string(what) + " rims take " + Number(sum) + " pixels, more than the " + std::to_string(size) +
                  " of " + image.sprite + ".png");
        ctx.fieldPath.resize(depth);
    };
    // Rims may meet exactly: 12 + 20 fits a width of 32, while 12 + 21 is reported, under the
    // second side of the pair.
    if (b.left + b.right > static_cast<float>(w)) tooWide("right", b.left + b.right, w, "left and right");
    if (b.top + b.bottom > static_cast<float>(h)) tooWide("bottom", b.top + b.bottom, h, "top and bottom");
}

void Image::Paint(Canvas2D& canvas, float groupAlpha) const {
    // A copy that can change, since aspect fitting shrinks it below.
    Rect2D r = ScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0.0f) return;
    // Slicing applies to simple images only, and preserveAspect takes precedence over a border.
    if (type == ImageType::Simple && border.Any() && !sprite.empty() && !preserveAspect) {
        // Rims scale with the canvas and the node (a pop-up growing in), not with the size.
        const RectTransform* rect = Rect();
        const glm::vec2 size = rect ? rect->Size() : glm::vec2(0.0f);
        const float perUnit = pixelsPerUnit > 0.0f ? pixelsPerUnit : 1.0f;
        // Screen pixels per picture pixel: a node 100 units wide shown 200 pixels wide at
        // pixelsPerUnit 2 gives 1, so a 12-pixel rim is drawn 12 pixels thick. A zero size gives 0
        // instead of a division by zero.
        const float sx = size.x > 0.0f ? r.width / size.x / perUnit : 0.0f;
        const float sy = size.y > 0.0f ? r.height / size.y / perUnit : 0.0f;
        const SliceEdges source{border.left, border.right, border.top, border.bottom};
        const SliceEdges dest{border.left * sx, border.right * sx, border.top * sy, border.bottom * sy};
        ApplyMeshEffect(canvas, tint);
        canvas.DrawSlicedImage(sprite, r, tint, source, dest);
        return;
    }
    if (preserveAspect && !sprite.empty()) {
        int w = 0, h = 0;
        if (SpritePixelSize(sprite, w, h) && w > 0 && h > 0) {
            const float aspect = static_cast<float>(w) / static_cast<float>(h);
            // The box is wider than the picture: a 2:1 picture in a 300 × 100 box becomes 200 wide
            // and moves right by 50. In a 100 × 100 box the other branch makes it 50 high and
            // moves it by 25.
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
    // A simple image passes this on with its default values.
    ImageFill fill;
    if (type == ImageType::Filled) {
        fill.amount = fillAmount;
        fill.method = fillMethod == ImageFillMethod::Vertical    ? FillMethod::Vertical
                      : fillMethod == ImageFillMethod::Radial360 ? FillMethod::Radial360
                                                                 : FillMethod::Horizontal;
        fill.fromEnd = fillOrigin == 1;
        fill.clockwise = fillClockwise;
        // Canvases draw no turn, but a pie can start where its node's turn puts it (a wheel's
        // sectors): the one turn a round picture shows.
        if (fill.method == FillMethod::Radial360) fill.startAngle = GetTransform().EulerAngles().z;
    }
    // The tint goes in by reference and may be changed, so this has to come before the draw.
    ApplyMeshEffect(canvas, tint);
    canvas.DrawImage(sprite, r, tint, fill);
}

void RawImage::Paint(Canvas2D& canvas, float groupAlpha) const {
    const Rect2D r = ScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return;
    const Color tint = DrawColor(groupAlpha);
    if (tint.a <= 0.0f) return;
    // Without a usable texture the rectangle is still filled with the tint.
    if (texture && !texture->Empty()) canvas.DrawRawImage(*texture, r, tint);
    else canvas.FillRect(r, tint);
}

}  // namespace engine
