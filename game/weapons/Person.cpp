/*
 * Ties the figure's collider to its visibility and gives vibration and sound when it is hit. Awake
 * must have looked up the collider before Show and Hide can have an effect; without one it logs an
 * error and both do nothing.
 */
#include "game/weapons/Person.h"

#include <string>

#include "engine/audio/AudioFields.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/core/extend/StringFormatter.h"
#include "game/feedback/VibratorTool.h"
#include "game/weapons/WeaponSound.h"

void Person::Awake() {
    mCollider = GameObject().GetComponent<engine::Collider>();
    if (!mCollider)
        engine::Log::Error(Extend::Formatter::StringFormatter::Format("{0}车辆 没有碰撞", GameObject().Name()));
}

void Person::PlayBeAttackAnim(int /*random*/) {
    // Vibration does not depend on the sound: a figure with no clip still vibrates, and the error
    // is logged again on every hit.
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    if (BeAttackSound) WeaponSound::PlaySound(BeAttackSound);
    else engine::Log::Error("人物受击音效为空 ： " + GameObject().Name());
}

void Person::Show() {
    if (engine::Collider* collider = mCollider.Get()) collider->SetEnabled(true);
}

void Person::Hide() {
    if (engine::Collider* collider = mCollider.Get()) collider->SetEnabled(false);
}

namespace {
const bool kRegisteredPerson = engine::RegisterComponent<Person>(
    "Person", [](engine::FieldList<Person>& f) { f.Field("BeAttackSound", &Person::BeAttackSound); });
}  // namespace
