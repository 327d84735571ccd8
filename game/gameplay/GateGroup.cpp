#include "game/gameplay/GateGroup.h"

#include "engine/object/FieldCodec.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/LevelController.h"
#include "game/gameplay/Gate.h"
#include "game/weapons/WeaponRoot.h"

namespace {
const bool kRegisteredGateGroup = engine::RegisterComponent<GateGroup>(
    "GateGroup", [](engine::FieldList<GateGroup>& f) { f.Field("Gates", &GateGroup::Gates); });
}  // namespace

void GateGroup::OnLevelInit() {
    _triggerComplete = false;
    // The vibration service is made now if it does not exist yet, not in the frame a gate is passed.
    VibratorTool::Instance();
    for (const engine::Ref<Gate>& entry : Gates) {
        Gate* gate = entry.Get();
        if (!gate) continue;
        // Held weakly: a group destroyed before its panels leaves them inert.
        gate->OnGateTrigger = [group = engine::Ref<GateGroup>(this)](Gate& passed) {
            if (GateGroup* owner = group.Get()) owner->OnGateTrigger(passed);
        };
    }
}

void GateGroup::OnGateTrigger(Gate& gate) {
    if (_triggerComplete) return;
    _triggerComplete = true;
    const ECalculateType type = gate.GateInfo.CalculateType;
    badguy = type == ECalculateType::Subtraction || type == ECalculateType::Division;
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(gate.EnterSound);
    if (LevelController* level = LevelController::Instance())
        level->ChangeScore(gate.GateInfo, YearChangeCause::Gate);
    if (WeaponRoot* root = WeaponRoot::Instance())
        root->PlayEffect(badguy ? Const::Effect::BadGate : Const::Effect::GoodUnit, 0.0f);
}
