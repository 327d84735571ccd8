#pragma once
// The GL executor's 2D half: the frame's canvases as one vertex array and a few batches
// (CanvasBatcher), drawn from the sprite pages (UiAtlas) and the text page (TextAtlas). Pages
// are uploaded where they changed; the vertices only when they differ from the last frame's.
#include <memory>
#include <string>
#include <vector>

#include "engine/render/backend/gl/GlCommon.h"

namespace engine {
class Canvas2D;
class RenderTexture;
class Resources;
class TextRenderer;
struct ExecutorStats;
}  // namespace engine

namespace engine::gl {

// Where a RawImage's picture is on the GPU: a camera target's own colour texture, or an
// upload of the picture's pixels.
class GlRawImages {
public:
    virtual GLuint RawImageTexture(const RenderTexture& picture, ExecutorStats& stats) = 0;

protected:
    ~GlRawImages() = default;
};

// The batcher and atlases stay out of this header: the backend that includes it compiles in
// batches beside the software canvas, whose own helpers share their names.
class GlCanvas {
public:
    explicit GlCanvas(const Resources* resources);
    ~GlCanvas();
    GlCanvas(const GlCanvas&) = delete;
    GlCanvas& operator=(const GlCanvas&) = delete;

    // Builds the shader and reads the UI pictures up front (one page upload, not one per
    // first use).
    bool Init(GlFlavor flavor, std::string& error);
    // Draws over the bound framebuffer of width x height.
    void Draw(const Canvas2D& canvas, TextRenderer& text, int width, int height, GlRawImages& raw,
              ExecutorStats& stats);

private:
    void UploadPages(ExecutorStats& stats);

    struct Cpu;  // the atlases and the batcher
    const Resources* resources_;
    std::unique_ptr<Cpu> cpu_;
    GlProgram program_;
    GLint uScreen_ = -1;
    GlVertexArray vao_;
    GlBuffer vertices_;
    size_t capacity_ = 0;    // bytes of the vertex buffer
    bool uploaded_ = false;  // the buffer holds the batcher's last vertices
    std::vector<GlTexture> spritePages_;
    GlTexture textPage_;
    GlTexture white_;  // bound where a batch samples no raw image
};

}  // namespace engine::gl
