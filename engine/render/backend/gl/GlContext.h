#pragma once
// An OpenGL ES 3 context: offscreen through EGL (no window, no display server: Mesa's
// llvmpipe where there is no GPU), or in an SDL window (ES 3.0, else desktop GL 3.3 core).
#include <memory>
#include <string>

#include "engine/render/backend/gl/GlCommon.h"

struct SDL_Window;

namespace engine::gl {

// The environment variable that makes the GL factories fail on purpose, so the software
// fallback can be tested: "context" (no context is made), "shader" (a shader fails to
// compile on the real compiler) or "es" (a window skips OpenGL ES and takes desktop GL 3.3
// core). Read only by the factories.
inline constexpr const char* kGlFailVariable = "ERA_GL_FAIL";
enum class GlForcedFailure { None, Context, Shader, Es };
GlForcedFailure ForcedFailureFromEnvironment();

class GlContext {
public:
    // Null with `error` naming what failed (no EGL display, no ES 3 config or context, the
    // context cannot be made current).
    static std::unique_ptr<GlContext> MakeOffscreen(std::string& error);
    // A resizable window showing frames of frameWidth x frameHeight (shrunk to fit the desktop):
    // OpenGL ES 3.0 (unless `skipEs`), else desktop GL 3.3 core.
    static std::unique_ptr<GlContext> MakeWindow(int frameWidth, int frameHeight, const std::string& title, bool skipEs,
                                                 std::string& error);
    ~GlContext();
    GlContext(const GlContext&) = delete;
    GlContext& operator=(const GlContext&) = delete;

    // Makes this context current on the calling thread when it is not already.
    void MakeCurrent();
    GlFlavor Flavor() const { return flavor_; }
    bool HasWindow() const { return window_ != nullptr; }
    // Shows the window's back buffer.
    void Swap();
    // The window's size in pixels of its drawable and in window coordinates (0 offscreen).
    void DrawableSize(int& w, int& h) const;
    void WindowSize(int& w, int& h) const;

private:
    GlContext() = default;

    GlFlavor flavor_ = GlFlavor::Es3;
    // EGL (offscreen).
    void* display_ = nullptr;
    void* context_ = nullptr;
    void* pbuffer_ = nullptr;
    // SDL (window).
    SDL_Window* window_ = nullptr;
    void* sdlContext_ = nullptr;
    bool videoStarted_ = false;
};

}  // namespace engine::gl
