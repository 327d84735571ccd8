#pragma once
#include <span>
#include <memory>
#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/Graphic.h"

#include "engine/object/FieldFwd.h"

namespace engine {

enum class ImageType { Simple, Filled };
std::span<const EnumEntry<ImageType>> EnumEntries(ImageType);
enum class ImageFillMethod { Horizontal, Vertical, Radial360 };
std::span<const EnumEntry<ImageFillMethod>> EnumEntries(ImageFillMethod);

// A sprite ("Image/Coin": the picture content/Image/Coin.png) stretched over the rectangle,
// or a plain rectangle of `color` without one. A sprite that does not exist draws magenta
// (the path is logged once). Filled images show `fillAmount` of themselves.
// Content fields: "sprite", "type", "fillMethod", "fillAmount", "fillOrigin" (0: left or
// bottom, 1: right or top), "fillClockwise", "preserveAspect".
class Image : public Graphic, public IFillTarget {
public:
    std::string sprite;
    ImageType type = ImageType::Simple;
    ImageFillMethod fillMethod = ImageFillMethod::Horizontal;
    float fillAmount = 1.0f;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;

    float GetFillAmount() const override { return fillAmount; }
    void SetFillAmount(float amount) override;
    // Sizes the rectangle to the sprite's pixels (anchors left as they are); false without a
    // readable sprite.
    bool SetNativeSize();
    void Paint(Canvas2D& canvas, float groupAlpha) const override;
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
