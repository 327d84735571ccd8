// Cost of the tween system: a frame of 1,000 running tweens of mixed kinds,
// and making and finishing 1,000 short tweens a frame (the record pool at
// work). Heap allocations inside the timed loops are counted and reported.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <glm/vec3.hpp>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"

using namespace engine;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

EngineOptions Options() {
    EngineOptions o;
    o.contentRoot = std::filesystem::temp_directory_path();
    return o;
}

// Endless tweens of every common kind, spread over `count` objects.
void StartMixedTweens(Engine& engine, TweenSystem& tweens, int count, std::vector<float>& values) {
    values.assign(static_cast<size_t>(count), 0.0f);
    const std::vector<glm::vec3> path = {{2, 0, 0}, {-2, 0, 0}, {0, 0, 0}};
    for (int i = 0; i < count; ++i) {
        Transform& t = engine.World().CreateObject("o")->GetTransform();
        switch (i % 5) {
            case 0: tweens.LocalMove(t, {1, 2, 3}, 1.0f).SetLoops(-1, LoopType::Yoyo); break;
            case 1: tweens.LocalRotate(t, {0, 0, 1080}, 2.0f, RotateMode::FastBeyond360).SetLoops(-1); break;
            case 2: tweens.Scale(t, glm::vec3(2.0f), 0.5f).SetEase(Ease::OutBack).SetLoops(-1, LoopType::Yoyo); break;
            case 3:
                tweens.LocalPath(t, path, 2.0f).SetEase(Ease::Linear).SetLoops(-1).OnWaypointChange([](int) {});
                break;
            default: {
                float* v = &values[static_cast<size_t>(i)];
                tweens.FloatTo([v] { return *v; }, [v](float x) { *v = x; }, 10.0f, 0.7f).SetLoops(-1, LoopType::Yoyo);
                break;
            }
        }
    }
}

void BM_RunningTweens(benchmark::State& state) {
    Engine engine(Options());
    TweenSystem& tweens = EnsureTweens(engine);
    std::vector<float> values;
    StartMixedTweens(engine, tweens, static_cast<int>(state.range(0)), values);
    engine.Step(kFrame);  // every tween starts (reads its start value) here
    const long long before = bench_support::Allocations();
    for (auto _ : state) tweens.AfterUpdate(kFrame);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench_support::Allocations() - before),
                                                            benchmark::Counter::kAvgIterations);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_RunningTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// The same tweens inside whole engine frames (world update, destroys, systems).
void BM_FrameWithTweens(benchmark::State& state) {
    Engine engine(Options());
    TweenSystem& tweens = EnsureTweens(engine);
    std::vector<float> values;
    StartMixedTweens(engine, tweens, static_cast<int>(state.range(0)), values);
    engine.Step(kFrame);
    const long long before = bench_support::Allocations();
    for (auto _ : state) engine.Step(kFrame);
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench_support::Allocations() - before),
                                                            benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_FrameWithTweens)->Arg(1000)->Unit(benchmark::kMicrosecond);

// Making tweens that end within the frame: records come from the pool.
void BM_ShortTweensChurn(benchmark::State& state) {
    Engine engine(Options());
    TweenSystem& tweens = EnsureTweens(engine);
    std::vector<Transform*> targets;
    for (int64_t i = 0; i < state.range(0); ++i) targets.push_back(&engine.World().CreateObject("o")->GetTransform());
    auto frame = [&] {
        for (Transform* t : targets) tweens.LocalMove(*t, {1, 0, 0}, 0.01f).SetEase(Ease::OutQuad);
        engine.Step(kFrame);  // waits this frame
        engine.Step(kFrame);  // runs and ends
    };
    frame();
    const long long before = bench_support::Allocations();
    for (auto _ : state) frame();
    state.counters["allocs_per_frame"] = benchmark::Counter(static_cast<double>(bench_support::Allocations() - before),
                                                            benchmark::Counter::kAvgIterations);
    state.counters["pool"] = static_cast<double>(tweens.PoolSize());
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ShortTweensChurn)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
