#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/object/Object.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelFlowObserver.h"

namespace app {

class RunReport;
class VibratorPlugin;

struct RunControlOptions {
    int levels = 1;  // settlements to play, then quit (the bot's runs)
    bool quitAfterLevels = false;
};

// The executable's control of a run around the game's own level flow: it attaches the run
// report to each level scene as it becomes active, counts the settlements and quits after
// `levels` of them, and watches for a game that cannot go on: a launch that never leaves the
// loading screen, a run-out that never reaches its end, a level that never ends. The first is
// an error (the run fails); the others end the level as its end block would, with a warning.
class RunControl : public engine::EngineSystem, private LevelFlowObserver, private LevelObserver {
public:
    // Start-up runs in the boot scene's first frame; waiting longer than this means it never will.
    static constexpr int kStartUpFrameLimit = 10 * 60;
    // Frames a launch may stay on the loading screen.
    static constexpr int kStartUpFrames = 30 * 60;
    // Frames an activated level scene may go without a level controller.
    static constexpr int kControllerFrames = 10;
    // A run-out that never reaches its end block (a content fault) is ended after this long.
    static constexpr int kRunOutFrames = 40 * 60;
    // A level that never reaches its end is ended after this long.
    static constexpr int kLevelFrameLimit = 150 * 60;

    RunControl(engine::Engine& engine, RunControlOptions options, RunReport* report,
               std::shared_ptr<VibratorPlugin> vibrator);
    ~RunControl() override;

    // Where the pulses are counted when the vibration plug-in is not the native stand-in (the
    // Java one); it outranks the stand-in's count.
    void CountPulsesWith(std::function<uint64_t()> count) { pulseCount_ = std::move(count); }

    void EndFrame() override;

    int LevelsPlayed() const { return levelsPlayed_; }
    bool Failed() const { return failed_; }

private:
    void OnLevelStarting(int levelId, int addtiveYear) override;
    void OnLevelFinishing(int levelId, int coinNum) override;
    void OnNextLevel(int levelId) override;
    void OnRoadFinished() override;
    void AttachLevel(LevelController& controller);
    void DetachLevel();
    void Fail(const std::string& why);
    bool WatchStartUp();
    void WatchLoad();
    std::string SceneFile(int buildIndex) const;

    engine::Engine& engine_;
    RunControlOptions options_;
    RunReport* report_;
    std::shared_ptr<VibratorPlugin> vibrator_;
    std::function<uint64_t()> pulseCount_;
    engine::Ref<LevelController> watched_;
    engine::Ref<LevelController> settled_;  // the level just left; its scene goes when the next one is in
    bool running_ = false;
    bool finished_ = false;
    bool leftLoading_ = false;
    bool failed_ = false;
    bool startedUp_ = false;
    int startUpFrames_ = 0;
    int noControllerFrames_ = 0;
    int levelsPlayed_ = 0;
    int64_t levelStartFrame_ = 0;
    int64_t roadFinishFrame_ = -1;
    size_t soundStart_ = 0;
    uint64_t pulseStart_ = 0;
};

}  // namespace app
