/*
 * Answers each contact with a vibration and the panel's own sound. It keeps no state, so entering
 * again repeats both.
 */
#include "game/gameplay/GateGreen.h"

#include "engine/audio/AudioFields.h"
#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"

namespace {
const bool kRegisteredGateGreen = engine::RegisterComponent<GateGreen>(
    "GateGreen", [](engine::FieldList<GateGreen>& f) { f.Field("EnterSound", &GateGreen::EnterSound); });
}  // namespace

void GateGreen::OnTriggerEnter(engine::Collider& /*other*/) {
    // The two services are checked separately, so either one works without the other.
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(EnterSound);
}
