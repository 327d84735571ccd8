#pragma once
#include "engine/physics/Collider.h"

namespace engine {

// A box in the object's local space. Contacts use its world bounds, which is exact
// for boxes turned by multiples of 90 degrees; ray casts and ClosestPoint use the
// oriented box itself.
class BoxCollider final : public Collider {
public:
    glm::vec3 center{0.0f};
    glm::vec3 size{1.0f};

    void Awake() override;
    glm::vec3 ClosestPoint(const glm::vec3& p) const override;
    physics::WorldShape ComputeWorldShape() const override;

protected:
    ShapeFields CurrentShapeFields() const override { return {center.x, center.y, center.z, size.x, size.y, size.z}; }
    bool RaycastShape(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
                      glm::vec3& normal) const override;
};

}  // namespace engine
