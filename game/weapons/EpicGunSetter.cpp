/*
 * Swaps a weapon between a normal and a special look, depending on whether one skin is equipped.
 * Loading, each level start and a CHANGE_SKIN message for that skin all end in SetEpicSkin, which
 * reads the state afresh from SkinManager. The subscription made in OnLoaded lasts until
 * OnDestroy.
 */
#include "game/weapons/EpicGunSetter.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "game/core/MessageCenter.h"
#include "game/skins/SkinManager.h"
#include "game/weapons/WeaponNode.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredEpicGunSetter =
    engine::RegisterComponent<EpicGunSetter>("EpicGunSetter", [](engine::FieldList<EpicGunSetter>& f) {
        f.Field("NorObj", &EpicGunSetter::NorObj).Field("EpicObj", &EpicGunSetter::EpicObj).Field("SkinID", &EpicGunSetter::SkinID);
    });
}  // namespace

void EpicGunSetter::OnLoaded() {
    _weaponNode = GameObject().GetComponent<WeaponNode>();
    if (!_weaponNode)
        engine::Log::Error("EpicGunSetter '" + GameObject().Name() + "': no WeaponNode on its object");
    SetEpicSkin();
    Listen(true);
}

void EpicGunSetter::OnLevelStart() { SetEpicSkin(); }

void EpicGunSetter::OnDestroy() {
    // The message center holds a plain pointer to this setter.
    Listen(false);
}

void EpicGunSetter::Listen(bool on) {
    // A repeated OnLoaded adds no second listener, and an OnDestroy without a load before it
    // removes nothing.
    if (on == _listening) return;
    const auto callback = MakeCallback<&EpicGunSetter::OnEpicSkinEquip>(this);
    if (on) MessageCenter::AddListener(MessageID::CHANGE_SKIN, callback);
    else MessageCenter::RemoveListener(MessageID::CHANGE_SKIN, callback);
    _listening = on;
}

void EpicGunSetter::OnEpicSkinEquip(const uint32_t& id) {
    if (id == SkinID) SetEpicSkin();
}

void EpicGunSetter::SetEpicSkin() {
    const bool epic = SkinManager::Instance().IsSkinEquip(SkinID);
    if (engine::SceneObject* normal = NorObj.Get()) normal->SetActive(!epic);
    if (engine::SceneObject* special = EpicObj.Get()) special->SetActive(epic);
    // This must follow both SetActive calls: RefreshWeapon picks the active figure below the node,
    // so called earlier it would find the figure of the old look.
    if (WeaponNode* node = _weaponNode.Get()) node->RefreshWeapon();
}
