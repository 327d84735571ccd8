#pragma once
#include <glm/vec3.hpp>
#include <optional>

#include "engine/object/Component.h"
#include "engine/object/Object.h"

namespace engine {
class Collider;
class Rigidbody;
}  // namespace engine

// A loose object the runner knocks away: when the runner (tagged "Player") enters its trigger,
// the object's velocity becomes the unit direction from the runner to it × the runner's forward
// speed × (runner mass ÷ object mass) × `speedParam`. It is not knocked again until some collider
// has left its trigger. The year is not changed.
//
// Content: {"type": "ObstaclePhysicsComponent", "speedParam": 1.5}
class ObstaclePhysicsComponent : public engine::Component {
public:
    float speedParam = 1.0f;
    // The rigid body on the same object.
    engine::Ref<engine::Rigidbody> mRigidbody;
    // Knocked, and no collider has left the trigger since.
    bool addForce = false;

    void Awake() override;
    void OnTriggerEnter(engine::Collider& other) override;
    void OnTriggerExit(engine::Collider& other) override;

    // The knock-away velocity for an object at `position` and a runner collider whose bounds'
    // point nearest its own position is `runnerPoint`. When the two coincide (the runner exactly
    // at the object) there is no direction from one to the other; the object then flies along
    // `fallbackDirection` (the runner's heading). Nullopt when the product leaves the float range.
    static std::optional<glm::vec3> KnockVelocity(const glm::vec3& position, const glm::vec3& runnerPoint,
                                                  const glm::vec3& fallbackDirection, float runnerSpeed,
                                                  float runnerMass, float objectMass, float speedParam);
};
