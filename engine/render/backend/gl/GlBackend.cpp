// The GL executor's backends: offscreen through EGL, or in an SDL window. Frames are drawn
// into a framebuffer of the frame's size (a window shows it scaled, letterboxed); camera
// targets get framebuffers of their own, which the canvas samples directly.
//
// Sections: the backend (frame, targets, raw images, read-back, window); the factories.
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <unordered_map>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/DrawList.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/render/backend/gl/GlCanvas.h"
#include "engine/render/backend/gl/GlContext.h"
#include "engine/render/backend/gl/GlScene.h"

namespace engine {

namespace {

using gl::GlContext;

// Targets and raw-image uploads not used for this many frames are let go.
constexpr uint64_t kKeepTargetFrames = 300;

std::string GlString(GLenum name) {
    // glGetString gives null on an error, and a std::string must not be built from null.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "?";
}

// A cheap fingerprint of a picture's pixels, so an unchanged raw image is not uploaded again.
uint64_t PixelHash(std::span<const uint8_t> bytes) {
    // Each byte is mixed in and then multiplied, so its place counts as well as its value. The
    // picture's size is not part of the result; RawImageTexture compares that separately.
    uint64_t h = 1469598103934665603ull;
    for (uint8_t b : bytes) h = (h ^ b) * 1099511628211ull;
    return h;
}

// ---------------------------------------------------------------------------------------
class GlBackend final : public RenderBackend, public gl::GlRawImages {
public:
    GlBackend(int w, int h, Resources* resources, std::unique_ptr<GlContext> context)
        : RenderBackend(w, h), context_(std::move(context)), canvas_(resources) {}

    // The body runs before the members are destroyed, so their deletes reach this context even if
    // another was current.
    ~GlBackend() override {
        // The GL names go while the context is still current.
        context_->MakeCurrent();
    }

    // Has to succeed before anything else is called; MakeGl discards the backend otherwise. The
    // first step that fails leaves its message in `error`.
    bool Init(bool breakShader, std::string& error) {
        context_->MakeCurrent();
        describe_ = "gl: " + GlString(GL_RENDERER) + " " + GlString(GL_VERSION);
        if (!scene_.Init(context_->Flavor(), breakShader, error)) return false;
        if (!canvas_.Init(context_->Flavor(), error)) return false;
        if (!frame_.Make(width_, height_, error)) {
            error = "the frame's " + error;
            return false;
        }
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // GL keeps an error until it is asked for, so this one check covers the setup calls above.
        if (const GLenum e = glGetError(); e != GL_NO_ERROR) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "GL error 0x%04X while setting up", static_cast<unsigned>(e));
            error = buf;
            return false;
        }
        return true;
    }

    BackendKind Kind() const override { return context_->HasWindow() ? BackendKind::Window : BackendKind::Offscreen; }
    ExecutorKind Executor() const override { return ExecutorKind::Gl; }
    std::string Describe() const override { return describe_; }

    // The public calls that use GL make the context current themselves, so another context may be
    // used in between. The stats are cleared here and add up until the next BeginFrame.
    void BeginFrame() override {
        context_->MakeCurrent();
        scene_.BeginFrame();
        stats_ = {};
    }

    // A null target means the frame. `firstOnScreen` matters only there; a camera target's view is
    // passed false.
    void DrawView(const DrawList& list, RenderTexture* target, bool firstOnScreen) override {
        context_->MakeCurrent();
        if (!target) {
            glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.Get());
            scene_.Draw(list, width_, height_, firstOnScreen, stats_);
            return;
        }
        const int w = target->Width(), h = target->Height();
        if (w <= 0 || h <= 0) return;
        Target& t = targets_[target];
        // The surface is made on first use and again when the target's size changes; otherwise the
        // same one is drawn into every time.
        if (t.surface.width != w || t.surface.height != h || !t.surface.fbo) {
            std::string error;
            if (!t.surface.Make(w, h, error)) {
                Log::Error("render", "gl: camera target: " + error);
                // The entry was created by the lookup above, so it is removed again: ReadTarget
                // and RawImageTexture take an entry of the right size to have a surface. `t`
                // dangles from here on.
                targets_.erase(target);
                return;
            }
            ++stats_.textureUploads;
        }
        t.lastUsed = frameNumber_;
        glBindFramebuffer(GL_FRAMEBUFFER, t.surface.fbo.Get());
        scene_.Draw(list, w, h, false, stats_);
        // Leaves the frame bound again, as the other drawing calls do.
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.Get());
    }

    void ClearScreen() override {
        context_->MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.Get());
        // glClear obeys the scissor box and the depth mask, so state left by earlier drawing would
        // keep parts of the frame or its depth from being cleared.
        glDisable(GL_SCISSOR_TEST);
        glDepthMask(GL_TRUE);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    void DrawCanvas(const Canvas2D& canvas, TextRenderer& text) override {
        context_->MakeCurrent();
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.Get());
        // The backend passes itself as the source of raw images, so the canvas can come back to
        // RawImageTexture while it draws.
        canvas_.Draw(canvas, text, width_, height_, *this, stats_);
    }

    void FinishFrame() override {
        context_->MakeCurrent();
        scene_.EndFrame();
        ++frameNumber_;
        // The sweep runs every 64th frame. A surface last used in frame 10 is stale from frame 311
        // and goes at frame 320. Erasing deletes GL objects, which is why the context is made
        // current first.
        if (frameNumber_ % 64 == 0) {
            auto stale = [this](uint64_t lastUsed) { return lastUsed + kKeepTargetFrames < frameNumber_; };
            std::erase_if(targets_, [&](const auto& e) { return stale(e.second.lastUsed); });
            std::erase_if(raw_, [&](const auto& e) { return stale(e.second.lastUsed); });
        }
        // The error is fetched every frame, which also clears it, but only the first is logged, so
        // a fault that repeats does not flood the log.
        if (const GLenum e = glGetError(); e != GL_NO_ERROR && !reportedError_) {
            char buf[64];
            std::snprintf(buf, sizeof buf, "gl: error 0x%04X in a frame", static_cast<unsigned>(e));
            Log::Error("render", buf);
            reportedError_ = true;
        }
        hasFrame_ = true;
    }

    // Does nothing offscreen. In a window it clears the whole area, then copies the frame into its
    // letterboxed part.
    void Present() override {
        if (!context_->HasWindow()) return;
        context_->MakeCurrent();
        int dw = 0, dh = 0;
        context_->DrawableSize(dw, dh);
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Letterbox(dw, dh, x0, y0, x1, y1);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, frame_.fbo.Get());
        // Both the clear and the blit are cut by the scissor box, so it has to be off before them.
        glDisable(GL_SCISSOR_TEST);
        glViewport(0, 0, dw, dh);
        glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // The blit does not touch the bars beside the frame, and the window's buffer holds nothing
        // dependable after a swap, so the bars are painted anew each time.
        glClear(GL_COLOR_BUFFER_BIT);
        glBlitFramebuffer(0, 0, width_, height_, x0, y0, x1, y1, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        context_->Swap();
        // Binding GL_FRAMEBUFFER sets the draw and the read side together, undoing the split
        // above.
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.Get());
    }

    // Undoes the letterbox. A 1280x720 frame in a 1920x1200 window is scaled by 1.5 with bars of
    // 60, so the point 960,600 becomes 640,360. A point in a bar lands outside the frame: y = 0
    // becomes -40, and callers have to expect that.
    void WindowToFrame(float& x, float& y) const override {
        int ww = 0, wh = 0;
        // The window's own size is used here, where Present takes the drawable size; the two can
        // differ on high-density displays.
        context_->WindowSize(ww, wh);
        // Without a usable size the point is left as it came.
        if (ww <= 0 || wh <= 0) return;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        Letterbox(ww, wh, x0, y0, x1, y1);
        const float scale = static_cast<float>(x1 - x0) / static_cast<float>(width_);
        // In a very narrow window the frame's width can round to 0, and the scale is a divisor
        // below.
        if (scale <= 0.0f) return;
        // The letterbox is centred, so its top margin equals its bottom one.
        x = (x - static_cast<float>(x0)) / scale;
        y = (y - static_cast<float>(y0)) / scale;
    }

    // Resizes `out` to the frame if needed. Until a first FinishFrame it gives black and false.
    bool ReadScreen(RenderTexture& out) override {
        if (out.Width() != width_ || out.Height() != height_) out = RenderTexture(width_, height_);
        if (!hasFrame_) {
            out.Fill(Color::Black());
            return false;
        }
        context_->MakeCurrent();
        Read(frame_.fbo.Get(), out);
        return true;
    }

    // When nothing was drawn into the target, or its size has changed since, its pixels stay as
    // they are.
    void ReadTarget(RenderTexture& target) override {
        auto it = targets_.find(&target);
        if (it == targets_.end() || it->second.surface.width != target.Width() ||
            it->second.surface.height != target.Height())
            return;
        context_->MakeCurrent();
        Read(it->second.surface.fbo.Get(), target);
    }

    bool SavePng(const std::filesystem::path& file, std::string& error) override {
        // The result is not looked at: before the first finished frame a black picture is written.
        // `picture_` is a member so its buffer serves again.
        ReadScreen(picture_);
        return ScreenshotWriter::WritePng(picture_, file, error);
    }

    // Does not make the context current itself; it is called during DrawCanvas, which has done so.
    // It leaves the texture binding changed when it uploads.
    GLuint RawImageTexture(const RenderTexture& picture, ExecutorStats& stats) override {
        // A picture that is also a camera target is sampled straight from its surface, with no
        // read-back or upload.
        auto t = targets_.find(const_cast<RenderTexture*>(&picture));
        if (t != targets_.end() && t->second.surface.width == picture.Width() &&
            t->second.surface.height == picture.Height())
            return t->second.surface.color.Get();
        RawUpload& r = raw_[&picture];
        r.lastUsed = frameNumber_;
        // Hashed on every call, as the picture has no other sign here that its pixels changed.
        // That costs a pass over its bytes, but spares the upload when nothing did.
        const uint64_t hash = PixelHash(picture.Pixels());
        if (!r.texture || r.width != picture.Width() || r.height != picture.Height() || r.hash != hash) {
            glBindTexture(GL_TEXTURE_2D, r.texture ? r.texture.Get() : r.texture.Make());
            // Rows are 3 bytes a pixel without gaps. With GL's default alignment of 4, a picture 5
            // wide would be read at 16 bytes a row instead of 15 and come out skewed.
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
            const uint8_t black[3] = {0, 0, 0};
            // An empty picture becomes one black texel, so there is a valid texture to sample. Its
            // real size is still stored below, so it is not uploaded again next time.
            const bool empty = picture.Empty();
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB8, empty ? 1 : picture.Width(), empty ? 1 : picture.Height(), 0,
                         GL_RGB, GL_UNSIGNED_BYTE, empty ? black : picture.Pixels().data());
            // There are no mipmaps, and GL's default minifying filter needs them; without this
            // line the texture would be incomplete.
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
            r.width = picture.Width();
            r.height = picture.Height();
            r.hash = hash;
            ++stats.textureUploads;
        }
        return r.texture.Get();
    }

private:
    struct Target {
        gl::GlSurface surface;
        uint64_t lastUsed = 0;
    };
    struct RawUpload {
        gl::GlTexture texture;
        int width = 0, height = 0;
        uint64_t hash = 0;
        uint64_t lastUsed = 0;
    };

    // Where the frame goes in an area of w x h pixels: as large as fits, aspect kept, centred.
    void Letterbox(int w, int h, int& x0, int& y0, int& x1, int& y1) const {
        // The tighter side decides. For a 1280x720 frame in 1600x1200 the scale is min(1.25, 1.67)
        // = 1.25, which gives 1600x900 with y from 150 to 1050. The width and height must not be
        // 0; the factories refuse such frames.
        const float scale = std::min(static_cast<float>(w) / static_cast<float>(width_),
                                     static_cast<float>(h) / static_cast<float>(height_));
        // Adding a half rounds to the nearest pixel, so a product just under a whole number does
        // not lose one.
        const int fw = static_cast<int>(static_cast<float>(width_) * scale + 0.5f);
        const int fh = static_cast<int>(static_cast<float>(height_) * scale + 0.5f);
        x0 = (w - fw) / 2;
        y0 = (h - fh) / 2;
        x1 = x0 + fw;
        y1 = y0 + fh;
    }

    // GL's rows run from the bottom, as the picture's do.
    void Read(GLuint fbo, RenderTexture& out) {
        // The size comes from `out`, not the framebuffer, so both callers make sure they agree
        // first.
        const int w = out.Width(), h = out.Height();
        if (w <= 0 || h <= 0) return;
        readBuffer_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        // Reads four channels, the combination OpenGL ES guarantees for such a framebuffer, and
        // the loop below drops the alpha. The call waits until the GPU has finished drawing.
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, readBuffer_.data());
        uint8_t* dst = out.Pixels().data();
        const uint8_t* src = readBuffer_.data();
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(h);
        for (size_t i = 0; i < n; ++i, src += 4) {
            *dst++ = src[0];
            *dst++ = src[1];
            *dst++ = src[2];
        }
        glBindFramebuffer(GL_FRAMEBUFFER, frame_.fbo.Get());
    }

    std::unique_ptr<GlContext> context_;  // first in, last out: every GL name below needs it
    gl::GlSurface frame_;
    gl::GlScene scene_;
    gl::GlCanvas canvas_;
    // Keyed by address and not owning the pictures, here and in `raw_`: an entry can outlive its
    // picture until the sweep in FinishFrame.
    std::unordered_map<const RenderTexture*, Target> targets_;
    std::unordered_map<const RenderTexture*, RawUpload> raw_;
    std::vector<uint8_t> readBuffer_;
    RenderTexture picture_;
    std::string describe_;
    uint64_t frameNumber_ = 1;
    bool hasFrame_ = false;
    bool reportedError_ = false;
};

std::unique_ptr<RenderBackend> MakeGl(std::unique_ptr<GlContext> context, int width, int height, Resources* resources,
                                      gl::GlForcedFailure fail, std::string& error) {
    // The context's factory was handed the same `error`, so its message stands.
    if (!context) return nullptr;
    auto b = std::make_unique<GlBackend>(width, height, resources, std::move(context));
    // On failure the backend is destroyed here, along with whatever Init had already made.
    if (!b->Init(fail == gl::GlForcedFailure::Shader, error)) return nullptr;
    return b;
}

}  // namespace

// ---------------------------------------------------------------------------------------
std::unique_ptr<RenderBackend> MakeGlOffscreenBackend(int width, int height, Resources* resources, std::string& error) {
    const gl::GlForcedFailure fail = gl::ForcedFailureFromEnvironment();
    if (fail == gl::GlForcedFailure::Context) {
        error = "no OpenGL ES 3 context (forced by ERA_GL_FAIL=context)";
        return nullptr;
    }
    // Refused before a context is made; the letterbox later divides by both sizes.
    if (width <= 0 || height <= 0) {
        error = "a GL frame of " + std::to_string(width) + "x" + std::to_string(height) + " has no pixels";
        return nullptr;
    }
    return MakeGl(GlContext::MakeOffscreen(error), width, height, resources, fail, error);
}

std::unique_ptr<RenderBackend> MakeGlWindowBackend(int width, int height, const std::string& title,
                                                   Resources* resources, std::string& error) {
    const gl::GlForcedFailure fail = gl::ForcedFailureFromEnvironment();
    if (fail == gl::GlForcedFailure::Context) {
        error = "no OpenGL ES 3 context for the window (forced by ERA_GL_FAIL=context)";
        return nullptr;
    }
    if (width <= 0 || height <= 0) {
        error = "a GL frame of " + std::to_string(width) + "x" + std::to_string(height) + " has no pixels";
        return nullptr;
    }
    // Only the window factory hands the forced `Es` failure on to the context; the offscreen one
    // has no such switch.
    return MakeGl(GlContext::MakeWindow(width, height, title, fail == gl::GlForcedFailure::Es, error), width, height,
                  resources, fail, error);
}

}  // namespace engine
