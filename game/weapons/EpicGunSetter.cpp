/*
 * Keeps a weapon node's normal and skin objects in step with the player's skins. Loading, level
 * preparation, level start and a matching skin message all lead to SetEpicSkin, which asks
 * ShownSkin for the one look and applies it to all setters on the object. The WeaponNode is then
 * told to refresh.
 */
#include "game/weapons/EpicGunSetter.h"

#include <algorithm>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "game/core/extend/MessageCenter.h"
#include "game/skins/SkinManager.h"
#include "game/weapons/WeaponNode.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredEpicGunSetter =
    engine::RegisterComponent<EpicGunSetter>("EpicGunSetter", [](engine::FieldList<EpicGunSetter>& f) {
        f.Field("NorObj", &EpicGunSetter::NorObj)
            .Field("EpicObj", &EpicGunSetter::EpicObj)
            .Field("SkinID", &EpicGunSetter::SkinID);
    });
}  // namespace

void EpicGunSetter::OnLoaded() {
    _weaponNode = GameObject().GetComponent<WeaponNode>();
    if (!_weaponNode) engine::Log::Error("EpicGunSetter '" + GameObject().Name() + "': no WeaponNode on its object");
    SetEpicSkin();
    Listen(true);
}

void EpicGunSetter::OnLevelInit() { SetEpicSkin(); }

void EpicGunSetter::OnLevelStart() { SetEpicSkin(); }

void EpicGunSetter::OnDestroy() {
    // The message center holds a plain pointer to this setter.
    Listen(false);
}

void EpicGunSetter::Listen(bool on) {
    // Makes repeated calls harmless: the listener is added once, and OnDestroy removes it only if
    // it was added.
    if (on == _listening) return;
    const auto callback = MakeCallback<&EpicGunSetter::OnEpicSkinEquip>(this);
    if (on) MessageCenter::AddListener(MessageID::CHANGE_SKIN, callback);
    else MessageCenter::RemoveListener(MessageID::CHANGE_SKIN, callback);
    _listening = on;
}

void EpicGunSetter::OnEpicSkinEquip(const uint32_t& id) {
    if (id == SkinID) SetEpicSkin();
}

// A tried-out skin wins if some setter here carries it. Otherwise the equip list is read from its
// end: with 101 and then 102 listed, both switched on and both carried here, the result is 102.
// Skins without a setter on this object are passed over.
uint32_t EpicGunSetter::ShownSkin() const {
    SkinManager& skins = SkinManager::Instance();
    const std::vector<EpicGunSetter*> setters = GameObject().GetComponents<EpicGunSetter>();
    const auto onThisNode = [&](uint32_t id) {
        return std::any_of(setters.begin(), setters.end(), [id](const EpicGunSetter* s) { return s->SkinID == id; });
    };
    if (const uint32_t tried = skins.TryoutSkinID(); tried != 0 && onThisNode(tried)) return tried;
    const std::vector<uint32_t>& on = skins.Record().SkinEquip;
    for (auto it = on.rbegin(); it != on.rend(); ++it)
        if (onThisNode(*it) && skins.IsSkinEquip(*it)) return *it;
    return 0;
}

void EpicGunSetter::SetEpicSkin() {
    // Every setter of the node is settled at once, so that the one look shown never depends on
    // which of them heard the message.
    const uint32_t shown = ShownSkin();
    for (EpicGunSetter* setter : GameObject().GetComponents<EpicGunSetter>())
        if (engine::SceneObject* special = setter->EpicObj.Get())
            special->SetActive(setter->SkinID == shown && shown != 0);
    for (EpicGunSetter* setter : GameObject().GetComponents<EpicGunSetter>())
        if (engine::SceneObject* normal = setter->NorObj.Get()) normal->SetActive(shown == 0);
    // Comes last, so the node refreshes with the objects already switched.
    if (WeaponNode* node = _weaponNode.Get()) node->RefreshWeapon();
}
