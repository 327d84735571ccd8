// Cost of a frame with the three UI screens showing (the coin counter, the flying coins'
// content and a hint toast held on screen) over the boot scene, and its heap allocations
// (goal: none in a steady frame). Two runs: the canvas system alone (layout, raycast,
// touch dispatch and recording into the 2D canvas, nothing drawn) and the same frame drawn
// offscreen at 720x1280.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "app/desktop/DesktopPublisherSdk.h"
#include "app/desktop/VibratorPlugin.h"
#include "bench/support/CountingAllocator.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/UISystem.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/HintItem.h"
#include "game/ui/screens/HintManager.h"
#include "game/ui/screens/HintUI.h"
#include "game/feedback/VibratorTool.h"

namespace {

void RunUIFrames(benchmark::State& state, bool draw) {
    engine::EngineOptions o;
    o.contentRoot = std::filesystem::path(ERA_SOURCE_DIR) / "content";
    engine::Engine engine(o);
    engine::EnsureTweens(engine);
    engine::EnsureAudio(engine);
    engine::EnsureRender(engine);
    // The desktop publisher SDK answers the bridge, as in the shipped game: the screens ask it
    // whether a video is ready twice a second (with no Java side each ask is a logged error).
    auto sdk = std::make_shared<app::DesktopPublisherSdk>(
        app::DesktopSdkOptions{}, std::make_shared<app::VibratorPlugin>(std::string(VibratorTool::PluginClass)), [] {});
    engine::EnsureBridge(engine).SetJavaSide(sdk);
    engine::FrameRenderer* renderer = nullptr;
    if (draw) {
        std::string error;
        auto backend = engine::MakeOffscreenBackend(720, 1280, &engine.Resources(), error);
        if (!backend) {
            state.SkipWithError(error.c_str());
            return;
        }
        renderer = &engine.AddSystem<engine::FrameRenderer>(engine, std::move(backend));
        const std::string font = engine::TextRenderer::FindSystemFont();
        if (!font.empty()) static_cast<void>(renderer->Text().Open(font, error));  // labels where a font exists
    }
    std::vector<std::string> errors;
    if (!engine.Scenes().ReadBuildList(errors) || !engine.LoadSceneNow(0)) {
        state.SkipWithError("the content does not load");
        return;
    }
    engine.StepFrames(2);  // Main starts the services
    UIManager& ui = UIManager::Instance();
    ui.ShowGameUI("CoinUI");
    ui.ShowGameUI("FlyCoinUI");
    HintManager::Instance().ShowHint("金钱不足#coin#x100");
    engine.StepFrames(30);
    // Held on screen: the coins' content shown without a flight, the toast without its timer.
    if (engine::SceneObject* content = FlyCoinUI::ObjContent.Get()) content->SetActive(true);
    auto hints = std::static_pointer_cast<HintUI>(ui.GetGameUI("HintUI"));
    if (!hints || hints->HintItems().empty()) {
        state.SkipWithError("the toast did not show");
        return;
    }
    hints->HintItems().front()->isUsed = false;
    engine.StepFrames(60);
    engine::Canvas2D probe;
    engine::EnsureUI(engine).Paint(probe);
    state.counters["ui_draw_calls"] = static_cast<double>(probe.Commands(engine::CanvasLayer::Bottom).size());

    int64_t frames = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        engine.StepFrames(1);
        if (!draw) {  // without a renderer nothing records the canvases: do it here
            probe.Clear();
            engine::EnsureUI(engine).Paint(probe);
        }
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        frames ? static_cast<double>(bench_support::Allocations() - before) / static_cast<double>(frames) : 0.0;
    ui.CloseAllGameUI();  // the screens stop listening before the manager goes
    UIManager::ReleaseInstance();
    HintManager::ReleaseInstance();
}

void BM_UIFrame(benchmark::State& state) { RunUIFrames(state, false); }
void BM_UIFrameDrawn(benchmark::State& state) { RunUIFrames(state, true); }
BENCHMARK(BM_UIFrame)->Iterations(600)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UIFrameDrawn)->Iterations(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
