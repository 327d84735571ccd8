/*
 * Drives whole levels from EndFrame as a state machine: start-up, figure, load, menu, run,
 * settlement, then the next load or the end. Callbacks from the level controller and the adverts
 * only set fields such as finished_, settled_ and roadFinishFrame_; EndFrame acts on them when it
 * next reads them. EndLevel is the one way out of a level, whether it was settled or timed out,
 * and undoes the observer registrations of OnLevelLoaded. Fail moves straight to Done and asks the
 * engine to quit, so a caller must return right after it.
 */
#include "app/LevelDriver.h"

#include "app/RunReport.h"
#include "app/desktop/VibratorPlugin.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/core/Main.h"
#include "game/flow/LevelController.h"
#include "game/flow/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/CoinUI.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponRoot.h"

namespace app {

namespace {
// Frames between the figure's creation and the level load, as the level flow waits.
constexpr int kFigureFrames = 5;
// Frames the level waits on its start screen before the run begins.
constexpr int kMenuFrames = 30;
// A run-out that never reaches its end block (a content fault) is stopped after this long.
constexpr int kRunOutFrames = 40 * 60;
// A level that never reaches its end is stopped after this long.
constexpr int kLevelFrameLimit = 150 * 60;
// A rewarded video that never ends (a back end that sends no reply) is given up after this long.
constexpr int kSettleFrameLimit = 60 * 60;

// Frames the counter shows the new total after the last coin landed.
constexpr int kSettleFrames = 60;

using Extend::Event::MakeCallback;
// Start-up runs in the boot scene's first frame; waiting longer than this means it never will.
constexpr int kStartUpFrameLimit = 10 * 60;
}  // namespace

// The finish handler captures this in a link reached through LevelController, so the destructor
// must clear it. It stores the coins and sets a flag; the settlement itself waits for EndFrame.
LevelDriver::LevelDriver(engine::Engine& engine, LevelDriverOptions options, RunReport* report,
                         std::shared_ptr<app::VibratorPlugin> vibrator)
    : engine_(engine), options_(options), report_(report), vibrator_(std::move(vibrator)) {
    LevelController::FlowLink().finishLevel = [this](int coin) {
        finished_ = true;
        settlementCoins_ = coin;
        if (GameAnalyticManager* analytics = GameAnalyticManager::Instance()) analytics->LevelFinish(LevelNumber());
    };
}

LevelDriver::~LevelDriver() { LevelController::FlowLink().finishLevel = nullptr; }

// The stored number is opened on first use, with 1 as its default. EndLevel relies on this call to
// make levelId_ non-null before it raises the value.
int LevelDriver::LevelNumber() {
    if (!levelId_) levelId_ = std::make_unique<Extend::PlayerPrefsValues::PrefsInt>("LevelID", 1);
    return levelId_->GetValue();
}

int LevelDriver::ChooseScene() {
    const int count = engine_.Scenes().SceneCount();
    // Both 0 and -1 count as no choice. Index 0 is the boot scene, so a build holding nothing else
    // gives 0, which LoadNextScene refuses.
    if (options_.scene > 0) return options_.scene;
    return count > 1 ? CommonFunction::Next(1, count) : 0;
}

void LevelDriver::Fail(const std::string& message) {
    engine::Log::Error(message);
    error_ = message;
    failed_ = true;
    state_ = State::Done;
    engine_.RequestQuit();
}

std::string LevelDriver::SceneFile(int buildIndex) const {
    return "Scenes/" + engine_.Scenes().SceneName(buildIndex) + ".json";
}

void LevelDriver::LoadNextScene() {
    scene_ = ChooseScene();
    // A scene given in the options arrives here unchecked. With 5 scenes, 1 to 4 pass, while 5 and
    // the boot scene's 0 end the run with an error.
    if (scene_ <= 0 || scene_ >= engine_.Scenes().SceneCount()) {
        Fail("build.json: field 'scenes': there is no level scene " + std::to_string(scene_));
        return;
    }
    loading_ = engine_.Scenes().LoadSceneAsync(scene_);
    state_ = State::Loading;
}

void LevelDriver::OnLevelLoaded() {
    LevelController* controller = LevelController::Instance();
    if (!controller) {
        Fail(SceneFile(scene_) + ": scene " + std::to_string(scene_) + " has no active LevelController");
        return;
    }
    // State left by the previous level is cleared before the observers are added; a stale
    // roadFinishFrame_ would start the run-out limit at once.
    finished_ = false;
    roadFinishFrame_ = -1;
    levelStartFrame_ = engine_.Time().frameCount;
    // Observers are added before InitLevel, so that whatever it announces can reach them.
    controller->AddObserver(*this);
    if (report_) {
        // levelsPlayed_ goes up only in EndLevel, so the level now starting is one above it.
        report_->BeginLevel(levelsPlayed_ + 1, scene_, engine_.Time().frameCount);
        controller->AddObserver(*report_);
        if (WeaponRoot* root = WeaponRoot::Instance())
            if (WeaponParentNode* holder = root->GetWeaponParentNode()) holder->AddModelObserver(report_);
    }
    // The sound list and the pulse counter run on across levels. Their present values are kept as
    // marks, and EndLevel counts only what came after them.
    if (engine::NullAudioBackend* rec = engine::EnsureAudio(engine_).Recorder()) soundStart_ = rec->Plays().size();
    pulseStart_ = vibrator_ ? vibrator_->PulseCount() : 0;
    controller->InitLevel(PlayerData::Instance().WeaponLv->GetValue());
    wait_ = kMenuFrames;
    state_ = State::Menu;
}

// The record is filled in first, while the recorder still holds this level's plays; only then are
// the observers removed and the recorder emptied.
void LevelDriver::EndLevel() {
    ++levelsPlayed_;
    if (report_) {
        if (LevelRecord* r = report_->Current()) {
            r->frames = engine_.Time().frameCount - r->startFrame;
            if (engine::NullAudioBackend* rec = engine::EnsureAudio(engine_).Recorder()) {
                const auto& plays = rec->Plays();
                // Looping plays are left out unless they were one-shots; the rest are tallied by
                // clip.
                for (size_t i = soundStart_; i < plays.size(); ++i)
                    if (plays[i].oneShot || !plays[i].loop) ++r->sounds[plays[i].clip];
            }
            if (vibrator_) r->vibrationPulses = vibrator_->PulseCount() - pulseStart_;
        }
        if (LevelController* controller = LevelController::Instance()) controller->RemoveObserver(*report_);
    }
    if (LevelController* controller = LevelController::Instance()) controller->RemoveObserver(*this);
    if (report_) {
        if (WeaponRoot* root = WeaponRoot::Instance())
            if (WeaponParentNode* holder = root->GetWeaponParentNode()) holder->RemoveModelObserver(report_);
    }
    // The recorder keeps every play until told otherwise: a long run would hold them all.
    if (engine::NullAudioBackend* rec = engine::EnsureAudio(engine_).Recorder()) {
        rec->Clear();
        soundStart_ = 0;
    }
    // With levels = 2, the first call raises the count to 1 and loads again, and the second
    // reaches 2 and quits. The stored level number is therefore raised once, not after the last
    // level.
    if (levelsPlayed_ >= options_.levels) {
        state_ = State::Done;
        engine_.RequestQuit();
        return;
    }
    // Called for its side effect: without analytics nothing may have created levelId_ yet.
    LevelNumber();
    levelId_->SetValue(levelId_->GetValue() + 1);
    if (WeaponRoot* root = WeaponRoot::Instance()) root->Clear();
    LoadNextScene();
}

void LevelDriver::PaySettlement() {
    // Credited now without a coin message: the counter moves when the last coin lands.
    PlayerData::Instance().ChangeCoin(settlementCoins_, true);
    if (engine::Transform* from = UIManager::Instance().TopCanvas()) FlyCoinUI::ShowFlyCoin(*from);
    // Fly time is turned into frames at 60 a second: 1.5 gives 90, plus 60 for showing the total,
    // so 150.
    wait_ = static_cast<int>(FlyCoinUI::AllFlyTime() * 60.0f) + kSettleFrames;
    state_ = State::Settling;
}

void LevelDriver::Settle() {
    PaySettlement();
    GameADManager* ads = GameADManager::instance();
    // Set before the video is requested, so a reply that arrives during the call is not
    // overwritten. Without an ad manager only the coin wait remains.
    settled_ = ads == nullptr;
    if (!ads) return;
    settleWait_ = kSettleFrameLimit;
    ads->ShowInterstitialAd("over");
    ads->AddAwardVideoFailed(MakeCallback<&LevelDriver::OnAwardVideoFailed>(this));
    ads->PlayAwardVideo(std::string(Const::AD_GAMEOVER), MakeCallback<&LevelDriver::OnAwardVideo>(this));
}

// A reward and a failure both just end the wait; the settlement coins were already paid in
// PaySettlement.
void LevelDriver::OnAwardVideo(const std::string&) { settled_ = true; }

void LevelDriver::OnAwardVideoFailed(const std::string&) { settled_ = true; }

// Undoes the registrations of Settle. The reward callback is cleared only if it is still this
// driver's own.
void LevelDriver::StopSettling() {
    GameADManager* ads = GameADManager::instance();
    if (!ads) return;
    ads->RemoveAwardVideoFailed(MakeCallback<&LevelDriver::OnAwardVideoFailed>(this));
    // A late reward must not reach a driver that is gone.
    if (ads->eventAwardVideoCallBack == MakeCallback<&LevelDriver::OnAwardVideo>(this))
        ads->eventAwardVideoCallBack = {};
}

void LevelDriver::OnRoadFinished() {
    // The first report wins, so a repeated one cannot push back the run-out limit.
    if (roadFinishFrame_ < 0) roadFinishFrame_ = engine_.Time().frameCount;
}

void LevelDriver::EndFrame() {
    switch (state_) {
        case State::WaitStartUp: {
            engine::SceneObject* mainObject = engine_.World().Find("/Main");
            Main* main = mainObject ? mainObject->GetComponent<Main>() : nullptr;
            if (!main || !main->IsActiveAndEnabled()) {
                // Start-up runs from Main's Start in the first frame; without it nothing ever starts.
                Fail(SceneFile(0) + ": object 'Main': the boot scene needs an active object \"Main\" with an "
                                    "enabled Main component to start the game");
                return;
            }
            if (!main->StartedUp()) {
                if (++startUpFrames_ >= kStartUpFrameLimit)
                    Fail(SceneFile(0) + ": object 'Main': start-up did not finish within " +
                         std::to_string(kStartUpFrameLimit) + " frames");
                return;
            }
            auto figure = engine_.Resources().LoadTemplate("PersonParent");
            if (!figure || !engine_.World().Instantiate(*figure)) {
                Fail("PersonParent.json: the player figure \"PersonParent\" cannot be created");
                return;
            }
            wait_ = kFigureFrames;
            state_ = State::WaitFigure;
            return;
        }
        case State::WaitFigure:
            if (--wait_ <= 0) LoadNextScene();
            return;
        case State::Loading:
            if (!loading_ || !loading_->isDone) return;
            if (!loading_->error.empty()) {
                Fail(loading_->error);
                return;
            }
            loading_.reset();
            OnLevelLoaded();
            return;
        case State::Menu:
            // Without autoStart the countdown is not even touched, and the driver stays in this
            // state.
            if (!options_.autoStart || --wait_ > 0) return;
            if (GameAnalyticManager* analytics = GameAnalyticManager::Instance())
                analytics->LevelStart(LevelNumber(), std::string(GameAnalyticManager::NormalMode));
            if (LevelController* controller = LevelController::Instance()) controller->StartLevel();
            UIManager::Instance().ShowGameUI(CoinUI::NAME);
            state_ = State::Running;
            return;
        case State::Running: {
            const int64_t now = engine_.Time().frameCount;
            // The run-out limit counts from the end of the road, the level limit from loading,
            // menu included. A road finished 8000 frames in would allow 10400, but the level limit
            // stops it at 9000.
            const bool runOutOver = roadFinishFrame_ >= 0 && now - roadFinishFrame_ >= kRunOutFrames;
            const bool tooLong = now - levelStartFrame_ >= kLevelFrameLimit;
            if (!finished_ && (runOutOver || tooLong))
                engine::Log::Error(SceneFile(scene_) + ": level " + std::to_string(levelsPlayed_ + 1) +
                                   " did not reach its end within " +
                                   std::to_string(runOutOver ? kRunOutFrames : kLevelFrameLimit) +
                                   " frames; the next level starts");
            // A finish beats a limit reached in the same frame. A timed-out level skips the
            // settlement, so it pays no coins and asks for no adverts.
            if (finished_) Settle();
            else if (runOutOver || tooLong) EndLevel();
            return;
        }
        case State::Settling:
            // The coins land and the video ends (or is given up) before the level moves on.
            if (wait_ > 0) --wait_;
            // After kSettleFrameLimit frames the count reaches 0 and the level moves on although
            // settled_ is still false.
            if (!settled_ && --settleWait_ > 0) return;
            if (wait_ > 0) return;
            StopSettling();
            EndLevel();
            return;
        case State::Done:
            return;
    }
}

}  // namespace app
