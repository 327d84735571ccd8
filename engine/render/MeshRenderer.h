#pragma once
#include "engine/render/Renderer.h"

namespace engine {

// Draws the mesh of the MeshFilter on the same object.
class MeshRenderer : public Renderer {
public:
    // The filter's mesh bounds; empty at the origin without a filter.
    Bounds LocalBounds() const override;
};

}  // namespace engine
