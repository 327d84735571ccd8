#include "app/Application.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <memory>
#include <vector>

#include "app/Bot.h"
#include "app/ContentCheck.h"
#include "app/LevelDriver.h"
#include "app/RunReport.h"
#include "app/desktop/DesktopPublisherSdk.h"
#include "app/desktop/VibratorPlugin.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Display.h"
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
#include "game/platform/GameADManager.h"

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
}
}  // namespace

std::string DefaultDataDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/era-runner";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/era-runner";
    return {};
}

int RunApplication(const AppOptions& options) {
    if (options.checkContent)
        return RunContentCheck(options.contentDir.empty() ? std::string(ERA_CONTENT_DIR) : options.contentDir, std::cout);
    // Quiet until the game sets its own filter at start-up; --log-level outranks both.
    engine::Log::SetFilter(engine::LogLevel::Warning);
    if (!options.logLevel.empty()) {
        engine::LogLevel level;
        engine::ParseLogLevel(options.logLevel, level);
        engine::Log::ForceFilter(level);
    }
    engine::EngineOptions eo;
    eo.contentRoot = options.contentDir.empty() ? std::string(ERA_CONTENT_DIR) : options.contentDir;
    eo.dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    eo.headless = options.headless;
    eo.screenWidth = options.width;
    eo.screenHeight = options.height;
    eo.seed = options.seedGiven ? options.seed : static_cast<uint64_t>(std::time(nullptr));
    engine::Engine engine(eo);
    // Frame-loop systems in the order their hooks run.
    engine::EnsurePhysics(engine);
    engine::EnsureTweens(engine);
    engine::EnsureRoutines(engine);
    // The Java side a desktop answers with: the publisher SDK stand-in, which passes the
    // vibration plug-in's calls to its own stand-in (that counts pulses).
    auto vibrator = std::make_shared<app::VibratorPlugin>(std::string(VibratorTool::PluginClass));
    DesktopSdkOptions sdkOptions;
    sdkOptions.adsOn = options.adsOn;
    sdkOptions.adFail = options.adFail;
    sdkOptions.adNotReady = options.adNotReady;
    sdkOptions.adSeconds = options.adSeconds;
    sdkOptions.channel = options.channel;
    auto sdk = std::make_shared<DesktopPublisherSdk>(sdkOptions, vibrator, [&engine] {
        // The SDK's exit flow ends the game on a desktop, the store saved first.
        engine.Store().Flush();
        engine.RequestQuit();
    });
    if (std::string error; !sdk->OpenAnalytics(eo.dataDir, error)) engine::Log::Error("era-runner", error);
    engine::EnsureBridge(engine).SetJavaSide(sdk);
    engine.AddSystem<DesktopSdkSystem>(sdk);
    engine::EnsureAudio(engine);
    engine::EnsureRender(engine);
    engine::DisplayOptions display;
    display.headless = options.headless;
    display.width = options.width;
    display.height = options.height;
    display.fontFile = options.fontFile;
    display.screenshotDir = options.screenshotDir;
    display.screenshotEvery = options.screenshotEvery;
    display.debugOverlay = options.debugOverlay;
    std::string displayError;
    engine::Display* shown = engine::AttachDisplay(engine, display, displayError);
    if (!shown) {
        std::cerr << "era-runner: " << displayError << '\n';
        return kExitUsage;
    }
    CatchStopSignals();
    shown->SetOverlayText([](std::string& out) {
        const LevelController* controller = LevelController::Instance();
        out = controller ? "年份 " + std::to_string(controller->WeaponYear) : std::string();
    });

    std::vector<std::string> errors;
    // The config tables (the skin catalogue with its icons and models) and the config assets
    // are checked with the boot scene: a corrupt one is a content error, not a broken game.
    const bool tablesOk = Config::ConfigLoadTool::CheckTables(engine.Resources(), errors);
    const bool assetsOk = ScriptConfigManager::CheckAssets(engine.Resources(), errors);
    if (!engine.Scenes().ReadBuildList(errors) || !engine.Scenes().CheckScene(0, errors) || !tablesOk || !assetsOk) {
        for (const auto& e : errors) std::cerr << e << '\n';
        return kExitContent;
    }
    if (!engine.LoadSceneNow(0)) return kExitContent;

    std::unique_ptr<RunReport> report;
    if (!options.reportFile.empty()) report = std::make_unique<RunReport>(eo.seed);
    LevelDriverOptions driverOptions;
    driverOptions.scene = options.scene;
    driverOptions.levels = options.levels;
    LevelDriver& driver = engine.AddSystem<LevelDriver>(engine, driverOptions, report.get(), vibrator);
    if (options.bot) engine.AddSystem<Bot>(engine, driver, options.botPoor);
    GameADManager* ads = report ? GameADManager::instance() : nullptr;
    if (ads) ads->AddObserver(*report);

    const auto wallStart = std::chrono::steady_clock::now();
    // A window plays until it is closed; a headless run without the bot plays the demo length.
    const bool limited = options.frames >= 0 || (!options.bot && !shown->Windowed());
    const int64_t frames = options.frames >= 0 ? options.frames : kDemoFrames;
    auto last = wallStart;
    const auto& contentErrors = engine.Resources().ContentErrors();
    for (int64_t f = 0; (!limited || f < frames) && !engine.QuitRequested() && !stopSignal && contentErrors.empty();
         ++f) {
        if (!shown->Windowed()) {
            engine.StepFrames(1);  // exactly 1/60 s: headless runs are reproducible
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        const double dt = std::clamp(std::chrono::duration<double>(now - last).count(), 0.0, kLongestWindowStep);
        last = now;
        engine.Step(f == 0 ? 1.0f / 60.0f : static_cast<float>(dt));
    }
    const double wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wallStart).count();

    if (stopSignal) std::cerr << "era-runner: stopped by signal " << stopSignal << "; saving progress and quitting\n";
    engine.NotifyQuit();
    engine.Store().Flush();
    if (ads) ads->RemoveObserver(*report);
    if (report) {
        report->SetAnalyticsCounts(sdk->AnalyticsCounts());
        std::string error;
        if (!report->WriteFile(options.reportFile, engine.Time().frameCount, wallMs, error)) {
            std::cerr << "era-runner: " << error << '\n';
            return kExitContent;
        }
    }
    if (driver.Failed() || !contentErrors.empty()) return kExitContent;
    return kExitOk;
}

}  // namespace app
