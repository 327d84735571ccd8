/*
 * Scales pointer motion to road units and pushes the result to the movement and tilt units. The
 * scale is fixed once in OnLoaded, so Update only has to sample the pointer, and it does so only
 * while input is active and a touch is held. Activation comes one frame after level init or at
 * level start, whichever is first, and ends when the level finishes.
 */
#include "game/weapons/MoveInput.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "game/core/extend/Callback.h"
#include "game/core/CommonFunction.h"
#include "game/core/extend/Scheduler.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/RotateControl.h"

namespace {
glm::vec3 PointerPosition() {
    const MouseEvent::Vec3 p = MouseEvent::Position();
    return {p.x, p.y, 0.0f};
}
}  // namespace

void MoveInput::OnLoaded() {
    const std::string where = "MoveInput on '" + GetTransform().Path() + "': ";
    _moveControl = GameObject().GetComponent<MoveControl>();
    _rotateControl = GameObject().GetComponent<RotateControl>();
    if (!_moveControl) {
        engine::Log::Error(where + "no MoveControl on the object; drags steer nothing");
        _roadWidth = 0.0f;
        _moveFactor = 0.0f;
        return;
    }
    _roadWidth = _moveControl->RoadWidth;
    const int screenWidth = engine::Engine::Current().Input().ScreenWidth();
    // Written as a negated comparison so that a NaN ratio is rejected along with zero and negative
    // ones.
    if (!(InputRatio > 0.0f)) {
        engine::Log::Error(where + "field 'InputRatio' must be positive (found " + std::to_string(InputRatio) +
                           "); drags steer nothing");
        _moveFactor = 0.0f;
    } else if (screenWidth <= 0) {
        engine::Log::Error(where + "the screen width is " + std::to_string(screenWidth) + "; drags steer nothing");
        _moveFactor = 0.0f;
    } else {
        // With a road 4 wide, InputRatio 0.5 and a 1000 px screen this gives 0.008 units per
        // pixel, so a 500 px drag covers all 4 units. Neither the road width nor the screen width
        // is read again later.
        _moveFactor = _roadWidth / InputRatio / static_cast<float>(screenWidth);
    }
}

void MoveInput::OnLevelInit() {
    Scheduler::Instance().AddFrame(1, false, Extend::Event::MakeCallback<&MoveInput::ActivateInput>(this));
}

void MoveInput::ActivateInput() { _isActive = true; }

void MoveInput::OnLevelStart() {
    _isActive = true;
    // Drags made between the activation after level init and this call have already steered; they
    // are left out of the total.
    _fingerTravelPx = 0.0;
}

void MoveInput::OnLevelFinish() { _isActive = false; }

void MoveInput::Clear() {
    _isControl = false;
    _moveDeltaX = 0.0f;
}

void MoveInput::OnDestroy() {
    // The scheduled callback is bound to this object, so it must not outlive it.
    Scheduler::Instance().RemoveFrame(Extend::Event::MakeCallback<&MoveInput::ActivateInput>(this));
}

void MoveInput::MoveX(float xDelta) {
    if (MoveControl* move = _moveControl.Get()) move->SetMoveDeltaX(xDelta);
    if (RotateControl* rotate = _rotateControl.Get()) rotate->SetMoveDeltaX(xDelta);
}

void MoveInput::Update() {
    if (!_isActive) return;
    // Read first but acted on last, so movement in the frame of the release still steers.
    const bool up = MouseEvent::IsPointUp();
    if (MouseEvent::IsPointDown()) {
        _isControl = true;
        _mouseDownPos = PointerPosition();
    } else if (!_isControl) {
        return;
    }
    // A still finger sends nothing, not even a zero, and the units keep whatever they hold.
    if (MouseEvent::IsPointMove()) {
        const glm::vec3 position = PointerPosition();
        const float pixels = position.x - _mouseDownPos.x;
        _fingerTravelPx += std::abs(pixels);
        const float xDelta = pixels * _moveFactor;
        _moveDeltaX = xDelta;
        MoveX(xDelta);
        // Moving the anchor along makes the next sample a per-frame step instead of the distance
        // from where the touch began.
        _mouseDownPos = position;
    }
    if (up) _isControl = false;
}

namespace {
const bool kRegisteredMoveInput = engine::RegisterComponent<MoveInput>(
    "MoveInput", [](engine::FieldList<MoveInput>& f) { f.Field("InputRatio", &MoveInput::InputRatio); });
}  // namespace
