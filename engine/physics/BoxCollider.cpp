/*
 * Implements the box shape: its world bounds for contacts, and exact nearest-point and ray
 * queries. The exact queries move the point or ray into the object's local space, where the box is
 * axis-aligned, and map the result back. When the transform flattens the box and has no inverse,
 * both fall back to world bounds.
 */
#include "engine/physics/BoxCollider.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/mat3x3.hpp>
#include <glm/matrix.hpp>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"

namespace engine {

namespace {
const bool kRegisteredBoxCollider = RegisterComponent<BoxCollider>("BoxCollider", [](FieldList<BoxCollider>& f) {
    f.Inherit<Collider>().Field("center", &BoxCollider::center).Field("size", &BoxCollider::size);
});

// Tests the scale and rotation part only: a uniform scale of 0.001 gives 1e-9 and passes, a zero
// scale on one axis gives 0 and fails.
bool Invertible(const glm::mat4& m) { return std::abs(glm::determinant(glm::mat3(m))) > 1e-12f; }
}  // namespace

void BoxCollider::Awake() {
    if (size.x < 0.0f || size.y < 0.0f || size.z < 0.0f) {
        Log::Error("physics", "BoxCollider on '" + GetTransform().Path() +
                                  "': field 'size' has a negative component; its absolute value is used");
        size = glm::abs(size);
    }
}

physics::WorldShape BoxCollider::ComputeWorldShape() const {
    physics::WorldShape s;
    s.kind = physics::WorldShape::Kind::Box;
    s.box = physics::TransformBox(GetTransform().LocalToWorldMatrix(), center, size);
    s.center = s.box.Center();
    return s;
}

glm::vec3 BoxCollider::ClosestPoint(const glm::vec3& p) const {
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    if (!Invertible(m)) return ClosestPointOnBounds(p);
    const glm::vec3 local = glm::vec3(glm::inverse(m) * glm::vec4(p, 1.0f));
    // Awake corrects the size only once, so a negative value assigned later is handled here; clamp
    // needs its lower limit below its upper.
    const glm::vec3 h = glm::abs(size) * 0.5f;
    return glm::vec3(m * glm::vec4(glm::clamp(local, center - h, center + h), 1.0f));
}

bool BoxCollider::RaycastShape(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
                               glm::vec3& normal) const {
    const glm::mat4& m = GetTransform().LocalToWorldMatrix();
    // The world bounds enclose the turned box, so missing them settles the matter before any
    // inverse is computed. On a later miss, distance and normal may already have been written.
    const physics::Aabb bounds = physics::TransformBox(m, center, size);
    if (!physics::RayAabb(origin, dir, maxDistance, bounds, distance, normal)) return false;
    if (!Invertible(m)) return true;  // flat box: its bounds are all there is
    // The oriented box in its own space; an affine map keeps the ray parameter, so distances carry over.
    const glm::mat4 inv = glm::inverse(m);
    const glm::vec3 o = glm::vec3(inv * glm::vec4(origin, 1.0f));
    // Deliberately not normalised. For a box of size 1 scaled by 2, a ray from 10 units away
    // starts at local 5 with direction length 0.5 and hits at (5 - 0.5) / 0.5 = 9, the world
    // distance.
    const glm::vec3 d = glm::vec3(inv * glm::vec4(dir, 0.0f));
    const glm::vec3 h = glm::abs(size) * 0.5f;
    glm::vec3 localNormal;
    if (!physics::RayAabb(o, d, maxDistance, {center - h, center + h}, distance, localNormal)) return false;
    if (distance == 0.0f) {
        // The hit is at the ray's origin, so the normal just faces back along the ray.
        normal = -dir;
    } else {
        // Normals need the inverse transpose to stay perpendicular to the faces under uneven
        // scale.
        normal = glm::normalize(glm::transpose(glm::mat3(inv)) * localNormal);
    }
    return true;
}

}  // namespace engine
