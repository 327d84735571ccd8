#pragma once
#include "engine/Engine.h"
#include "engine/render/Materials.h"

namespace engine {

// The render services of an engine: today the shared material cache; the drawing backends
// hook in here.
class RenderSystem : public EngineSystem {
public:
    explicit RenderSystem(Resources& resources) : materials_(resources) {}
    Materials& GetMaterials() { return materials_; }

private:
    Materials materials_;
};

// The engine's render system, added on first use.
RenderSystem& EnsureRender(Engine& engine);

}  // namespace engine
