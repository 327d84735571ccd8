// Cost of drawing a typical level frame offscreen at 720x1280: the project's first level
// (road, edges, ground, gates with their labels, crates, finish, run-out), the runner
// figure with a model of 30 primitives and two effects playing, 50 pickups on the road and
// at least 20 gate labels (gates are added when the level has fewer), the curved-world bend on. Reports the median and 90th percentile of the
// single frames, and the heap allocations per frame once steady.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/anim/ParticleSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/TextMesh.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/backend/SceneView.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"

using namespace engine;

namespace {

// Builds a fixed level scene in a headless engine and times nothing but the renderer's draw call
// on it. The benchmark function makes the engine, hands an offscreen backend to the frame
// renderer, opens a font and only then has the scene built. The scene is the loaded level plus
// objects added through one small helper. A few engine steps and one draw come before the timed
// loop, so first-use work stays out of the figures. The loop never steps the engine: each timed
// frame is a bare draw, not a game update.
constexpr int kWidth = 720;
constexpr int kHeight = 1280;
constexpr int kPickups = 50;
constexpr int kLabels = 20;
constexpr int kRunnerParts = 30;

std::filesystem::path ContentDir() {
#ifdef ERA_CONTENT_DIR
    // A build that defines the macro fixes the content directory; otherwise it is found from this
    // source file's path, two levels up: bench/render_frame.cpp gives content, which is relative
    // to the working directory if the compiler was given a relative path.
    return ERA_CONTENT_DIR;
#else
    return std::filesystem::path(__FILE__).parent_path().parent_path() / "content";
#endif
}

// The position and scale are local, so they are relative to the parent; the pickups pass a null
// parent and give level coordinates.
SceneObject* Part(World& world, PrimitiveType type, Transform* parent, glm::vec3 pos, glm::vec3 scale, Color color) {
    SceneObject* o = world.CreateObject("Part", parent);
    o->GetTransform().SetLocalPosition(pos);
    o->GetTransform().SetLocalScale(scale);
    o->AddComponent<MeshFilter>()->mesh = type;
    o->AddComponent<MeshRenderer>()->material().color = color;
    return o;
}

// The level frame; false (and the reason in `why`) when the content cannot be read.
bool BuildLevel(Engine& engine, std::string& why) {
    std::vector<std::string> errors;
    // The build list has to be read first, since the scene is asked for by its index; the short
    // circuit skips the load when reading fails.
    if (!engine.Scenes().ReadBuildList(errors) || !engine.LoadSceneNow(1)) {
        why = "the level scene of " + ContentDir().string() + " cannot be loaded";
        return false;
    }
    World& world = engine.World();
    // A template that does not load is passed over without failing the benchmark, and the frame is
    // then drawn without that figure.
    if (auto figure = engine.Resources().LoadTemplate("PersonParent")) world.Instantiate(*figure);

    // The shown model: a figure of many parts.
    SceneObject* runner = world.CreateObject("RunnerModel");
    const PrimitiveType kinds[] = {PrimitiveType::Cube, PrimitiveType::Cylinder, PrimitiveType::Sphere};
    for (int i = 0; i < kRunnerParts; ++i) {
        // Each part turns 0.7 radians further round a circle of radius 0.3 and sits 0.07 higher,
        // so the parts wind upwards from 0.2 to 2.23 (part 29) instead of hiding each other.
        const float a = static_cast<float>(i) * 0.7f;
        Part(world, kinds[i % 3], &runner->GetTransform(), {0.3f * std::cos(a), 0.2f + 0.07f * i, 0.3f * std::sin(a)},
             glm::vec3(0.25f), {0.8f, 0.6f, 0.3f, 1.0f});
    }
    for (const char* name : {"jiacheng", "BQ"}) {
        SceneObject* fx = world.CreateObject(name, &runner->GetTransform());
        fx->GetTransform().SetLocalPosition({0, 1, 0});
        auto* ps = fx->AddComponent<ParticleSystem>();
        // Only the second effect loops; the first relies on its 100-second duration to still be
        // playing after the short warm-up.
        ps->main.loop = std::string(name) == "BQ";
        ps->main.duration = 100.0f;
        ps->Play();
    }

    // Five lanes from x = -2 to 2, 4.5 apart along z: pickup 7 is a sphere at x = 0, z = 39.5, and
    // the last one lies at z = 228.5.
    for (int i = 0; i < kPickups; ++i)
        Part(world, i % 2 ? PrimitiveType::Sphere : PrimitiveType::Cylinder, nullptr,
             {static_cast<float>(i % 5) - 2.0f, 0.5f, 8.0f + 4.5f * static_cast<float>(i)}, {0.5f, 0.1f, 0.5f},
             {1.0f, 0.85f, 0.2f, 1.0f});

    // Every gate label gets a text; two more gates make twenty.
    std::vector<TextMesh*> labels = world.FindObjectsOfType<TextMesh>();
    // The list's size both ends the loop and picks the side: with 18 labels found, the new gates
    // go to x = -1 and then x = 1. A level with 20 or more gets none.
    while (labels.size() < static_cast<size_t>(kLabels)) {
        SceneObject* gate = world.CreateObject("ExtraGate");
        gate->GetTransform().SetPosition({labels.size() % 2 ? 1.0f : -1.0f, 0, 18.0f});
        Part(world, PrimitiveType::Quad, &gate->GetTransform(), {0, 1.5f, 0}, {1.9f, 3, 1}, {0.2f, 0.4f, 1, 1});
        SceneObject* l = world.CreateObject("Label", &gate->GetTransform());
        // Set 0.05 off the panel's plane, so text and quad do not lie at the same depth.
        l->GetTransform().SetLocalPosition({0, 1.6f, -0.05f});
        auto* tm = l->AddComponent<TextMesh>();
        tm->characterSize = 0.35f;
        tm->fontSize = 48;
        tm->anchor = TextAnchor::MiddleCenter;
        labels.push_back(tm);
    }
    const char* texts[] = {"+3年", "×2", "-6月", "÷2", "+12月", "-1年"};
    // Runs over found and added labels alike, repeating the six texts: label 6 gets the first one
    // again.
    for (size_t i = 0; i < labels.size(); ++i) labels[i]->text = texts[i % std::size(texts)];
    return true;
}

void BM_LevelFrameOffscreen(benchmark::State& state) {
    EngineOptions o;
    o.contentRoot = ContentDir();
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    Engine engine(o);
    EnsureRender(engine);
    std::string error;
    auto backend = MakeOffscreenBackend(kWidth, kHeight, &engine.Resources(), error);
    if (!backend) {
        state.SkipWithError(error.c_str());
        return;
    }
    // The renderer takes over the backend here; the local pointer is empty afterwards.
    FrameRenderer& renderer = engine.AddSystem<FrameRenderer>(engine, std::move(backend));
    if (const std::string font = TextRenderer::FindSystemFont(); font.empty() || !renderer.Text().Open(font, error)) {
        state.SkipWithError("no CJK font (fonts-wqy-microhei)");
        return;
    }
    if (!BuildLevel(engine, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    for (int i = 0; i < 5; ++i) engine.Step(1.0f / 60.0f);  // every label rasterised, caches warm
    renderer.DrawFrame();

    std::vector<double> frames;
    // Reserved before the allocation count is read, so that storing the frame times does not count
    // as drawing.
    frames.reserve(100000);
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        renderer.DrawFrame();
        frames.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    // Past 100,000 frames the vector has to grow; that allocation is the benchmark's own and is
    // taken off.
    const long long allocs = bench_support::Allocations() - before - (frames.capacity() > 100000 ? 1 : 0);
    std::sort(frames.begin(), frames.end());
    if (!frames.empty()) {
        state.counters["median_ms"] = frames[frames.size() / 2];
        // Needs the sorted order: with 200 frames the median is entry 100 and this is entry 180.
        // The index stays below the size for any non-empty list.
        state.counters["p90_ms"] = frames[frames.size() * 9 / 10];
    }
    // The total is passed in and the library divides it by the iterations: 600 allocations over
    // 300 frames show as 2.
    state.counters["allocs_per_frame"] =
        benchmark::Counter(static_cast<double>(allocs), benchmark::Counter::kAvgIterations);
    const SceneView::Stats& s = renderer.Stats();
    state.counters["meshes"] = s.meshes;
    state.counters["triangles"] = s.triangles;
    state.counters["labels"] = s.labels;
    state.counters["effects"] = s.effects;
}
// The library may call the function several times to find an iteration count that fills three
// seconds, and each call builds the engine and level anew.
BENCHMARK(BM_LevelFrameOffscreen)->Unit(benchmark::kMillisecond)->MinTime(3.0);

}  // namespace

BENCHMARK_MAIN();
