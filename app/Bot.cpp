#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/LevelDriver.h"
#include "engine/scene/World.h"
#include "game/core/CommonFunction.h"
#include "game/flow/LevelController.h"
#include "game/gameplay/Calculator.h"
#include "game/gameplay/Gate.h"
#include "game/gameplay/GateGroup.h"
#include "game/gameplay/MoveControl.h"
#include "game/gameplay/MoveInput.h"
#include "game/weapons/WeaponRoot.h"

namespace app {

namespace {
// A drag never jumps further than this share of the screen width in one frame.
constexpr float kMaxDragShare = 0.08f;
// Close enough to the chosen lane.
constexpr float kLaneTolerance = 0.03f;
// The runner's half depth: a group this far behind its centre has been passed.
constexpr float kPassedMargin = 0.5f;
}  // namespace

float Bot::ChooseTargetX(float runnerX, float runnerZ) const {
    const LevelController* controller = LevelController::Instance();
    const int year = controller ? controller->Score : 0;
    const GateGroup* next = nullptr;
    float nextZ = std::numeric_limits<float>::max();
    for (const GateGroup* group : engine_.World().FindObjectsOfType<GateGroup>()) {
        for (const auto& gate : group->Gates) {
            if (!gate) continue;
            const float z = gate->GetTransform().Position().z;
            if (z > runnerZ - kPassedMargin && z < nextZ) {
                nextZ = z;
                next = group;
            }
        }
    }
    if (!next) return 0.0f;  // past the last gates: keep to the middle
    float bestX = runnerX;
    int bestYear = std::numeric_limits<int>::min();
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& gate : next->Gates) {
        if (!gate) continue;
        const auto calculator = CommonFunction::CreateCalculator(gate->GateInfo);
        const int after = calculator ? calculator->GetResult(year) : year;
        const float x = gate->GetTransform().Position().x;
        const float distance = std::abs(x - runnerX);
        if (after > bestYear || (after == bestYear && distance < bestDistance)) {
            bestYear = after;
            bestX = x;
            bestDistance = distance;
        }
    }
    return bestX;
}

void Bot::EndFrame() {
    engine::Input& input = engine_.Input();
    if (!driver_.LevelRunning()) {
        if (fingerDown_) {
            input.InjectTouchUp(finger_);
            fingerDown_ = false;
        }
        return;
    }
    WeaponRoot* root = WeaponRoot::Instance();
    if (!root) return;
    const MoveInput* moveInput = root->GameObject().GetComponent<MoveInput>();
    const MoveControl* moveControl = root->GameObject().GetComponent<MoveControl>();
    if (!moveInput || !moveControl || moveInput->MoveFactor() <= 0.0f) return;

    const float width = static_cast<float>(input.ScreenWidth());
    const glm::vec2 centre(width * 0.5f, static_cast<float>(input.ScreenHeight()) * 0.3f);
    if (!fingerDown_) {
        finger_ = centre;
        input.InjectTouchDown(finger_);
        fingerDown_ = true;
        return;
    }
    const glm::vec3 pos = root->GameObject().GetTransform().Position();
    const float half = moveControl->RoadHalfWidth();
    targetX_ = std::clamp(ChooseTargetX(pos.x, pos.z), -half, half);
    const float dx = targetX_ - pos.x;
    if (std::abs(dx) < kLaneTolerance) return;
    // Each frame the runner covers MoveWidthSpeed × dt of the pending move, so ask for the
    // whole remaining distance divided by that share.
    const float dt = 1.0f / static_cast<float>(std::max(1, engine_.Time().targetFrameRate));
    const float share = std::clamp(moveControl->MoveWidthSpeed * dt, 0.01f, 1.0f);
    float pixels = dx / share / moveInput->MoveFactor();
    pixels = std::clamp(pixels, -width * kMaxDragShare, width * kMaxDragShare);
    if (finger_.x + pixels < 0.0f || finger_.x + pixels > width) {
        // Out of room: lift the finger and put it down again in the middle.
        input.InjectTouchUp(finger_);
        fingerDown_ = false;
        return;
    }
    finger_.x += pixels;
    input.InjectTouchMove(finger_);
}

}  // namespace app
