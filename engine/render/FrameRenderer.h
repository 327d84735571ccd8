#pragma once
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/backend/RenderBackend.h"

namespace engine {

class Camera;
class RenderTexture;
// The backend side (engine/render/backend/), kept out of this public header.
class TextRenderer;
class SceneView;
struct DrawList;
struct SceneViewStats;
enum class BackendKind;
enum class ExecutorKind;
class ScreenshotWriter;

// Draws each frame (the engine's Render hook): every enabled camera in ascending depth
// (into its targetTexture when it has one, else onto the screen), then the canvases the
// painters record, then the debug overlay; screenshots are written every N frames.
class FrameRenderer : public EngineSystem {
public:
    using Painter = std::function<void(Canvas2D&)>;
    // Fills the overlay's second line (e.g. the year); called only while the overlay shows.
    using OverlayText = std::function<void(std::string&)>;

    FrameRenderer(Engine& engine, std::unique_ptr<RenderBackend> backend);
    ~FrameRenderer() override;

    BackendKind Kind() const;
    // Who draws (software or GL); None for the null backend.
    ExecutorKind Executor() const;
    RenderBackend& Backend() { return *backend_; }
    // The text rasteriser (engine/render/backend/TextRenderer.h): open a font through it.
    TextRenderer& Text() { return text_; }

    // Painters record into the canvas each frame, in the order they were added.
    int AddPainter(Painter painter);
    void RemovePainter(int id);

    void SetDebugOverlay(bool on) { overlay_ = on; }
    bool DebugOverlay() const { return overlay_; }
    void SetOverlayText(OverlayText provider) { overlayText_ = std::move(provider); }

    // From now on every `every` frames (frame counts divisible by it), and at each of `frames`,
    // the frame is written to dir/shot-NNNNNN.png. `every` <= 0 and no frames stops it.
    void SetScreenshots(std::filesystem::path dir, int every, std::vector<int64_t> frames = {});
    // Pictures written so far; they are written beside the following frames, so wait with
    // FlushScreenshots to see every one asked for.
    int ScreenshotsWritten() const;
    // Waits until every picture asked for is written; false (and logged) when one failed.
    bool FlushScreenshots();
    [[nodiscard]] bool SaveScreenshot(const std::filesystem::path& file, std::string& error);

    // The last drawn frame as 24-bit RGB (black from the null backend, which returns false).
    bool ReadScreen(RenderTexture& out);
    // Draws `camera` into its targetTexture now and brings the picture into its pixels (a
    // camera without one draws nothing); false for the null backend.
    bool RenderCamera(const Camera& camera);

    // Draws a frame now (tests and tools; the frame loop calls Render()).
    void DrawFrame();
    const SceneViewStats& Stats() const;

    void Render() override;
    void EndFrame() override;

private:
    struct PainterEntry {
        int id;
        Painter paint;
    };
    void DrawOverlay();

    struct DrawParts;

    Engine& engine_;
    std::unique_ptr<RenderBackend> backend_;
    std::unique_ptr<DrawParts> parts_;  // after the backend: the text's textures go first
    TextRenderer& text_;
    SceneView& view_;
    DrawList& list_;
    SceneViewStats& stats_;
    Canvas2D canvas_;
    std::vector<PainterEntry> painters_;
    std::vector<PainterEntry> addedWhilePainting_;
    int nextPainter_ = 1;
    bool painting_ = false;
    bool overlay_ = false;
    OverlayText overlayText_;
    std::string overlayLine_;
    std::string overlayUser_;
    std::string overlayExecutor_;
    ExecutorStats lastStats_;
    std::filesystem::path shotDir_;
    int shotEvery_ = 0;
    std::vector<int64_t> shotFrames_;  // sorted
    std::unique_ptr<ScreenshotWriter> shots_;
    bool shotFailed_ = false;
    std::chrono::steady_clock::time_point lastFrame_{};
    double frameMs_ = 0.0;  // smoothed wall time between frames
    double drawMs_ = 0.0;   // smoothed time spent drawing
};

// The frame renderer of the engine; null when no display was attached.
FrameRenderer* FindFrameRenderer(Engine& engine);

}  // namespace engine
