#pragma once
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec2.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <span>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/render/Ray.h"
#include "engine/render/RenderTexture.h"
#include "engine/object/FieldFwd.h"

namespace engine {

class World;

// What a camera clears before drawing.
enum class CameraClearFlags { Skybox, SolidColor, Depth, Nothing };
std::span<const EnumEntry<CameraClearFlags>> EnumEntries(CameraClearFlags);

// A view into the world. The camera looks down its object's forward (+z) axis with y up.
// Points are given in three spaces:
//   viewport: x, y from 0 (left, bottom) to 1 (right, top); z = distance in front of the camera
//   screen:   the same in pixels of the target (the screen, or targetTexture when set)
//   world:    world units
// Content fields: "fieldOfView", "nearClipPlane", "farClipPlane", "orthographic",
// "orthographicSize", "backgroundColor", "clearFlags", "depth", "cullingMask".
class Camera : public Component {
public:
    float fieldOfView = 60.0f;  // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f;  // half the view height in world units
    Color backgroundColor{0.192f, 0.302f, 0.475f, 0.0f};
    CameraClearFlags clearFlags = CameraClearFlags::Skybox;
    float depth = 0.0f;                            // cameras draw in ascending depth
    uint32_t cullingMask = ~0u;                    // bit n set: objects of layer n are drawn
    std::shared_ptr<RenderTexture> targetTexture;  // null: the screen

    // Size of the target in pixels and its width / height.
    int PixelWidth() const;
    int PixelHeight() const;
    float Aspect() const;
    bool DrawsLayer(int layer) const;

    glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
    glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
    glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
    glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
    glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
    glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
    // From the near plane through the point, direction of unit length.
    Ray ViewportPointToRay(const glm::vec2& viewport) const;
    Ray ScreenPointToRay(const glm::vec2& screen) const;

    // For drawing backends, in the usual right-handed clip convention (the camera looks down
    // -z of camera space; clip depth -1..1).
    glm::mat4 WorldToCameraMatrix() const;
    glm::mat4 ProjectionMatrix() const;

    // A camera on an object tagged "MainCamera" gives the world its view point (World::ViewPoint).
    void LateUpdate() override;

    // The enabled camera on an active object tagged "MainCamera"; null when there is none.
    static Camera* Main(const World& world);
    // The same in the running engine's world.
    static Camera* Main();

private:
    float SafeNear() const;
    glm::vec3 ToLocal(const glm::vec3& world) const;
    glm::vec3 FromLocal(const glm::vec3& local) const;
};

}  // namespace engine
