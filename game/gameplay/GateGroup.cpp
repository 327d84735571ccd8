#include "game/gameplay/GateGroup.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/core/LevelService.h"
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
    // A gate sunk in an earlier play of this scene stands up again.
    if (sinkTime_ >= 0.0f) {
        for (size_t i = 0; i < Gates.size() && i < standing_.size(); ++i) {
            if (Gate* gate = Gates[i].Get()) {
                gate->GetTransform().SetLocalPosition(standing_[i]);
                gate->GameObject().SetActive(true);
            }
        }
    }
    sinkTime_ = -1.0f;
    standing_.assign(Gates.size(), glm::vec3(0.0f));
    for (size_t i = 0; i < Gates.size(); ++i) {
        Gate* gate = Gates[i].Get();
        if (!gate) continue;
        standing_[i] = gate->GetTransform().LocalPosition();
        // Held weakly: a group destroyed before its panels leaves them inert.
        gate->OnGateTrigger = [group = engine::Ref<GateGroup>(this)](Gate& passed) {
            if (GateGroup* owner = group.Get()) owner->OnGateTrigger(passed);
        };
    }
}

void GateGroup::OnGateTrigger(Gate& gate) {
    if (_triggerComplete) return;
    _triggerComplete = true;
    sinkTime_ = 0.0f;
    const ECalculateType type = gate.GateInfo.CalculateType;
    badguy = type == ECalculateType::Subtraction || type == ECalculateType::Division;
    if (VibratorTool* vibrator = VibratorTool::Instance()) vibrator->StartVibrator();
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(gate.EnterSound);
    if (LevelService* level = LevelService::Current()) level->ChangeScore(gate.GateInfo, YearChangeCause::Gate);
    if (WeaponRoot* root = WeaponRoot::Instance())
        root->PlayEffect(badguy ? Const::Effect::BadGate : Const::Effect::GoodUnit, 0.0f);
}

void GateGroup::Update() {
    if (sinkTime_ < 0.0f || sinkTime_ > kSinkSeconds) return;
    sinkTime_ += engine::Engine::Current().Time().deltaTime;
    // Slow at first, then quicker, like a panel let go.
    const float t = std::min(sinkTime_ / kSinkSeconds, 1.0f);
    const float drop = kSinkDepth * t * t;
    for (size_t i = 0; i < Gates.size() && i < standing_.size(); ++i) {
        Gate* gate = Gates[i].Get();
        if (!gate) continue;
        gate->GetTransform().SetLocalPosition(standing_[i] - glm::vec3(0.0f, drop, 0.0f));
        // Under the road it is gone: nothing left to draw or to enter.
        if (t >= 1.0f) gate->GameObject().SetActive(false);
    }
}
