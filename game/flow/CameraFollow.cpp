/*
 * Measures the camera's offset from the runner once, at level init, and adds it to the runner's
 * position in each LateUpdate after the level start. Until then, or while the target is gone, the
 * camera stays put.
 */
#include "game/flow/CameraFollow.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "game/weapons/WeaponRoot.h"

void CameraFollow::OnLevelInit() {
    LevelUnit::OnLevelInit();
    WeaponRoot* root = WeaponRoot::Instance();
    if (!root) {
        engine::Log::Error("CameraFollow on '" + GetTransform().Path() + "': no WeaponRoot to follow");
        target.Reset();
        return;
    }
    engine::Transform& followed = root->GetTransRoot();
    target = &followed.GameObject();
    // Both positions are local, so the two parents must share a frame. Camera z -6 and runner z 0
    // give -6; at runner z 20 the camera is at 14.
    Offset = GetTransform().LocalPosition() - followed.LocalPosition();
}

void CameraFollow::OnLevelStart() {
    LevelUnit::OnLevelStart();
    _startFollow = true;
}

void CameraFollow::LateUpdate() {
    if (!_startFollow) return;
    engine::SceneObject* followed = target.Get();
    if (!followed) return;
    const glm::vec3 p = followed->GetTransform().LocalPosition();
    GetTransform().SetLocalPosition((xFollow ? p : glm::vec3(0.0f, p.y, p.z)) + Offset);
}

namespace {
const bool kRegisteredCameraFollow = engine::RegisterComponent<CameraFollow>(
    "CameraFollow",
    [](engine::FieldList<CameraFollow>& f) { f.Inherit<LevelUnit>().Field("xFollow", &CameraFollow::xFollow); });
}  // namespace
