/*
 * Moves one model between the road and its waiting place and forwards level start and finish to
 * the figures below it. OnLoaded has to run first, since it collects the animator and trails that
 * SetInSight and SetOutSight switch, and leaves the model parked.
 */
#include "game/weapons/WeaponNode.h"

#include "engine/anim/Animator.h"
#include "engine/anim/TrailRenderer.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "game/weapons/Person.h"

namespace {
const bool kRegisteredWeaponNode = engine::RegisterComponent<WeaponNode>(
    "WeaponNode", [](engine::FieldList<WeaponNode>& f) { f.Field("Person", &WeaponNode::Person); });

void SetLocalX(engine::Transform& t, float x) {
    glm::vec3 p = t.LocalPosition();
    p.x = x;
    t.SetLocalPosition(p);
}
}  // namespace

void WeaponNode::OnLoaded() {
    _animator = GameObject().GetComponent<engine::Animator>();
    _hasAnimator = static_cast<bool>(_animator);
    _trails.clear();
    for (engine::TrailRenderer* trail : GameObject().GetComponentsInChildren<engine::TrailRenderer>(true))
        _trails.emplace_back(trail);
    SetOutSight();
    // Turns off the figure named in the content before the loop may replace it. The member Person
    // hides the class name here, hence the leading `::`.
    if (::Person* figure = Person.Get()) figure->Hide();
    for (::Person* figure : GameObject().GetComponentsInChildren<::Person>()) {
        figure->OnLoaded();
        // With several active figures the last one wins; with none, the reference from the content
        // stays.
        if (figure->GameObject().ActiveInHierarchy()) Person = figure;
    }
}

void WeaponNode::SetInSight() {
    SetLocalX(GetTransform(), 0.0f);
    // Cleared after the move, so the new ribbon begins at the road position.
    for (const auto& trail : _trails)
        if (engine::TrailRenderer* t = trail.Get()) t->Clear();
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(true);
}

void WeaponNode::SetOutSight() {
    if (engine::Animator* animator = _animator.Get()) animator->SetEnabled(false);
    SetLocalX(GetTransform(), kOutOfSightX);
    // Its ribbon would otherwise join the road to the waiting place off to the side.
    for (const auto& trail : _trails)
        if (engine::TrailRenderer* t = trail.Get()) t->Clear();
}

void WeaponNode::OnStart() {
    for (::Person* figure : GameObject().GetComponentsInChildren<::Person>()) figure->OnStart();
}

void WeaponNode::OnFinish() {
    for (::Person* figure : GameObject().GetComponentsInChildren<::Person>()) figure->OnFinish();
}

void WeaponNode::PlayLevelUpPop() {
    engine::Animator* animator = _animator.Get();
    if (animator && animator->HasState("pop")) animator->Play("pop", 0.0f);
}

// Takes the result as it is, so Person becomes empty when no figure is found.
void WeaponNode::RefreshWeapon() { Person = GameObject().GetComponentInChildren<::Person>(); }
