#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/Component.h"

namespace engine {
class Animator;
class TrailRenderer;
}  // namespace engine
class Person;

// One carried model. Models are never deactivated when the year changes: an unused model
// is parked 100 units to the side (local x = 100) with its animator off, the shown one sits
// at local x = 0. The figure below the node (Person) carries the collider, the speed, the
// animation and the effect points. Running trails below the node start afresh each time it
// comes into sight, so no ribbon joins the parking place and the road.
//
// Content: {"type": "WeaponNode"} (optionally "Person": {"ref": id, "component": "PlayerPerson"})
class WeaponNode : public engine::Component {
public:
    static constexpr float kOutOfSightX = 100.0f;

    // The figure of the model that is active in the scene.
    engine::Ref<::Person> Person;

    void OnLoaded();
    void SetInSight();
    void SetOutSight();
    // The figures below start or freeze their animation.
    void OnStart();
    void OnFinish();
    // Person = the first active figure below (after a skin variant swap).
    void RefreshWeapon();
    // The model has just replaced an earlier era's: its animator's "pop" state (a short scale
    // pop), from the start, when it has one.
    void PlayLevelUpPop();

private:
    engine::Ref<engine::Animator> _animator;
    bool _hasAnimator = false;
    std::vector<engine::Ref<engine::TrailRenderer>> _trails;
};
