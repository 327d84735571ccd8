// Whole frames of each screen of the game at 720x1280: the 3D view and the canvases, drawn by
// FrameRenderer::DrawFrame on the real content, as a player sees them:
//  - BM_ScreenFrame/<executor>/<screen>: level (the first level played, the bot steering, the
//    HUD over it), menu (over the level behind it, the new player's daily sign-in closed),
//    settlement (the level finished, its settlement over it), shop (over the menu, the coin
//    page's first skin owned so its model turns in the preview, drawn into a picture each
//    frame), boxes and roulette (pop-ups over the menu).
// Each case boots the game, brings its screen up and lets it settle, then times frames as the
// game runs them: the frame's update (a few tens of microseconds) and its drawing
// (FrameRenderer::DrawFrame, the 3D view and the canvases), each frame drawn once, so an executor
// that keeps what has not changed since the last frame is measured as in the game. Counters:
// median_ms and p90_ms of the frames, cpu_ms (this thread's CPU time per frame, the
// median), the executor's figures of a steady frame, the median over the frames (draw_calls,
// texture_uploads, buffer_uploads, steady_uploads: both together, stream_uploads and
// stream_bytes: the per-frame data written for the GPU, batches, vertices, triangles;
// ui_draw_calls: the canvases alone, every camera drawing the screen off), allocs_per_frame (the
// whole frame's), draw_allocs_per_frame (the drawing's share of it: the frame renderer's Render
// and EndFrame in the timed frames, so a text run or a sprite size new in a frame is counted) and
// redraw_allocs_per_frame (the last frame drawn again and again: the drawing of nothing new).
// The executors: "software" (the reference), and "gl" where the build has it and a context can
// be made (skipped with the reason otherwise).
// ERA_BENCH_FRAMES=N times N frames instead of 240, e.g. to profile a screen's frames:
//   ERA_BENCH_FRAMES=10 valgrind --tool=callgrind --collect-atstart=no
//     --toggle-collect='engine::FrameRenderer::DrawFrame()' build-perf/bench/screen_frames
//     --benchmark_filter=software/roulette
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/desktop/DesktopPublisherSdk.h"
#include "app/desktop/VibratorPlugin.h"
#include "bench/support/CountingAllocator.h"
#include "bench/support/DrawingProbe.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/extend/MessageCenter.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/GameOverUI.h"
#include "game/ui/screens/ShopUI.h"

namespace {

constexpr int kWidth = 720;
constexpr int kHeight = 1280;
// Frames timed per case (four seconds of the game), after a second of settling.
constexpr int kTimedFrames = 240;
constexpr int kSettleFrames = 60;
constexpr int kRedrawnFrames = 30;
constexpr uint32_t kPreviewedSkin = 201;  // the shop's coin page opens on it

enum class Screen { Level, Menu, Settlement, Shop, Boxes, Roulette };

struct ScreenCase {
    const char* name;
    Screen screen;
};
constexpr ScreenCase kScreens[] = {
    {"level", Screen::Level}, {"menu", Screen::Menu},   {"settlement", Screen::Settlement},
    {"shop", Screen::Shop},   {"boxes", Screen::Boxes}, {"roulette", Screen::Roulette},
};

using bench_support::DrawingSpan;
template <bool Opens>
using DrawingProbe = bench_support::DrawingProbe<Opens, bench_support::Allocations>;

struct Session {
    std::shared_ptr<app::DesktopPublisherSdk> sdk;  // outlives the engine that calls it
    std::unique_ptr<engine::Engine> engine;
    engine::FrameRenderer* renderer = nullptr;
    DrawingSpan drawing;
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // The screens and the message bus outlive an engine: the next case starts clean.
    ~Session() {
        if (!engine) return;
        UIManager::Instance().CloseAllGameUI();
        Extend::Event::MessageCenter::Clear();
    }
    void Step(int frames) { engine->StepFrames(frames); }
};

bool Showing(const char* name) { return UIManager::Instance().IsTheUIShowing(name); }

std::unique_ptr<engine::RenderBackend> MakeBackend(engine::ExecutorKind executor, engine::Resources& resources,
                                                   std::string& error) {
    if (executor == engine::ExecutorKind::Gl) return engine::MakeGlOffscreenBackend(kWidth, kHeight, &resources, error);
    return engine::MakeOffscreenBackend(kWidth, kHeight, &resources, error);
}

// The game booted as the executable boots it, drawing through `executor`, up to the menu over
// the first level. False with the reason given.
bool Boot(Session& s, engine::ExecutorKind executor, benchmark::State& state) {
    engine::EngineOptions o;
    o.contentRoot = std::filesystem::path(ERA_SOURCE_DIR) / "content";
    o.screenWidth = kWidth;
    o.screenHeight = kHeight;
    s.engine = std::make_unique<engine::Engine>(o);
    engine::Engine& engine = *s.engine;
    engine::EnsurePhysics(engine);
    engine::EnsureTweens(engine);
    engine::EnsureRoutines(engine);
    // The desktop's SDK on the bridge, as the executable has it: the ad buttons show as they do there.
    s.sdk = std::make_shared<app::DesktopPublisherSdk>(
        app::DesktopSdkOptions{}, std::make_shared<app::VibratorPlugin>(std::string(VibratorTool::PluginClass)), [] {});
    engine::EnsureBridge(engine).SetJavaSide(s.sdk);
    engine.AddSystem<app::DesktopSdkSystem>(s.sdk);
    engine::EnsureAudio(engine);
    engine::EnsureRender(engine);
    std::string error;
    auto backend = MakeBackend(executor, engine.Resources(), error);
    if (!backend) {
        state.SkipWithError((std::string(engine::ExecutorName(executor)) + " executor: " + error).c_str());
        return false;
    }
    engine.AddSystem<DrawingProbe<true>>(s.drawing);
    s.renderer = &engine.AddSystem<engine::FrameRenderer>(engine, std::move(backend));
    engine.AddSystem<DrawingProbe<false>>(s.drawing);
    if (const std::string font = engine::TextRenderer::FindSystemFont();
        font.empty() || !s.renderer->Text().Open(font, error)) {
        state.SkipWithError("no CJK font (fonts-wqy-microhei): the screens' texts would be missing");
        return false;
    }
    std::vector<std::string> errors;
    if (!engine.Scenes().ReadBuildList(errors) || !engine.LoadSceneNow(0)) {
        state.SkipWithError("the content does not load");
        return false;
    }
    LoadLevelScene::Instance().ForcedScene = 1;
    for (int i = 0; i < 1200 && !(Showing("MenuUI") && LevelController::Instance()); ++i) s.Step(1);
    if (!Showing("MenuUI") || !LevelController::Instance()) {
        state.SkipWithError("the menu did not show");
        return false;
    }
    // A new player's first menu opens the daily sign-in over it; the screens are measured as a
    // player sees them once it is closed.
    for (int i = 0; i < 120 && !Showing("SignInUI"); ++i) s.Step(1);
    UIManager::Instance().CloseGameUI("SignInUI");
    s.Step(kSettleFrames);
    return true;
}

// The level being played, the HUD over it: started as the start bonus's decline starts it (the
// same in every case, whatever the screens before left in the player's data).
bool StartPlaying(Session& s, benchmark::State& state) {
    auto running = [] { return Showing("GameUI") && !Showing("GameOverUI"); };
    for (int i = 0; i < 1200 && !running(); ++i) {
        if (Showing("MenuUI")) {
            UIManager::Instance().CloseGameUI("MenuUI");
            LevelManager::Instance().StartLevel(0);
        }
        s.Step(1);
    }
    if (!running()) {
        state.SkipWithError("the level did not start");
        return false;
    }
    s.engine->Scenes().WaitForParses();  // the next level's parse, over in a frame at 60 a second
    return true;
}

// Brings `screen` up as the game shows it and lets it settle.
bool ShowScreen(Session& s, Screen screen, benchmark::State& state) {
    UIManager& ui = UIManager::Instance();
    switch (screen) {
        case Screen::Level:
            if (!StartPlaying(s, state)) return false;
            s.engine->AddSystem<app::Bot>(*s.engine);  // steers through the gates from here
            break;
        case Screen::Menu: break;
        case Screen::Settlement: {
            if (!StartPlaying(s, state)) return false;
            s.Step(120);
            LevelController* level = LevelController::Instance();
            if (!level) {
                state.SkipWithError("no level controller");
                return false;
            }
            level->FinishRoad();
            level->FinishLevel();
            if (!Showing(GameOverUI::NAME)) {
                state.SkipWithError("the settlement did not show");
                return false;
            }
            break;
        }
        case Screen::Shop:
            // The coin page's first skin owned, so the preview shows its model turning (a
            // locked one shows a question mark instead).
            SkinManager::Instance().SetSkinUnlock(kPreviewedSkin);
            ui.ShowGameUI(ShopUI::NAME);
            break;
        case Screen::Boxes: ui.ShowGameUI("BoxUI"); break;
        case Screen::Roulette: ui.ShowGameUI("RouletteUI"); break;
    }
    s.Step(kSettleFrames);
    return true;
}

double ThreadCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

double Median(std::vector<double>& values) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The canvases' own draw calls: one frame with every camera drawing the screen turned off.
int CanvasDrawCalls(Session& s) {
    std::vector<engine::Camera*> off;
    for (engine::Camera* c : s.engine->World().FindObjectsOfType<engine::Camera>())
        if (c->Enabled() && !c->targetTexture) {
            c->SetEnabled(false);
            off.push_back(c);
        }
    s.renderer->DrawFrame();
    const int calls = s.renderer->Backend().Stats().drawCalls;
    for (engine::Camera* c : off) c->SetEnabled(true);
    return calls;
}

void BM_ScreenFrame(benchmark::State& state, Screen screen, engine::ExecutorKind executor) {
    Session s;
    if (!Boot(s, executor, state) || !ShowScreen(s, screen, state)) return;
    s.renderer->DrawFrame();

    std::vector<double> wall, cpu, drawCalls, textures, buffers, uploads, streams, streamBytes, batches, vertices,
        triangles;
    for (auto* v : {&wall, &cpu, &drawCalls, &textures, &buffers, &uploads, &streams, &streamBytes, &batches, &vertices,
                    &triangles})
        v->reserve(kTimedFrames * 4);
    long long allocations = 0;
    const long long drawnBefore = s.drawing.allocations;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        const double cpu0 = ThreadCpuMs();
        const auto t0 = std::chrono::steady_clock::now();
        s.Step(1);
        const auto t1 = std::chrono::steady_clock::now();
        const double cpu1 = ThreadCpuMs();
        allocations += bench_support::Allocations() - before;
        cpu.push_back(cpu1 - cpu0);
        wall.push_back(std::chrono::duration<double, std::milli>(t1 - t0).count());
        const engine::ExecutorStats& e = s.renderer->Backend().Stats();
        drawCalls.push_back(e.drawCalls);
        textures.push_back(e.textureUploads);
        buffers.push_back(e.bufferUploads);
        uploads.push_back(e.textureUploads + e.bufferUploads);
        streams.push_back(e.streamUploads);
        streamBytes.push_back(static_cast<double>(e.streamBytes));
        batches.push_back(e.batches);
        vertices.push_back(static_cast<double>(e.vertices));
        triangles.push_back(static_cast<double>(e.triangles));
    }
    const auto frames = static_cast<double>(wall.size());
    const double median = Median(wall);
    state.counters["median_ms"] = median;
    state.counters["p90_ms"] = wall.empty() ? 0.0 : wall[wall.size() * 9 / 10];
    state.counters["cpu_ms"] = Median(cpu);
    state.counters["draw_calls"] = Median(drawCalls);
    state.counters["texture_uploads"] = Median(textures);
    state.counters["buffer_uploads"] = Median(buffers);
    state.counters["steady_uploads"] = Median(uploads);
    state.counters["stream_uploads"] = Median(streams);
    state.counters["stream_bytes"] = Median(streamBytes);
    state.counters["batches"] = Median(batches);
    state.counters["vertices"] = Median(vertices);
    state.counters["triangles"] = Median(triangles);
    state.counters["allocs_per_frame"] = frames > 0 ? static_cast<double>(allocations) / frames : 0.0;
    state.counters["draw_allocs_per_frame"] =
        frames > 0 ? static_cast<double>(s.drawing.allocations - drawnBefore) / frames : 0.0;
    // The last frame drawn again and again (the game's update allocates on some screens, e.g.
    // the ad buttons' readiness asked of the SDK).
    const long long redrawBefore = bench_support::Allocations();
    for (int i = 0; i < kRedrawnFrames; ++i) s.renderer->DrawFrame();
    state.counters["redraw_allocs_per_frame"] =
        static_cast<double>(bench_support::Allocations() - redrawBefore) / kRedrawnFrames;
    state.counters["ui_draw_calls"] = CanvasDrawCalls(s);
}

}  // namespace

int main(int argc, char** argv) {
    const char* frames = std::getenv("ERA_BENCH_FRAMES");
    const int timed = frames && std::atoi(frames) > 0 ? std::atoi(frames) : kTimedFrames;
    for (engine::ExecutorKind executor : {engine::ExecutorKind::Software, engine::ExecutorKind::Gl})
        for (const ScreenCase& c : kScreens) {
            const std::string name = std::string("BM_ScreenFrame/") + engine::ExecutorName(executor) + "/" + c.name;
            benchmark::RegisterBenchmark(name.c_str(), BM_ScreenFrame, c.screen, executor)
                ->Iterations(timed)
                ->Unit(benchmark::kMillisecond);
        }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
