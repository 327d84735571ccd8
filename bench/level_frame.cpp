// Frames of play, headless, with everything the game runs (physics, tweens, the runner's
// units, gates, pickups, enemies, skills, effects) and the bot steering:
//  - BM_WholeLevel/<scene>: every frame from the level's start to its settlement, each one
//    timed and its heap allocations counted: median and worst frame time, allocations per
//    frame, the most in one frame and the frames that allocated. The level is played
//    ERA_BENCH_REPEATS times (7) and each frame keeps its least time; ERA_BENCH_COLD=1
//    starts every frame with cold caches (see CacheEvictor); ERA_BENCH_PACE_US=16667 runs
//    the frames at the game's pace instead of back to back (see FramePacer);
//    ERA_BENCH_TOP=N prints the N slowest frames;
//  - BM_ShippedLevel/<scene>: the same whole level, once, as the executable plays it: the desktop
//    publisher SDK with the vibration plug-in on the bridge (vibration on) and the run control
//    filling the run report; its allocations per frame and the most in one frame, and the
//    median frame time;
//  - BM_FarContent/<copies>: the first level with copies of its road (surface and content)
//    placed far down the road, where the runner never gets in these frames, and no bot (it surveys the
//    whole road): the frame cost must follow what is live near the runner, not what exists.
//    Each figure is also the least of ERA_BENCH_REPEATS runs.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "app/Bot.h"
#include "app/RunControl.h"
#include "app/RunReport.h"
#include "app/desktop/DesktopPublisherSdk.h"
#include "app/desktop/VibratorPlugin.h"
#include "bench/support/CountingAllocator.h"
#include "engine/Engine.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/extend/MessageCenter.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/platform/GameADManager.h"
#include "game/ui/framework/UIManager.h"

namespace {

// The level's own frame: everything but the level controller, the camera and the world bender
// is road content. A copy takes the road surface along, so what rests on the road in the level
// (the knock crates) rests in the copy too instead of falling for ever.
bool IsRoadContent(const engine::SceneObject& root) {
    for (const char* fixed : {"LevelController", "Main Camera", "CurveCtl"})
        if (root.Name() == fixed) return false;
    return true;
}

// What the executable puts around the game (app/Application.cpp): the desktop SDK on the
// bridge, which passes the vibration plug-in's calls to its stand-in, and the run report.
struct ShippedPlatform {
    std::shared_ptr<app::VibratorPlugin> vibrator =
        std::make_shared<app::VibratorPlugin>(std::string(VibratorTool::PluginClass));
    std::shared_ptr<app::DesktopPublisherSdk> sdk =
        std::make_shared<app::DesktopPublisherSdk>(app::DesktopSdkOptions{}, vibrator, [] {});
    app::RunReport report{0};
    GameADManager* ads = nullptr;
};

struct Session {
    std::unique_ptr<engine::Engine> engine;
    std::unique_ptr<ShippedPlatform> platform;  // BM_ShippedLevel only
    Session() = default;
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    // The screens and the message bus outlive an engine: the next session starts clean.
    ~Session() {
        if (!engine) return;
        if (platform && platform->ads) platform->ads->RemoveObserver(platform->report);
        UIManager::Instance().CloseAllGameUI();
        Extend::Event::MessageCenter::Clear();
    }
    // A level is being played: the HUD is up and the settlement is not.
    bool LevelRunning() const {
        const UIManager& ui = UIManager::Instance();
        return ui.IsTheUIShowing("GameUI") && !ui.IsTheUIShowing("GameOverUI");
    }
};

// An engine set up as the executable sets it up, with the level loaded and started; `shipped`
// adds the executable's platform and run report.
bool StartLevel(Session& s, int scene, bool bot, benchmark::State& state, bool shipped = false) {
    engine::EngineOptions o;
    o.contentRoot = std::filesystem::path(ERA_SOURCE_DIR) / "content";
    s.engine = std::make_unique<engine::Engine>(o);
    engine::Engine& engine = *s.engine;
    engine::EnsurePhysics(engine);
    engine::EnsureTweens(engine);
    engine::EnsureRoutines(engine);
    engine::EnsureBridge(engine);
    if (shipped) {
        s.platform = std::make_unique<ShippedPlatform>();
        engine::EnsureBridge(engine).SetJavaSide(s.platform->sdk);
        engine.AddSystem<app::DesktopSdkSystem>(s.platform->sdk);
    }
    engine::EnsureAudio(engine);
    engine::EnsureRender(engine);
    std::vector<std::string> errors;
    if (!engine.Scenes().ReadBuildList(errors) || !engine.LoadSceneNow(0)) {
        state.SkipWithError("the content does not load");
        return false;
    }
    if (shipped) {
        ShippedPlatform& p = *s.platform;
        engine.AddSystem<app::RunControl>(engine, app::RunControlOptions{}, &p.report, p.vibrator);
        p.ads = GameADManager::instance();
        if (p.ads) p.ads->AddObserver(p.report);
    }
    LoadLevelScene::Instance().ForcedScene = scene;
    // The bot taps through the loading screen, the menu and the start bonus into the run; without
    // it the level is started as the start bonus's decline starts it.
    if (bot) engine.AddSystem<app::Bot>(engine);
    for (int i = 0; i < 1200 && !s.LevelRunning(); ++i) {
        engine.StepFrames(1);
        if (!bot && UIManager::Instance().IsTheUIShowing("MenuUI") && LevelController::Instance()) {
            UIManager::Instance().CloseGameUI("MenuUI");
            LevelManager::Instance().StartLevel(0);
        }
    }
    if (!s.LevelRunning()) {
        state.SkipWithError("the level did not start");
        return false;
    }
    // The next level's scene is parsed on a worker from the start on; at 60 frames a second that
    // is over within the first frame, while here it would run beside the first thousand.
    engine.Scenes().WaitForParses();
    return true;
}

// One frame, out of line so that a profiler can collect this frame alone, e.g. the worst one
// (one run, or the profile sums that frame over every run):
//   ERA_BENCH_REPEATS=1 ERA_BENCH_PROFILE_FRAME=<worst_frame> valgrind --tool=callgrind
//     --collect-atstart=no --toggle-collect='*ProfiledFrame*' build-perf/bench/level_frame
//     --benchmark_filter=BM_WholeLevel/1/
[[gnu::noinline]] void ProfiledFrame(engine::Engine& engine) { engine.StepFrames(1); }

// What a stretch of frames measured: each frame's time, and the heap allocations.
struct FrameRecord {
    std::vector<double> micros;
    long long allocations = 0, mostInAFrame = 0, framesThatAllocate = 0;
};

// ERA_BENCH_COLD=1 writes over a buffer larger than the caches before each frame, so every
// frame starts as cold as the first frame after a level start or an era change does. It tells
// a frame that does more work from one that touches memory nothing touched for a while.
class CacheEvictor {
public:
    CacheEvictor() {
        if (const char* cold = std::getenv("ERA_BENCH_COLD"); cold && *cold && *cold != '0') buffer_.resize(64u << 20);
    }
    void Evict() {
        for (size_t i = 0; i < buffer_.size(); i += 64) buffer_[i] = static_cast<char>(buffer_[i] + 1);
        benchmark::DoNotOptimize(buffer_.data());
    }

private:
    std::vector<char> buffer_;
};

// ERA_BENCH_PACE_US=P starts a frame every P microseconds, as the game's frame loop does
// (16667 at 60 frames a second), and times the frame alone. Back to back, every frame finds
// the caches as the previous frame left them; at the game's pace the machine runs other work
// in between, and a frame finds far less of its memory still cached. The worst frame against
// the median at that pace is the spike a player meets.
class FramePacer {
public:
    FramePacer() {
        if (const char* text = std::getenv("ERA_BENCH_PACE_US"); text && std::atoi(text) > 0)
            period_ = std::chrono::microseconds(std::atoi(text));
    }
    void WaitForNextFrame() {
        if (period_.count() == 0) return;
        // A schedule, like a display's, so the frame's own time is not added to the wait; a
        // frame that ends after its successor was due lets that one start at once.
        const auto now = std::chrono::steady_clock::now();
        next_ = next_.time_since_epoch().count() == 0 ? now + period_ : std::max(next_ + period_, now);
        std::this_thread::sleep_until(next_);
    }

private:
    std::chrono::microseconds period_{0};
    std::chrono::steady_clock::time_point next_{};
};

// Times and counts frames while the level runs, at most `limit` of them.
FrameRecord RecordFrames(Session& s, int64_t limit) {
    const char* profiled = std::getenv("ERA_BENCH_PROFILE_FRAME");
    const long long profiledFrame = profiled ? std::atoll(profiled) : -1;
    CacheEvictor caches;
    FramePacer pacer;
    FrameRecord r;
    r.micros.reserve(static_cast<size_t>(limit));
    for (int64_t i = 0; i < limit && s.LevelRunning(); ++i) {
        pacer.WaitForNextFrame();
        caches.Evict();
        const long long before = bench_support::Allocations();
        const auto start = std::chrono::steady_clock::now();
        if (static_cast<long long>(r.micros.size()) == profiledFrame) ProfiledFrame(*s.engine);
        else s.engine->StepFrames(1);
        const auto stop = std::chrono::steady_clock::now();
        const long long made = bench_support::Allocations() - before;
        // The frame that hands the finished level over to the next load is not play.
        if (!s.LevelRunning()) break;
        r.micros.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
        r.allocations += made;
        r.mostInAFrame = std::max(r.mostInAFrame, made);
        if (made) ++r.framesThatAllocate;
    }
    return r;
}

// Median and worst of one series of frame times, with the worst frame's index.
void ReportTimes(benchmark::State& state, const std::vector<double>& micros, const std::string& suffix) {
    std::vector<double> sorted = micros;
    std::sort(sorted.begin(), sorted.end());
    const double median = sorted[sorted.size() / 2];
    auto counter = [&](const char* name) -> benchmark::Counter& {
        std::string key(name);
        key += suffix;
        return state.counters[key];
    };
    counter("median_us") = median;
    counter("worst_us") = sorted.back();
    counter("worst_over_median") = sorted.back() / median;
    counter("worst_frame") = static_cast<double>(std::max_element(micros.begin(), micros.end()) - micros.begin());
}

// ERA_BENCH_TOP=N prints the N slowest frames of a level (index and least time) to stderr,
// to find the frames worth profiling.
void PrintSlowest(const std::string& name, const std::vector<double>& micros) {
    const char* text = std::getenv("ERA_BENCH_TOP");
    const size_t top = std::min<size_t>(text ? static_cast<size_t>(std::max(0, std::atoi(text))) : 0, micros.size());
    if (top == 0) return;
    std::vector<size_t> order(micros.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::partial_sort(order.begin(), order.begin() + static_cast<std::ptrdiff_t>(top), order.end(),
                      [&](size_t a, size_t b) { return micros[a] > micros[b]; });
    std::fprintf(stderr, "%s: slowest frames\n", name.c_str());
    for (size_t i = 0; i < top; ++i) std::fprintf(stderr, "  frame %zu: %.1f us\n", order[i], micros[order[i]]);
}

void ReportRecord(benchmark::State& state, const FrameRecord& r) {
    const auto frames = static_cast<double>(r.micros.size());
    state.counters["frames"] = frames;
    state.counters["allocs_per_frame"] = static_cast<double>(r.allocations) / frames;
    state.counters["most_allocs_in_a_frame"] = static_cast<double>(r.mostInAFrame);
    state.counters["frames_that_allocate"] = static_cast<double>(r.framesThatAllocate);
}

// Runs of a level repeat the same frames (the game and the bot are deterministic), so a
// frame's least time over the runs is its own cost without what the machine's other work
// added to one run; the single run's figures stay beside it ("_one_run").
int Repeats() {
    const char* text = std::getenv("ERA_BENCH_REPEATS");
    const int n = text ? std::atoi(text) : 7;
    return std::clamp(n, 1, 100);
}

// Plays `repeats` fresh runs of what `play` sets up and measures, and keeps each frame's least
// time; the first run's record stands for the single run. False (the error given) when a run
// fails or plays another number of frames than the first.
template <class Play>
bool LeastOverRuns(benchmark::State& state, int repeats, Play play, FrameRecord& first, std::vector<double>& least) {
    for (int run = 0; run < repeats; ++run) {
        Session s;
        FrameRecord r;
        if (!play(s, run, r)) return false;
        if (r.micros.empty()) {
            state.SkipWithError("no frame of play");
            return false;
        }
        if (run == 0) {
            least = r.micros;
            first = std::move(r);
            continue;
        }
        if (r.micros.size() != least.size()) {
            state.SkipWithError("a second run played other frames: the run is not deterministic");
            return false;
        }
        for (size_t i = 0; i < least.size(); ++i) least[i] = std::min(least[i], r.micros[i]);
        first.allocations = std::max(first.allocations, r.allocations);
        first.mostInAFrame = std::max(first.mostInAFrame, r.mostInAFrame);
        first.framesThatAllocate = std::max(first.framesThatAllocate, r.framesThatAllocate);
    }
    return true;
}

void BM_WholeLevel(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    const int repeats = Repeats();
    FrameRecord first;
    std::vector<double> least;
    double bootMs = 0.0;
    auto play = [&](Session& s, int run, FrameRecord& r) {
        const auto start = std::chrono::steady_clock::now();
        if (!StartLevel(s, scene, true, state)) return false;
        // Boot: the engine made, the content read, start-up, the figure, the level loaded and started.
        if (run == 0)
            bootMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        r = RecordFrames(s, 150 * 60);
        return true;
    };
    for (auto _ : state)
        if (!LeastOverRuns(state, repeats, play, first, least)) return;
    ReportRecord(state, first);
    ReportTimes(state, least, "");
    ReportTimes(state, first.micros, "_one_run");
    PrintSlowest("level " + std::to_string(scene), least);
    state.counters["runs"] = repeats;
    state.counters["boot_ms"] = bootMs;
}
BENCHMARK(BM_WholeLevel)->DenseRange(1, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_ShippedLevel(benchmark::State& state) {
    const int scene = static_cast<int>(state.range(0));
    FrameRecord r;
    uint64_t pulses = 0;
    for (auto _ : state) {
        Session s;
        if (!StartLevel(s, scene, true, state, true)) return;
        r = RecordFrames(s, 150 * 60);
        pulses = s.platform->vibrator->PulseCount();
    }
    if (r.micros.empty()) {
        state.SkipWithError("no frame of play");
        return;
    }
    ReportRecord(state, r);
    ReportTimes(state, r.micros, "");
    state.counters["vibration_pulses"] = static_cast<double>(pulses);
}
BENCHMARK(BM_ShippedLevel)->DenseRange(1, 8)->Iterations(1)->Unit(benchmark::kMillisecond);

void BM_FarContent(benchmark::State& state) {
    const auto copies = static_cast<int>(state.range(0));
    auto play = [&](Session& s, int, FrameRecord& r) {
        if (!StartLevel(s, 1, false, state)) return false;
        engine::World& world = s.engine->World();
        std::vector<engine::SceneObject*> road;
        for (engine::SceneObject* root : world.ActiveScene()->Roots())
            if (IsRoadContent(*root)) road.push_back(root);
        for (int k = 1; k < copies; ++k) {
            for (engine::SceneObject* original : road) {
                engine::SceneObject* copy = world.Instantiate(*original);
                if (!copy) continue;
                copy->GetTransform().SetPosition(original->GetTransform().Position() +
                                                 glm::vec3(0.0f, 0.0f, 1000.0f * k));
            }
        }
        s.engine->StepFrames(2);  // the copies start
        r = RecordFrames(s, 600);
        return true;
    };
    FrameRecord first;
    std::vector<double> least;
    for (auto _ : state)
        if (!LeastOverRuns(state, Repeats(), play, first, least)) return;
    ReportRecord(state, first);
    ReportTimes(state, least, "");
    ReportTimes(state, first.micros, "_one_run");
    state.counters["copies"] = copies;
}
BENCHMARK(BM_FarContent)->Arg(1)->Arg(4)->Arg(16)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
