#pragma once
#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/render/backend/RenderBackend.h"

namespace engine {

class FrameRenderer;

// What the application wants to see.
struct DisplayOptions {
    bool headless = true;  // no window and no audio device
    int width = 720;       // frame size in pixels (portrait by default)
    int height = 1280;
    std::string fontFile;                   // empty: a CJK font found on the system
    std::string screenshotDir;              // with screenshotEvery > 0: PNG files written there
    int screenshotEvery = 0;                // frames between screenshots (frame counts divisible by it)
    std::vector<int64_t> screenshotFrames;  // and these frames' pictures too
    bool debugOverlay = false;              // frame rate and the overlay text in the corner (F3 toggles it)
    // Who draws: Gl or Software; None picks GL for a window and software headless. Asking for
    // one headless draws offscreen even without screenshots.
    ExecutorKind executor = ExecutorKind::None;
    std::string title = "Era Runner";
};

// The display of a running engine: the frame renderer with the backend the options call
// for, and, in windowed runs, the window's events fed into the engine's Input (the mouse
// is the finger, Escape the back key), frames paced to the target frame rate and the
// SDL2_mixer audio device. Closing the window asks the engine to quit.
//
// The backend: a window when not headless and a display can be opened; otherwise an
// offscreen picture when screenshots (or an executor) are asked for; otherwise the null
// backend. A window draws with GL unless software is asked for; offscreen pictures with the
// software executor unless GL is asked for (through EGL, no display needed). When the GL
// executor cannot start (no context of the version, a shader that does not build), the
// software one draws instead, with a log line saying why. A headless run never touches the
// video driver, so SDL_VIDEODRIVER or a missing display cannot break it; a windowed run
// without a display falls back to headless drawing with a warning.
class Display : public EngineSystem {
public:
    Display(Engine& engine, FrameRenderer& renderer, bool windowed);

    BackendKind Kind() const;
    bool Windowed() const { return windowed_; }
    FrameRenderer& Renderer() { return renderer_; }
    // The overlay's second line, filled each frame while the overlay shows.
    void SetOverlayText(std::function<void(std::string&)> provider);
    // False: the window's mouse and keys are not fed to Input (a replay plays its recorded
    // input; closing the window still quits).
    void SetLiveInput(bool live) { liveInput_ = live; }
    // The window was closed (the engine was asked to quit).
    bool Closed() const { return closed_; }

    void EndFrame() override;

private:
    void PumpEvents();
    void Pace();

    Engine& engine_;
    FrameRenderer& renderer_;
    bool windowed_;
    bool closed_ = false;
    bool fingerDown_ = false;
    bool minimised_ = false;
    bool liveInput_ = true;
    std::chrono::steady_clock::time_point nextFrame_{};
};

// Adds the display to the engine (after the systems whose frame work it should show) and
// sets the engine's screen size. Null with `error` for options that cannot work: a size
// outside 1..8192, a font file that is not a readable font, a screenshot folder that cannot
// be made, or a screenshot interval without a folder (or the reverse).
Display* AttachDisplay(Engine& engine, const DisplayOptions& options, std::string& error);

}  // namespace engine
