/*
 * Turns a backend kind into a short lower-case name, or "?" for a value outside the enum.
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

}  // namespace engine
