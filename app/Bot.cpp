#include "app/Bot.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/scene/World.h"
#include "game/core/CommonFunction.h"
#include "game/flow/LevelController.h"
#include "game/gameplay/AgeUnit.h"
#include "game/core/Calculator.h"
#include "game/gameplay/Coin.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/ObstacleComponent.h"
#include "game/gameplay/PatrolComponent.h"
#include "game/gameplay/Gate.h"
#include "game/gameplay/GateGroup.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/MoveInput.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/UpgradeGroup.h"
#include "game/weapons/WeaponRoot.h"

namespace app {

namespace {
// A drag never jumps further than this share of the screen width in one frame.
constexpr float kMaxDragShare = 0.08f;
// Close enough to the chosen lane.
constexpr float kLaneTolerance = 0.03f;
// The runner's half depth: a group this far behind its centre has been passed.
constexpr float kPassedMargin = 0.5f;
// The runner's half width, and the room kept around a hazard.
constexpr float kRunnerHalfWidth = 0.5f;
constexpr float kClearance = 0.15f;
// How far ahead the bot looks for gates, goals and hazards.
constexpr float kGateLookAhead = 16.0f;
constexpr float kGoalLookAhead = 14.0f;
constexpr float kHazardLookAhead = 9.0f;
// A hazard closer than this (along the road) is reached before a swerve past it is done.
constexpr float kCrossingAhead = 2.5f;
// How far a surveyed spot may stand from its surveyed z when it is looked at (a knocked
// wall, a pickup bobbing): the window over the sorted spots is this much wider each way.
constexpr float kSurveyMargin = 2.0f;
}  // namespace

void Bot::Survey() {
    spots_.clear();
    groups_.clear();
    engine::World& world = engine_.World();
    // Walked in place, not listed: nothing is allocated even when a level starts without a
    // screen before it and the survey falls in its first frame of play.
    world.ForEachObjectOfType<GateGroup>([&](GateGroup& group) { groups_.emplace_back(&group); });
    auto add = [&](engine::Component& part, float halfWidth, Spot::Kind kind, Spot::Source source) {
        spots_.push_back({&part, part.GetTransform().Position().z, halfWidth, kind, source});
    };
    world.ForEachObjectOfType<AgeUnit>([&](AgeUnit& unit) {
        const bool raising = CommonFunction::IsCalculatePositive(unit.unitInfo.CalculateType);
        add(unit, 0.5f, raising ? Spot::Goal : Spot::Hazard, Spot::Pickup);
    });
    world.ForEachObjectOfType<Coin>([&](Coin& coin) { add(coin, 0.5f, Spot::Goal, Spot::CoinSpot); });
    world.ForEachObjectOfType<ObstacleComponent>([&](ObstacleComponent& wall) {
        add(wall, 0.5f * wall.GetTransform().LossyScale().x, Spot::Hazard, Spot::Wall);
    });
    world.ForEachObjectOfType<Enemy>([&](Enemy& enemy) {
        if (!enemy.GameObject().GetComponent<PatrolComponent>()) add(enemy, 0.45f, Spot::Hazard, Spot::Guard);
    });
    // Stable: spots at one z keep the survey's order, so the choices do not depend on the sort.
    std::stable_sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) { return a.z < b.z; });
}

std::pair<size_t, size_t> Bot::SpotsBetween(float fromZ, float toZ) const {
    auto below = [](const Spot& spot, float z) { return spot.z < z; };
    const auto first = std::lower_bound(spots_.begin(), spots_.end(), fromZ - kSurveyMargin, below);
    const auto last = std::lower_bound(first, spots_.end(), toZ + kSurveyMargin, below);
    return {static_cast<size_t>(first - spots_.begin()), static_cast<size_t>(last - spots_.begin())};
}

bool Bot::SpotLive(const Spot& spot) const {
    const engine::Component* part = spot.part.Get();
    if (!part || !part->GameObject().ActiveInHierarchy()) return false;
    switch (spot.source) {
        case Spot::Pickup: return !static_cast<const AgeUnit*>(part)->isTriggered;
        case Spot::CoinSpot: {
            const auto* coin = static_cast<const Coin*>(part);
            return !coin->isTriggered && !coin->isFollow;
        }
        case Spot::Guard: return !static_cast<const Enemy*>(part)->IsHit();
        case Spot::Wall: return true;
    }
    return true;
}

float Bot::AvoidHazards(float wantedX, float runnerX, float runnerZ, float halfRoad) const {
    // The live hazards beside the runner, gathered once: the lane scan below asks about each
    // lane against these few, not against the whole road.
    blockers_.clear();
    const auto [first, last] = SpotsBetween(runnerZ - kPassedMargin, runnerZ + kHazardLookAhead);
    for (size_t i = first; i < last; ++i) {
        const Spot& spot = spots_[i];
        if (spot.kind != Spot::Hazard || !SpotLive(spot)) continue;
        const glm::vec3 p = spot.part->GetTransform().Position();
        if (p.z < runnerZ - kPassedMargin || p.z > runnerZ + kHazardLookAhead) continue;
        blockers_.push_back({p.x, spot.halfWidth, p.z - runnerZ < kCrossingAhead});
    }
    // A hazard about to be reached also blocks every lane beyond it: the runner would cross it
    // on the way (steering is quick enough to swerve into it). One already in the runner's way
    // blocks only its own lanes, so the runner can get out.
    auto blocked = [&](float x) {
        for (const Blocker& b : blockers_) {
            if (std::abs(b.x - x) < b.halfWidth + kRunnerHalfWidth + kClearance) return true;
            const bool inTheWay = std::abs(b.x - runnerX) < b.halfWidth + kRunnerHalfWidth;
            if (b.near && !inTheWay && (b.x - runnerX) * (b.x - x) < 0.0f) return true;
        }
        return false;
    };
    if (!blocked(wantedX)) return wantedX;
    // The free lane nearest to where the bot wanted to go, on the side the runner can reach
    // soonest; none free: hold the lane.
    float best = runnerX;
    float bestCost = std::numeric_limits<float>::max();
    for (float x = -halfRoad; x <= halfRoad + 1e-3f; x += 0.1f) {
        if (blocked(x)) continue;
        const float cost = std::abs(x - wantedX) + 0.5f * std::abs(x - runnerX);
        if (cost < bestCost) {
            bestCost = cost;
            best = x;
        }
    }
    return best;
}

float Bot::ChooseTargetX(float runnerX, float runnerZ) const {
    float gateZ = 0.0f;
    const float gateX = GateTargetX(runnerX, runnerZ, gateZ);
    if (poor_ || (gateZ > 0.0f && gateZ - runnerZ < kGateLookAhead)) return gateX;
    // No gate near: the nearest raising pickup or coin ahead, else the middle of the road.
    float goalX = 0.0f;
    float goalZ = std::numeric_limits<float>::max();
    const auto [first, last] = SpotsBetween(runnerZ + kPassedMargin, runnerZ + kGoalLookAhead);
    for (size_t i = first; i < last; ++i) {
        const Spot& spot = spots_[i];
        if (spot.kind != Spot::Goal || !SpotLive(spot)) continue;
        const glm::vec3 p = spot.part->GetTransform().Position();
        if (p.z < runnerZ + kPassedMargin || p.z > runnerZ + kGoalLookAhead) continue;
        if (p.z < goalZ) {
            goalZ = p.z;
            goalX = p.x;
        }
    }
    return goalZ < std::numeric_limits<float>::max() ? goalX : (gateZ > 0.0f ? gateX : 0.0f);
}

float Bot::GateTargetX(float runnerX, float runnerZ, float& gateZ) const {
    gateZ = 0.0f;
    const LevelController* controller = LevelController::Instance();
    const int year = controller ? controller->Score : 0;
    const GateGroup* next = nullptr;
    float nextZ = std::numeric_limits<float>::max();
    for (const auto& groupRef : groups_) {
        const GateGroup* group = groupRef.Get();
        if (!group) continue;
        for (const auto& gate : group->Gates) {
            if (!gate) continue;
            const float z = gate->GetTransform().Position().z;
            if (z > runnerZ - kPassedMargin && z < nextZ) {
                nextZ = z;
                next = group;
            }
        }
    }
    if (!next) return 0.0f;  // past the last gates
    gateZ = nextZ;
    float bestX = runnerX;
    int bestYear = std::numeric_limits<int>::min();
    float bestDistance = std::numeric_limits<float>::max();
    for (const auto& gate : next->Gates) {
        if (!gate) continue;
        int after = CommonFunction::CalculateResult(gate->GateInfo, year);
        if (poor_) after = after == std::numeric_limits<int>::min() ? std::numeric_limits<int>::max() : -after;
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

UITapper::Result Bot::TapButton(const std::string& path) {
    glm::vec2 at{0.0f};
    if (tapper_.Busy()) return UITapper::Result::Busy;
    if (const UITapper::Result check = tapper_.Check(path, at); check != UITapper::Result::Tapped) return check;
    if (fingerDown_) {  // one finger: the steering one lifts first
        engine_.Input().InjectTouchUp(finger_);
        fingerDown_ = false;
    }
    return tapper_.Tap(path);
}

void Bot::SurveyNewLevel() {
    const LevelController* level = LevelController::Instance();
    const uint64_t levelId = level ? level->InstanceId() : 0;
    if (!level || surveyedLevel_ == levelId) return;
    Survey();
    surveyedLevel_ = levelId;
}

void Bot::EndFrame() {
    engine::Input& input = engine_.Input();
    // The publisher SDK covers the game (a video playing, its exit question) and takes every
    // touch: a player waits for it, and so does the bot.
    if (input.Blocked()) return;
    tapper_.Advance();
    if (tapper_.Busy()) return;
    if (!LevelRunning()) {
        // A player looks the road over while the level waits behind the menu and the start
        // bonus; the survey walks every object, so it stays out of the frames of play.
        SurveyNewLevel();
        if (fingerDown_) {
            input.InjectTouchUp(finger_);
            fingerDown_ = false;
        }
        PlayScreens();
        return;
    }
    if (PlayTourPause()) return;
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
    SurveyNewLevel();
    targetX_ = AvoidHazards(std::clamp(ChooseTargetX(pos.x, pos.z), -half, half), pos.x, pos.z, half);
    // Each frame the runner covers MoveWidthSpeed × dt of the pending move, so ask for the
    // whole remaining distance divided by that share. The runner steps before the finger is
    // read, so the move asked for last frame is still to come: count it as made.
    const float dt = 1.0f / static_cast<float>(std::max(1, engine_.Time().targetFrameRate));
    const float share = std::clamp(moveControl->MoveWidthSpeed * dt, 0.01f, 1.0f);
    const float from = std::clamp(pos.x + moveControl->PendingDeltaX() * share, -half, half);
    const float dx = targetX_ - from;
    if (std::abs(dx) < kLaneTolerance) return;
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

bool Bot::LevelRunning() const {
    // The HUD stays up behind the settlement and the gift until the next level.
    const UIManager& ui = UIManager::Instance();
    if (!ui.IsTheUIShowing("GameUI")) return false;
    for (const char* over : {"GameOverUI", "GiftOpenUI", "RewardUI", "ExtraBonusUI", "MenuUI"})
        if (ui.IsTheUIShowing(over)) return false;
    return true;
}

// ---- screens -------------------------------------------------------------------------

namespace {
// Frames the bot looks at a screen before it acts (a player reads it first).
constexpr int kLookMin = 20;
constexpr int kLookMax = 90;
// Upgrades bought at most per menu visit.
constexpr int kUpgradesPerVisit = 2;

constexpr const char* kMenu = "BottomCanvas/MenuUI/";
constexpr const char* kStartBonus = "MiddleCanvas/StartGameAwardUI/";
constexpr const char* kSettlement = "MiddleCanvas/GameOverUI/";
constexpr const char* kGift = "MiddleCanvas/GiftOpenUI/";
constexpr const char* kReward = "MiddleCanvas/RewardUI/";
}  // namespace

bool Bot::TapWhenReady(const std::string& path) { return TapButton(path) == UITapper::Result::Tapped; }

void Bot::PlayScreens() {
    const UIManager& ui = UIManager::Instance();
    if (ui.ShownHistory().size() != seenShows_) {
        seenShows_ = ui.ShownHistory().size();
        lookFrames_ = random_.Range(kLookMin, kLookMax);
        triedVideo_ = 0;
        screenStep_ = 0;
        if (ui.IsTheUIShowing("MenuUI") && ui.ShownHistory().back() == "MenuUI") upgradesThisVisit_ = 0;
    }
    if (lookFrames_ > 0) {
        --lookFrames_;
        return;
    }
    // The topmost offer first: pop-ups over the menu, the gift after the settlement.
    if (ui.IsTheUIShowing("RewardUI")) {
        if (TapWhenReady(std::string(kReward) + "Content/BG/" + (Chance(50) ? "BtnUse" : "BtnClose")))
            lookFrames_ = kLookMin;
    } else if (ui.IsTheUIShowing("RouletteUI")) {
        PlayRoulette();
    } else if (ui.IsTheUIShowing("BoxUI")) {
        PlayBoxes();
    } else if (ui.IsTheUIShowing("VideoShareUI")) {
        PlayShare();
    } else if (ui.IsTheUIShowing("SignInUI")) {
        PlaySignIn();
    } else if (ui.IsTheUIShowing("SettingUI")) {
        PlaySetting();
    } else if (ui.IsTheUIShowing("GiftOpenUI")) {
        PlayGift();
    } else if (ui.IsTheUIShowing("GameOverUI")) {
        PlaySettlement();
    } else if (ui.IsTheUIShowing("StartGameAwardUI")) {
        PlayStartBonus();
    } else if (ui.IsTheUIShowing("ShopUI")) {
        PlayShop();
    } else if (CloseUnknownPopUp()) {
        lookFrames_ = kLookMin;
    } else if (ui.IsTheUIShowing("MenuUI") && !ui.IsTheUIShowing("LoadingUI")) {
        if (!PlayTour()) PlayMenu();
    }
}

void Bot::PlayMenu() {
    engine::SceneObject* menu = engine_.World().Find("/UIRoot/BottomCanvas/MenuUI");
    if (menu && upgradesThisVisit_ < kUpgradesPerVisit) {
        // An upgrade it can pay for, or now and then one by video.
        const bool incomeFirst = Chance(50);
        for (const char* panel : {incomeFirst ? "IncomeUp" : "YearUp", incomeFirst ? "YearUp" : "IncomeUp"}) {
            engine::Transform* node = menu->GetTransform().Find(std::string("Center/Upgrade/") + panel);
            const UpgradeGroup* group = node ? node->GameObject().GetComponent<UpgradeGroup>() : nullptr;
            if (!group) continue;
            const bool byVideo = group->ThisUpgradeType() == EUpgradeType::AD;
            if (!group->CoinEnough() && !(byVideo && Chance(30))) continue;
            if (!TapWhenReady(std::string(kMenu) + "Center/Upgrade/" + panel + "/Btn")) continue;
            ++upgradesThisVisit_;
            lookFrames_ = random_.Range(kLookMin, kLookMax);
            return;
        }
    }
    if (TapWhenReady(std::string(kMenu) + "ClickStart")) lookFrames_ = kLookMin;
}

void Bot::PlayStartBonus() {
    // A video first now and then; after a failed one (the offer stays up) it declines.
    const bool video = triedVideo_ == 0 && Chance(50);
    if (video) {
        if (TapWhenReady(std::string(kStartBonus) + "BG/AdGet")) ++triedVideo_, lookFrames_ = kLookMin;
        return;
    }
    if (TapWhenReady(std::string(kStartBonus) + "BG/Close")) lookFrames_ = kLookMin;
}

void Bot::PlaySettlement() {
    // Sometimes the video (the needle stops wherever it is), otherwise the coins once; after a
    // failed video the buttons come back and it takes the coins once.
    const bool video = triedVideo_ == 0 && Chance(50);
    const std::string button = std::string(kSettlement) + (video ? "Content/BtnMultip" : "Content/BtnOne");
    if (!TapWhenReady(button)) return;
    if (video) ++triedVideo_;
    lookFrames_ = kLookMax;
}

void Bot::PlayGift() {
    const bool video = triedVideo_ == 0 && Chance(60);
    if (!TapWhenReady(std::string(kGift) + (video ? "Content/BtnBuy" : "Content/BtnClose"))) return;
    if (video) ++triedVideo_;
    lookFrames_ = kLookMin;
}

}  // namespace app
