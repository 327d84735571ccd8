#pragma once
#include <glm/vec3.hpp>

#include "engine/object/Object.h"
#include "game/weapons/WeaponUnit.h"

class MoveControl;
class RotateControl;

// Turns the first finger's sideways drag into a sideways displacement per frame, in road
// units, and hands it to the movement and tilt units on the same object. It reads the
// finger only through MouseEvent (engine Input), so injected touches steer exactly like a
// real one. Each sample carries the travel since the previous frame; the frame a touch
// begins carries 0.
//
// Content: {"type": "MoveInput", "InputRatio": 0.5}
class MoveInput : public WeaponUnit {
public:
    // Finger travel, as a share of the screen width, that crosses the whole road; must be positive.
    float InputRatio = 0.5f;

    void OnLoaded() override;
    void OnLevelInit() override;
    void OnLevelStart() override;
    void OnLevelFinish() override;
    void Clear() override;
    void Update() override;
    void OnDestroy() override;

    // Overwrites the pending displacement of both units.
    void MoveX(float xDelta);

    // --- read-only state (the bot and tests look at it) ---
    bool IsActive() const { return _isActive; }
    bool IsControl() const { return _isControl; }
    float MoveDeltaX() const { return _moveDeltaX; }
    // Road units per screen pixel (0 when the settings are unusable).
    float MoveFactor() const { return _moveFactor; }
    float RoadWidth() const { return _roadWidth; }
    float RoadHalfWidth() const { return _roadWidth * 0.5f; }
    // The finger's sideways travel since the level started, in screen pixels: each frame's
    // move counted whole, left and right alike.
    double FingerTravelPx() const { return _fingerTravelPx; }

private:
    // The one-frame-late activation after level initialisation.
    void ActivateInput();

    bool _isActive = false;
    float _roadWidth = 0.0f;
    bool _isControl = false;
    glm::vec3 _mouseDownPos{0.0f};
    float _moveFactor = 0.0f;
    float _moveDeltaX = 0.0f;
    double _fingerTravelPx = 0.0;
    engine::Ref<MoveControl> _moveControl;
    engine::Ref<RotateControl> _rotateControl;
};
