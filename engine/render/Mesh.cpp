/*
 * Builds the five primitive meshes from formulas and hands them out as shared constants. Each
 * Build function feeds positions, normals and texture coordinates to a MeshBuilder, joins the
 * returned indices into triangles and ends with Finish, which computes the bounds. PrimitiveMesh
 * holds the results in an array indexed by the enum value.
 */
#include "engine/render/Mesh.h"

#include <array>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>

#include "engine/object/FieldCodec.h"

namespace engine {

namespace {

constexpr EnumEntry<PrimitiveType> kPrimitiveNames[] = {
    {"Cube", PrimitiveType::Cube}, {"Sphere", PrimitiveType::Sphere}, {"Cylinder", PrimitiveType::Cylinder},
    {"Quad", PrimitiveType::Quad}, {"Plane", PrimitiveType::Plane},
};

constexpr int kSphereSlices = 24;
constexpr int kSphereStacks = 16;
constexpr int kCylinderSlices = 24;
constexpr int kPlaneCells = 10;

// Adds vertices and triangles while keeping every triangle's winding in line with its normals,
// so the shapes below only have to get positions and normals right.
class MeshBuilder {
public:
    explicit MeshBuilder(const char* name) { mesh_.name = name; }

    // Returns the new vertex's index. The normal may have any length except zero, which cannot be
    // normalised.
    uint32_t Vertex(const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
        mesh_.positions.push_back(p);
        mesh_.normals.push_back(glm::normalize(n));
        mesh_.uvs.push_back(uv);
        return static_cast<uint32_t>(mesh_.positions.size() - 1);
    }
    // The corners may come in either order: when the face's cross product points against the
    // summed normals, b and c are swapped. The vertices must already have been added, as their
    // positions and normals are read here.
    void Triangle(uint32_t a, uint32_t b, uint32_t c) {
        const auto& p = mesh_.positions;
        const auto& n = mesh_.normals;
        const glm::vec3 face = glm::cross(p[b] - p[a], p[c] - p[a]);
        if (glm::dot(face, n[a] + n[b] + n[c]) < 0.0f) std::swap(b, c);
        mesh_.indices.insert(mesh_.indices.end(), {a, b, c});
    }
    // Four corners in order around the face.
    void QuadFace(uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        Triangle(a, b, c);
        Triangle(a, c, d);
    }
    // Moves the mesh out, so it must be the last call on a builder.
    Mesh Finish() {
        mesh_.RecalculateBounds();
        return std::move(mesh_);
    }

private:
    Mesh mesh_;
};

// Each face has four vertices of its own, 24 in all, because corners shared between faces would
// need three different normals.
Mesh BuildCube() {
    MeshBuilder b("Cube");
    const glm::vec3 axes[3] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    for (int axis = 0; axis < 3; ++axis)
        for (float sign : {1.0f, -1.0f}) {
            // For axis 0 and sign 1, n is (1, 0, 0), u is (0, 0.5, 0) and v is (0, 0, 0.5), so the
            // first corner is (0.5, -0.5, -0.5). With sign -1, u and v stay the same and Triangle
            // turns the winding round.
            const glm::vec3 n = axes[axis] * sign;
            const glm::vec3 u = axes[(axis + 1) % 3] * 0.5f;
            const glm::vec3 v = axes[(axis + 2) % 3] * 0.5f;
            const glm::vec3 c = n * 0.5f;
            const uint32_t i0 = b.Vertex(c - u - v, n, {0, 0});
            const uint32_t i1 = b.Vertex(c + u - v, n, {1, 0});
            const uint32_t i2 = b.Vertex(c + u + v, n, {1, 1});
            const uint32_t i3 = b.Vertex(c - u + v, n, {0, 1});
            b.QuadFace(i0, i1, i2, i3);
        }
    return b.Finish();
}

Mesh BuildSphere() {
    MeshBuilder b("Sphere");
    const float pi = glm::pi<float>();
    // Rings run from the top (theta 0, y = 0.5) to the bottom. Both loops include their upper
    // limit, giving 17 rings of 25 vertices: the last column repeats the first one's place with u
    // = 1 instead of 0, so the texture does not run backwards across the seam.
    for (int i = 0; i <= kSphereStacks; ++i) {
        const float theta = pi * static_cast<float>(i) / kSphereStacks;
        for (int j = 0; j <= kSphereSlices; ++j) {
            const float phi = 2.0f * pi * static_cast<float>(j) / kSphereSlices;
            const glm::vec3 n{std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
            b.Vertex(n * 0.5f, n,
                     {static_cast<float>(j) / kSphereSlices, 1.0f - static_cast<float>(i) / kSphereStacks});
        }
    }
    // Must match the order in which the vertices were added: at(1, 0) is 25, the first vertex of
    // the second ring.
    const auto at = [](int i, int j) { return static_cast<uint32_t>(i * (kSphereSlices + 1) + j); };
    for (int i = 0; i < kSphereStacks; ++i)
        for (int j = 0; j < kSphereSlices; ++j) {
            // The rings at the poles collapse to a point: one triangle per slice there.
            if (i != 0) b.Triangle(at(i, j), at(i + 1, j + 1), at(i, j + 1));
            if (i + 1 != kSphereStacks) b.Triangle(at(i, j), at(i + 1, j), at(i + 1, j + 1));
        }
    return b.Finish();
}

Mesh BuildCylinder() {
    MeshBuilder b("Cylinder");
    const float pi = glm::pi<float>();
    const auto ring = [&](int j) {
        const float phi = 2.0f * pi * static_cast<float>(j) / kCylinderSlices;
        return glm::vec3{std::cos(phi), 0.0f, std::sin(phi)};
    };
    // Side vertices alternate bottom and top, so column j has its bottom at index 2j and its top
    // at 2j + 1.
    for (int j = 0; j <= kCylinderSlices; ++j) {
        const glm::vec3 r = ring(j);
        const float u = static_cast<float>(j) / kCylinderSlices;
        b.Vertex(r * 0.5f + glm::vec3(0, -1, 0), r, {u, 0});
        b.Vertex(r * 0.5f + glm::vec3(0, 1, 0), r, {u, 1});
    }
    // Walks round the face: j = 0 gives 0, 2, 3, 1, that is bottom, next bottom, next top, top.
    // Plain counting order would cross the quad over itself.
    for (uint32_t j = 0; j < kCylinderSlices; ++j) b.QuadFace(2 * j, 2 * j + 2, 2 * j + 3, 2 * j + 1);
    // The caps get their own rim vertices, since their normals point along y while the side's
    // point outwards. The half height is 1, so n serves as both the normal and the cap's centre.
    for (float y : {1.0f, -1.0f}) {
        const glm::vec3 n{0, y, 0};
        const uint32_t centre = b.Vertex(n, n, {0.5f, 0.5f});
        const uint32_t first = centre + 1;
        for (int j = 0; j <= kCylinderSlices; ++j) {
            const glm::vec3 r = ring(j);
            b.Vertex(r * 0.5f + n, n, {0.5f + r.x * 0.5f, 0.5f + r.z * 0.5f});
        }
        for (uint32_t j = 0; j < kCylinderSlices; ++j) b.Triangle(centre, first + j, first + j + 1);
    }
    return b.Finish();
}

Mesh BuildQuad() {
    MeshBuilder b("Quad");
    const glm::vec3 n{0, 0, -1};
    const uint32_t i0 = b.Vertex({-0.5f, -0.5f, 0}, n, {0, 0});
    const uint32_t i1 = b.Vertex({0.5f, -0.5f, 0}, n, {1, 0});
    const uint32_t i2 = b.Vertex({0.5f, 0.5f, 0}, n, {1, 1});
    const uint32_t i3 = b.Vertex({-0.5f, 0.5f, 0}, n, {0, 1});
    // Here cross(b - a, c - a) is (0, 0, 1), against the normal (0, 0, -1), so Triangle stores 0,
    // 2, 1 rather than 0, 1, 2.
    b.QuadFace(i0, i1, i2, i3);
    return b.Finish();
}

Mesh BuildPlane() {
    MeshBuilder b("Plane");
    const glm::vec3 n{0, 1, 0};
    for (int z = 0; z <= kPlaneCells; ++z)
        for (int x = 0; x <= kPlaneCells; ++x) {
            const float u = static_cast<float>(x) / kPlaneCells, v = static_cast<float>(z) / kPlaneCells;
            // Maps u and v from 0..1 to -5..5, so the 11 by 11 vertices stand one unit apart.
            b.Vertex({(u - 0.5f) * 10.0f, 0.0f, (v - 0.5f) * 10.0f}, n, {u, v});
        }
    const auto at = [](int x, int z) { return static_cast<uint32_t>(z * (kPlaneCells + 1) + x); };
    for (int z = 0; z < kPlaneCells; ++z)
        for (int x = 0; x < kPlaneCells; ++x) b.QuadFace(at(x, z), at(x + 1, z), at(x + 1, z + 1), at(x, z + 1));
    return b.Finish();
}

}  // namespace

std::span<const EnumEntry<PrimitiveType>> EnumEntries(PrimitiveType) { return kPrimitiveNames; }

const char* PrimitiveName(PrimitiveType type) { return EnumName(type); }

// Must be called again after positions change; nothing here does it by itself. An empty mesh gets
// default bounds.
void Mesh::RecalculateBounds() {
    if (positions.empty()) {
        bounds = {};
        return;
    }
    // Starting from a real vertex keeps the origin out of the box when the mesh lies away from it.
    glm::vec3 lo = positions.front(), hi = positions.front();
    for (const glm::vec3& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds = Bounds::FromMinMax(lo, hi);
}

const Mesh& PrimitiveMesh(PrimitiveType type) {
    // The order must follow the PrimitiveType enumerators, because the value is used as the index.
    // The first call builds all five, and the language makes that initialisation safe between
    // threads.
    static const std::array<Mesh, 5> meshes = {BuildCube(), BuildSphere(), BuildCylinder(), BuildQuad(), BuildPlane()};
    const auto index = static_cast<size_t>(type);
    // A value outside the enum falls back to the cube; a negative one becomes a huge size_t and is
    // caught by the same test.
    return meshes[index < meshes.size() ? index : 0];
}

}  // namespace engine
