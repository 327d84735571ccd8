/*
 * Drives the runner along the road with forces on its Rigidbody while steering sideways by moving
 * the transform. The speed setters choose a target speed and turn it into defaultForce through
 * ForceFor; FrameUpdate then pushes towards that target each frame. OnYearUseup switches
 * FrameUpdate from driving to braking until the runner stands still. OnLevelStart and
 * OnLevelFinish hand the body to physics and take it back.
 */
#include "game/weapons/MoveControl.h"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <string>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"

namespace {
constexpr const char* kGroundLayer = "Level";
// Braking from a crawl still needs a deceleration, or a runner latched while nearly still
// would never come to rest.
constexpr float kMinBrakeFromSpeed = 1.0f;
}  // namespace

void MoveControl::OnLoaded() {
    _rigidbody = GameObject().GetComponent<engine::Rigidbody>();
    if (!_rigidbody)
        engine::Log::Error("MoveControl on '" + GetTransform().Path() +
                           "': no Rigidbody on the object; the runner is not driven");
    if (RoadWidth < 0.0f)
        engine::Log::Error("MoveControl on '" + GetTransform().Path() +
                           "': field 'RoadWidth' must not be negative (found " + std::to_string(RoadWidth) +
                           "); the runner is held at x = 0");
    // The configured speed serves as the target until ChangeCarToSetSpeed replaces both values.
    defaultSpeed = MoveSpeed;
    // Resolved once: an unknown name would otherwise be reported on every probe.
    const int layer = engine::LayerMask::NameToLayer(kGroundLayer);
    groundMask_ = engine::LayerMask::Bit(layer);
    if (groundMask_ == 0)
        engine::Log::Error("MoveControl on '" + GetTransform().Path() + "': no layer named \"" + kGroundLayer +
                           "\"; the ground probe never finds the road");
}

void MoveControl::OnLevelStart() {
    _isDecreasing = false;
    stopped_ = false;
    sidewaysTravel_ = 0.0;
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        // Made non-kinematic first, so that physics can act on the start velocity.
        body->isKinematic = false;
        body->SetVelocity({0.0f, 0.0f, defaultStartSpeed});
    }
}

void MoveControl::OnLevelFinish() {
    _xDelta = 0.0f;
    if (engine::Rigidbody* body = _rigidbody.Get()) {
        body->isKinematic = true;
        body->SetVelocity(glm::vec3(0.0f));
    }
}

void MoveControl::Clear() { _decreaseSpeed = 0.0f; }

// Where the pending sideways input would lead if applied in full; FrameUpdate covers only a part
// of it per frame.
float MoveControl::SidewaysTarget() const {
    const float half = RoadHalfWidth();
    return std::clamp(GetTransform().Position().x + _xDelta, -half, half);
}

// Casts from trans_bottom if it is set, else from the runner's own position, and in both cases
// along the runner's own downward direction.
bool MoveControl::ProbeGround() const {
    const engine::Transform& origin = trans_bottom ? trans_bottom->GetTransform() : GetTransform();
    return engine::Physics::Raycast(origin.Position(), -GetTransform().Up(), distance, groundMask_);
}

void MoveControl::FrameUpdate(float deltaTime) {
    if (defaultForce == 0.0f) return;
    engine::Rigidbody* body = _rigidbody.Get();
    if (!body) return;

    grounded_ = ProbeGround();
    RoadStateCheck(grounded_);

    engine::Transform& t = GetTransform();
    if (_xDelta != 0.0f) {
        glm::vec3 p = t.Position();
        // The share of the input applied this frame. With MoveWidthSpeed 10 and a frame of 0.02 s
        // it is 0.2, so an input of 2 moves x from 1 to 1.4. The upper limit of 1 keeps a long
        // frame from overshooting the input.
        const float factor = std::clamp(MoveWidthSpeed * deltaTime, 0.0f, 1.0f);
        const float half = RoadHalfWidth();
        const float x = std::clamp(glm::mix(p.x, p.x + _xDelta, factor), -half, half);
        // Counts the distance really moved, after the clamp, so pushing against the road's edge
        // adds nothing.
        sidewaysTravel_ += std::abs(x - p.x);
        p.x = x;
        t.SetPosition(p);
    }

    const glm::vec3 forward = t.Forward();
    if (_isDecreasing) {
        // The year is spent: brake, and hold still once less speed is left than one frame of
        // braking takes away (a full push past zero would rock the runner back and forth).
        tempSpeed = 0.0f;
        const glm::vec3 v = body->Velocity();
        // Force divided by mass, times the frame time, is the speed one frame of braking removes.
        // A deceleration of 20 over 0.02 s takes 0.4, so at 0.4 or less the forward speed is set
        // to zero.
        if (v.z <= brakeForce_ / GetMass() * deltaTime) {
            body->SetVelocity({v.x, v.y, 0.0f});
            stopped_ = true;
        } else {
            body->AddForce(-forward * brakeForce_);
        }
    } else {
        tempSpeed = isActiveAcceleration ? skillAcceleration : defaultSpeed;
        // The magnitude: a model slower than the start speed gives a negative mass × Δv / T,
        // which as a signed push would drive the runner away from its target.
        const float force = std::abs(defaultForce);
        if (body->Velocity().z < tempSpeed) body->AddForce(forward * force);
        if (body->Velocity().z > tempSpeed) body->AddForce(-forward * force);
    }

    body->SetAngularVelocity(glm::vec3(0.0f));
    const glm::vec3 v = body->Velocity();
    // Sideways motion comes from the position change alone, so any x velocity from contacts is
    // dropped. Vertical speed is kept only in the air, where the runner has to fall.
    body->SetVelocity({0.0f, grounded_ ? 0.0f : v.y, v.z});
    // Input is used up by one frame; left in place, it would steer again on the next.
    _xDelta = 0.0f;
}

float MoveControl::ForceFor(float deltaV, float duration, const char* field) const {
    // Written as a negation so that NaN is refused along with zero and negative durations.
    if (!(duration > 0.0f)) {
        engine::Log::Error("MoveControl on '" + GetTransform().Path() + "': field '" + field +
                           "' must be positive (found " + std::to_string(duration) + "); the driving force is kept");
        return defaultForce;
    }
    // Force is mass times speed change over time: mass 2, a change of 6 and a duration of 1.5 s
    // give 8.
    return deltaV * GetMass() / duration;
}

void MoveControl::ChangeCarToSetSpeed(float speed) {
    MoveSpeed = defaultSpeed = speed;
    defaultForce = ForceFor(speed - defaultStartSpeed, normalIncreaseDuration, "normalIncreaseDuration");
}

// The force is reckoned from the whole target speed, not from the gap to the present one. With
// isAdd, a default speed of 8 and a bonus of 4 the target is 12, and the force is mass × 12 /
// skillIncreaseDuration.
void MoveControl::ChangeSpeedBySkill(float speed, bool isAdd) {
    isActiveAcceleration = true;
    const float target = isAdd ? defaultSpeed + speed : speed;
    skillAcceleration = target;
    defaultForce = ForceFor(target, skillIncreaseDuration, "skillIncreaseDuration");
}

void MoveControl::EndSpeedSkill() {
    isActiveAcceleration = false;
    defaultForce = ForceFor(defaultSpeed, reduceIncreaseDuration, "reduceIncreaseDuration");
}

float MoveControl::GetUpdateSpeed() const {
    const engine::Rigidbody* body = _rigidbody.Get();
    return body ? body->Velocity().z : 0.0f;
}

float MoveControl::GetMass() const {
    const engine::Rigidbody* body = _rigidbody.Get();
    return body ? body->EffectiveMass() : 1.0f;
}

engine::Rigidbody* MoveControl::Body() const { return _rigidbody.Get(); }

// Gravity is off while the probe finds road, matching the vertical speed that FrameUpdate zeroes
// on the ground.
void MoveControl::RoadStateCheck(bool isGround) {
    if (engine::Rigidbody* body = _rigidbody.Get()) body->useGravity = !isGround;
}

void MoveControl::OnYearUseup() {
    // Later calls are ignored, because recomputing from the already reduced speed would weaken the
    // brake and stretch the stop.
    if (_isDecreasing) return;
    _isDecreasing = true;
    _decreaseSpeed = FinishDecreaseSpeed;
    // A steady deceleration of `_decreaseSpeed` × the speed now: the stop comes about
    // 1 / `_decreaseSpeed` seconds later whatever the model's speed.
    brakeForce_ = GetMass() * _decreaseSpeed * std::max(GetUpdateSpeed(), kMinBrakeFromSpeed);
}

namespace {
const bool kRegisteredMoveControl =
    engine::RegisterComponent<MoveControl>("MoveControl", [](engine::FieldList<MoveControl>& f) {
        f.Field("MoveSpeed", &MoveControl::MoveSpeed)
            .Field("RoadWidth", &MoveControl::RoadWidth)
            .Field("MoveWidthSpeed", &MoveControl::MoveWidthSpeed)
            .Field("normalIncreaseDuration", &MoveControl::normalIncreaseDuration)
            .Field("skillIncreaseDuration", &MoveControl::skillIncreaseDuration)
            .Field("reduceIncreaseDuration", &MoveControl::reduceIncreaseDuration)
            .Field("defaultStartSpeed", &MoveControl::defaultStartSpeed)
            .Field("trans_bottom", &MoveControl::trans_bottom)
            .Field("distance", &MoveControl::distance);
    });
}  // namespace
