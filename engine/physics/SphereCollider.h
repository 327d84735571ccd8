#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A sphere in the object's local space; its world radius is radius times the
// largest scale of the object, so it stays round under uneven scale.
class SphereCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    float radius = 0.5f;

    void Awake() override;
    glm::vec3 ClosestPoint(const glm::vec3& p) const override;
    physics::WorldShape ComputeWorldShape() const override;

protected:
    ShapeFields CurrentShapeFields() const override { return {center.x, center.y, center.z, radius, 0.0f, 0.0f}; }
    bool RaycastShape(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
                      glm::vec3& normal) const override;
};

}  // namespace engine
