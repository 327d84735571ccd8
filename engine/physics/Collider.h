#pragma once
#include <array>
#include <cstdint>
#include <glm/vec3.hpp>

#include "engine/object/Component.h"
#include "engine/physics/Bounds.h"
#include "engine/physics/Collision.h"
#include "engine/physics/Geometry.h"

namespace engine {

class PhysicsSystem;
class Rigidbody;
class Transform;

// Base of the collision shapes. An enabled collider on an active object takes part
// in the physics step; the component's enabled flag switches it on and off.
//
// A collider belongs to the nearest rigid body on its own object or an ancestor:
// the body moves all of its colliders as one compound shape, and contacts reach the
// components of the collider's object and, when different, of the body's object.
// A collider without a body is static (it never moves by physics).
//
// Solid colliders block dynamic bodies and report OnCollisionEnter; trigger
// colliders (isTrigger) block nothing and report OnTriggerEnter/OnTriggerExit.
class Collider : public Component {
public:
    bool isTrigger = false;

    ~Collider() override;

    // World-space bounds (of the whole oriented box for a rotated box).
    Bounds WorldBounds() const;
    // The point of the collider's own shape nearest to p (p itself when inside).
    virtual glm::vec3 ClosestPoint(const glm::vec3& p) const = 0;
    // The point of the world bounds nearest to p (p itself when inside).
    glm::vec3 ClosestPointOnBounds(const glm::vec3& p) const { return WorldBounds().ClosestPoint(p); }
    // The body this collider belongs to, or null.
    Rigidbody* AttachedRigidbody() const;
    // Casts a ray against this collider alone (enabled or not); `direction` need not be unit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, RaycastHit& hit) const;

    void OnEnable() override;
    void OnDisable() override;

    // The shape as the physics step uses it, from the current transform.
    virtual physics::WorldShape ComputeWorldShape() const = 0;
    // The same, kept from the last call while neither the transform (nor an ancestor) nor
    // the shape's own fields changed: a collider that did not move costs no re-shaping.
    const physics::WorldShape& CachedWorldShape() const;

protected:
    // The shape's own fields (centre, size or radius) packed, to notice a change of them.
    using ShapeFields = std::array<float, 6>;
    virtual ShapeFields CurrentShapeFields() const = 0;

    // The exact ray test of the shape; `dir` is unit.
    virtual bool RaycastShape(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, float& distance,
                              glm::vec3& normal) const = 0;

private:
    friend class PhysicsSystem;
    PhysicsSystem* system_ = nullptr;  // set while registered
    int slot_ = -1;
    Rigidbody* body_ = nullptr;
    const Transform* parentSeen_ = nullptr;  // the parent when body_ was worked out
    mutable physics::WorldShape cachedShape_;
    mutable ShapeFields cachedFields_{};
    mutable uint64_t cachedVersion_ = 0;  // the transform's WorldVersion when cached; 0: none
    // Where the physics system keeps it: with a body, waiting to be looked at, or at rest in
    // the grid of static colliders (cells firstCell_..lastCell_ along the grid's axis, or huge_).
    enum class Place : uint8_t { None, Bodied, Unsettled, Resting };
    Place place_ = Place::None;
    bool huge_ = false;
    int32_t firstCell_ = 0, lastCell_ = -1;
    physics::Aabb restingBox_;
    uint32_t stepStamp_ = 0;         // the step that last took it
    mutable uint32_t rayStamp_ = 0;  // the ray cast that last tested it
};

}  // namespace engine
