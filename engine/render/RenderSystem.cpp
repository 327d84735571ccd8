/*
 * Finds the engine's RenderSystem, or adds one built on the engine's resources.
 */
#include "engine/render/RenderSystem.h"

namespace engine {

RenderSystem& EnsureRender(Engine& engine) {
    if (auto* s = engine.GetSystem<RenderSystem>()) return *s;
    return engine.AddSystem<RenderSystem>(engine.Resources());
}

}  // namespace engine
