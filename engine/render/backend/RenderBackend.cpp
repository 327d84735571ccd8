/*
 * Turns backend and executor kinds into short lower-case names, and reads an executor choice back
 * from text.
 */
#include "engine/render/backend/RenderBackend.h"

namespace engine {

const char* BackendName(BackendKind kind) {
    switch (kind) {
        case BackendKind::Null: return "null";
        case BackendKind::Offscreen: return "offscreen";
        case BackendKind::Window: return "window";
    }
    return "?";
}

const char* ExecutorName(ExecutorKind kind) {
    switch (kind) {
        case ExecutorKind::None: return "none";
        case ExecutorKind::Software: return "software";
        case ExecutorKind::Gl: return "gl";
    }
    return "?";
}

// Matching is exact and case-sensitive, and "none" is refused even though ExecutorName returns it.
// On failure `out` keeps its old value.
bool ParseExecutorKind(const std::string& name, ExecutorKind& out) {
    if (name == "software") out = ExecutorKind::Software;
    else if (name == "gl") out = ExecutorKind::Gl;
    else return false;
    return true;
}

}  // namespace engine
