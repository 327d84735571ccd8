/*
 * Turns a Canvas2D into triangles and draws them over the bound framebuffer with one shader
 * program. Init must succeed before Draw, as it makes the program, the vertex layout, the white
 * texel and the text page texture. Each Draw lets the batcher rebuild vertices and batches on the
 * CPU, sends changed page areas and vertices to GL, then issues the batches in order. The atlases
 * in Cpu hold the pixels, and the textures here are copies that follow their dirty rectangles.
 */
#include "engine/render/backend/gl/GlCanvas.h"

#include <algorithm>
#include <cstddef>

#include "engine/render/Canvas2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/CanvasBatcher.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextAtlas.h"
#include "engine/render/backend/UiAtlas.h"

namespace engine::gl {

namespace {

// Maps pixels with y down to clip space with y up. On a 200x100 screen the point (50, 25) gives x
// = 50/200*2-1 = -0.5 and y = 1-25/100*2 = 0.5. The attribute locations must match the pointers
// set in Init.
constexpr const char* kUiVertex = R"(
layout(location = 0) in vec2 a_position;  // pixels, y down
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
layout(location = 3) in float a_mode;
uniform vec2 u_screen;
out vec2 v_uv;
out vec4 v_color;
out float v_mode;
void main() {
    v_uv = a_uv;
    v_color = a_color;
    v_mode = a_mode;
    gl_Position = vec4(a_position.x / u_screen.x * 2.0 - 1.0, 1.0 - a_position.y / u_screen.y * 2.0, 0.0, 1.0);
}
)";

// The modes of UiMode: colour, sprite page texel, text page coverage, raw image texel.
constexpr const char* kUiFragment = R"(
in vec2 v_uv;
in vec4 v_color;
in float v_mode;
uniform sampler2D u_sprites;
uniform sampler2D u_text;
uniform sampler2D u_raw;
out vec4 o_color;
void main() {
    int mode = int(v_mode + 0.5);
    if (mode == 1) o_color = v_color * texture(u_sprites, v_uv);
    else if (mode == 2) o_color = vec4(v_color.rgb, v_color.a * texture(u_text, v_uv).r);
    else if (mode == 3) o_color = v_color * vec4(texture(u_raw, v_uv).rgb, 1.0);
    else o_color = v_color;
}
)";

// Acts on the texture bound to the active unit, so call it right after binding. Setting the
// minification filter matters: GL's default expects mipmaps, and these textures have only level 0.
void SetSampling(GLint filter) {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

struct GlCanvas::Cpu {
    explicit Cpu(const Resources* resources) : sprites(resources) {}
    UiAtlas sprites;
    TextAtlas runs;
    CanvasBatcher batcher;
};

// Makes no GL call, so a canvas can be constructed before a context is current; GL names are first
// made in Init.
GlCanvas::GlCanvas(const Resources* resources) : resources_(resources), cpu_(std::make_unique<Cpu>(resources)) {}
// Defined here because the unique_ptr needs the complete Cpu type to delete it. The GL names go
// with the members, so the context must still be current.
GlCanvas::~GlCanvas() = default;

bool GlCanvas::Init(GlFlavor flavor, std::string& error) {
    program_ = GlProgram(BuildProgram("canvas", kUiVertex, kUiFragment, flavor, false, error));
    if (!program_) return false;
    const GLuint p = program_.Get();
    // glUniform1i writes to the program in use. The sampler units 0, 1 and 2 set here are the ones
    // Draw binds, and they stay with the program, so they are set once.
    glUseProgram(p);
    uScreen_ = glGetUniformLocation(p, "u_screen");
    glUniform1i(glGetUniformLocation(p, "u_sprites"), 0);
    glUniform1i(glGetUniformLocation(p, "u_text"), 1);
    glUniform1i(glGetUniformLocation(p, "u_raw"), 2);
    glUseProgram(0);

    glBindVertexArray(vao_.Make());
    // Each attribute pointer records the buffer bound at that moment. The buffer has no storage
    // yet; Draw allocates it under the same name, so these pointers stay valid when it grows.
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Make());
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
    glEnableVertexAttribArray(2);
    // Normalised, so a byte of 255 reaches the shader as 1.0.
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, r)));
    glEnableVertexAttribArray(3);
    // Not normalised, so mode 2 arrives as 2.0. The fragment shader adds 0.5 before truncating,
    // which absorbs small interpolation errors.
    glVertexAttribPointer(3, 1, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(UiVertex),
                          reinterpret_cast<void*>(offsetof(UiVertex, mode)));
    glBindVertexArray(0);

    if (resources_) cpu_->sprites.Preload(*resources_, {"Image", "Gray"});
    // Sampling white leaves the vertex colour unchanged when multiplied, so this texel can stand
    // in for a sprite page or raw image.
    const uint8_t white[4] = {255, 255, 255, 255};
    glBindTexture(GL_TEXTURE_2D, white_.Make());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
    SetSampling(GL_NEAREST);
    const int size = cpu_->runs.PageSize();
    glBindTexture(GL_TEXTURE_2D, textPage_.Make());
    // The storage is sized once, and UploadPages later writes only sub-rectangles into it. The
    // pixels go up whole here, hence the MarkUploaded below.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, size, size, 0, GL_RED, GL_UNSIGNED_BYTE, cpu_->runs.Pixels().data());
    SetSampling(GL_LINEAR);
    cpu_->runs.MarkUploaded();
    return true;
}

// Each page goes up where it changed: a sprite page's dirty rectangle, the text page's
// dirty rectangles (rows of the page's own buffer, through the unpack row length).
void GlCanvas::UploadPages(ExecutorStats& stats) {
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    for (int i = 0; i < cpu_->sprites.PageCount(); ++i) {
        const UiAtlas::Page& page = cpu_->sprites.PageAt(i);
        const int size = cpu_->sprites.PageSize();
        // Textures are appended in page order, so index i in spritePages_ is always atlas page i.
        // A new page goes up whole, which covers its dirty rectangle too.
        if (static_cast<size_t>(i) >= spritePages_.size()) {
            glBindTexture(GL_TEXTURE_2D, spritePages_.emplace_back().Make());
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, page.rgba.data());
            SetSampling(GL_LINEAR);
            ++stats.textureUploads;
            cpu_->sprites.MarkUploaded(i);
            continue;
        }
        if (page.dirty.Empty()) continue;
        const AtlasRect& r = page.dirty;
        glBindTexture(GL_TEXTURE_2D, spritePages_[static_cast<size_t>(i)].Get());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
        // The source pointer starts at the rectangle's first texel and the row length steps over
        // the rest of each page row. With a page 1024 wide and a rectangle at x 10, y 2, the
        // offset is (2*1024+10)*4 = 8232 bytes.
        glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_RGBA, GL_UNSIGNED_BYTE,
                        page.rgba.data() + (static_cast<size_t>(r.y) * static_cast<size_t>(size) + r.x) * 4);
        ++stats.textureUploads;
        cpu_->sprites.MarkUploaded(i);
    }
    if (!cpu_->runs.DirtyRects().empty()) {
        const int size = cpu_->runs.PageSize();
        glBindTexture(GL_TEXTURE_2D, textPage_.Get());
        glPixelStorei(GL_UNPACK_ROW_LENGTH, size);
        for (const AtlasRect& r : cpu_->runs.DirtyRects()) {
            if (r.Empty()) continue;
            glTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.w, r.h, GL_RED, GL_UNSIGNED_BYTE,
                            cpu_->runs.Pixels().data() + static_cast<size_t>(r.y) * static_cast<size_t>(size) + r.x);
            ++stats.textureUploads;
        }
        cpu_->runs.MarkUploaded();
    }
    // Unpack state belongs to the context, so a row length left set would skew later uploads of
    // other widths.
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
}

void GlCanvas::Draw(const Canvas2D& canvas, TextRenderer& text, int width, int height, GlRawImages& raw,
                    ExecutorStats& stats) {
    cpu_->runs.BeginFrame();
    // Must come before UploadPages, since building from the canvas may add to the atlases what
    // this frame's vertices refer to.
    cpu_->batcher.Build(canvas, text, cpu_->sprites, cpu_->runs, width, height);
    const std::vector<UiVertex>& vs = cpu_->batcher.Vertices();
    const std::vector<UiBatch>& batches = cpu_->batcher.Batches();
    if (vs.empty()) return;
    UploadPages(stats);

    glBindVertexArray(vao_.Get());
    glBindBuffer(GL_ARRAY_BUFFER, vertices_.Get());
    const size_t bytes = vs.size() * sizeof(UiVertex);
    // Capacity starts at 1024 vertices and doubles: 3000 vertices take it through 2048 to 4096. It
    // never shrinks.
    if (bytes > capacity_) {
        size_t capacity = std::max<size_t>(capacity_, 1024 * sizeof(UiVertex));
        while (capacity < bytes) capacity *= 2;
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity), nullptr, GL_DYNAMIC_DRAW);
        capacity_ = capacity;
        // glBufferData with null drops the old contents, so the vertices must be sent again even
        // if the batcher reports no change.
        uploaded_ = false;
    }
    if (!uploaded_ || cpu_->batcher.VerticesChanged()) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vs.data());
        ++stats.streamUploads;
        stats.streamBytes += static_cast<int64_t>(bytes);
        uploaded_ = true;
    }

    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glEnable(GL_BLEND);
    // Colour blends by source alpha, while the target's own alpha is kept as it was.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
    glUseProgram(program_.Get());
    // At least 1, because the vertex shader divides by both.
    glUniform2f(uScreen_, static_cast<float>(std::max(width, 1)), static_cast<float>(std::max(height, 1)));
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, textPage_.Get());
    // With depth testing off, later batches cover earlier ones, so the order must be kept.
    for (const UiBatch& b : batches) {
        if (b.vertexCount == 0) continue;
        if (b.scissor) {
            glEnable(GL_SCISSOR_TEST);
            glScissor(b.scissorX, b.scissorY, b.scissorWidth, b.scissorHeight);
        } else {
            glDisable(GL_SCISSOR_TEST);
        }
        glActiveTexture(GL_TEXTURE0);
        const size_t page = static_cast<size_t>(b.spritePage);
        // A negative page becomes a huge size_t, fails the range test and gets the white texel, as
        // does a page without a texture.
        glBindTexture(GL_TEXTURE_2D, page < spritePages_.size() ? spritePages_[page].Get() : white_.Get());
        glActiveTexture(GL_TEXTURE2);
        glBindTexture(GL_TEXTURE_2D, b.rawImage ? raw.RawImageTexture(*b.rawImage, stats) : white_.Get());
        glDrawArrays(GL_TRIANGLES, static_cast<GLint>(b.firstVertex), static_cast<GLsizei>(b.vertexCount));
        ++stats.drawCalls;
        ++stats.batches;
        stats.vertices += b.vertexCount;
    }
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    // Depth clears obey the depth mask, so writes are turned on again for whoever draws next.
    glDepthMask(GL_TRUE);
    glActiveTexture(GL_TEXTURE0);
    glBindVertexArray(0);
}

}  // namespace engine::gl
