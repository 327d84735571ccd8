#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/render/CurvedWorldController.h"
#include "engine/render/backend/Rasterizer.h"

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

// What the last frame drew.
struct SceneViewStats {
    int meshes = 0;
    int culled = 0;
    int triangles = 0;  // after slicing, before clipping
    int labels = 0;
    int effects = 0;
    int trails = 0;
};

// The 3D view: what a camera sees of the world, drawn with the software rasteriser.
// Mesh renderers are lit by one fixed directional light (flat per face), depth tested,
// back faces culled; the curved-world bend moves every vertex while its controller is
// enabled (long triangles are cut into slabs along z first, so a road bends smoothly);
// TextMesh labels are quads in their object's plane covered by the rasterised text;
// playing particle systems show as a burst (one-shot) or a turning ring (looping); trails
// are camera-facing strips.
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

    // Draws `camera`'s view into `raster`'s target, clearing first as the camera asks.
    // `text` may be null (labels are then skipped).
    void Draw(const Camera& camera, Rasterizer& raster, TextRenderer* text);

    const Stats& LastStats() const { return stats_; }

private:
    struct MeshItem {
        const MeshRenderer* renderer;
        const MeshFilter* filter;
    };
    struct Frame;  // per-camera view values

    void Visit(SceneObject& object);
    void DrawMesh(const MeshItem& item, Frame& f, bool transparentPass);
    void EmitTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Frame& f);
    void SliceTriangle(const glm::vec3& a, const glm::vec3& b, const glm::vec3& c, Frame& f);
    void DrawLabel(const TextMesh& label, Frame& f, TextRenderer& text);
    void DrawEffect(const ParticleSystem& system, Frame& f);
    void DrawTrail(const TrailRenderer& trail, Frame& f);
    void Billboard(const glm::vec3& center, float halfSize, uint32_t argb, Frame& f);
    bool Culled(const MeshItem& item, const Frame& f) const;

    std::vector<Camera*> cameras_;
    std::vector<MeshItem> meshes_;
    std::vector<const TextMesh*> labels_;
    std::vector<const ParticleSystem*> effects_;
    std::vector<const TrailRenderer*> trails_;
    std::vector<std::pair<float, size_t>> transparent_;
    std::vector<SceneObject*> stack_;
    std::vector<glm::vec3> world_;
    std::vector<glm::vec3> bent_;
    std::vector<glm::vec4> clip_;
    const CurvedWorldController* curve_ = nullptr;
    bool curveSeen_ = false;
    Stats stats_;
};

}  // namespace engine
