// Cost of one frame of a running level, headless, with everything the game runs
// (physics, tweens, the runner's units, gates, pickups, enemies, skills, effects),
// and the heap allocations once the level is under way: on average per frame, and the
// share of frames that allocate nothing (events such as a gate, a pickup or a model
// change may allocate; a frame where nothing happens must not).
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/Bot.h"
#include "bench/support/CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/flow/LevelController.h"
#include "game/flow/LoadLevelScene.h"

namespace {

void BM_LevelFrame(benchmark::State& state) {
    engine::EngineOptions o;
    o.contentRoot = std::filesystem::path(ERA_SOURCE_DIR) / "content";
    engine::Engine engine(o);
    engine::EnsurePhysics(engine);
    engine::EnsureTweens(engine);
    engine::EnsureRoutines(engine);
    engine::EnsureBridge(engine);
    engine::EnsureAudio(engine);
    engine::EnsureRender(engine);
    std::vector<std::string> errors;
    if (!engine.Scenes().ReadBuildList(errors) || !engine.LoadSceneNow(0)) {
        state.SkipWithError("the content does not load");
        return;
    }
    LoadLevelScene::Instance().ForcedScene = 1;
    // The bot taps through the loading screen, the menu and the start bonus into the run.
    auto& driver = engine.AddSystem<app::Bot>(engine);
    for (int i = 0; i < 1200 && !driver.LevelRunning(); ++i) engine.StepFrames(1);
    engine.StepFrames(240);
    if (!driver.LevelRunning()) {
        state.SkipWithError("the level did not start");
        return;
    }
    int64_t frames = 0, quietFrames = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        const long long frameStart = bench_support::Allocations();
        engine.StepFrames(1);
        ++frames;
        if (bench_support::Allocations() == frameStart) ++quietFrames;
        if (!driver.LevelRunning()) break;  // the run-out ended the level
    }
    const double allocations = static_cast<double>(bench_support::Allocations() - before);
    state.counters["allocs_per_frame"] = frames ? allocations / static_cast<double>(frames) : 0.0;
    state.counters["frames_without_allocs"] =
        frames ? static_cast<double>(quietFrames) / static_cast<double>(frames) : 0.0;
}
BENCHMARK(BM_LevelFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
