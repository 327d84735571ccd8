// A build without EGL and OpenGL ES 3 (-DERA_GL=OFF, or the packages missing) has no GL
// executor: asking for one says so, and the software executor draws.
#ifndef ERA_HAVE_GL
#include "engine/render/backend/RenderBackend.h"

namespace engine {

std::unique_ptr<RenderBackend> MakeGlOffscreenBackend(int, int, Resources*, std::string& error) {
    error = "this build has no GL executor (built without EGL and OpenGL ES 3)";
    return nullptr;
}

std::unique_ptr<RenderBackend> MakeGlWindowBackend(int, int, const std::string&, Resources*, std::string& error) {
    error = "this build has no GL executor (built without EGL and OpenGL ES 3)";
    return nullptr;
}

}  // namespace engine
#endif
