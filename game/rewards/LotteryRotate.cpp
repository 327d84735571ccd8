/*
 * Swings a needle back and forth with an endless tween and reports the multiplier of the zone it
 * is over. Restart starts the swing at the first zone; Update then reads the needle, moves the
 * zone index by at most one and places the tip picture. Lottery replaces the reading, the swing
 * and the zone test to use height instead of angle, while the index, the event and the play state
 * stay shared.
 */
#include "game/rewards/LotteryRotate.h"

#include <algorithm>
#include <cmath>

#include <glm/trigonometric.hpp>

#include "engine/object/FieldCodec.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"

namespace {
// Lottery inherits these members, so &Lottery::_handle has the type of a LotteryRotate member
// pointer. The typed locals convert each one to a pointer to a member of T, which lets one
// function describe both components.
template <class T>
void DescribeNeedle(engine::FieldList<T>& f) {
    engine::Ref<engine::SceneObject> T::*handle = &T::_handle;
    LotterySwing T::*swing = &T::_tweenAnim;
    std::vector<LotteryItem> T::*items = &T::_lotteryItems;
    engine::Ref<engine::SceneObject> T::*pointer = &T::_pointer;
    float T::*radius = &T::_pointerRadius;
    f.Field("_handle", handle)
        .Field("_tweenAnim", swing)
        .Field("_lotteryItems", items)
        .Field("_pointer", pointer)
        .Field("_pointerRadius", radius);
}
const bool kRegisteredLotteryRotate = engine::RegisterComponent<LotteryRotate>(
    "LotteryRotate", [](engine::FieldList<LotteryRotate>& f) { DescribeNeedle(f); });
const bool kRegisteredLottery =
    engine::RegisterComponent<Lottery>("Lottery", [](engine::FieldList<Lottery>& f) { DescribeNeedle(f); });
}  // namespace

void LotteryItem::DescribeFields(engine::FieldList<LotteryItem>& f) {
    f.Field("ValueRange", &LotteryItem::ValueRange).Field("MultiCount", &LotteryItem::MultiCount);
}

void LotterySwing::DescribeFields(engine::FieldList<LotterySwing>& f) {
    f.Field("from", &LotterySwing::from).Field("to", &LotterySwing::to).Field("duration", &LotterySwing::duration);
}

float LotteryRotate::NormaliseAngle(float z) {
    // Works on an angle already brought into 0 to 360. 350 becomes -10 and 20 stays 20, giving a
    // signed angle near the top. 100 becomes -260 and the second test brings it back to 100, so
    // only angles within 32 degrees of a full turn end up negative.
    if (z > 32.0f) z -= 360.0f;
    if (z < -32.0f) z += 360.0f;
    return z;
}

void LotteryRotate::StepTo(int index) {
    if (_lotteryItems.empty()) return;
    // Clamping keeps the index inside the array. The zone is copied to _curItem, so later edits to
    // _lotteryItems do not reach the zone tests until the next step.
    _curIndex = std::clamp(index, 0, static_cast<int>(_lotteryItems.size()) - 1);
    _curItem = _lotteryItems[_curIndex];
    OnMultiChange.Invoke(_curItem.MultiCount);
}

void LotteryRotate::StartSwing() {
    engine::SceneObject* handleObject = _handle.Get();
    engine::Transform* handle = handleObject ? &handleObject->GetTransform() : nullptr;
    if (!handle) return;
    // The needle is put at `from` first because the tween runs from wherever the handle stands.
    // The floor of 0.01 seconds keeps a zero or negative authored duration from reaching the
    // tween.
    handle->SetLocalEulerAngles({0.0f, 0.0f, _tweenAnim.from});
    swing_ = engine::DOLocalRotate(*handle, {0.0f, 0.0f, _tweenAnim.to}, std::max(_tweenAnim.duration, 0.01f))
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void Lottery::StartSwing() {
    engine::SceneObject* handleObject = _handle.Get();
    engine::Transform* handle = handleObject ? &handleObject->GetTransform() : nullptr;
    if (!handle) return;
    glm::vec3 p = handle->LocalPosition();
    // Only the height is replaced; the handle keeps its authored x and z.
    p.y = _tweenAnim.from;
    handle->SetLocalPosition(p);
    swing_ = engine::DOLocalMoveY(*handle, _tweenAnim.to, std::max(_tweenAnim.duration, 0.01f))
                 .SetEase(engine::Ease::InOutSine)
                 .SetLoops(-1, engine::LoopType::Yoyo);
}

void LotteryRotate::Restart() {
    GameObject().SetActive(true);
    // The old swing must be killed before a new one starts, or two tweens would drive the same
    // handle.
    swing_.Kill();
    StartSwing();
    // Raises OnMultiChange at once, even when the index was already 0, so listeners start from the
    // first zone's multiplier.
    StepTo(0);
    _isPlaying = true;
    PlacePointer();
}

void LotteryRotate::Pause() {
    if (!_isPlaying) return;
    // Update stops reading as well, so CurIndex and HandleZ keep their last values while paused.
    _isPlaying = false;
    swing_.Pause();
}

void LotteryRotate::Close() {
    Pause();
    GameObject().SetActive(false);
}

void LotteryRotate::OnDestroy() { swing_.Kill(); }

float LotteryRotate::ReadHandle() const {
    const engine::SceneObject* handleObject = _handle.Get();
    const engine::Transform* handle = handleObject ? &handleObject->GetTransform() : nullptr;
    if (!handle) return 0.0f;
    float z = std::fmod(handle->LocalEulerAngles().z, 360.0f);
    if (z < 0.0f) z += 360.0f;
    return NormaliseAngle(z);
}

float Lottery::ReadHandle() const {
    const engine::SceneObject* handleObject = _handle.Get();
    const engine::Transform* handle = handleObject ? &handleObject->GetTransform() : nullptr;
    return handle ? handle->LocalPosition().y : 0.0f;
}

bool LotteryRotate::StepToward(float z) {
    const int last = static_cast<int>(_lotteryItems.size()) - 1;
    // Zones run toward smaller angles, so a value above x belongs to the previous zone and one
    // below y to the next. In a zone with x 10 and y -10, 12 steps back and -12 steps on, while
    // exactly 10 or -10 stays.
    if (z > _curItem.ValueRange.x && _curIndex > 0) return StepTo(_curIndex - 1), true;
    if (z < _curItem.ValueRange.y && _curIndex < last) return StepTo(_curIndex + 1), true;
    return false;
}

bool Lottery::StepToward(float y) {
    const int last = static_cast<int>(_lotteryItems.size()) - 1;
    // The range is read the other way round from the rotating needle: here x is the lower bound
    // and y the upper, and the zones run upward.
    if (y > _curItem.ValueRange.y && _curIndex < last) return StepTo(_curIndex + 1), true;
    if (y < _curItem.ValueRange.x && _curIndex > 0) return StepTo(_curIndex - 1), true;
    return false;
}

void LotteryRotate::PlacePointer() {
    engine::SceneObject* pointer = _pointer.Get();
    const engine::SceneObject* handle = _handle.Get();
    if (!pointer || !handle) return;
    // A turn of 0 puts the tip straight above the handle and a positive turn moves it left: 30
    // degrees at radius 100 gives an offset of (-50, 86.6). Both positions are local, so the
    // pointer and the handle need the same parent space.
    const float z = glm::radians(handle->GetTransform().LocalEulerAngles().z);
    const glm::vec3 centre = handle->GetTransform().LocalPosition();
    pointer->GetTransform().SetLocalPosition(centre + glm::vec3(-std::sin(z), std::cos(z), 0.0f) * _pointerRadius);
}

void LotteryRotate::Update() {
    if (!_isPlaying || _lotteryItems.empty()) return;
    _handleZ = ReadHandle();
    // A needle that crosses two zones in one frame catches up on the next, so listeners hear of
    // the zone in between too.
    StepToward(_handleZ);
    PlacePointer();
}
