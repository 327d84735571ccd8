#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "game/weapons/WeaponUnit.h"

namespace engine {
class Transform;
}
class WeaponParentNode;

// Drives the model holders of the runner; only the first of `ThreeParent` is used. Each level
// init resets it and shows the model of the current year; each year change snaps this unit's
// own object straight (a tilt then eases back from there).
//
// Content: {"type": "Switch3Weapon", "ThreeParent": [{"ref": id, "component": "WeaponParentNode"}]}
class Switch3Weapon : public WeaponUnit {
public:
    enum class EWeaponState { Disable = 0, One = 1, Three = 2 };

    std::vector<engine::Ref<WeaponParentNode>> ThreeParent;

    void OnLoaded() override;
    void OnLevelInit() override;
    void OnRoadFinish() override;
    void OnWeaponYearChange(int year) override;
    void FrameUpdate(float deltaTime) override;
    void Clear() override;

    void SetThreeState(EWeaponState state);

    EWeaponState WeaponState() const { return _weaponState; }
    bool RoadFinish() const { return _roadFinish; }
    int DefaultYear() const { return defaultYear; }

private:
    engine::Transform* _transform = nullptr;
    bool _doingChangeAnim = false;
    bool _roadFinish = false;
    EWeaponState _weaponState = EWeaponState::Disable;
    int defaultYear = 0;
};
