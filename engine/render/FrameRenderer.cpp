/*
 * Draws the world's cameras, then a 2D canvas filled by registered painters and an optional
 * overlay, and saves chosen frames as pictures. DrawFrame collects the world once, builds a draw
 * list for each camera in turn and hands it to the backend before the canvas. Render runs
 * DrawFrame and queues a screenshot when one is due; EndFrame presents, so it belongs after
 * Render. With a null backend nothing is drawn and painters are not called.
 */
#include "engine/render/FrameRenderer.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/DrawList.h"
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
    DrawList list;
    SceneViewStats stats;
};

// The reference members point into parts_, so it must be initialised before them, which the order
// of declaration in the class decides, and must not be replaced later. A missing backend becomes a
// null one, so the other methods can use backend_ unchecked.
FrameRenderer::FrameRenderer(Engine& engine, std::unique_ptr<RenderBackend> backend)
    : engine_(engine),
      backend_(backend ? std::move(backend) : MakeNullBackend(720, 1280)),
      parts_(std::make_unique<DrawParts>()),
      text_(parts_->text),
      view_(parts_->view),
      list_(parts_->list),
      stats_(parts_->stats) {}

// DrawParts is defined in this source file alone, so the destructor that frees it has to live here
// too.
FrameRenderer::~FrameRenderer() {
    FlushScreenshots();  // the pictures still being written are finished, a failure told
}

BackendKind FrameRenderer::Kind() const { return backend_->Kind(); }
ExecutorKind FrameRenderer::Executor() const { return backend_->Executor(); }

bool FrameRenderer::SaveScreenshot(const std::filesystem::path& file, std::string& error) {
    return backend_->SavePng(file, error);
}

bool FrameRenderer::ReadScreen(RenderTexture& out) { return backend_->ReadScreen(out); }

const SceneViewStats& FrameRenderer::Stats() const { return stats_; }

int FrameRenderer::AddPainter(Painter painter) {
    // Ids must differ from 0, which marks a painter removed during the walk.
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
        // This list is not being walked, so its entries can go at once; a painter added and
        // removed within one frame is never called.
        std::erase_if(addedWhilePainting_, [id](const PainterEntry& p) { return p.id == id; });
        return;
    }
    std::erase_if(painters_, [id](const PainterEntry& p) { return p.id == id; });
}

void FrameRenderer::SetScreenshots(std::filesystem::path dir, int every, std::vector<int64_t> frames) {
    shotDir_ = std::move(dir);
    shotEvery_ = every;
    shotFrames_ = std::move(frames);
    // Render looks frames up with a binary search, which needs them sorted.
    std::sort(shotFrames_.begin(), shotFrames_.end());
    // New settings, perhaps with another folder, get a fresh try after an earlier failure.
    shotFailed_ = false;
}

bool FrameRenderer::RenderCamera(const Camera& camera) {
    if (backend_->Kind() == BackendKind::Null || !camera.targetTexture) return false;
    RenderTexture& target = *camera.targetTexture;
    view_.Collect(engine_.World());
    backend_->BeginFrame();
    view_.Build(camera, target.Width(), target.Height(), &text_, list_);
    backend_->DrawView(list_, &target, false);
    backend_->ReadTarget(target);
    // Just stats_ is updated here. lastStats_ keeps the figures of the last full frame, so an
    // extra camera render does not change what the overlay reports.
    stats_ = view_.LastStats();
    stats_.triangles = static_cast<int>(backend_->Stats().triangles);
    return true;
}

void FrameRenderer::DrawFrame() {
    if (backend_->Kind() == BackendKind::Null) return;
    const auto start = std::chrono::steady_clock::now();
    view_.Collect(engine_.World());
    backend_->BeginFrame();
    bool screenDrawn = false;
    for (const Camera* camera : view_.Cameras()) {
        RenderTexture* target = camera->targetTexture.get();
        if (target) {
            if (target->Empty()) continue;
            view_.Build(*camera, target->Width(), target->Height(), &text_, list_);
        } else {
            view_.Build(*camera, backend_->Width(), backend_->Height(), &text_, list_);
        }
        // The last argument is true just for the first camera that draws to the screen; cameras
        // rendering into textures do not use it up.
        backend_->DrawView(list_, target, !target && !screenDrawn);
        // Overwritten by each camera, so after the loop it describes the last one drawn; the
        // triangle count is replaced below by the backend's.
        stats_ = view_.LastStats();
        if (!target) screenDrawn = true;
    }
    // Without a screen camera no view has touched the screen, so it is cleared before the canvas
    // goes on top.
    if (!screenDrawn) backend_->ClearScreen();

    canvas_.Clear();
    painting_ = true;
    // Painters added while painting wait for the next frame.
    for (size_t i = 0; i < painters_.size(); ++i) {
        if (painters_[i].id == 0) continue;
        // Resets the layer for each painter, so one that ended on Top does not push the next one's
        // calls there.
        canvas_.SetLayer(CanvasLayer::Bottom);
        painters_[i].paint(canvas_);
    }
    painting_ = false;
    // The walk is over, so entries can move again: removed painters go first, then the new ones
    // join at the end, in the order they were added.
    std::erase_if(painters_, [](const PainterEntry& p) { return p.id == 0; });
    for (PainterEntry& p : addedWhilePainting_) painters_.push_back(std::move(p));
    addedWhilePainting_.clear();
    // Comes after the painters, so within the top layer the overlay is drawn over their calls.
    // lastStats_ still holds the previous frame's figures at this point.
    if (overlay_) DrawOverlay();
    backend_->DrawCanvas(canvas_, text_);
    backend_->FinishFrame();
    lastStats_ = backend_->Stats();
    stats_.triangles = static_cast<int>(lastStats_.triangles);

    const auto end = std::chrono::steady_clock::now();
    const double draw = std::chrono::duration<double, std::milli>(end - start).count();
    // Zero means no sample yet, and the first one is taken whole. After that each moves the
    // average a tenth of the way: 10 ms followed by 20 ms gives 11 ms.
    drawMs_ = drawMs_ == 0.0 ? draw : drawMs_ + (draw - drawMs_) * kSmoothing;
    // An untouched time point means there was no earlier frame to measure from. The interval runs
    // from start to start, so it includes the time spent outside drawing.
    if (lastFrame_.time_since_epoch().count() != 0) {
        const double frame = std::chrono::duration<double, std::milli>(start - lastFrame_).count();
        frameMs_ = frameMs_ == 0.0 ? frame : frameMs_ + (frame - frameMs_) * kSmoothing;
    }
    lastFrame_ = start;
}

void FrameRenderer::DrawOverlay() {
    char line[160];
    // Derived from the smoothed frame time, not the draw time: 20 ms between frames shows as 50
    // fps however fast the drawing was.
    const double fps = frameMs_ > 0.0 ? 1000.0 / frameMs_ : 0.0;
    std::snprintf(line, sizeof line, "%.1f fps  draw %.2f ms  frame %lld", fps, drawMs_,
                  static_cast<long long>(engine_.Time().frameCount));
    overlayLine_.assign(line);
    // Who draws, and what the last frame cost it.
    const ExecutorStats& e = lastStats_;
    // "gl  34 draws  2+0 up  45 kB  25.0k tris": draw calls, texture + buffer uploads, the
    // per-frame data streamed and the 3D triangles, short enough for the corner's box.
    std::snprintf(line, sizeof line, "%s  %d draws  %d+%d up  %.0f kB  %.1fk tris", ExecutorName(Executor()),
                  e.drawCalls, e.textureUploads, e.bufferUploads, static_cast<double>(e.streamBytes) / 1024.0,
                  static_cast<double>(e.triangles) / 1000.0);
    overlayExecutor_.assign(line);
    overlayUser_.clear();
    // The callback fills a string emptied beforehand; leaving it empty drops the third line and
    // the taller box.
    if (overlayText_) overlayText_(overlayUser_);
    const float h = static_cast<float>(backend_->Height());
    // Lines sit 28 pixels apart, at 32, 60 and 88 below the top, so 62 holds two and 90 holds
    // three. Moving a line means changing these heights too.
    const float boxHeight = overlayUser_.empty() ? 62.0f : 90.0f;
    canvas_.SetLayer(CanvasLayer::Top);
    canvas_.FillRect({0.0f, h - boxHeight, 520.0f, boxHeight}, {0.0f, 0.0f, 0.0f, 0.55f});
    TextStyle style;
    style.size = kOverlayTextSize;
    style.color = {0.6f, 1.0f, 0.6f, 1.0f};
    canvas_.DrawText(overlayLine_, {8.0f, h - 32.0f, 510.0f, 28.0f}, style);
    style.color = {1.0f, 0.85f, 0.4f, 1.0f};
    canvas_.DrawText(overlayExecutor_, {8.0f, h - 60.0f, 510.0f, 28.0f}, style);
    if (!overlayUser_.empty()) {
        style.color = Color::White();
        canvas_.DrawText(overlayUser_, {8.0f, h - 88.0f, 510.0f, 28.0f}, style);
    }
}

void FrameRenderer::Render() {
    DrawFrame();
    if (backend_->Kind() == BackendKind::Null || (shotEvery_ <= 0 && shotFrames_.empty()) || shotFailed_) return;
    const int64_t frame = engine_.Time().frameCount;
    const bool asked = std::binary_search(shotFrames_.begin(), shotFrames_.end(), frame);
    // Frame 0 is skipped even when listed. With an interval of 50 and frame 7 listed, frames 7,
    // 50, 100 and so on are saved. The interval is tested before the modulo, which would otherwise
    // divide by zero.
    if (frame <= 0 || (!asked && (shotEvery_ <= 0 || frame % shotEvery_ != 0))) return;
    char name[32];
    // Zero padding keeps the names in frame order when sorted, up to six digits: frame 42 becomes
    // shot-000042.png.
    std::snprintf(name, sizeof name, "shot-%06lld.png", static_cast<long long>(frame));
    std::string error;
    // Created with the first shot, so the other methods must expect a null writer.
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
    // With no writer there is nothing pending, which counts as success. A failed flush also stops
    // further shots until SetScreenshots is called again.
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
