#pragma once
#include <cstdint>

#include "engine/object/Object.h"
#include "game/weapons/WeaponUnit.h"

namespace engine {
class SceneObject;
}
class WeaponNode;

// On a model node with a skin look: shows `EpicObj` exactly while skin `SkinID` is switched on or
// tried out, `NorObj` otherwise, and follows "CHANGE_SKIN" for that skin at once.
//
// A model can carry one setter per skin (each with its own `EpicObj`, all sharing `NorObj`). The
// setters of one node then agree on one look: the tried-out skin's, else the skin switched on
// last, else the normal one.
//
// Content: {"type": "EpicGunSetter", "NorObj": {"ref": id}, "EpicObj": {"ref": id}, "SkinID": 101}
class EpicGunSetter : public WeaponUnit {
public:
    engine::Ref<engine::SceneObject> NorObj;
    engine::Ref<engine::SceneObject> EpicObj;
    uint32_t SkinID = 0;

    void OnLoaded() override;
    // Also when a level is prepared (behind the menu): a try-out ended at the settlement without a
    // message, and the menu's runner must not keep wearing a skin the player does not have.
    void OnLevelInit() override;
    void OnLevelStart() override;
    void OnDestroy() override;

    void OnEpicSkinEquip(const uint32_t& id);
    void SetEpicSkin();
    // The skin whose look the node shows now, 0 for the normal look.
    uint32_t ShownSkin() const;

private:
    void Listen(bool on);

    engine::Ref<WeaponNode> _weaponNode;
    bool _listening = false;
};
