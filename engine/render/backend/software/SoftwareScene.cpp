/*
 * Turns one camera's draw list into filled triangles on the CPU. Draw prepares the target, then
 * sends meshes and quads through a Pass that carries the view, the light and the current mesh's
 * settings. DrawMesh moves vertices to world space, bends and projects them, then culls and
 * flat-shades each triangle. Triangles too long to bend as one straight piece go from world space
 * through SliceTriangle and EmitTriangle instead. The vertex buffers are members reused from mesh
 * to mesh, so one SoftwareScene cannot draw two lists at once.
 */
#include "engine/render/backend/software/SoftwareScene.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/render/Mesh.h"
#include "engine/render/backend/DrawList.h"
#include "engine/render/backend/SlabClip.h"
#include "engine/render/backend/Rasterizer.h"
#include "engine/render/backend/RenderBackend.h"

namespace engine {

namespace {

// A triangle is cut into at most this many slabs; a longer one gets longer slabs.
constexpr int kMaxSlabsPerTriangle = 256;

// ChannelToByte without the library call (once per triangle): for 0 <= x <= 255, adding a
// half in double precision is exact, so cutting it off rounds halves up as lround does.
uint8_t ShadeByte(float channel) {
    // Clamping first keeps the cast in range; a channel of 0.5 gives 127.5, and the added half
    // makes it 128.
    const float x = std::clamp(channel, 0.0f, 1.0f) * 255.0f;
    return static_cast<uint8_t>(static_cast<int>(static_cast<double>(x) + 0.5));
}

// The shade scales the colour channels and leaves alpha as given. Red 0.8 at shade 1.5 would be
// 1.2, which clamps to 255.
uint32_t ShadedArgb(const Color& c, float shade = 1.0f) {
    return PackArgb(ShadeByte(c.r * shade), ShadeByte(c.g * shade), ShadeByte(c.b * shade), ShadeByte(c.a));
}

glm::vec3 TransformPoint(const glm::mat4& m, const glm::vec3& p) { return glm::vec3(m * glm::vec4(p, 1.0f)); }

}  // namespace

// Lives for one Draw call and borrows its pointers. DrawMesh sets detSign and color before any
// triangle goes out, and EmitTriangle relies on both.
struct SoftwareScene::Pass {
    Rasterizer* raster = nullptr;
    const ViewSetup* view = nullptr;
    glm::vec3 toLight{0.0f};
    ExecutorStats* stats = nullptr;
    // The mesh being drawn.
    float detSign = 1.0f;
    Color color;
    bool blend = false;

    glm::vec4 Clip(const glm::vec3& p) const { return view->viewProjection * glm::vec4(p, 1.0f); }
};

void SoftwareScene::Draw(const DrawList& list, Rasterizer& raster, bool firstOnScreen, ExecutorStats& stats) {
    const ViewSetup& v = list.view;
    raster.SetOrthographic(v.orthographic);
    switch (v.clear) {
        case CameraClearFlags::Skybox:
            raster.ClearGradient(kSkyTopArgb, kSkyHorizonArgb);
            raster.ClearDepth();
            break;
        case CameraClearFlags::SolidColor:
            raster.Clear(ShadedArgb(v.background.WithAlpha(1.0f)));
            raster.ClearDepth();
            break;
        case CameraClearFlags::Depth:
        case CameraClearFlags::Nothing:
            if (firstOnScreen) raster.Clear(0xFF000000u);  // nothing of the last frame is kept
            if (v.clear == CameraClearFlags::Depth) raster.ClearDepth();
            break;
    }
    Pass p;
    p.raster = &raster;
    p.view = &v;
    p.toLight = SceneToLight();
    p.stats = &stats;
    for (const MeshDraw& d : list.opaque) DrawMesh(d, p);
    for (const QuadDraw& q : list.effects) DrawQuad(q, p);
    // Only meshes read this flag; DrawQuad decides from its own colour.
    p.blend = true;
    for (const MeshDraw& d : list.transparent) DrawMesh(d, p);
    for (const QuadDraw& q : list.labels) DrawQuad(q, p);
    ++stats.drawCalls;
}

void SoftwareScene::DrawMesh(const MeshDraw& draw, Pass& p) {
    const Mesh& mesh = *draw.mesh;
    const ViewSetup& v = *p.view;
    const glm::mat4& m = draw.world;
    // A mirroring transform reverses the winding and so flips the cross product; this sign turns
    // the normal outward again for culling and lighting.
    p.detSign = draw.mirrored ? -1.0f : 1.0f;
    p.color = draw.color;

    const size_t n = mesh.positions.size();
    world_.resize(n);
    bent_.resize(n);
    clip_.resize(n);
    float minZ = 1e30f, maxZ = -1e30f;
    for (size_t i = 0; i < n; ++i) {
        world_[i] = TransformPoint(m, mesh.positions[i]);
        minZ = std::min(minZ, world_[i].z);
        maxZ = std::max(maxZ, world_[i].z);
        bent_[i] = v.Bend(world_[i]);
        clip_[i] = p.Clip(bent_[i]);
    }
    // A cheap test for the whole mesh: no triangle spans more z than its mesh, so when this fails
    // the test per triangle is skipped.
    const bool maySlice = v.bend && maxZ > v.bendStartZ && maxZ - minZ > v.slab;
    const auto& idx = mesh.indices;
    for (size_t t = 0; t + 2 < idx.size(); t += 3) {
        const uint32_t i0 = idx[t], i1 = idx[t + 1], i2 = idx[t + 2];
        if (i0 >= n || i1 >= n || i2 >= n) continue;
        if (maySlice) {
            const float lo = std::min({world_[i0].z, world_[i1].z, world_[i2].z});
            const float hi = std::max({world_[i0].z, world_[i1].z, world_[i2].z});
            if (hi > v.bendStartZ && hi - lo > v.slab) {
                SliceTriangle(world_[i0], world_[i1], world_[i2], p);
                continue;
            }
        }
        const glm::vec3& a = bent_[i0];
        const glm::vec3& b = bent_[i1];
        const glm::vec3& c = bent_[i2];
        const glm::vec3 normal = glm::cross(b - a, c - a) * p.detSign;
        // In perspective any point of the triangle's plane gives the same sign, so corner a is
        // enough. In an orthographic view all sight lines run along forward, so the camera's
        // position does not matter.
        const float toEye = v.orthographic ? -glm::dot(normal, v.forward) : glm::dot(normal, v.cameraPosition - a);
        // A zero-area triangle has a zero normal and leaves here, before the division by len
        // below.
        if (!(toEye > 0.0f)) continue;  // back face (or degenerate)
        const float len = glm::length(normal);
        const float light = kSceneAmbient + kSceneDiffuse * std::max(0.0f, glm::dot(normal, p.toLight) / len);
        ++p.stats->triangles;
        p.raster->FillTriangle(clip_[i0], clip_[i1], clip_[i2], ShadedArgb(p.color, light), p.blend);
    }
}

// Takes world points not yet bent. Each piece gets its own normal after bending, so culling and
// light follow the curve from slab to slab.
void SoftwareScene::EmitTriangle(const glm::vec3& wa, const glm::vec3& wb, const glm::vec3& wc, Pass& p) {
    const ViewSetup& v = *p.view;
    const glm::vec3 a = v.Bend(wa), b = v.Bend(wb), c = v.Bend(wc);
    const glm::vec3 normal = glm::cross(b - a, c - a) * p.detSign;
    const float toEye = v.orthographic ? -glm::dot(normal, v.forward) : glm::dot(normal, v.cameraPosition - a);
    if (!(toEye > 0.0f)) return;
    const float len = glm::length(normal);
    const float light = kSceneAmbient + kSceneDiffuse * std::max(0.0f, glm::dot(normal, p.toLight) / len);
    ++p.stats->triangles;
    p.raster->FillTriangle(p.Clip(a), p.Clip(b), p.Clip(c), ShadedArgb(p.color, light), p.blend);
}

// Cuts the triangle at planes z = bendStart + k * slab, so neighbouring triangles are cut at
// the same points (no cracks) and each piece is short enough to bend as a straight piece.
void SoftwareScene::SliceTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Pass& p) {
    const ViewSetup& v = *p.view;
    const float lo = std::min({a.z, b.z, c.z});
    const float hi = std::max({a.z, b.z, c.z});
    float slab = v.slab;
    // A span of 512 with a slab of 1 would need 512 pieces, so the slab grows to 2.
    if ((hi - std::max(lo, v.bendStartZ)) / slab > static_cast<float>(kMaxSlabsPerTriangle))
        slab = (hi - std::max(lo, v.bendStartZ)) / static_cast<float>(kMaxSlabsPerTriangle);
    // Slab -1 is everything before the bend, kept as one piece. With bendStartZ 10, slab 4 and z
    // from 8 to 19, k runs from -1 to 2 and the cuts fall at 10, 14 and 18.
    const int firstK = lo < v.bendStartZ ? -1 : static_cast<int>(std::floor((lo - v.bendStartZ) / slab));
    const int lastK = static_cast<int>(std::floor((hi - v.bendStartZ) / slab));
    const std::array<glm::vec3, 3> tri{a, b, c};
    for (int k = firstK; k <= lastK; ++k) {
        const float z0 = k < 0 ? -1e30f : v.bendStartZ + static_cast<float>(k) * slab;
        const float z1 = v.bendStartZ + static_cast<float>(k + 1) * slab;
        std::array<glm::vec3, 8> in{};
        const size_t count = ClipTriangleToSlab(tri, 2, z0, z1, in);
        // Draws the clipped polygon as a fan around its first corner: five corners give three
        // triangles, fewer than three give none.
        for (size_t i = 2; i < count; ++i) EmitTriangle(in[0], in[i - 1], in[i], p);
    }
}

// Corners are projected as they stand, without bend, culling or light. They must run around the
// quad's edge, since both triangles share the diagonal from corner 0 to corner 2.
void SoftwareScene::DrawQuad(const QuadDraw& q, Pass& p) {
    const uint32_t argb = ShadedArgb(q.color);
    const glm::vec4 c0 = p.Clip(q.corners[0]), c1 = p.Clip(q.corners[1]);
    const glm::vec4 c2 = p.Clip(q.corners[2]), c3 = p.Clip(q.corners[3]);
    if (q.image) {
        const Rasterizer::TexVertex v0{c0, q.uvs[0]}, v1{c1, q.uvs[1]}, v2{c2, q.uvs[2]}, v3{c3, q.uvs[3]};
        p.raster->TextureTriangle(v0, v1, v2, *q.image, argb);
        p.raster->TextureTriangle(v0, v2, v3, *q.image, argb);
        return;
    }
    const bool blend = (argb >> 24) != 255;
    p.raster->FillTriangle(c0, c1, c2, argb, blend);
    p.raster->FillTriangle(c0, c2, c3, argb, blend);
}

}  // namespace engine
