#pragma once
#include <cstdint>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>

#include "engine/object/Component.h"

namespace engine {

class PhysicsSystem;

// How AddForce changes the velocity at the next physics step.
enum class ForceMode {
    Force,           // newtons: velocity += force / mass * dt
    Acceleration,    // velocity += force * dt, whatever the mass
    Impulse,         // velocity += force / mass, once
    VelocityChange,  // velocity += force, once
};

// Axes a body may not move along or turn about (world axes). A flag set; content
// names one value ("FreezeRotation") or a list (["FreezePositionX", "FreezeRotation"]).
enum class RigidbodyConstraints : uint32_t {
    None = 0,
    FreezePositionX = 1u << 1,
    FreezePositionY = 1u << 2,
    FreezePositionZ = 1u << 3,
    FreezeRotationX = 1u << 4,
    FreezeRotationY = 1u << 5,
    FreezeRotationZ = 1u << 6,
    FreezePosition = FreezePositionX | FreezePositionY | FreezePositionZ,
    FreezeRotation = FreezeRotationX | FreezeRotationY | FreezeRotationZ,
    FreezeAll = FreezePosition | FreezeRotation,
};
constexpr RigidbodyConstraints operator|(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr RigidbodyConstraints operator&(RigidbodyConstraints a, RigidbodyConstraints b) {
    return static_cast<RigidbodyConstraints>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr bool HasAll(RigidbodyConstraints set, RigidbodyConstraints flags) { return (set & flags) == flags; }

// A body simulated by the physics system: it moves its object's transform and every
// collider on the object and its descendants (up to the next body below).
//
// Dynamic bodies (the default) follow gravity, forces and contacts. Kinematic bodies
// move only by MovePosition/MoveRotation (or by setting the transform), push dynamic
// bodies out of their way and are never pushed themselves.
//
// A dynamic body whose speed stays below sleepThreshold for the system's sleep time
// falls asleep: it stops being integrated until a force, a velocity, a move of its
// transform, a contact with a moving body or WakeUp wakes it.
class Rigidbody final : public Component {
public:
    float mass = 1.0f;
    float drag = 0.0f;  // velocity *= 1 / (1 + drag * dt) each step
    float angularDrag = 0.05f;
    bool useGravity = true;
    bool isKinematic = false;
    RigidbodyConstraints constraints = RigidbodyConstraints::None;
    float sleepThreshold = 0.05f;  // units (and radians) per second

    ~Rigidbody() override;

    glm::vec3 Velocity() const { return velocity_; }
    // A non-zero velocity wakes the body. A kinematic body keeps it but does not use it.
    void SetVelocity(const glm::vec3& v);
    glm::vec3 AngularVelocity() const { return angularVelocity_; }
    void SetAngularVelocity(const glm::vec3& w);

    // Accumulates until the next physics step, which applies and clears it. Ignored on kinematic bodies.
    void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);

    // Kinematic bodies: where to be after the next step (they push dynamic bodies on the way).
    // Dynamic bodies are moved there at the next step without sweeping.
    void MovePosition(const glm::vec3& position);
    void MoveRotation(const glm::quat& rotation);

    glm::vec3 Position() const;
    glm::quat Rotation() const;

    bool IsSleeping() const { return sleeping_; }
    // Stops the body now (velocity zero, pending forces dropped) until something wakes it.
    void Sleep();
    void WakeUp();

    // The mass the step uses (a non-positive mass counts as 1).
    float EffectiveMass() const;

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    friend class PhysicsSystem;
    bool Frozen(RigidbodyConstraints flag) const { return (constraints & flag) != RigidbodyConstraints::None; }
    glm::vec3 PositionMask() const;
    glm::vec3 RotationMask() const;

    PhysicsSystem* system_ = nullptr;
    int slot_ = -1;

    glm::vec3 velocity_{0.0f};
    glm::vec3 angularVelocity_{0.0f};
    glm::vec3 force_{0.0f};  // Force and Acceleration, as an acceleration times mass
    glm::vec3 acceleration_{0.0f};
    glm::vec3 velocityChange_{0.0f};  // Impulse and VelocityChange
    glm::vec3 moveTarget_{0.0f};
    glm::quat rotationTarget_{1.0f, 0.0f, 0.0f, 0.0f};
    bool hasMoveTarget_ = false;
    bool hasRotationTarget_ = false;
    bool sleeping_ = false;
    float restTime_ = 0.0f;

    // Step state, owned by the physics system.
    // Asleep (and dynamic) at the end of a step: left alone, its colliders resting in the grid,
    // until it wakes, is moved or its settings change.
    bool dormant_ = false;
    bool tracked_ = false;  // lastPosition_ holds where the step left the transform
    bool wasKinematic_ = false;
    bool wasUsingGravity_ = true;
    glm::vec3 lastPosition_{0.0f};
    glm::vec3 start_{0.0f};
    glm::vec3 position_{0.0f};
    glm::vec3 displacement_{0.0f};  // kinematic: the move of this step
    glm::vec3 stepVelocity_{0.0f};  // kinematic: displacement / dt
    glm::vec3 subMove_{0.0f};       // the move of the current sub-step
    float minExtent_ = 0.0f;
};

}  // namespace engine
