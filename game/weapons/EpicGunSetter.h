#pragma once
#include <cstdint>

#include "engine/object/Object.h"
#include "game/weapons/WeaponUnit.h"

namespace engine {
class SceneObject;
}
class WeaponNode;

// On a model node with two looks: shows `EpicObj` exactly while skin `SkinID` is switched on or
// tried out, `NorObj` otherwise, and follows "CHANGE_SKIN" for that skin at once.
//
// Content: {"type": "EpicGunSetter", "NorObj": {"ref": id}, "EpicObj": {"ref": id}, "SkinID": 101}
class EpicGunSetter : public WeaponUnit {
public:
    engine::Ref<engine::SceneObject> NorObj;
    engine::Ref<engine::SceneObject> EpicObj;
    uint32_t SkinID = 0;

    void OnLoaded() override;
    void OnLevelStart() override;
    void OnDestroy() override;

    void OnEpicSkinEquip(const uint32_t& id);
    void SetEpicSkin();

private:
    void Listen(bool on);

    engine::Ref<WeaponNode> _weaponNode;
    bool _listening = false;
};
