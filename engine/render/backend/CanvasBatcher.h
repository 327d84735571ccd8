#pragma once
// Turns a frame's canvases into one vertex array and a few batches for a GPU executor:
// sprites, fills, gradients and text share the sprite page and the text page, so a batch ends
// only where the scissor, the sprite page or the raw image changes. Clipped quads are cut on
// the CPU, so only a radial pie crossing its clip needs a scissor. CPU only.
#include <cstdint>
#include <vector>

#include "engine/render/backend/CanvasLayout.h"

namespace engine {

class Canvas2D;
class RenderTexture;
class TextAtlas;
class TextRenderer;
class UiAtlas;

// How a vertex is shaded: its colour alone, times the sprite page's texel, with the text
// page's coverage as alpha, or times the raw image's texel.
enum class UiMode : uint8_t { Color = 0, Sprite = 1, Text = 2, RawImage = 3 };

// Triangle-list vertices. Position in screen pixels, origin at the top left, y down (clip
// space: x / width * 2 - 1, 1 - y / height * 2). uv in the texture of the mode (v = texel row
// / height, row 0 the first row uploaded; raw images: row 0 is their bottom row, as they
// are stored). Colour is RGBA8 with straight alpha: the shader multiplies it with the texel
// and blends with SRC_ALPHA, ONE_MINUS_SRC_ALPHA, as the software canvas does.
struct UiVertex {
    float x = 0.0f, y = 0.0f;
    float u = 0.0f, v = 0.0f;
    uint8_t r = 0, g = 0, b = 0, a = 0;
    UiMode mode = UiMode::Color;
    uint8_t pad[3] = {0, 0, 0};
    bool operator==(const UiVertex&) const = default;
};
static_assert(sizeof(UiVertex) == 24);

// One draw call: vertices [firstVertex, firstVertex + vertexCount) as triangles.
struct UiBatch {
    uint32_t firstVertex = 0;
    uint32_t vertexCount = 0;
    bool scissor = false;
    // GL window coordinates (origin at the lower left), inside the screen.
    int scissorX = 0, scissorY = 0, scissorWidth = 0, scissorHeight = 0;
    int spritePage = 0;                       // the UiAtlas page to bind (0 when none is sampled)
    const RenderTexture* rawImage = nullptr;  // bound for RawImage vertices (null: none)
};

class CanvasBatcher {
public:
    // Lays out the canvases (bottom, middle, top; calls in order) on a screen of this size,
    // drawing what the software canvas draws. Starts a new frame of `runs` (the text page may
    // change: upload its dirty rectangles, and the sprite pages', before drawing).
    // Vectors are reused: once they have grown, a frame allocates nothing.
    void Build(const Canvas2D& canvas, TextRenderer& text, UiAtlas& sprites, TextAtlas& runs, int screenWidth,
               int screenHeight);

    const std::vector<UiVertex>& Vertices() const { return vertices_; }
    const std::vector<UiBatch>& Batches() const { return batches_; }
    // Whether the vertices differ from the previous Build's (when not, the upload can wait).
    bool VerticesChanged() const { return changed_; }

private:
    // The screen area a draw touches (pixels, y down).
    struct Bounds {
        float x0, y0, x1, y1;
    };
    void Walk(const Canvas2D& canvas, TextRenderer& text, UiAtlas& sprites, TextAtlas& runs);
    void Draw(const Canvas2D& canvas, const Canvas2D::Command& c, TextRenderer& text, UiAtlas& sprites,
              TextAtlas& runs);
    // Makes the open batch fit a draw over `area` that needs the scissor `clip` (or none),
    // the sprite page `page` (-1: any) and the raw image `raw` (null: any); opens a new batch
    // when it does not.
    void Require(const PixelRect* clip, const Bounds& area, int page, const RenderTexture* raw);
    // An axis-aligned quad, cut to `clip` when given (uv and the top-to-bottom colour fade
    // cut with it), so it needs no scissor.
    void Quad(TopDownRect d, float u0, float v0, float u1, float v1, const Color& top, const Color& bottom, UiMode mode,
              const PixelRect* clip, int page, const RenderTexture* raw);
    // A radial pie; uv of its points mapped into [u0, u1] x [v0, v1].
    void Fan(const std::array<FanPoint, 8>& points, int count, float u0, float v0, float u1, float v1,
             const Color& color, UiMode mode, const PixelRect* clip, int page);
    void TextQuad(const TextRenderer::Run& run, const TopDownRect& dest, const Color& color, TextAtlas& runs,
                  const PixelRect* clip);
    void Push(float x, float y, float u, float v, const Color& color, UiMode mode);

    std::vector<UiVertex> vertices_;
    std::vector<UiVertex> previous_;
    std::vector<UiBatch> batches_;
    std::vector<RichSpan> spans_;
    std::vector<RichPiece> pieces_;
    int width_ = 0, height_ = 0;
    int batchPage_ = -1;   // the open batch's sprite page (-1: none sampled yet)
    PixelRect batchClip_;  // the open batch's scissor, y down
    bool changed_ = true;
};

}  // namespace engine
