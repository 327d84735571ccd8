/*
 * Connects a collider component to the physics system and answers questions about it alone.
 * Enabling registers it with the current engine's system, and disabling or destroying takes it out
 * again. Bounds come from a cached world shape, which is worked out anew when the transform or the
 * shape's own fields differ from the cached ones. The ray test checks and normalizes its input,
 * then leaves the geometry to the derived shape.
 */
#include "engine/physics/Collider.h"

#include <cmath>
#include <glm/geometric.hpp>

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace engine {

namespace {
const bool kRegisteredCollider =
    RegisterComponent<Collider>("Collider", [](FieldList<Collider>& f) { f.Field("isTrigger", &Collider::isTrigger); });
}  // namespace

Collider::~Collider() {
    // Normally OnDisable has already left the system; this only covers teardown orders that skip it.
    if (system_) system_->Remove(*this, false);
}

const physics::WorldShape& Collider::CachedWorldShape() const {
    const Transform& t = GetTransform();
    const ShapeFields fields = CurrentShapeFields();
    if (cachedVersion_ != t.WorldVersion() || fields != cachedFields_) {
        cachedShape_ = ComputeWorldShape();  // cleans the world matrix, so any later move changes the version
        cachedFields_ = fields;
        cachedVersion_ = t.WorldVersion();
    }
    return cachedShape_;
}

Bounds Collider::WorldBounds() const {
    const physics::WorldShape& s = CachedWorldShape();
    return Bounds::FromMinMax(s.box.min, s.box.max);
}

Rigidbody* Collider::AttachedRigidbody() const {
    // While registered, the system keeps body_ up to date, so the search through the ancestors is
    // needed just for a collider outside it.
    if (system_) return body_;
    return GameObject().GetComponentInParent<Rigidbody>();
}

bool Collider::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit) const {
    const float len = glm::length(direction);
    // The negated comparisons also turn away NaN, which would pass a plain len <= 0 test.
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance >= 0.0f)) return false;
    const glm::vec3 dir = direction / len;
    float distance = 0.0f;
    glm::vec3 normal(0.0f);
    if (!RaycastShape(origin, dir, maxDistance, distance, normal)) return false;
    hit.collider = const_cast<Collider*>(this);
    hit.rigidbody = AttachedRigidbody();
    hit.distance = distance;
    hit.point = origin + dir * distance;
    hit.normal = normal;
    return true;
}

void Collider::OnEnable() {
    if (PhysicsSystem* p = PhysicsSystem::Find()) p->Add(*this);
}

void Collider::OnDisable() {
    if (system_) system_->Remove(*this, true);
}

}  // namespace engine
