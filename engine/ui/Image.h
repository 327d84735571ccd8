#pragma once
#include <span>
#include <memory>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Graphic.h"

#include "engine/object/FieldFwd.h"

namespace engine {

struct FieldContext;

enum class ImageType { Simple, Filled };
std::span<const EnumEntry<ImageType>> EnumEntries(ImageType);
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };
std::span<const EnumEntry<ImageFillMethod>> EnumEntries(ImageFillMethod);

// The rims of a sprite that keep their size when it is stretched (nine-slicing), in the
// picture's pixels. All zero: the picture stretches whole.
struct ImageBorder {
    float left = 0.0f, right = 0.0f, top = 0.0f, bottom = 0.0f;
    bool Any() const { return left > 0.0f || right > 0.0f || top > 0.0f || bottom > 0.0f; }
    static void DescribeFields(FieldList<ImageBorder>& f);
};

// A sprite ("Image/Coin": the picture content/Image/Coin.png) stretched over the rectangle,
// or a plain rectangle of `color` without one. A sprite that does not exist draws magenta
// (the path is logged once). Filled images show `fillAmount` of themselves. A simple image
// with a `border` is nine-sliced: its rims are drawn `border / pixelsPerUnit` canvas units
// thick whatever the rectangle's size (a picture drawn at twice its on-screen size for
// smoothness says 2).
// Content fields: "sprite", "type", "fillMethod", "fillAmount", "fillOrigin" (0: left or
// bottom, 1: right or top), "fillClockwise", "preserveAspect", "border" ("left", "right",
// "top", "bottom"; none negative, each pair within the picture), "pixelsPerUnit" (> 0).
class Image : public Graphic, public IFillTarget {
public:
    std::string sprite;
    ImageBorder border;
    float pixelsPerUnit = 1.0f;
    ImageType type = ImageType::Simple;
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float GetFillAmount() const override { return fillAmount; }
    void SetFillAmount(float amount) override;
    // Sizes the rectangle to the sprite's pixels over pixelsPerUnit (anchors left as they
    // are); false without a readable sprite.
    bool SetNativeSize();
    void Paint(Canvas2D& canvas, float groupAlpha) const override;

    // The content check of a built image: a border that is negative or does not fit its
    // picture, or a pixelsPerUnit that is not positive (reported through the context).
    static void CheckBuilt(Component& self, FieldContext& ctx);
};

// A picture given by code (a render target, e.g. a 3D preview), stretched over the rectangle.
class RawImage : public Graphic {
public:
    std::shared_ptr<RenderTexture> texture;
    void Paint(Canvas2D& canvas, float groupAlpha) const override;
};

// A graphic that draws nothing but takes touches: an invisible hit area.
class EmptyGraphic : public Graphic {
public:
    void Paint(Canvas2D&, float) const override {}
};

// The pixel size of a sprite (from its PNG header, cached per path); false when the file is
// missing or not a PNG.
bool SpritePixelSize(const std::string& sprite, int& width, int& height);

}  // namespace engine
