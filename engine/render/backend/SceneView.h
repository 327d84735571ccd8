#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/CurvedWorldController.h"
#include "engine/render/backend/DrawList.h"

namespace engine {

class World;
class Camera;
class MeshRenderer;
class MeshFilter;
class TextMesh;
class ParticleSystem;
class TrailRenderer;
class TextRenderer;
class SceneObject;

// What the last camera's list held.
struct SceneViewStats {
    int meshes = 0;
    int culled = 0;
    int triangles = 0;  // drawn by the executor (software: after slicing, before clipping)
    int labels = 0;
    int effects = 0;
    int trails = 0;
};

// The 3D view: what a camera sees of the world, as a DrawList for an executor.
// Mesh renderers are lit by one fixed directional light (flat per face), depth tested,
// back faces culled; the curved-world bend moves every vertex while its controller is
// enabled (long triangles are cut into slabs along z first, so a road bends smoothly);
// TextMesh labels are quads in their object's plane covered by the rasterised text;
// playing particle systems show as a burst (one-shot) or a turning ring (looping); trails
// are flat strips on the ground. Meshes wholly outside the view are left out of the list.
//
// A TextMesh em (the font size) is characterSize x fontSize / 20 world units before the
// object's scale; fontSize 0 counts as 20, so characterSize alone is the em.
class SceneView {
public:
    using Stats = SceneViewStats;

    static constexpr int kDefaultFontSize = 20;

    // Gathers the frame's cameras and drawables (active objects only), once per frame.
    void Collect(World& world);
    // Cameras found by Collect, in ascending depth (ties in scene order).
    const std::vector<Camera*>& Cameras() const { return cameras_; }

    // The list of what `camera` sees on a target of width x height pixels (the text runs of
    // its labels are made through `text`, which may be null: no labels). `out` keeps its
    // buffers from frame to frame.
    void Build(const Camera& camera, int width, int height, TextRenderer* text, DrawList& out);

    const Stats& LastStats() const { return stats_; }

private:
    struct MeshItem {
        const MeshRenderer* renderer;
        const MeshFilter* filter;
    };

    void Visit(SceneObject& object);
    void AddLabel(const TextMesh& label, DrawList& out, float pixelsPerUnit, TextRenderer& text);
    void AddEffect(const ParticleSystem& system, DrawList& out);
    void AddTrail(const TrailRenderer& trail, DrawList& out);
    bool Culled(const MeshItem& item, const ViewSetup& v) const;
    static MeshDraw MakeDraw(const MeshItem& item, const Color& color, const ViewSetup& v);

    std::vector<Camera*> cameras_;
    std::vector<MeshItem> meshes_;
    std::vector<const TextMesh*> labels_;
    std::vector<const ParticleSystem*> effects_;
    std::vector<const TrailRenderer*> trails_;
    std::vector<std::pair<float, size_t>> transparent_;
    std::vector<SceneObject*> stack_;
    const CurvedWorldController* curve_ = nullptr;
    bool curveSeen_ = false;
    Stats stats_;
};

}  // namespace engine
