#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/Rasterizer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/SceneView.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
constexpr int kOverlayTextSize = 22;
constexpr double kSmoothing = 0.1;
}  // namespace

struct FrameRenderer::DrawParts {
    TextRenderer text;
    SceneView view;
    Rasterizer raster;
};

FrameRenderer::FrameRenderer(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine),
      backend_(backend ? std::move(backend) : MakeNullBackend(720, 1280)),
      parts_(std::make_unique<DrawParts>()),
      text_(parts_->text),
      view_(parts_->view),
      raster_(parts_->raster) {
    text_.SetRenderer(backend_->CanvasRenderer());
}

FrameRenderer::~FrameRenderer() {
    FlushScreenshots();  // the pictures still being written are finished, a failure told
    text_.SetRenderer(nullptr);
    parts_.reset();  // before the backend whose renderer made the text's textures
}

BackendKind FrameRenderer::Kind() const { return backend_->Kind(); }

bool FrameRenderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    return backend_->SavePng(file, error);
}

bool FrameRenderer::ReadScreen(RenderTexture& out) { return backend_->ReadScreen(out); }

const SceneViewStats& FrameRenderer::Stats() const { return view_.LastStats(); }

int FrameRenderer::AddPainter(Painter painter) {
    const int id = nextPainter_++;
    // Adding while painting must not move the painter being called.
    (painting_ ? addedWhilePainting_ : painters_).push_back({id, std::move(painter)});
    return id;
}

void FrameRenderer::RemovePainter(int id) {
    if (painting_) {
        // The painter being called may be the one removed: drop it after the walk.
        for (PainterEntry& p : painters_)
            if (p.id == id) p.id = 0;
        std::erase_if(addedWhilePainting_, [id](const PainterEntry& p) { return p.id == id; });
        return;
    }
    std::erase_if(painters_, [id](const PainterEntry& p) { return p.id == id; });
}

void FrameRenderer::SetScreenshots(std::filesystem::path dir, int every) {
    shotDir_ = std::move(dir);
    shotEvery_ = every;
    shotFailed_ = false;
}

void FrameRenderer::DrawToTexture(const Camera& camera, RenderTexture& target) {
    const int w = target.Width(), h = target.Height();
    if (w <= 0 || h <= 0) return;
    targetPixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    raster_.SetTarget({targetPixels_.data(), w, h, w});
    view_.Draw(camera, raster_, &text_);
    uint8_t* dst = target.Pixels().data();
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = targetPixels_.data() + static_cast<size_t>(h - 1 - y) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x) {
            *dst++ = static_cast<uint8_t>(row[x] >> 16);
            *dst++ = static_cast<uint8_t>(row[x] >> 8);
            *dst++ = static_cast<uint8_t>(row[x]);
        }
    }
}

bool FrameRenderer::RenderCamera(const Camera& camera) {
    if (backend_->Kind() == BackendKind::Null || !camera.targetTexture) return false;
    view_.Collect(engine_.World());
    DrawToTexture(camera, *camera.targetTexture);
    return true;
}

void FrameRenderer::DrawFrame() {
    if (backend_->Kind() == BackendKind::Null) return;
    const auto start = std::chrono::steady_clock::now();
    view_.Collect(engine_.World());
    const PixelTarget screen = backend_->BeginFrame();
    bool screenDrawn = false;
    for (const Camera* camera : view_.Cameras()) {
        if (camera->targetTexture) {
            DrawToTexture(*camera, *camera->targetTexture);
            continue;
        }
        raster_.SetTarget(screen);
        if (!screenDrawn &&
            (camera->clearFlags == CameraClearFlags::Depth || camera->clearFlags == CameraClearFlags::Nothing))
            raster_.Clear(0xFF000000u);  // the first camera keeps nothing of the last frame
        screenDrawn = true;
        view_.Draw(*camera, raster_, &text_);
    }
    if (!screenDrawn) {
        raster_.SetTarget(screen);
        raster_.Clear(0xFF000000u);
    }

    canvas_.Clear();
    painting_ = true;
    // Painters added while painting wait for the next frame.
    for (size_t i = 0; i < painters_.size(); ++i) {
        if (painters_[i].id == 0) continue;
        canvas_.SetLayer(CanvasLayer::Bottom);
        painters_[i].paint(canvas_);
    }
    painting_ = false;
    std::erase_if(painters_, [](const PainterEntry& p) { return p.id == 0; });
    for (PainterEntry& p : addedWhilePainting_) painters_.push_back(std::move(p));
    addedWhilePainting_.clear();
    if (overlay_) DrawOverlay();
    backend_->DrawCanvas(canvas_, text_);
    backend_->FinishFrame();

    const auto end = std::chrono::steady_clock::now();
    const double draw = std::chrono::duration<double, std::milli>(end - start).count();
    drawMs_ = drawMs_ == 0.0 ? draw : drawMs_ + (draw - drawMs_) * kSmoothing;
    if (lastFrame_.time_since_epoch().count() != 0) {
        const double frame = std::chrono::duration<double, std::milli>(start - lastFrame_).count();
        frameMs_ = frameMs_ == 0.0 ? frame : frameMs_ + (frame - frameMs_) * kSmoothing;
    }
    lastFrame_ = start;
}

void FrameRenderer::DrawOverlay() {
    char line[96];
    const double fps = frameMs_ > 0.0 ? 1000.0 / frameMs_ : 0.0;
    std::snprintf(line, sizeof line, "%.1f fps  draw %.2f ms  frame %lld", fps, drawMs_,
                  static_cast<long long>(engine_.Time().frameCount));
    overlayLine_.assign(line);
    overlayUser_.clear();
    if (overlayText_) overlayText_(overlayUser_);
    const float h = static_cast<float>(backend_->Height());
    const float boxHeight = overlayUser_.empty() ? 34.0f : 62.0f;
    canvas_.SetLayer(CanvasLayer::Top);
    canvas_.FillRect({0.0f, h - boxHeight, 460.0f, boxHeight}, {0.0f, 0.0f, 0.0f, 0.55f});
    TextStyle style;
    style.size = kOverlayTextSize;
    style.color = {0.6f, 1.0f, 0.6f, 1.0f};
    canvas_.DrawText(overlayLine_, {8.0f, h - 32.0f, 450.0f, 28.0f}, style);
    if (!overlayUser_.empty()) {
        style.color = Color::White();
        canvas_.DrawText(overlayUser_, {8.0f, h - 60.0f, 450.0f, 28.0f}, style);
    }
}

void FrameRenderer::Render() {
    DrawFrame();
    if (backend_->Kind() == BackendKind::Null || shotEvery_ <= 0 || shotFailed_) return;
    const int64_t frame = engine_.Time().frameCount;
    if (frame <= 0 || frame % shotEvery_ != 0) return;
    char name[32];
    std::snprintf(name, sizeof name, "shot-%06lld.png", static_cast<long long>(frame));
    std::string error;
    if (!shots_) shots_ = std::make_unique<ScreenshotWriter>();
    if (!shots_->Queue(*backend_, shotDir_ / name, error)) {
        // One report, not one per shot: the folder will not get better by itself.
        Log::Error("render", "screenshot not written: " + error);
        shotFailed_ = true;
    }
}

int FrameRenderer::ScreenshotsWritten() const { return shots_ ? shots_->Written() : 0; }

bool FrameRenderer::FlushScreenshots() {
    std::string error;
    if (!shots_ || shots_->Flush(error)) return true;
    Log::Error("render", "screenshot not written: " + error);
    shotFailed_ = true;
    return false;
}

void FrameRenderer::EndFrame() {
    backend_->Present();
    text_.EndFrame();
}

FrameRenderer* FindFrameRenderer(Engine& engine) { return engine.GetSystem<FrameRenderer>(); }

}  // namespace engine
