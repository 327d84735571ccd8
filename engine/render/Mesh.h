#pragma once
#include <cstdint>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <span>
#include <string>
#include <vector>

#include "engine/physics/Bounds.h"
#include "engine/object/FieldFwd.h"

namespace engine {

// The built-in shapes, sized like the usual engine primitives: a unit cube, a sphere of
// diameter 1, a cylinder of diameter 1 and height 2, a 1x1 quad facing -z (towards a
// camera looking down +z) and a 10x10 plane facing +y.
enum class PrimitiveType { Cube, Sphere, Cylinder, Quad, Plane };
std::span<const EnumEntry<PrimitiveType>> EnumEntries(PrimitiveType);
const char* PrimitiveName(PrimitiveType type);

// A triangle mesh. Indices come in threes; for each triangle (a, b, c),
// cross(b - a, c - a) points out of its front face, which is clockwise seen from the
// front in the engine's x-right, y-up, z-forward frame.
struct Mesh {
    std::string name;
    std::vector<glm::vec3> positions;
    std::vector<glm::vec3> normals;  // one per position, unit length
    std::vector<glm::vec2> uvs;      // one per position
    std::vector<uint32_t> indices;
    Bounds bounds;  // of the positions

    size_t VertexCount() const { return positions.size(); }
    size_t TriangleCount() const { return indices.size() / 3; }
    void RecalculateBounds();
};

// The shared, immutable mesh of a primitive, built once.
const Mesh& PrimitiveMesh(PrimitiveType type);

}  // namespace engine
