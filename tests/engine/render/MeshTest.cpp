/*
 * Checks the built-in primitive meshes and the bounds that renderers derive from them. A table
 * gives the expected counts and size per shape, and one loop holds every shape in it to the same
 * rules: matching arrays, valid indices, unit normals, outward winding and a centred box. The
 * renderer test then follows a mesh from its filter through scale, rotation and position into
 * world bounds.
 */
#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// Vertices are counted after splitting at hard edges and texture seams: a cube needs 6 faces * 4 =
// 24 rather than 8. The sphere's 17 * 25 fits 16 bands of 24 segments with one repeated column;
// bands touching a pole have one triangle per segment, so 24 * (2 * 16 - 2) = 720.
struct PrimitiveCase {
    PrimitiveType type;
    size_t vertices;
    size_t triangles;
    glm::vec3 size;
};

// Sizes as the primitives are documented; counts follow from their tessellation.
const PrimitiveCase kPrimitives[] = {
    {PrimitiveType::Cube, 24, 12, {1, 1, 1}},
    {PrimitiveType::Sphere, 17 * 25, 24 * 30, {1, 1, 1}},
    {PrimitiveType::Cylinder, 50 + 2 * 26, 48 + 2 * 24, {1, 2, 1}},
    {PrimitiveType::Quad, 4, 2, {1, 1, 0}},
    {PrimitiveType::Plane, 121, 200, {10, 0, 10}},
};

}  // namespace

TEST(PrimitiveMesh, CountsNormalsWindingAndSize) {
    for (const PrimitiveCase& c : kPrimitives) {
        SCOPED_TRACE(PrimitiveName(c.type));
        const Mesh& m = PrimitiveMesh(c.type);
        EXPECT_EQ(m.name, PrimitiveName(c.type));
        EXPECT_EQ(m.VertexCount(), c.vertices);
        EXPECT_EQ(m.TriangleCount(), c.triangles);
        // The ASSERTs come before the triangle loop because it reads three indices at a time and
        // uses them on both positions and normals; a bad count or index would read past the end.
        ASSERT_EQ(m.indices.size() % 3, 0u);
        ASSERT_EQ(m.normals.size(), m.positions.size());
        ASSERT_EQ(m.uvs.size(), m.positions.size());
        for (const glm::vec3& n : m.normals) EXPECT_NEAR(glm::length(n), 1.0f, 1e-5f);
        for (uint32_t i : m.indices) ASSERT_LT(i, m.positions.size());
        for (size_t t = 0; t < m.indices.size(); t += 3) {
            const glm::vec3 a = m.positions[m.indices[t]], b = m.positions[m.indices[t + 1]],
                            c2 = m.positions[m.indices[t + 2]];
            // The cross product's length is twice the triangle's area, so near zero means
            // collapsed corners. Its direction follows the order of the corners.
            const glm::vec3 face = glm::cross(b - a, c2 - a);
            ASSERT_GT(glm::length(face), 1e-7f) << "degenerate triangle " << t / 3;
            // The sum is left unnormalised since just the sign of the dot product matters.
            const glm::vec3 n = m.normals[m.indices[t]] + m.normals[m.indices[t + 1]] + m.normals[m.indices[t + 2]];
            ASSERT_GT(glm::dot(face, n), 0.0f) << "triangle " << t / 3 << " winds against its normals";
        }
        EXPECT_NEAR(m.bounds.Size().x, c.size.x, 1e-4f);
        EXPECT_NEAR(m.bounds.Size().y, c.size.y, 1e-4f);
        EXPECT_NEAR(m.bounds.Size().z, c.size.z, 1e-4f);
        EXPECT_NEAR(glm::length(m.bounds.center), 0.0f, 1e-5f);
        // Compares addresses: a second request must not build another mesh.
        EXPECT_EQ(&PrimitiveMesh(c.type), &m) << "built once and shared";
    }
}

TEST(PrimitiveMesh, QuadFacesACameraLookingDownZ) {
    const Mesh& quad = PrimitiveMesh(PrimitiveType::Quad);
    // The normal points at -z, towards a viewer standing at negative z and looking along +z.
    for (const glm::vec3& n : quad.normals) EXPECT_EQ(n, glm::vec3(0, 0, -1));
    for (const glm::vec3& n : PrimitiveMesh(PrimitiveType::Plane).normals) EXPECT_EQ(n, glm::vec3(0, 1, 0));
}

TEST(MeshRendererBounds, FollowTheFilterAndTheTransform) {
    testing_support::TestEngine eng;
    SceneObject* o = eng->World().CreateObject("Box");
    auto* renderer = o->AddComponent<MeshRenderer>();
    EXPECT_EQ(renderer->LocalBounds(), Bounds{}) << "nothing to draw without a filter";
    o->AddComponent<MeshFilter>()->mesh = PrimitiveType::Cylinder;
    o->GetTransform().SetPosition({10, 0, 5});
    o->GetTransform().SetLocalScale({2, 1, 2});
    o->GetTransform().SetEulerAngles({0, 0, 90});  // the cylinder lies along x
    // Scale must come first: 1 x 2 x 1 becomes 2 x 2 x 2, and a quarter turn keeps that. Turning
    // before scaling would give 4 x 1 x 2.
    const Bounds b = renderer->WorldBounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.center.z, 5, 1e-4f);
    EXPECT_NEAR(b.Size().x, 2, 1e-4f);
    EXPECT_NEAR(b.Size().y, 2, 1e-4f);
    EXPECT_NEAR(b.Size().z, 2, 1e-4f);
}
