/*
 * Steers a run from outside the game: callbacks from the level flow keep the level's state up to
 * date, and EndFrame acts on that state. EndFrame first waits for start-up, then checks the scene
 * load and that the menu has come up, then attaches a newly active level controller and applies
 * the frame limits. OnNextLevel settles a level: it completes the report's record, detaches and
 * may ask the engine to quit. The level being played is always numbered one above the count of
 * settled levels.
 */
#include "app/RunControl.h"

#include "app/RunReport.h"
#include "app/desktop/VibratorPlugin.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/Main.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/LoadingUI.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/weapons/WeaponRoot.h"

namespace app {

RunControl::RunControl(engine::Engine& engine, RunControlOptions options, RunReport* report,
                       std::shared_ptr<VibratorPlugin> vibrator)
    : engine_(engine), options_(options), report_(report), vibrator_(std::move(vibrator)) {
    LevelManager::Instance().AddObserver(*this);
    if (report_) {
        LevelManager::Instance().AddObserver(*report_);
        PlayerData::Instance().AddCoinObserver(*report_);
    }
}

RunControl::~RunControl() {
    DetachLevel();
    if (LevelManager::HasInstance()) {
        LevelManager::Instance().RemoveObserver(*this);
        if (report_) LevelManager::Instance().RemoveObserver(*report_);
    }
    if (report_ && PlayerData::HasInstance()) PlayerData::Instance().RemoveCoinObserver(*report_);
}

// The flag is never cleared: EndFrame returns at once from then on, so a failure found there is
// logged once while the engine winds down.
void RunControl::Fail(const std::string& why) {
    engine::Log::Error("era-runner", why);
    failed_ = true;
    engine_.RequestQuit();
}

std::string RunControl::SceneFile(int buildIndex) const {
    return "Scenes/" + engine_.Scenes().SceneName(buildIndex) + ".json";
}

bool RunControl::WatchStartUp() {
    if (startedUp_) return true;
    engine::SceneObject* mainObject = engine_.World().Find("/Main");
    Main* main = mainObject ? mainObject->GetComponent<Main>() : nullptr;
    if (!main || !main->IsActiveAndEnabled()) {
        // Start-up runs from Main's Start in the first frame; without it nothing ever starts.
        Fail(SceneFile(0) +
             ": object 'Main': the boot scene needs an active object \"Main\" with an enabled Main "
             "component to start the game");
        return false;
    }
    if (!main->StartedUp()) {
        if (++startUpFrames_ >= kStartUpFrameLimit)
            Fail(SceneFile(0) + ": object 'Main': start-up did not finish within " +
                 std::to_string(kStartUpFrameLimit) + " frames");
        return false;
    }
    startedUp_ = true;
    return true;
}

void RunControl::WatchLoad() {
    const auto& op = LoadLevelScene::Instance().AsyncOperation;
    if (!op || !op->isDone) return;
    if (!op->error.empty()) return Fail(op->error);
    // An activated level scene brings its controller; one without it could never be played.
    if (LevelController::Instance()) {
        noControllerFrames_ = 0;
        return;
    }
    // A controller may turn up some frames after the load is done, so nine such frames pass and
    // the tenth fails the run. Seeing a controller sets the count back to zero, which gives the
    // next scene its full allowance.
    if (++noControllerFrames_ >= kControllerFrames)
        Fail(SceneFile(op->BuildIndex()) + ": scene " + std::to_string(op->BuildIndex()) +
             " has no active LevelController");
}

void RunControl::AttachLevel(LevelController& controller) {
    watched_ = &controller;
    running_ = false;
    finished_ = false;
    roadFinishFrame_ = -1;
    controller.AddObserver(*this);
    if (engine::NullAudioBackend* rec = engine::EnsureAudio(engine_).Recorder()) soundStart_ = rec->Plays().size();
    // The pulse counter runs on across levels, so a level's own pulses are the total at settlement
    // less the total noted here: 40 now and 55 later give 15.
    pulseStart_ = pulseCount_ ? pulseCount_() : vibrator_ ? vibrator_->PulseCount() : 0;
    if (!report_) return;
    const auto& op = LoadLevelScene::Instance().AsyncOperation;
    const int scene = op ? op->BuildIndex() : 0;
    const int64_t frame = engine_.Time().frameCount;
    LevelRecord* record = report_->Current();
    // After two settlements the level now starting is 3. A current record numbered 2 then calls
    // for a new one, while a record numbered 3 is reused, so the report does not list the level
    // twice.
    if (record && record->level == levelsPlayed_ + 1) {
        // The scene behind the menu was read again (a content reload): its record starts over.
        *record = LevelRecord{};
        record->level = levelsPlayed_ + 1;
        record->scene = scene;
        record->startFrame = frame;
    } else {
        record = &report_->BeginLevel(levelsPlayed_ + 1, scene, frame);
    }
    LevelRecord& r = *record;
    r.levelId = LevelManager::Instance().GetLevelID();
    controller.AddObserver(*report_);
    if (WeaponRoot* root = WeaponRoot::Instance())
        if (WeaponParentNode* holder = root->GetWeaponParentNode()) holder->AddModelObserver(report_);
}

void RunControl::DetachLevel() {
    LevelController* controller = watched_.Get();
    watched_ = nullptr;
    if (!controller) return;
    controller->RemoveObserver(*this);
    if (!report_) return;
    controller->RemoveObserver(*report_);
    if (WeaponRoot* root = WeaponRoot::Instance())
        if (WeaponParentNode* holder = root->GetWeaponParentNode()) holder->RemoveModelObserver(report_);
}

void RunControl::OnLevelStarting(int levelId, int) {
    running_ = true;
    levelStartFrame_ = engine_.Time().frameCount;
    if (report_)
        if (LevelRecord* r = report_->Current()) r->levelId = levelId;
}

void RunControl::OnLevelFinishing(int, int) {
    running_ = false;
    finished_ = true;
}

void RunControl::OnRoadFinished() {
    // Only the first signal counts; a repeat would push the run-out limit further away.
    if (roadFinishFrame_ < 0) roadFinishFrame_ = engine_.Time().frameCount;
}

void RunControl::OnNextLevel(int) {
    ++levelsPlayed_;
    if (report_) {
        if (LevelRecord* r = report_->Current()) {
            r->frames = engine_.Time().frameCount - r->startFrame;
            if (engine::NullAudioBackend* rec = engine::EnsureAudio(engine_).Recorder()) {
                const auto& plays = rec->Plays();
                for (size_t i = soundStart_; i < plays.size(); ++i)
                    if (plays[i].oneShot || !plays[i].loop) ++r->sounds[plays[i].clip];
            }
            if (pulseCount_) r->vibrationPulses = pulseCount_() - pulseStart_;
            else if (vibrator_) r->vibrationPulses = vibrator_->PulseCount() - pulseStart_;
            r->coinBalanceAfter = PlayerData::Instance().Coin->GetValue();
        }
    }
    // The recorder keeps every play until told otherwise: a long run would hold them all.
    if (engine::NullAudioBackend* rec = engine::EnsureAudio(engine_).Recorder()) {
        rec->Clear();
        soundStart_ = 0;
    }
    // The settled level's observers go now; the next scene's controller is attached when it wakes.
    settled_ = watched_;
    DetachLevel();
    if (options_.quitAfterLevels && levelsPlayed_ >= options_.levels) engine_.RequestQuit();
}

void RunControl::EndFrame() {
    if (failed_ || !WatchStartUp()) return;
    WatchLoad();
    if (failed_) return;
    UIManager& ui = UIManager::Instance();
    if (!leftLoading_) {
        // Written again on each frame until the menu shows, so the balance kept is the one from
        // the frame where the menu is first seen.
        if (report_ && PlayerData::Instance().Coin) report_->SetStartBalance(PlayerData::Instance().Coin->GetValue());
        const auto& shown = ui.ShownHistory();
        leftLoading_ = std::find(shown.begin(), shown.end(), "MenuUI") != shown.end();
        if (!leftLoading_ && engine_.Time().frameCount > kStartUpFrames)
            return Fail("the game never left the loading screen (the first level scene did not load)");
    }
    LevelController* controller = LevelController::Instance();
    const bool done = options_.quitAfterLevels && levelsPlayed_ >= options_.levels;
    // A controller is taken on once: not the one being watched, not the one just settled, not one
    // on its way out. After the last level none is taken, as it would add an empty record while
    // the engine quits.
    if (controller && controller != watched_.Get() && controller != settled_.Get() && !controller->IsDestroying() &&
        !done) {
        DetachLevel();
        AttachLevel(*controller);
    }
    if (!running_ || !controller) return;
    // Frames spent paused are the player's, not the level's: they do not count toward its limits.
    if (controller->IsPaused()) {
        // Moving the start along with the frame count keeps the elapsed time still. A level
        // started at frame 1000 and paused for 300 frames has its start at 1300, so at frame 1500
        // it has used 200.
        ++levelStartFrame_;
        if (roadFinishFrame_ >= 0) ++roadFinishFrame_;
        return;
    }
    const int64_t now = engine_.Time().frameCount;
    // With the road finished at frame 5000, the run-out limit falls at 7400 (40 * 60 frames
    // later). A level begun at 1000 reaches its own limit at 10000 (150 * 60 frames later).
    // Whichever comes first ends it.
    const bool runOutOver = roadFinishFrame_ >= 0 && now - roadFinishFrame_ >= kRunOutFrames;
    const bool tooLong = now - levelStartFrame_ >= kLevelFrameLimit;
    if (!runOutOver && !tooLong) return;
    const auto& op = LoadLevelScene::Instance().AsyncOperation;
    engine::Log::Error(SceneFile(op ? op->BuildIndex() : 0) + ": level " + std::to_string(levelsPlayed_ + 1) +
                       " did not reach its end within " +
                       std::to_string(runOutOver ? kRunOutFrames : kLevelFrameLimit) + " frames; it ends here");
    // Cleared before the call, so the limits cannot fire again on later frames even if FinishLevel
    // does not report back here.
    running_ = false;
    controller->FinishLevel();
}

}  // namespace app
