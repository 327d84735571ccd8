#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec4.hpp>
#include <span>
#include <vector>

namespace engine {

// A 32-bit picture the rasteriser draws into: 0xAARRGGBB pixels, row 0 at the top, `pitch`
// pixels from one row to the next. Not owned.
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int width = 0;
    int height = 0;
    int pitch = 0;
};

// An 8-bit coverage picture (a rasterised text run), row 0 at the top.
struct AlphaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> alpha;
};

inline uint32_t PackArgb(uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255) {
    return (uint32_t{a} << 24) | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

// Software triangle rasteriser with its own depth buffer. Triangles come in clip space
// (GL convention: visible where -w <= x, y, z <= w); they are clipped to the near and far
// planes and a guard band, then filled with the top-left rule at pixel centres. Depth is kept
// as a key that grows towards the viewer (1/w for perspective views, 1 - depth for
// orthographic ones), so a cleared buffer of zeros is "infinitely far".
class Rasterizer {
public:
    struct TexVertex {
        glm::vec4 clip{0.0f};
        glm::vec2 uv{0.0f};  // 0..1 across the image, v down
    };

    // The buffer is kept between frames; it only grows. Every row is drawn and cleared.
    void SetTarget(const PixelTarget& target);
    // Only rows [top, bottom) of the target are drawn and cleared from now on (until the next
    // SetTarget): two rasterisers drawing the same list into two bands of one target give the
    // picture one gives alone.
    void SetRows(int top, int bottom);
    const PixelTarget& Target() const { return target_; }
    void SetOrthographic(bool orthographic) { orthographic_ = orthographic; }

    void Clear(uint32_t argb);
    // Rows blend from `top` to `bottom`.
    void ClearGradient(uint32_t top, uint32_t bottom);
    void ClearDepth();

    // One flat-coloured triangle, depth tested and written. With `blend`, the colour's alpha
    // mixes it over what is there and depth is not written.
    void FillTriangle(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, uint32_t argb, bool blend = false);
    // A triangle covered by `image` tinted by `argb` (its alpha scales the coverage), blended,
    // depth tested, depth not written.
    void TextureTriangle(const TexVertex& a, const TexVertex& b, const TexVertex& c, const AlphaImage& image,
                         uint32_t argb);

    float DepthAt(int x, int y) const;
    uint64_t PixelsWritten() const { return pixelsWritten_; }

private:
    struct ScreenVertex {
        float x, y;   // pixels, y down
        float depth;  // key, larger is nearer
        float invW;   // 1/w for perspective-correct attributes
        float u, v;   // divided by w
    };
    struct ClipVertex {
        glm::vec4 clip;
        glm::vec2 uv;
    };

    // Clips the polygon in `poly_` and leaves the result there; false when nothing is left.
    bool ClipPolygon();
    ScreenVertex ToScreen(const ClipVertex& v) const;
    template <class Shade>
    void Raster(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Shade&& shade);
    template <class Shade>
    void DrawClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Shade&& shade);

    PixelTarget target_;
    int rowTop_ = 0, rowBottom_ = 0;
    std::vector<float> depth_;
    bool orthographic_ = false;
    std::vector<ClipVertex> poly_;
    std::vector<ClipVertex> scratch_;
    uint64_t pixelsWritten_ = 0;
};

}  // namespace engine
