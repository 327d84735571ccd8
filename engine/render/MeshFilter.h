#pragma once
#include <memory>

#include "engine/object/Component.h"
#include "engine/render/Mesh.h"

namespace engine {

// The shape a MeshRenderer on the same object draws: a primitive (content field "mesh")
// unless code set a mesh of its own.
class MeshFilter : public Component {
public:
    PrimitiveType mesh = PrimitiveType::Cube;
    std::shared_ptr<const Mesh> customMesh;  // when set, drawn instead of the primitive

    const Mesh& SharedMesh() const { return customMesh ? *customMesh : PrimitiveMesh(mesh); }
};

}  // namespace engine
