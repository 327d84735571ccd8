/*
 * Turns the level phases into states of the first model holder and keeps this unit's own transform
 * straight when the year changes. SetThreeState is the one place that switches the holder, and
 * loading and level init both go through it. Frame updates go on to the listed holders.
 */
#include "game/weapons/Switch3Weapon.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "game/weapons/WeaponParentNode.h"

namespace {
const bool kRegisteredSwitch3Weapon = engine::RegisterComponent<Switch3Weapon>(
    "Switch3Weapon", [](engine::FieldList<Switch3Weapon>& f) { f.Field("ThreeParent", &Switch3Weapon::ThreeParent); });
}  // namespace

void Switch3Weapon::OnLoaded() {
    _transform = &GameObject().GetTransform();
    // The holders load before SetThreeState runs, because its SetActive call brings a model into
    // sight and needs the models and figures that loading looks up.
    for (const engine::Ref<WeaponParentNode>& holder : ThreeParent)
        if (WeaponParentNode* h = holder.Get()) h->OnLoaded();
    if (ThreeParent.empty() || !ThreeParent[0])
        engine::Log::Error("Switch3Weapon '" + GameObject().Name() + "': field 'ThreeParent' names no model holder");
    SetThreeState(EWeaponState::Disable);
}

void Switch3Weapon::SetThreeState(EWeaponState state) {
    // The state is recorded even without a holder, and Three is recorded without touching the
    // holder.
    _weaponState = state;
    WeaponParentNode* holder = ThreeParent.empty() ? nullptr : ThreeParent[0].Get();
    if (!holder) return;
    if (state == EWeaponState::Disable) {
        holder->SetActive(false);
        holder->GameObject().GetTransform().SetLocalPosition(glm::vec3(0.0f));
    } else if (state == EWeaponState::One) {
        holder->SetActive(true);
    }
}

void Switch3Weapon::OnLevelInit() {
    // Disable puts the holder back at its local origin, which One alone would not do; One then
    // shows the model of the level's current year.
    SetThreeState(EWeaponState::Disable);
    SetThreeState(EWeaponState::One);
    _roadFinish = false;
    defaultYear = 0;
}

void Switch3Weapon::OnRoadFinish() { _roadFinish = true; }

void Switch3Weapon::OnWeaponYearChange(int year) {
    engine::Transform& own = _transform ? *_transform : GameObject().GetTransform();
    // The kill comes first, since a tween still running here would write over the rotation and
    // scale set below.
    engine::DOKill(own);
    own.SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
    own.SetLocalScale(glm::vec3(1.0f));
    defaultYear = year;
}

void Switch3Weapon::FrameUpdate(float deltaTime) {
    if (_doingChangeAnim) return;
    for (const engine::Ref<WeaponParentNode>& holder : ThreeParent)
        if (WeaponParentNode* h = holder.Get()) h->FrameUpdate(deltaTime);
}

void Switch3Weapon::Clear() {
    _doingChangeAnim = false;
    _roadFinish = false;
}
