#pragma once
#include <array>
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/render/Camera.h"
#include "engine/render/CurvedWorldController.h"

namespace engine {

struct Mesh;
struct AlphaImage;
class RenderTexture;

// The seam between what the world looks like and how it is drawn. The scene view turns one
// camera's view of the world into a DrawList; an executor (the software rasteriser, or GL)
// draws the list. Everything an executor needs is here: it never walks the world itself.

// The view values of one camera, for a target of `width` x `height` pixels.
struct ViewSetup {
    glm::mat4 view{1.0f};
    glm::mat4 projection{1.0f};
    glm::mat4 viewProjection{1.0f};
    glm::vec3 cameraPosition{0.0f};
    glm::vec3 forward{0, 0, 1}, right{1, 0, 0}, up{0, 1, 0};
    bool orthographic = false;
    CameraClearFlags clear = CameraClearFlags::Skybox;
    Color background;  // SolidColor's colour (alpha ignored)
    int width = 0;
    int height = 0;
    // The world bends around `pivot` (BendWorldPoint) when `bend` is set. A triangle longer
    // than `slab` along z and reaching past `bendStartZ` must be cut into pieces at most
    // `slab` long first, at planes z = bendStartZ + k * slab, so it bends smoothly.
    bool bend = false;
    glm::vec3 pivot{0.0f};
    BendSettings settings;
    float bendStartZ = 0.0f;
    float slab = 1e9f;

    glm::vec3 Bend(const glm::vec3& p) const { return bend ? BendWorldPoint(p, pivot, settings) : p; }
};

// One mesh renderer: flat shaded by the fixed light, depth tested, back faces culled
// (`mirrored`: the matrix flips handedness, so front faces wind the other way).
struct MeshDraw {
    const Mesh* mesh = nullptr;
    glm::mat4 world{1.0f};
    Color color;  // the renderer's colour
    bool mirrored = false;
    // Whether the executor may cut this mesh's long triangles for the bend (the road): the
    // scene view decides from its world extent.
    bool maySlice = false;
};

// A quad in world space, corners already bent (labels, sparks, trail pieces), corners in
// order around it. Untextured quads are flat `color`; textured ones show `image` (a text run:
// white coverage) tinted by `color`. Both blend when their alpha is below 1 (text always).
struct QuadDraw {
    std::array<glm::vec3, 4> corners{};
    std::array<glm::vec2, 4> uvs{};  // 0..1 across the image, v down
    Color color;
    const AlphaImage* image = nullptr;
    uint64_t imageKey = 0;  // stable while the image lives (the text run's id)
};

// One camera's frame: drawn in this order.
struct DrawList {
    ViewSetup view;
    std::vector<MeshDraw> opaque;       // any order
    std::vector<QuadDraw> effects;      // sparks and trails, over the opaque meshes
    std::vector<MeshDraw> transparent;  // far to near, blended, depth not written
    std::vector<QuadDraw> labels;       // text in the world, last

    void Clear() {
        opaque.clear();
        effects.clear();
        transparent.clear();
        labels.clear();
    }
};

// The fixed light of the 3D view, shared by every executor so they shade alike: towards a
// sun high, in front and to the right of a camera looking down +z; flat per face.
inline constexpr float kSceneAmbient = 0.5f;
inline constexpr float kSceneDiffuse = 0.5f;
glm::vec3 SceneToLight();
// The sky of a Skybox clear: a vertical blend, top row to bottom row.
inline constexpr uint32_t kSkyTopArgb = 0xFF7FB4E8u;
inline constexpr uint32_t kSkyHorizonArgb = 0xFFD8E8F4u;

}  // namespace engine
