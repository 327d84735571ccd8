/*
 * Gives a loose body a one-off velocity when the player enters its trigger. OnTriggerEnter gathers
 * positions, speed and masses, KnockVelocity turns them into a vector or rejects them, and a
 * usable result is set on the body and reported to the level. The addForce latch blocks further
 * knocks until OnTriggerExit clears it. Awake must have found the rigid body, otherwise entries
 * are ignored.
 */
#include "game/gameplay/ObstaclePhysicsComponent.h"

#include <cmath>
#include <string>
#include <glm/geometric.hpp>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "game/core/Const.h"
#include "game/core/LevelService.h"
#include "game/weapons/WeaponRoot.h"

namespace {

const bool kRegisteredObstaclePhysicsComponent = engine::RegisterComponent<ObstaclePhysicsComponent>(
    "ObstaclePhysicsComponent", [](engine::FieldList<ObstaclePhysicsComponent>& f) {
        f.Field("speedParam", &ObstaclePhysicsComponent::speedParam);
    });

// Shorter than this there is no usable direction (normalising would divide by about zero).
constexpr float kMinDirectionLengthSquared = 1e-12f;

bool IsFinite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

}  // namespace

void ObstaclePhysicsComponent::Awake() {
    mRigidbody = GameObject().GetComponent<engine::Rigidbody>();
    if (!mRigidbody) engine::Log::Error("障碍没有刚体：" + GameObject().Name());
}

// With the object at (0,0,5), the runner point at (0,0,3), speed 10, masses 2 and 1 and speedParam
// 1.5, the direction is (0,0,1) and the result (0,0,30).
std::optional<glm::vec3> ObstaclePhysicsComponent::KnockVelocity(const glm::vec3& position,
                                                                 const glm::vec3& runnerPoint,
                                                                 const glm::vec3& fallbackDirection, float runnerSpeed,
                                                                 float runnerMass, float objectMass, float speedParam) {
    glm::vec3 d = position - runnerPoint;
    // Compares squared lengths, which spares a square root: 1e-12 stands for a length of 1e-6.
    if (glm::dot(d, d) >= kMinDirectionLengthSquared) {
        d = glm::normalize(d);
    } else if (glm::dot(fallbackDirection, fallbackDirection) >= kMinDirectionLengthSquared) {
        d = glm::normalize(fallbackDirection);
    } else {
        // A zero vector is a valid result, unlike nullopt: the caller sets it, which stops the
        // body, and closes the latch.
        return glm::vec3(0.0f);
    }
    const glm::vec3 v = d * (runnerSpeed * (runnerMass / objectMass) * speedParam);
    // Also catches an objectMass of zero, whose division yields infinity or NaN, before such a
    // value can reach the physics body.
    if (!IsFinite(v)) return std::nullopt;
    return v;
}

void ObstaclePhysicsComponent::OnTriggerEnter(engine::Collider& other) {
    if (other.GameObject().Tag() != Const::Tags::Player || addForce) return;
    engine::Rigidbody* body = mRigidbody.Get();
    if (!body) return;
    const WeaponRoot* root = WeaponRoot::Instance();
    const glm::vec3 runnerPosition = other.GetTransform().Position();
    // Measuring from the nearest point of the runner's bounds makes the direction depend on where
    // the collider is, not just on its pivot. Without a WeaponRoot the speed is 0, so the
    // resulting velocity is zero.
    const std::optional<glm::vec3> v = KnockVelocity(
        GetTransform().Position(), other.ClosestPointOnBounds(runnerPosition), other.GetTransform().Forward(),
        root ? root->GetUpdateSpeed() : 0.0f, root ? root->GetMass() : 1.0f, body->EffectiveMass(), speedParam);
    if (!v) {
        engine::Log::Error("ObstaclePhysicsComponent '" + GetTransform().Path() +
                           "': knock-away speed out of range (field 'speedParam' " + std::to_string(speedParam) +
                           "); the object is not knocked");
        return;
    }
    // Replaces the current velocity instead of adding to it. The latch closes only after this, so
    // a rejected result leaves the next entry free to try again.
    body->SetVelocity(*v);
    addForce = true;
    if (LevelService* level = LevelService::Current()) level->ReportKnockAway(glm::length(*v));
}

// No tag is checked, so a collider other than the player's also re-arms the knock.
void ObstaclePhysicsComponent::OnTriggerExit(engine::Collider& /*other*/) { addForce = false; }
