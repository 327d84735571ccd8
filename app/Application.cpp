// The executable's run, from the flags to the exit code.
//   1. signals and the kill-test stop (file-scope helpers)
//   2. DefaultDataDir
//   3. the phases of a run: PrepareRun, SetLogFilter, EngineOptionsFor, ClaimDataFolder,
//      AttachSystems, AttachScreen, CheckStartingContent, StartRecording, AddPlayers,
//      PlayFrames, FinishRun
//   4. RunApplication, which calls them in that order
#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <optional>
#include <vector>

#include "app/Bot.h"
#include "app/ContentReloader.h"
#include "app/ContentCheck.h"
#include "app/Recording.h"
#include "app/RecordingSystem.h"
#include "app/RunControl.h"
#include "app/RunReport.h"
#include "app/desktop/DesktopPublisherSdk.h"
#include "app/desktop/JavaSdk.h"
#include "app/desktop/VibratorPlugin.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Display.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ScriptConfigManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/platform/GameADManager.h"
#include "game/ui/framework/UIBindingCheck.h"

#ifndef ERA_CONTENT_DIR
#define ERA_CONTENT_DIR "content"
#endif

namespace app {

namespace {
// Frames the headless demo plays when no limit is given (one minute of game time).
constexpr int64_t kDemoFrames = 3600;
// A window follows the wall clock, but a stall (a dragged window, a debugger) never turns
// into one huge step.
constexpr double kLongestWindowStep = 0.1;

// Set by SIGTERM, SIGHUP and SIGINT: the frame loop ends and the run closes as a quit does.
volatile std::sig_atomic_t stopSignal = 0;

void OnStopSignal(int signal) { stopSignal = signal; }

// After the display is attached: a window library may install handlers of its own.
void CatchStopSignals() {
    stopSignal = 0;
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGTERM, SIGHUP, SIGINT}) sigaction(signal, &action, nullptr);
    // Past a file-size limit a write then fails (and is reported) instead of killing the game.
    std::signal(SIGXFSZ, SIG_IGN);
}

// Fault injection for the kill tests (tools/reliability.py): with ERA_STOP_AT_FRAME=N the game
// stops itself (SIGSTOP) once frame N has been stepped, after all that frame did and showed, so
// that the test can kill it exactly there.
int64_t StopAtFrameForKillTests() {
    const char* value = std::getenv("ERA_STOP_AT_FRAME");
    return value ? std::strtoll(value, nullptr, 10) : 0;
}

void StopIfAsked(int64_t frame, int64_t stopAt) {
    if (stopAt > 0 && frame == stopAt) std::raise(SIGSTOP);
}
}  // namespace

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/era-runner";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/era-runner";
    return {};
}

namespace {

// What the phases of a run share: the flags as played (a replay's come from its recording) and
// the recording being made or played.
struct RunSetup {
    AppOptions options;
    std::optional<Recording> recording;
    bool replaying = false;
    // The bot's runs end after their settlements; a player's run ends when the window closes. A
    // replay of a bot run ends as the bot run did.
    bool quitAfterLevels = false;
};

// A replay runs with the recording's seed and play flags, on the player's data as it was.
std::optional<RunSetup> PrepareRun(const AppOptions& commandLine) {
    RunSetup run;
    if (!commandLine.replayFile.empty()) {
        std::string error;
        run.recording = Recording::Read(commandLine.replayFile, error);
        if (!run.recording) {
            std::cerr << "era-runner: " << error << '\n';
            return std::nullopt;
        }
    } else if (!commandLine.recordFile.empty()) {
        run.recording.emplace();
    }
    run.replaying = run.recording && !commandLine.replayFile.empty();
    run.options = run.replaying ? WithPlayFlags(commandLine, run.recording->flags) : commandLine;
    run.quitAfterLevels = run.options.bot || run.options.levelsGiven;
    if (run.replaying) {
        run.options.seed = run.recording->seed;
        run.options.seedGiven = true;
        run.options.dataDir.clear();  // in memory: a replay never touches saved progress
        run.options.bot = false;      // the bot's touches are in the recording
        run.options.frames = run.recording->frames;
    }
    return run;
}

// Quiet until the game sets its own filter at start-up; --log-level outranks both.
void SetLogFilter(const AppOptions& options) {
    engine::Log::SetFilter(engine::LogLevel::Warning);
    engine::LogLevel level;
    if (!options.logLevel.empty() && engine::ParseLogLevel(options.logLevel, level)) engine::Log::ForceFilter(level);
}

engine::EngineOptions EngineOptionsFor(const RunSetup& run) {
    const AppOptions& options = run.options;
    engine::EngineOptions eo;
    eo.contentRoot = options.contentDir.empty() ? std::string(ERA_CONTENT_DIR) : options.contentDir;
    eo.dataDir = run.replaying ? std::string() : options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    eo.headless = options.headless;
    eo.screenWidth = options.width;
    eo.screenHeight = options.height;
    eo.seed = options.seedGiven ? options.seed : static_cast<uint64_t>(std::time(nullptr));
    return eo;
}

// One game per data folder, or the second to save overwrites the first's progress. Named with
// --data-dir, the folder is what was asked for: a usage error. The default one (the game
// started twice) plays on in memory.
bool ClaimDataFolder(const engine::Engine& engine, const AppOptions& options) {
    if (!engine.DataFolderInUse()) return true;
    if (!options.dataDir.empty()) {
        std::cerr << "era-runner: " << engine.DataFolderProblem() << "; quit that game or choose another --data-dir\n";
        return false;
    }
    std::cerr << "era-runner: " << engine.DataFolderProblem()
              << "; this game's progress is kept in memory only and is not saved\n";
    return true;
}

// What a desktop answers the Java bridge with: the publisher SDK stand-in, which passes the
// vibration plug-in's calls to its own stand-in (that counts pulses); with --java-sdk the
// project's Java classes in a JVM answer both instead.
struct DesktopPlatform {
    std::shared_ptr<VibratorPlugin> vibrator;
    std::shared_ptr<DesktopPublisherSdk> sdk;
    std::shared_ptr<JavaSdk> javaSdk;
    bool failed = false;  // --java-sdk and no JVM (said why)
};

// The frame-loop systems in the order their hooks run, with the desktop SDK on the bridge.
DesktopPlatform AttachSystems(engine::Engine& engine, const RunSetup& run) {
    engine::EnsurePhysics(engine);
    engine::EnsureTweens(engine);
    engine::EnsureRoutines(engine);
    DesktopPlatform platform;
    DesktopSdkOptions sdkOptions;
    sdkOptions.adsOn = run.options.adsOn;
    sdkOptions.adFail = run.options.adFail;
    sdkOptions.adNotReady = run.options.adNotReady;
    sdkOptions.adSeconds = run.options.adSeconds;
    sdkOptions.channel = run.options.channel;
    if (run.options.javaSdk) {
        std::string error;
        // Analytics go where the store goes, as below.
        const bool analytics = !run.replaying && !engine.DataFolderInUse();
        platform.javaSdk = JavaSdk::Start(
            sdkOptions, analytics ? std::filesystem::path(engine.DataDir()) : std::filesystem::path(),
            [&engine] {
                engine.Store().Flush();
                engine.RequestQuit();
            },
            error);
        if (!platform.javaSdk) {
            std::cerr << "era-runner: " << error << '\n';
            platform.failed = true;
            return platform;
        }
        if (!platform.javaSdk->AnalyticsProblem().empty())
            engine::Log::Error("era-runner", platform.javaSdk->AnalyticsProblem());
        engine::EnsureBridge(engine).SetJavaSide(platform.javaSdk);
        engine.AddSystem<JavaSdkSystem>(platform.javaSdk);
        engine::EnsureAudio(engine);
        engine::EnsureRender(engine);
        return platform;
    }
    platform.vibrator = std::make_shared<VibratorPlugin>(std::string(VibratorTool::PluginClass));
    platform.sdk = std::make_shared<DesktopPublisherSdk>(sdkOptions, platform.vibrator, [&engine] {
        // The SDK's exit flow ends the game on a desktop, the store saved first.
        engine.Store().Flush();
        engine.RequestQuit();
    });
    // Analytics go where the store goes: nowhere when another game holds the folder (said before).
    if (std::string error;
        !run.replaying && !engine.DataFolderInUse() && !platform.sdk->OpenAnalytics(engine.DataDir(), error))
        engine::Log::Error("era-runner", error);
    engine::EnsureBridge(engine).SetJavaSide(platform.sdk);
    engine.AddSystem<DesktopSdkSystem>(platform.sdk);
    engine::EnsureAudio(engine);
    engine::EnsureRender(engine);
    return platform;
}

// A window, or the headless picture the screenshots come from; null after saying why not.
engine::Display* AttachScreen(engine::Engine& engine, const RunSetup& run) {
    const AppOptions& options = run.options;
    engine::DisplayOptions display;
    display.headless = options.headless;
    display.width = options.width;
    display.height = options.height;
    display.fontFile = options.fontFile;
    display.screenshotDir = options.screenshotDir;
    display.screenshotEvery = options.screenshotEvery;
    display.screenshotFrames = options.screenshotFrames;
    display.debugOverlay = options.debugOverlay;
    if (!options.renderer.empty() && !engine::ParseExecutorKind(options.renderer, display.executor)) {
        std::cerr << "era-runner: --renderer: expected gl or software, found \"" << options.renderer << "\"\n";
        return nullptr;
    }
    std::string error;
    engine::Display* shown = engine::AttachDisplay(engine, display, error);
    if (!shown) {
        std::cerr << "era-runner: " << error << '\n';
        return nullptr;
    }
    if (run.replaying) shown->SetLiveInput(false);
    CatchStopSignals();
    shown->SetOverlayText([](std::string& out) {
        const LevelController* controller = LevelController::Instance();
        out = controller ? "年份 " + std::to_string(controller->WeaponYear) : std::string();
    });
    return shown;
}

// The config tables (the skin catalogue with its icons and models), the config assets and the
// screen templates (what each screen binds, the sprites they name) are checked with the boot
// scene: a corrupt one is a content error, not a broken game or a screen with no way out.
bool CheckStartingContent(engine::Engine& engine, const AppOptions& options) {
    std::vector<std::string> errors;
    // The build list first: the templates name its layers (and the boot scene's check is only
    // true on an empty error list).
    const bool bootOk = engine.Scenes().ReadBuildList(errors) && engine.Scenes().CheckScene(0, errors);
    const bool tablesOk = Config::ConfigLoadTool::CheckTables(engine.Resources(), errors);
    const bool assetsOk = ScriptConfigManager::CheckAssets(engine.Resources(), errors);
    std::vector<std::string> screenNotes;
    const bool screensOk = bootOk && UIBindingCheck::CheckScreenTemplates(engine.Resources(), errors, screenNotes);
    for (const auto& note : screenNotes) engine::Log::Info("era-runner", note);
    if (!bootOk || !tablesOk || !assetsOk || !screensOk) {
        for (const auto& e : errors) std::cerr << e << '\n';
        return false;
    }
    // The loading screen waits for the first level scene: without one the game could never leave it.
    if (engine.Scenes().SceneCount() < 2) {
        std::cerr << "content/build.json: the build holds no level scene\n";
        return false;
    }
    if (options.scene >= engine.Scenes().SceneCount()) {
        std::cerr << "--scene " << options.scene << ": there is no level scene " << options.scene << " in build.json\n";
        return false;
    }
    LoadLevelScene::Instance().ForcedScene = std::max(options.scene, 0);
    return true;
}

// A recording notes what the run starts from; a replay puts the recorded player data back.
RecordingSystem* StartRecording(engine::Engine& engine, RunSetup& run, const engine::EngineOptions& eo,
                                const engine::Display& shown) {
    if (!run.recording) return nullptr;
    Recording& recording = *run.recording;
    if (run.replaying) {
        if (const std::string hash = ContentHash(eo.contentRoot); hash != recording.contentHash)
            std::cerr << "era-runner: warning: the content folder differs from the recorded one (hash " << hash
                      << ", recorded " << recording.contentHash << "); the replay may go another way\n";
        for (const auto& [key, value] : recording.playerData) {
            if (const int* i = std::get_if<int>(&value)) engine.Store().SetInt(key, *i);
            else if (const float* f = std::get_if<float>(&value)) engine.Store().SetFloat(key, *f);
            else engine.Store().SetString(key, std::get<std::string>(value));
        }
    } else {
        recording.seed = eo.seed;
        recording.flags = PlayFlagsOf(run.options);
        recording.window = shown.Windowed();
        recording.contentHash = ContentHash(eo.contentRoot);
        recording.clockStart = engine.Clock().Now();
        recording.playerData = engine.Store().Entries();
    }
    return &engine.AddSystem<RecordingSystem>(
        engine, recording, run.replaying ? RecordingSystem::Mode::Replay : RecordingSystem::Mode::Record);
}

// Who plays and watches: the run control (with the report), the bot, the F5 reloader.
RunControl& AddPlayers(engine::Engine& engine, const RunSetup& run, const engine::Display& shown, RunReport* report,
                       const DesktopPlatform& platform) {
    RunControlOptions runOptions;
    runOptions.levels = run.options.levels;
    runOptions.quitAfterLevels = run.quitAfterLevels;
    RunControl& control = engine.AddSystem<RunControl>(engine, runOptions, report, platform.vibrator);
    if (platform.javaSdk) control.CountPulsesWith([sdk = platform.javaSdk] { return sdk->PulseCount(); });
    if (run.options.bot) engine.AddSystem<Bot>(engine, run.options.botPoor, run.options.botTour);
    // F5 reloads the content in a window; headless runs never look at the files again, except
    // to replay a window recording's F5 presses.
    if (shown.Windowed() || (run.replaying && run.recording->window))
        engine.AddSystem<ContentReloader>(engine, [] { LevelManager::Instance().RestartLevel(); });
    return control;
}

// The frame loop; returns the wall time it took in milliseconds. A window plays until it is
// closed; a headless run without the bot plays the demo length.
double PlayFrames(engine::Engine& engine, const AppOptions& options, const engine::Display& shown,
                  RecordingSystem* recorder) {
    const auto wallStart = std::chrono::steady_clock::now();
    const bool limited = options.frames >= 0 || (!options.bot && !shown.Windowed());
    const int64_t frames = options.frames >= 0 ? options.frames : kDemoFrames;
    auto last = wallStart;
    const auto& contentErrors = engine.Resources().ContentErrors();
    const int64_t stopAtFrame = StopAtFrameForKillTests();
    for (int64_t f = 0; (!limited || f < frames) && !engine.QuitRequested() && !stopSignal && contentErrors.empty();
         ++f) {
        if (!shown.Windowed() && !recorder) {
            engine.StepFrames(1);  // exactly 1/60 s: headless runs are reproducible
            StopIfAsked(engine.Time().frameCount, stopAtFrame);
            continue;
        }
        float dt = 1.0f / static_cast<float>(engine.Time().targetFrameRate > 0 ? engine.Time().targetFrameRate : 60);
        if (shown.Windowed()) {
            const auto now = std::chrono::steady_clock::now();
            if (f > 0)
                dt = static_cast<float>(
                    std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestWindowStep));
            last = now;
        }
        // A recording keeps each frame's time; a replay steps with the recorded ones.
        engine.Step(recorder ? recorder->NextFrameTime(dt) : dt);
        StopIfAsked(engine.Time().frameCount, stopAtFrame);
    }
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();
}

// The report file, then the recording written or the replay compared; the exit code.
int FinishRun(engine::Engine& engine, RunSetup& run, const AppOptions& commandLine, RunReport* report,
              const DesktopPlatform& platform, double wallMs) {
    if (report) {
        report->SetAnalyticsCounts(platform.javaSdk ? platform.javaSdk->AnalyticsCounts()
                                                    : platform.sdk->AnalyticsCounts());
        std::string error;
        if (!run.options.reportFile.empty() &&
            !report->WriteFile(run.options.reportFile, engine.Time().frameCount, wallMs, error)) {
            std::cerr << "era-runner: " << error << '\n';
            return kExitContent;
        }
    }
    if (!run.recording) return kExitOk;
    Recording& recording = *run.recording;
    const std::string played = PlayFields(report->ToJson(engine.Time().frameCount, wallMs));
    if (run.replaying) {
        if (auto diff = FirstDifference(recording.reportJson, played, recording.uncompared)) {
            std::cout << "replay differs at frame " << diff->frame << ": " << diff->field << ": recorded "
                      << diff->recorded << ", replayed " << diff->replayed << '\n';
            return kExitReplayDiffers;
        }
        std::cout << "replay matches\n";
        return kExitOk;
    }
    recording.frames = engine.Time().frameCount;
    recording.reportJson = played;
    // With a sound device the report counts no sounds; a replay without one would.
    if (!engine::EnsureAudio(engine).Recorder()) recording.uncompared.push_back("sounds");
    std::string error;
    if (!recording.Write(commandLine.recordFile, error)) {
        std::cerr << "era-runner: " << error << '\n';
        return kExitContent;
    }
    return kExitOk;
}

}  // namespace

// A run in its phases: flags and recording, the engine and its data folder, the systems and the
// desktop SDK, the screen, the content check, the players, the frames, the last save, the
// report and the recording.
int RunApplication(const AppOptions& commandLine) {
    if (commandLine.checkContent)
        return RunContentCheck(commandLine.contentDir.empty() ? std::string(ERA_CONTENT_DIR) : commandLine.contentDir,
                               std::cout);
    std::optional<RunSetup> run = PrepareRun(commandLine);
    if (!run) return kExitUsage;
    SetLogFilter(run->options);
    const engine::EngineOptions eo = EngineOptionsFor(*run);
    engine::Engine engine(eo);
    if (!ClaimDataFolder(engine, run->options)) return kExitUsage;
    const DesktopPlatform platform = AttachSystems(engine, *run);
    if (platform.failed) return kExitUsage;
    engine::Display* shown = AttachScreen(engine, *run);
    if (!shown) return kExitUsage;
    if (!CheckStartingContent(engine, run->options)) return kExitContent;
    RecordingSystem* recorder = StartRecording(engine, *run, eo, *shown);
    if (!engine.LoadSceneNow(0)) return kExitContent;

    std::unique_ptr<RunReport> report;
    if (!run->options.reportFile.empty() || run->recording) report = std::make_unique<RunReport>(eo.seed);
    const RunControl& control = AddPlayers(engine, *run, *shown, report.get(), platform);
    GameADManager* ads = report ? GameADManager::instance() : nullptr;
    if (ads) ads->AddObserver(*report);
    const double wallMs = PlayFrames(engine, run->options, *shown, recorder);
    if (recorder && !run->replaying && shown->Closed()) recorder->NoteClose();

    if (stopSignal) std::cerr << "era-runner: stopped by signal " << stopSignal << "; saving progress and quitting\n";
    engine.NotifyQuit();
    // The last save waits a few seconds for a store file another program has locked, and names
    // what it could not write.
    engine.Store().FlushBeforeExit();
    if (ads) ads->RemoveObserver(*report);
    if (const int exit = FinishRun(engine, *run, commandLine, report.get(), platform, wallMs); exit != kExitOk)
        return exit;
    if (control.Failed() || !engine.Resources().ContentErrors().empty()) return kExitContent;
    return kExitOk;
}

}  // namespace app
