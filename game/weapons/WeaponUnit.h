#pragma once
#include "engine/object/Component.h"

// A part of the runner (movement, the model holder, skin setters ...). The weapon root
// collects every active unit below it on its first frame and fans the level phases and,
// while a level runs, the per-frame update out to them in hierarchy order. Every hook
// does nothing here; a unit overrides the ones it needs.
class WeaponUnit : public engine::Component {
public:
    // Once, when the root starts.
    virtual void OnLoaded() {}
    // Each frame while a level runs.
    virtual void FrameUpdate(float /*deltaTime*/) {}
    virtual void OnLevelInit() {}
    virtual void OnLevelStart() {}
    virtual void OnLevelFinish() {}
    // The runner has passed the end of the road and entered the run-out.
    virtual void OnRoadFinish() {}
    virtual void OnWeaponYearChange(int /*year*/) {}
    // The root is reset for the next level.
    virtual void Clear() {}

protected:
    // Only concrete units exist in a scene.
    WeaponUnit() = default;
};
