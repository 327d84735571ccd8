/*
 * Keeps a target yaw that drags push away from zero and idle frames bring back, and blends the
 * object's local rotation towards it. The displacement handed in is used up by one FrameUpdate, so
 * a frame with no new drag counts as idle.
 */
#include "game/weapons/RotateControl.h"

#include <algorithm>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"

namespace {
// Euler readings come as 0..360; a runner turned slightly left reads ~350, which as a
// target yaw would clamp to the far right. Signed degrees keep the target on its side.
float Signed(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }
}  // namespace

glm::vec2 RotateControl::CurrentAngles() const {
    const glm::vec3 e = GetTransform().LocalEulerAngles();
    return {Signed(e.x), Signed(e.y)};
}

void RotateControl::OnLoaded() { _tmpRotation = CurrentAngles(); }

void RotateControl::OnLevelFinish() {
    _tmpRotation = glm::vec2(0.0f);
    _xDelta = 0.0f;
}

// Clears the target whether switching on or off. While disabled the object keeps its present
// rotation; once enabled it eases to straight.
void RotateControl::DisableRotate(bool state) {
    _xDelta = 0.0f;
    _isDisable = state;
    _tmpRotation = glm::vec2(0.0f);
}

void RotateControl::ResetRotation() { _tmpRotation = CurrentAngles(); }

void RotateControl::FrameUpdate(float deltaTime) {
    if (_isDisable) return;
    float a = _tmpRotation.y;
    if (_xDelta > _threshold || _xDelta < -_threshold) {
        // No deltaTime here: the displacement is already one frame's travel.
        a += _xDelta * RotateFactor;
    } else if (a > _threshold) {
        // Stops at 0 instead of swinging past it: at 20 degrees per second a 0.016 s frame takes
        // off 0.32, so a yaw of 0.2 becomes 0.
        a = std::max(0.0f, a - RecoverSpeed * deltaTime);
    } else if (a < -_threshold) {
        a = std::min(0.0f, a + RecoverSpeed * deltaTime);
    }
    // A negative MaxRotation would give std::clamp reversed bounds, which is undefined; it counts
    // as 0.
    const float limit = std::max(0.0f, MaxRotation);
    a = std::clamp(a, -limit, limit);
    _tmpRotation.y = a;

    engine::Transform& t = GetTransform();
    const glm::quat from = t.LocalRotation();
    glm::quat to = engine::QuatFromEuler({_tmpRotation.x, a, 0.0f});
    // q and -q are the same rotation, but blending between opposite signs would take the long way.
    if (glm::dot(from, to) < 0.0f) to = -to;  // the short way round
    // Capped at 1 so a long frame lands on the target and does not overshoot.
    const float factor = std::clamp(Speed * deltaTime, 0.0f, 1.0f);
    t.SetLocalRotation(glm::normalize(from * (1.0f - factor) + to * factor));
    _xDelta = 0.0f;
}

namespace {
const bool kRegisteredRotateControl =
    engine::RegisterComponent<RotateControl>("RotateControl", [](engine::FieldList<RotateControl>& f) {
        f.Field("MaxRotation", &RotateControl::MaxRotation)
            .Field("RecoverSpeed", &RotateControl::RecoverSpeed)
            .Field("RotateFactor", &RotateControl::RotateFactor)
            .Field("Speed", &RotateControl::Speed);
    });
}  // namespace
