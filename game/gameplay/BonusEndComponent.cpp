/*
 * Ends the level when the player touches the end of the run-out or the runner has come to a stop.
 * Trigger, collision and the per-frame check all lead to ReachEnd, which first asks whether a
 * level is running, then makes the closing run-out step and finishes the level. The runner's
 * level-started state is what keeps the three paths from ending it twice.
 */
#include "game/gameplay/BonusEndComponent.h"

#include <charconv>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/core/Const.h"
#include "game/core/LevelService.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/WeaponRoot.h"

namespace {
const bool kRegisteredBonusEndComponent = engine::RegisterComponent<BonusEndComponent>("BonusEndComponent");

std::string TimeText(double seconds) {
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, static_cast<float>(seconds));
    // to_chars writes no terminating zero, so the length comes from the returned end pointer.
    return std::string(buffer, result.ptr);
}

// The runner, when there is one; never creates one.
// A level runs unless the runner says otherwise (the end reached twice in one physics step,
// by two colliders or by both paths, must not end the level twice).
bool LevelRunning() {
    const WeaponRoot* root = WeaponRoot::InstanceIfAny();
    return !root || root->IsLevelStart();
}
}  // namespace

bool BonusEndComponent::ReachEnd() {
    if (!LevelRunning()) return false;
    LevelService* level = LevelService::Current();
    if (!level) {
        engine::Log::Error("BonusEndComponent '" + GetTransform().Path() +
                           "': no level controller; the level does not end");
        return false;
    }
    // The closing step must come before FinishLevel, while the level is still open.
    level->BonusSubtraction(0, 0.0f);
    level->FinishLevel();
    return true;
}

void BonusEndComponent::OnTriggerEnter(engine::Collider& other) {
    // ReachEnd checks the running level again; testing it here keeps a second contact from writing
    // the log line.
    if (other.GameObject().Tag() != Const::Tags::Player || !LevelRunning()) return;
    if (engine::Log::Enabled(engine::LogLevel::Info))
        engine::Log::Info("末尾Trigger 已执行 :" + TimeText(engine::CurrentTime().time));
    ReachEnd();
}

void BonusEndComponent::OnCollisionEnter(const engine::Collision& collision) {
    if (!collision.gameObject || collision.gameObject->Tag() != Const::Tags::Player) return;
    ReachEnd();
}

void BonusEndComponent::Update() {
    WeaponRoot* root = WeaponRoot::InstanceIfAny();
    // Stricter than LevelRunning: with no runner there is nothing that could have stopped.
    if (!root || !root->IsLevelStart()) return;
    MoveControl* move = runnerMove_.Get();
    if (!move) {
        move = root->GameObject().GetComponent<MoveControl>();
        if (!move) return;
        // Kept so the component lookup is not repeated every frame; once the reference is dead,
        // the next frame looks it up again.
        runnerMove_ = move;
    }
    if (move->IsStopped()) ReachEnd();
}
