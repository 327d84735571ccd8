/*
 * Builds the display of an engine and, for windowed runs, drives it once a frame. AttachDisplay
 * checks the options, picks a backend by falling from window to offscreen picture to null backend,
 * then adds the frame renderer and the Display that refers to it. From then on EndFrame drains
 * SDL's event queue into the engine's Input and pause or quit requests, and sleeps until the next
 * frame is due. Failures of the options or of the offscreen backend return null before a system is
 * added; a missing window, GL executor or sound device only logs a warning.
 */
#include "engine/platform/Display.h"

#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <thread>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/sdl/MixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"

namespace engine {

namespace {

// Returns false and leaves `out` unset for a key the engine has no use for, so callers must test
// the result before injecting. The Android back button arrives as SDLK_AC_BACK and shares Escape.
bool MapKey(SDL_Keycode code, Key& out) {
    switch (code) {
        case SDLK_ESCAPE:
        case SDLK_AC_BACK: out = Key::Escape; return true;
        case SDLK_SPACE: out = Key::Space; return true;
        case SDLK_RETURN: out = Key::Return; return true;
        case SDLK_LEFT: out = Key::Left; return true;
        case SDLK_RIGHT: out = Key::Right; return true;
        case SDLK_UP: out = Key::Up; return true;
        case SDLK_DOWN: out = Key::Down; return true;
        case SDLK_F1: out = Key::F1; return true;
        case SDLK_F2: out = Key::F2; return true;
        case SDLK_F3: out = Key::F3; return true;
        case SDLK_F5: out = Key::F5; return true;
        default: return false;
    }
}

// The first failed check writes `error` and ends the search. Passing also means that a screenshot
// folder is set exactly when an interval or a frame list is, which AttachDisplay relies on when it
// looks at the folder alone.
bool CheckOptions(const DisplayOptions& o, std::string& error) {
    if (o.width < 1 || o.width > RenderTexture::kMaxSide || o.height < 1 || o.height > RenderTexture::kMaxSide) {
        error = "display size " + std::to_string(o.width) + "x" + std::to_string(o.height) +
                ": each side must be 1 to " + std::to_string(RenderTexture::kMaxSide) + " pixels";
        return false;
    }
    if (o.screenshotEvery < 0) {
        error = "screenshot interval " + std::to_string(o.screenshotEvery) + ": expected a number of frames above 0";
        return false;
    }
    if ((o.screenshotEvery > 0 || !o.screenshotFrames.empty()) && o.screenshotDir.empty()) {
        error = "a screenshot interval needs a screenshot folder (--screenshot-dir DIR)";
        return false;
    }
    if (o.screenshotEvery == 0 && o.screenshotFrames.empty() && !o.screenshotDir.empty()) {
        error = "a screenshot folder needs an interval (--screenshot-every N)";
        return false;
    }
    if (!o.screenshotDir.empty()) {
        std::error_code ec;
        std::filesystem::create_directories(o.screenshotDir, ec);
        // Judged by whether the folder is there afterwards, so one that already existed passes
        // too.
        if (!std::filesystem::is_directory(o.screenshotDir, ec)) {
            error =
                "screenshot folder '" + o.screenshotDir + "' cannot be made" + (ec ? " (" + ec.message() + ")" : "");
            return false;
        }
    }
    return true;
}

// SDL falls back to its offscreen driver when no display server answers; a window there
// shows nothing, so it counts as no display unless SDL_VIDEODRIVER asked for it.
bool WindowsCanShow(std::string& why) {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        why = std::string("no display for a window: ") + SDL_GetError();
        return false;
    }
    // The driver's name has to be read while the video subsystem is up; SDL reports null once it
    // is shut down.
    const char* driver = SDL_GetCurrentVideoDriver();
    const char* asked = SDL_getenv("SDL_VIDEODRIVER");
    const std::string name = driver ? driver : "";
    // With SDL_VIDEODRIVER=dummy the dummy driver was asked for and counts as able to show a
    // window; the same driver reached by fallback does not.
    const bool invisible = (name == "offscreen" || name == "dummy") && !(asked && name == asked);
    if (invisible) why = "no display for a window (only SDL's " + name + " video driver answers)";
    // Balances the SDL_InitSubSystem above, so the probe does not keep video running; SDL counts
    // these calls.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return !invisible;
}

}  // namespace

Display::Display(Engine& engine, FrameRenderer& renderer, bool windowed)
    : engine_(engine), renderer_(renderer), windowed_(windowed) {}

BackendKind Display::Kind() const { return renderer_.Kind(); }

void Display::SetOverlayText(std::function<void(std::string&)> provider) {
    renderer_.SetOverlayText(std::move(provider));
}

void Display::EndFrame() {
    // Without a window no events are read and nothing sleeps, so headless frames run as fast as
    // the engine can make them. This also holds for a run that asked for a window and got none.
    if (!windowed_) return;
    PumpEvents();
    Pace();
}

void Display::PumpEvents() {
    Input& input = engine_.Input();
    const float w = static_cast<float>(renderer_.Backend().Width());
    const float h = static_cast<float>(renderer_.Backend().Height());
    // Frame pixels (y down) to screen points (y up), kept on the frame in the letterbox bars.
    const RenderBackend& backend = renderer_.Backend();
    // WindowToFrame changes fx and fy in place. For a 720x1280 frame, a click on the top row (y 0)
    // becomes 1279 and one on row 1279 becomes 0; an x of -5 in a side bar becomes 0.
    auto point = [&](int x, int y) {
        float fx = static_cast<float>(x), fy = static_cast<float>(y);
        backend.WindowToFrame(fx, fy);
        return glm::vec2(std::clamp(fx, 0.0f, w - 1.0f), std::clamp(h - 1.0f - fy, 0.0f, h - 1.0f));
    };
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        // Dropped events are still taken off the queue, so they cannot arrive late once live input
        // is on again. Quit and window events pass, as does an F3 press for the overlay.
        if (!liveInput_ && (e.type == SDL_MOUSEBUTTONDOWN || e.type == SDL_MOUSEMOTION || e.type == SDL_MOUSEBUTTONUP ||
                            e.type == SDL_KEYUP || (e.type == SDL_KEYDOWN && e.key.keysym.sym != SDLK_F3)))
            continue;
        switch (e.type) {
            case SDL_QUIT:
                closed_ = true;
                engine_.RequestQuit();
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) {
                    closed_ = true;
                    engine_.RequestQuit();
                } else if ((e.window.event == SDL_WINDOWEVENT_MINIMIZED ||
                            e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) &&
                           !minimised_) {
                    // A window put behind another is paused as a phone's app is when left.
                    minimised_ = true;
                    // One switch away from the window can send both a minimise and a focus-lost
                    // event; the minimised_ flag turns them into a single pause, and the first of
                    // the returning events into a single resume.
                    engine_.NotifyPause(true);
                } else if ((e.window.event == SDL_WINDOWEVENT_RESTORED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
                            e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) &&
                           minimised_) {
                    minimised_ = false;
                    engine_.NotifyPause(false);
                }
                break;
            case SDL_MOUSEBUTTONDOWN:
                // Only the left button acts as the finger. fingerDown_ pairs each touch-down with
                // one touch-up, so a release whose press was not seen here is ignored.
                if (e.button.button == SDL_BUTTON_LEFT && !fingerDown_) {
                    fingerDown_ = true;
                    input.InjectTouchDown(point(e.button.x, e.button.y));
                }
                break;
            case SDL_MOUSEMOTION:
                // A drag moves the touch; motion with no button held only moves the pointer.
                if (fingerDown_) input.InjectTouchMove(point(e.motion.x, e.motion.y));
                else input.InjectPointer(point(e.motion.x, e.motion.y));
                break;
            case SDL_MOUSEBUTTONUP:
                if (e.button.button == SDL_BUTTON_LEFT && fingerDown_) {
                    fingerDown_ = false;
                    input.InjectTouchUp(point(e.button.x, e.button.y));
                }
                break;
            case SDL_KEYDOWN:
                // A held key makes SDL send repeats; only the first press counts.
                if (e.key.repeat == 0) {
                    if (e.key.keysym.sym == SDLK_F3) renderer_.SetDebugOverlay(!renderer_.DebugOverlay());
                    if (Key k; MapKey(e.key.keysym.sym, k)) input.InjectKeyDown(k);
                }
                break;
            case SDL_KEYUP:
                if (Key k; MapKey(e.key.keysym.sym, k)) input.InjectKeyUp(k);
                break;
            default: break;
        }
    }
}

void Display::Pace() {
    // A target of zero or below means 60 frames a second, which also avoids dividing by zero.
    const int rate = engine_.Time().targetFrameRate > 0 ? engine_.Time().targetFrameRate : 60;
    const auto period =
        std::chrono::duration_cast<std::chrono::steady_clock::duration>(std::chrono::duration<double>(1.0 / rate));
    const auto now = std::chrono::steady_clock::now();
    // The due time advances by whole periods, so a slightly late frame is followed by shorter
    // sleeps and the average rate holds. At 60 frames a second, falling more than about 67 ms
    // behind (four periods), or the very first frame, restarts the schedule from now instead of
    // rushing through the missed frames.
    if (nextFrame_.time_since_epoch().count() == 0 || now - nextFrame_ > period * 4)
        nextFrame_ = now;  // late: no catching up
    nextFrame_ += period;
    if (nextFrame_ > now) std::this_thread::sleep_until(nextFrame_);
}

Display* AttachDisplay(Engine& engine, const DisplayOptions& options, std::string& error) {
    if (!CheckOptions(options, error)) return nullptr;
    if (!options.fontFile.empty()) {
        // A font asked for must work; checked before anything joins the engine.
        TextRenderer probe;
        if (!probe.Open(options.fontFile, error)) return nullptr;
    }

    std::unique_ptr<RenderBackend> backend;
    bool windowed = false;
    if (!options.headless) {
        std::string why;
        if (!WindowsCanShow(why)) {
            Log::Warning("display", why + "; running without a window");
        } else {
            // ExecutorKind::None tries GL first here as well; only an explicit Software skips it.
            // A failed GL window leaves `backend` null, so the software window below gets its
            // turn.
            if (options.executor != ExecutorKind::Software) {
                backend = MakeGlWindowBackend(options.width, options.height, options.title, &engine.Resources(), why);
                if (!backend)
                    Log::Warning("display", "the GL executor cannot start (" + why + "); drawing in software");
            }
            if (!backend)
                backend = MakeWindowBackend(options.width, options.height, options.title, &engine.Resources(), why);
            if (backend) windowed = true;
            else Log::Warning("display", why + "; running without a window");
        }
    }
    // Reached by headless runs and by windowed ones that got no window. With neither screenshots
    // nor an executor asked for, nothing is drawn and the null backend further down is used.
    if (!backend && (!options.screenshotDir.empty() || options.executor != ExecutorKind::None)) {
        if (options.executor == ExecutorKind::Gl) {
            std::string why;
            backend = MakeGlOffscreenBackend(options.width, options.height, &engine.Resources(), why);
            if (!backend) Log::Warning("display", "the GL executor cannot start (" + why + "); drawing in software");
        }
        if (!backend) backend = MakeOffscreenBackend(options.width, options.height, &engine.Resources(), error);
        // Software drawing is the last resort for a picture that was asked for, so its failure is
        // an error for the caller, with `error` passed to MakeOffscreenBackend for the reason.
        if (!backend) return nullptr;
    }
    if (!backend) backend = MakeNullBackend(options.width, options.height);
    // Read before the backend is moved into the renderer, which leaves this pointer null.
    const bool draws = backend->Kind() != BackendKind::Null;

    engine.Input().SetScreenSize(options.width, options.height);
    EnsureRender(engine);
    FrameRenderer& renderer = engine.AddSystem<FrameRenderer>(engine, std::move(backend));
    // The system font is looked for only when something is drawn.
    if (!options.fontFile.empty()) {
        std::string why;
        if (!renderer.Text().Open(options.fontFile, why)) Log::Warning("display", why + "; text is not drawn");
    } else if (draws) {
        // Unlike a font named in the options, a system font that is missing or unreadable does not
        // stop the display; it runs without text.
        const std::string found = TextRenderer::FindSystemFont();
        std::string why;
        if (found.empty())
            Log::Warning("display",
                         "no CJK font found (install fonts-wqy-microhei or pass --font FILE); text is not drawn");
        else if (!renderer.Text().Open(found, why)) Log::Warning("display", why + "; text is not drawn");
    }
    renderer.SetDebugOverlay(options.debugOverlay);
    if (options.screenshotEvery > 0 || !options.screenshotFrames.empty())
        renderer.SetScreenshots(options.screenshotDir, options.screenshotEvery, options.screenshotFrames);

    // Sound follows the window: a run that fell back to drawing without one opens no audio device
    // either.
    if (windowed) {
        std::string why;
        if (auto audio = MixerAudioBackend::Open(why)) EnsureAudio(engine).SetBackend(std::move(audio));
        else Log::Warning("audio", why + "; sounds are not heard");
    }
    Log::Info("display", std::string("display: ") + BackendName(renderer.Kind()) + " " + std::to_string(options.width) +
                             "x" + std::to_string(options.height) + ", drawn by " + renderer.Backend().Describe());
    return &engine.AddSystem<Display>(engine, renderer, windowed);
}

}  // namespace engine
