#pragma once
#include <glm/vec2.hpp>

#include "game/weapons/WeaponUnit.h"

// Yaws the runner a few degrees towards the drag and eases it back to straight when the
// drag stops. The target is kept as euler degrees (x pitch, y yaw) and the actual rotation
// blends towards it each frame.
//
// Content: {"type": "RotateControl", "MaxRotation": 10, "RecoverSpeed": 20, "RotateFactor": 1, "Speed": 10}
class RotateControl : public WeaponUnit {
public:
    // Largest yaw either way, degrees.
    float MaxRotation = 10.0f;
    // Degrees per second back towards 0 while there is no drag.
    float RecoverSpeed = 20.0f;
    // Degrees of yaw per road unit of sideways displacement.
    float RotateFactor = 1.0f;
    // Blend rate of the actual rotation towards the target, per second.
    float Speed = 10.0f;
    // Dead zone of the displacement and of the yaw (strict comparisons).
    static constexpr float _threshold = 0.01f;

    void OnLoaded() override;
    void OnLevelFinish() override;
    void FrameUpdate(float deltaTime) override;

    void SetMoveDeltaX(float xDelta) { _xDelta = xDelta; }
    void DisableRotate(bool state);
    void ResetRotation();

    // --- read-only state ---
    // Target pitch (x) and yaw (y) in degrees, within -180..180.
    glm::vec2 TargetRotation() const { return _tmpRotation; }
    float PendingDeltaX() const { return _xDelta; }
    bool IsDisabled() const { return _isDisable; }

private:
    // The object's local pitch and yaw, as signed degrees.
    glm::vec2 CurrentAngles() const;

    float _xDelta = 0.0f;
    glm::vec2 _tmpRotation{0.0f};
    bool _isDisable = false;
};
