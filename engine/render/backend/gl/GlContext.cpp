/*
 * Creates an OpenGL context either without a window, through EGL, or with one, through SDL, and
 * makes it current before returning it. The two factories store each resource in the GlContext as
 * soon as it exists, so an early return lets the destructor release what was made so far.
 * Afterwards window_ decides the path: MakeCurrent goes through SDL when it is set and EGL
 * otherwise, and Swap and the size queries act only with a window. Switching between the two APIs
 * first releases the other one's current context.
 */
#include "engine/render/backend/gl/GlContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine::gl {

namespace {

// Matches whole names in a space-separated list. Looking for EGL_foo in "EGL_foo_bar EGL_foo"
// rejects the first hit, which is followed by an underscore, and accepts the second. A null list,
// which EGL returns when a query fails, counts as having no extensions.
bool HasExtension(const char* list, const char* name) {
    if (!list) return false;
    const size_t n = std::strlen(name);
    for (const char* p = list; (p = std::strstr(p, name)) != nullptr; p += n)
        if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
    return false;
}

// eglGetError also resets the stored error, so call this once, directly after the failing call.
std::string EglErrorText() {
    char buf[32];
    std::snprintf(buf, sizeof buf, "EGL error 0x%04X", static_cast<unsigned>(eglGetError()));
    return buf;
}

// A thread has one current context across EGL and GLX: before one API's context is made
// current, the other's lets go (else GLX fails with BadAccess, which ends the process).
void ReleaseEgl() {
    if (eglGetCurrentContext() != EGL_NO_CONTEXT)
        eglMakeCurrent(eglGetCurrentDisplay(), EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
}

// The window stays as it is; only the thread's current context is dropped.
void ReleaseSdl() {
    if (SDL_GL_GetCurrentContext()) SDL_GL_MakeCurrent(SDL_GL_GetCurrentWindow(), nullptr);
}

}  // namespace

// The match is exact and case-sensitive; an unset or unknown value forces nothing.
GlForcedFailure ForcedFailureFromEnvironment() {
    const char* v = std::getenv(kGlFailVariable);
    if (!v) return GlForcedFailure::None;
    if (std::strcmp(v, "context") == 0) return GlForcedFailure::Context;
    if (std::strcmp(v, "shader") == 0) return GlForcedFailure::Shader;
    if (std::strcmp(v, "es") == 0) return GlForcedFailure::Es;
    return GlForcedFailure::None;
}

// Returns null with the error set if any step fails; on success the context is already current on
// the calling thread.
std::unique_ptr<GlContext> GlContext::MakeOffscreen(std::string& error) {
    std::unique_ptr<GlContext> c(new GlContext());
    // A surfaceless display needs no X or Wayland server; the default display is the fallback.
    EGLDisplay display = EGL_NO_DISPLAY;
    // Querying without a display asks for client extensions. Where EGL does not support that it
    // returns null, which HasExtension reads as false.
    const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    if (HasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
        auto getPlatformDisplay =
            reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
        // Extension functions are not necessarily exported by the library, so the pointer is
        // fetched at run time and checked.
        if (getPlatformDisplay)
            display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    }
    if (display == EGL_NO_DISPLAY) display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (display == EGL_NO_DISPLAY) {
        error = "no EGL display (neither a surfaceless nor the default one)";
        return nullptr;
    }
    EGLint major = 0, minor = 0;
    if (!eglInitialize(display, &major, &minor)) {
        error = "the EGL display does not initialise: " + EglErrorText();
        return nullptr;
    }
    // The display stays initialised: other contexts of the process may share it, and EGL
    // displays are not reference counted.
    c->display_ = display;
    if (!eglBindAPI(EGL_OPENGL_ES_API)) {
        error = "EGL has no OpenGL ES: " + EglErrorText();
        return nullptr;
    }
    // With this extension a context can be current without any surface, so the pbuffer below is
    // not needed.
    const bool surfaceless = HasExtension(eglQueryString(display, EGL_EXTENSIONS), "EGL_KHR_surfaceless_context");
    // The surface type is a bit mask, so 0 demands no surface support, while the pbuffer bit
    // limits the choice to configs that can make one.
    const EGLint configAttributes[] = {EGL_RENDERABLE_TYPE,
                                       EGL_OPENGL_ES3_BIT,
                                       EGL_SURFACE_TYPE,
                                       surfaceless ? 0 : EGL_PBUFFER_BIT,
                                       EGL_RED_SIZE,
                                       8,
                                       EGL_GREEN_SIZE,
                                       8,
                                       EGL_BLUE_SIZE,
                                       8,
                                       EGL_NONE};
    EGLConfig config = nullptr;
    EGLint count = 0;
    if (!eglChooseConfig(display, configAttributes, &config, 1, &count) || count < 1) {
        error = "no EGL config for OpenGL ES 3 (" + EglErrorText() + ")";
        return nullptr;
    }
    ReleaseSdl();
    const EGLint contextAttributes[] = {EGL_CONTEXT_MAJOR_VERSION, 3, EGL_CONTEXT_MINOR_VERSION, 0, EGL_NONE};
    EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, contextAttributes);
    if (context == EGL_NO_CONTEXT) {
        error = "no OpenGL ES 3.0 context: " + EglErrorText();
        return nullptr;
    }
    // Stored before the remaining steps, so a pbuffer or make-current failure still destroys the
    // context.
    c->context_ = context;
    EGLSurface surface = EGL_NO_SURFACE;
    if (!surfaceless) {
        // One pixel is enough: the surface exists only so that the context can be made current.
        const EGLint pbufferAttributes[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
        surface = eglCreatePbufferSurface(display, config, pbufferAttributes);
        if (surface == EGL_NO_SURFACE) {
            error = "no EGL pbuffer for the offscreen context: " + EglErrorText();
            return nullptr;
        }
        c->pbuffer_ = surface;
    }
    if (!eglMakeCurrent(display, surface, surface, context)) {
        error = "the OpenGL ES 3 context cannot be made current: " + EglErrorText();
        return nullptr;
    }
    c->flavor_ = GlFlavor::Es3;
    return c;
}

// Tries ES 3.0 and then desktop 3.3 core, each with a window of its own, and returns the first
// that gives a context. If none does, the error lists the reason for each attempt, joined by
// semicolons.
std::unique_ptr<GlContext> GlContext::MakeWindow(int frameWidth, int frameHeight, const std::string& title, bool skipEs,
                                                 std::string& error) {
    std::unique_ptr<GlContext> c(new GlContext());
    // SDL makes GLX contexts current from the window's creation on (its own probe first).
    ReleaseEgl();
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        error = std::string("no display for a window: ") + SDL_GetError();
        return nullptr;
    }
    // Set only after SDL video has started, so the destructor's SDL_QuitSubSystem balances exactly
    // one start.
    c->videoStarted_ = true;
    // 720x1280 does not fit most desktops: shrink the window, keep the frame size.
    int ww = frameWidth, wh = frameHeight;
    SDL_Rect usable{};
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0 && usable.w > 0) {
        // One factor for both sides keeps the aspect ratio, and 1.0 as a candidate means the
        // window is never enlarged. For a 720x1280 frame and a usable area of 1920x1040, height
        // gives 0.92*1040/1280 = 0.7475 and width about 2.45, so the window is 538x956 after
        // truncation.
        const float scale = std::min({1.0f, 0.92f * static_cast<float>(usable.h) / static_cast<float>(frameHeight),
                                      0.92f * static_cast<float>(usable.w) / static_cast<float>(frameWidth)});
        // A very small scale could truncate to 0, so each side is kept at 1 or more.
        ww = std::max(1, static_cast<int>(static_cast<float>(frameWidth) * scale));
        wh = std::max(1, static_cast<int>(static_cast<float>(frameHeight) * scale));
    }
    struct Attempt {
        int profile, major, minor;
        GlFlavor flavor;
        const char* name;
    };
    const Attempt attempts[] = {{SDL_GL_CONTEXT_PROFILE_ES, 3, 0, GlFlavor::Es3, "OpenGL ES 3.0"},
                                {SDL_GL_CONTEXT_PROFILE_CORE, 3, 3, GlFlavor::Desktop33, "OpenGL 3.3 core"}};
    std::string failures;
    for (const Attempt& a : attempts) {
        if (skipEs && a.flavor == GlFlavor::Es3) continue;
        // Attributes are global to SDL, so the previous attempt's values are cleared. They must be
        // set before the window is created, because SDL picks its pixel format from them.
        SDL_GL_ResetAttributes();
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // frames are drawn offscreen, then shown
        SDL_Window* window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, ww, wh,
                                              SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
        if (!window) {
            failures += std::string(failures.empty() ? "" : "; ") + a.name + ": no window (" + SDL_GetError() + ")";
            continue;
        }
        SDL_GLContext context = SDL_GL_CreateContext(window);
        if (!context) {
            failures += std::string(failures.empty() ? "" : "; ") + a.name + ": " + SDL_GetError();
            // The next attempt sets other attributes and needs a fresh window. The error text is
            // read first, before another SDL call can replace it.
            SDL_DestroyWindow(window);
            continue;
        }
        c->window_ = window;
        c->sdlContext_ = context;
        // Records which attempt succeeded, so that shaders can be built with the matching version
        // line.
        c->flavor_ = a.flavor;
        SDL_GL_MakeCurrent(window, context);
        // Asks for swaps to wait for the display's vertical refresh.
        SDL_GL_SetSwapInterval(1);
        return c;
    }
    error = "no OpenGL ES 3.0 or 3.3 core context for the window: " + failures;
    return nullptr;
}

// Also runs on partly built contexts, so each resource is tested before release. The SDL context
// goes before its window, and both before the video subsystem. Objects owning GL names of this
// context must be destroyed earlier, while it is current.
GlContext::~GlContext() {
    if (window_) {
        if (sdlContext_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(sdlContext_));
        SDL_DestroyWindow(window_);
    }
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        // The last part of SDL to go also lets go of what video start-up pulled in.
        if (SDL_WasInit(0) == 0) SDL_Quit();
    }
    if (display_) {
        // EGL only marks a current context for deletion, so it is released first and the destroy
        // call below takes effect at once.
        if (eglGetCurrentContext() == context_)
            eglMakeCurrent(display_, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        if (pbuffer_) eglDestroySurface(display_, pbuffer_);
        if (context_) eglDestroyContext(display_, context_);
    }
}

// Does nothing when this context is already current, so repeated calls cost only a query.
void GlContext::MakeCurrent() {
    if (window_) {
        if (SDL_GL_GetCurrentContext() != sdlContext_) {
            ReleaseEgl();
            SDL_GL_MakeCurrent(window_, sdlContext_);
        }
        return;
    }
    if (eglGetCurrentContext() != context_) {
        ReleaseSdl();
        // Without a pbuffer both surface arguments are null, which is EGL_NO_SURFACE and relies on
        // the surfaceless extension found in MakeOffscreen.
        eglMakeCurrent(display_, pbuffer_, pbuffer_, context_);
    }
}

// An offscreen context has nothing to show, so the call does nothing there.
void GlContext::Swap() {
    if (window_) SDL_GL_SwapWindow(window_);
}

// Gives the size in pixels, which on a high-DPI display can be larger than WindowSize. Offscreen
// both values are 0, so check before dividing by them.
void GlContext::DrawableSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GL_GetDrawableSize(window_, &w, &h);
}

// Gives the size in SDL's window coordinates, the units that SDL mouse positions use; 0 by 0 when
// there is no window.
void GlContext::WindowSize(int& w, int& h) const {
    w = h = 0;
    if (window_) SDL_GetWindowSize(window_, &w, &h);
}

}  // namespace engine::gl
