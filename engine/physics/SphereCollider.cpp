/*
 * Gives a sphere collider its world-space shape and answers closest-point and ray queries with it.
 * ComputeWorldShape is the one place where scale and position are applied; the two queries call it
 * afresh, so they follow the current transform and fields rather than a cached shape.
 */
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"

namespace engine {

namespace {
const bool kRegisteredSphereCollider =
    RegisterComponent<SphereCollider>("SphereCollider", [](FieldList<SphereCollider>& f) {
        f.Inherit<Collider>().Field("center", &SphereCollider::center).Field("radius", &SphereCollider::radius);
    });
}  // namespace

void SphereCollider::Awake() {
    if (radius < 0.0f) {
        Log::Error("physics", "SphereCollider on '" + GetTransform().Path() +
                                  "': field 'radius' is negative; its absolute value is used");
        radius = -radius;
    }
}

physics::WorldShape SphereCollider::ComputeWorldShape() const {
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    physics::WorldShape s;
    s.kind = physics::WorldShape::Kind::Sphere;
    s.center = glm::vec3(m * glm::vec4(center, 1.0f));
    // The absolute value still matters after Awake, since code can set the public radius negative
    // later. A radius of 0.5 under a largest scale of 3 gives 1.5.
    s.radius = std::abs(radius) * physics::MaxScale(m);
    s.box = {s.center - glm::vec3(s.radius), s.center + glm::vec3(s.radius)};
    return s;
}

glm::vec3 SphereCollider::ClosestPoint(const glm::vec3& p) const {
    const physics::WorldShape s = ComputeWorldShape();
    const glm::vec3 d = p - s.center;
    const float len = glm::length(d);
    // Points inside come back unchanged, which also keeps a zero length out of the division below.
    if (len <= s.radius) return p;
    return s.center + d * (s.radius / len);
}

bool SphereCollider::RaycastShape(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
                                  glm::vec3& normal) const {
    const physics::WorldShape s = ComputeWorldShape();
    return physics::RaySphere(origin, dir, maxDistance, s.center, s.radius, distance, normal);
}

}  // namespace engine
