#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "game/core/PrefsValue.h"
#include "game/flow/LevelController.h"

namespace engine {
class AsyncOperation;
}  // namespace engine

namespace app {

class VibratorPlugin;

class RunReport;

struct LevelDriverOptions {
    int scene = -1;   // build index; -1: random level scene
    int levels = 1;   // levels to play, then quit
    bool autoStart = true;
};

// Plays levels from the command line until the level flow and its screens
// exist: after start-up it creates the player figure "PersonParent", loads a
// level scene, prepares and starts the level through its controller (showing
// the coin counter "CoinUI") and, when the controller hands the finished level
// over, pays the settlement coins with the flying coins, waits for them to
// land, then moves on or quits.
// Like the level flow it reports the level start ("nomal") and finish to
// analytics with the level number "LevelID", raised when it moves on; like
// the settlement screen it asks for the "over" interstitial and the
// "gameover" rewarded video and waits for the video's end.
class LevelDriver : public engine::EngineSystem, private LevelObserver {
public:
    LevelDriver(engine::Engine& engine, LevelDriverOptions options, RunReport* report,
                std::shared_ptr<app::VibratorPlugin> vibrator);
    ~LevelDriver() override;

    void EndFrame() override;

    bool LevelRunning() const { return state_ == State::Running; }
    int LevelsPlayed() const { return levelsPlayed_; }
    bool Failed() const { return failed_; }
    // Why the run failed: names the content file at fault.
    const std::string& Error() const { return error_; }

private:
    enum class State { WaitStartUp, WaitFigure, Loading, Menu, Running, Settling, Done };
    void Fail(const std::string& message);
    std::string SceneFile(int buildIndex) const;
    void LoadNextScene();
    void OnLevelLoaded();
    void EndLevel();
    void PaySettlement();
    int ChooseScene();
    void OnRoadFinished() override;
    void Settle();
    void OnAwardVideo(const std::string& key);
    void OnAwardVideoFailed(const std::string& key);
    void StopSettling();
    int LevelNumber();
    int64_t levelStartFrame_ = 0;

    engine::Engine& engine_;
    LevelDriverOptions options_;
    RunReport* report_;
    std::shared_ptr<app::VibratorPlugin> vibrator_;
    State state_ = State::WaitStartUp;
    int wait_ = 0;
    int scene_ = 0;
    int levelsPlayed_ = 0;
    bool finished_ = false;
    int settlementCoins_ = 0;
    bool failed_ = false;
    std::string error_;
    int startUpFrames_ = 0;
    int64_t roadFinishFrame_ = -1;
    size_t soundStart_ = 0;
    uint64_t pulseStart_ = 0;
    std::shared_ptr<engine::AsyncOperation> loading_;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsInt> levelId_;
    bool settled_ = false;
    int settleWait_ = 0;
};

}  // namespace app
