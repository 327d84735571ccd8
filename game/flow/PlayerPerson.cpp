#include "game/flow/PlayerPerson.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "game/weapons/WeaponRoot.h"

void PlayerPerson::OnLoaded() {
    _animator = GameObject().GetComponent<engine::Animator>();
    if (engine::Animator* animator = _animator.Get()) {
        // The holder is loaded by the root and again by the triple-weapon switch.
        if (!_speedRead) defaultSpeed = animator->speed;
        _speedRead = true;
        animator->speed = 0.0f;  // stands still until the level starts
    }
    SetDefaultEffectPoint();
}

void PlayerPerson::SetDefaultEffectPoint() {
    // Cleared first, so a repeated call adds no duplicates and a missing "Effect" node leaves the
    // list empty.
    effectList.clear();
    engine::Transform* effect = GetTransform().Find("Effect");
    if (!effect) {
        engine::Log::Error("没有默认 Effect 挂点");
        return;
    }
    for (engine::Transform* child : effect->Children())
        effectList.push_back(EffectPoint{child->GameObject().Name(), child});
}

void PlayerPerson::Show() {
    Person::Show();
    // The runner this figure rides on; a figure outside any runner falls back to the registered one.
    WeaponRoot* root = GameObject().GetComponentInParent<WeaponRoot>(true);
    if (!root && WeaponRoot::HasInstance()) root = WeaponRoot::Instance();
    // Hide does not undo this: the runner keeps the speed until something else sets it.
    if (root) root->ChangeCarToSetSpeed(speed);
}

void PlayerPerson::Hide() { Person::Hide(); }

void PlayerPerson::OnStart() {
    if (engine::Animator* animator = _animator.Get()) animator->speed = defaultSpeed;
}

void PlayerPerson::OnFinish() {
    if (engine::Animator* animator = _animator.Get()) animator->speed = 0.0f;
}

void PlayerPerson::PlayBeAttackAnim(int random) { Person::PlayBeAttackAnim(random); }

engine::Animator* PlayerPerson::GetAnimator() const { return _animator.Get(); }

namespace {
const bool kRegisteredPlayerPerson = engine::RegisterComponent<PlayerPerson>(
    "PlayerPerson",
    [](engine::FieldList<PlayerPerson>& f) { f.Inherit<Person>().Field("speed", &PlayerPerson::speed); });
}  // namespace
