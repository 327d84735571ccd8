#pragma once
#include <cstdint>

#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "game/weapons/WeaponUnit.h"

namespace engine {
class Rigidbody;
}

// Drives the runner along the road (+z, centred on x = 0): full force towards the target
// speed whenever the forward speed is off it, the finger's sideways displacement applied
// within the road's width, gravity only while the ground probe finds no road below.
//
// The force is mass × Δv / T for the change that set it (a model shown, a speed skill
// started or ended); 0 means no speed has been applied yet, and the runner is then left
// alone: not driven, not steered, its pending displacement kept.
//
// Content: {"type": "MoveControl", "RoadWidth": 4, "normalIncreaseDuration": 1,
// "skillIncreaseDuration": 0.5, "reduceIncreaseDuration": 1, "defaultStartSpeed": 2,
// "trans_bottom": {"ref": 7}, "distance": 1}
class MoveControl : public WeaponUnit {
public:
    // Forward speed of the current model (mirrors defaultSpeed; a debug view).
    float MoveSpeed = 5.0f;
    // The runner's x stays within ±RoadWidth / 2.
    float RoadWidth = 4.0f;
    // Share of the pending displacement applied per second (the whole of it at most).
    float MoveWidthSpeed = 1.0f;
    // Seconds to go from the start speed to a model's speed; divisors, must be positive.
    float normalIncreaseDuration = 1.0f;
    // Seconds for a speed skill to reach its top speed.
    float skillIncreaseDuration = 1.0f;
    // Seconds to come back from a skill speed to the model speed.
    float reduceIncreaseDuration = 1.0f;
    // Forward speed given at level start.
    float defaultStartSpeed = 0.0f;
    // Origin of the ground probe (the runner's underside); none: the runner itself.
    engine::Ref<engine::SceneObject> trans_bottom;
    // Length of the ground probe.
    float distance = 1.0f;

    // Driving force magnitude; 0 until the first speed change.
    float defaultForce = 0.0f;
    // Forward target speed of the current model.
    float defaultSpeed = 0.0f;
    bool isActiveAcceleration = false;
    // Forward target speed while a speed skill runs.
    float skillAcceleration = 0.0f;
    // Target speed used in the last driven frame.
    float tempSpeed = 0.0f;
    static constexpr float FinishDecreaseSpeed = 1.0f;

    void OnLoaded() override;
    void OnLevelStart() override;
    void OnLevelFinish() override;
    void Clear() override;
    void FrameUpdate(float deltaTime) override;

    void SetMoveDeltaX(float xDelta) { _xDelta = xDelta; }
    // A model became visible: its speed is the new target.
    void ChangeCarToSetSpeed(float speed);
    // isAdd: target = model speed + speed; otherwise target = speed.
    void ChangeSpeedBySkill(float speed, bool isAdd);
    void EndSpeedSkill();
    // Current forward (z) speed; 0 without a rigid body.
    float GetUpdateSpeed() const;
    // 1 without a rigid body.
    float GetMass() const;
    // Gravity is on exactly while the runner is off the ground.
    void RoadStateCheck(bool isGround);
    // The run-out has used the year up: latched once. From then on the runner brakes to a
    // stop (losing `_decreaseSpeed` × its speed at the latch per second) whatever a model or a
    // speed skill asks for; the stopped runner ends the level (BonusEndComponent).
    void OnYearUseup();

    // --- read-only state (the bot and tests look at it) ---
    // 0 for a negative width (reported when loaded).
    float RoadHalfWidth() const { return RoadWidth > 0.0f ? RoadWidth * 0.5f : 0.0f; }
    float PendingDeltaX() const { return _xDelta; }
    // Where the pending displacement would take the runner's x, within the road.
    float SidewaysTarget() const;
    bool IsDecreasing() const { return _isDecreasing; }
    float DecreaseSpeed() const { return _decreaseSpeed; }
    // Braked to a standstill since the latch (cleared when a level starts).
    bool IsStopped() const { return stopped_; }
    // The last ground probe's result (false before the first driven frame).
    bool IsGrounded() const { return grounded_; }
    // How far steering has moved the runner sideways since the level started, in road units:
    // each frame's step counted whole, left and right alike (what the road's edges held back
    // is not counted).
    double SidewaysTravel() const { return sidewaysTravel_; }
    engine::Rigidbody* Body() const;

private:
    // mass × deltaV / duration, or the current force (after an error naming `field`)
    // when the duration is not positive.
    float ForceFor(float deltaV, float duration, const char* field) const;
    bool ProbeGround() const;

    float _xDelta = 0.0f;
    double sidewaysTravel_ = 0.0;
    engine::Ref<engine::Rigidbody> _rigidbody;
    bool _isDecreasing = false;
    float _decreaseSpeed = 0.0f;
    float brakeForce_ = 0.0f;  // fixed when the latch is set
    bool stopped_ = false;
    uint32_t groundMask_ = 0;
    bool grounded_ = false;
};
