/*
 * Compares a body's forward position with the weapon root's in each physics step and puts the body
 * to sleep once it has fallen behind. Start resolves both ends and logs what it can't find;
 * FixedUpdate then simply does nothing.
 */
#include "game/flow/DisableOutSightRig.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/WeaponRoot.h"

void DisableOutSightRig::Start() {
    if (!Rigid) Rigid = GameObject().GetComponent<engine::Rigidbody>();
    const std::string where = "DisableOutSightRig on '" + GetTransform().Path() + "': ";
    if (!Rigid) engine::Log::Error(where + "field 'Rigid' is empty and the object has no Rigidbody");
    if (WeaponRoot* root = WeaponRoot::Instance()) _gunTrans = &root->GetTransRoot().GameObject();
    else engine::Log::Error(where + "no WeaponRoot to measure against");
}

void DisableOutSightRig::FixedUpdate() {
    engine::Rigidbody* body = Rigid.Get();
    engine::SceneObject* gun = _gunTrans.Get();
    if (!body || !gun || body->IsSleeping()) return;
    // World positions, strictly less: with the gun at z 50, a body at 47.9 sleeps and one at
    // exactly 48 stays awake.
    if (body->GetTransform().Position().z < gun->GetTransform().Position().z - kBehindDistance) body->Sleep();
}

namespace {
const bool kRegisteredDisableOutSightRig = engine::RegisterComponent<DisableOutSightRig>(
    "DisableOutSightRig",
    [](engine::FieldList<DisableOutSightRig>& f) { f.Field("Rigid", &DisableOutSightRig::Rigid); });
}  // namespace
