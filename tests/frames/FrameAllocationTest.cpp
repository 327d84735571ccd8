#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/RunControl.h"
#include "app/RunReport.h"
#include "app/desktop/DesktopPublisherSdk.h"
#include "app/desktop/VibratorPlugin.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/platform/Display.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "bench/support/DrawingProbe.h"
#include "frames/AllocationCounter.h"
#include "game/core/extend/MessageCenter.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/LoadLevelScene.h"
#include "game/gameplay/ObstacleComponent.h"
#include "game/platform/GameADManager.h"
#include "game/ui/framework/UIManager.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

namespace {

struct AllocatingFrame {
    int frame;
    long long allocations;
};

// How the engine around the level is set up.
enum class Setup {
    Bare,     // the engine's systems and the bot, no Java side, no run report
    Shipped,  // as the executable runs it: the desktop publisher SDK with the vibration
              // plug-in on the bridge (vibration on), the run control with the run report
    Drawn,    // Shipped, and every frame drawn offscreen by the software executor at the
              // phone's size with the system font: the HUD's texts are laid out and rasterised
};

// The phone's screen: the UI lays its texts out for it, so the drawn frames run the same
// fitting and the same runs as on the device.
constexpr int kDrawnWidth = 720;
constexpr int kDrawnHeight = 1280;

// What the shipped game's level did, read from its run report and its vibration plug-in.
struct Played {
    int gatesPassed = 0, coinsPicked = 0, pickups = 0, enemiesHit = 0, obstaclesHit = 0, blocksPassed = 0;
    size_t yearChanges = 0, modelChanges = 0;
    uint64_t pulses = 0;
};

// A level's whole play with the bot, from its start to the frame that hands it to the
// settlement; the frames of play that allocated (the first few of them) and the frame count.
struct Play {
    bool started = false;
    bool settled = false;
    int frames = 0;
    long long allocatingFrames = 0;
    long long mostInAFrame = 0;
    std::vector<AllocatingFrame> firstAllocating;
    int savingFrames = 0;          // frames of play that wrote the store file
    bool savedAtHandOver = false;  // the level's own save, which shows the watch works
    std::string where;             // the stacks of the first allocating frame's allocations
    Played played;                 // Setup::Shipped only
    // Setup::Drawn: the allocations of the frames' drawing (the frame renderer's Render and
    // EndFrame), and the frames of play that allocated outside it, in their update.
    long long drawingAllocations = 0;
    long long updateAllocatingFrames = 0;
    std::string whereInUpdate;  // the stacks of the first frame that allocated in its update
};

using bench_support::DrawingSpan;
template <bool Opens>
using DrawingProbe = bench_support::DrawingProbe<Opens, frames_support::ThreadAllocations>;

// The executable's platform and run report around a test engine (app/Application.cpp sets up
// the same): the desktop SDK answers the bridge and passes the vibration plug-in's calls to its
// stand-in, analytics are written to the data folder, and the run control fills the report.
class ShippedGame {
public:
    explicit ShippedGame(engine::Engine& engine, const std::filesystem::path& dataDir)
        : vibrator_(std::make_shared<app::VibratorPlugin>(std::string(VibratorTool::PluginClass))),
          sdk_(std::make_shared<app::DesktopPublisherSdk>(app::DesktopSdkOptions{}, vibrator_, [] {})),
          report_(engine.Options().seed) {
        std::string error;
        analyticsOpen_ = sdk_->OpenAnalytics(dataDir, error);
        engine::EnsureBridge(engine).SetJavaSide(sdk_);
        engine.AddSystem<app::DesktopSdkSystem>(sdk_);
    }
    ShippedGame(const ShippedGame&) = delete;
    ShippedGame& operator=(const ShippedGame&) = delete;
    ~ShippedGame() {
        if (ads_) ads_->RemoveObserver(report_);
    }

    // After the boot scene is in, as the executable does: the run control with the report.
    void Watch(engine::Engine& engine) {
        engine.AddSystem<app::RunControl>(engine, app::RunControlOptions{}, &report_, vibrator_);
        ads_ = GameADManager::instance();
        if (ads_) ads_->AddObserver(report_);
    }

    bool AnalyticsOpen() const { return analyticsOpen_; }
    Played Level() const {
        Played p;
        p.pulses = vibrator_->PulseCount();
        if (report_.Levels().empty()) return p;
        const app::LevelRecord& r = report_.Levels().back();
        p.gatesPassed = r.gatesPassed;
        p.coinsPicked = r.coinsPicked;
        p.pickups = r.pickupsRaising + r.pickupsLowering;
        p.enemiesHit = r.enemiesHit;
        p.obstaclesHit = r.obstaclesHit;
        p.blocksPassed = r.blocksPassed;
        p.yearChanges = r.yearChanges.size();
        p.modelChanges = r.modelChanges.size();
        return p;
    }

private:
    std::shared_ptr<app::VibratorPlugin> vibrator_;
    std::shared_ptr<app::DesktopPublisherSdk> sdk_;
    app::RunReport report_;
    GameADManager* ads_ = nullptr;
    bool analyticsOpen_ = false;
};

struct CloseDatabase {
    void operator()(sqlite3* db) const { sqlite3_close(db); }
};
using Database = std::unique_ptr<sqlite3, CloseDatabase>;

// A second, read-only connection to the store file: its data version moves whenever the game's
// connection commits, that is, whenever the store is flushed with something to write.
Database OpenWatcher(const std::filesystem::path& file) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    return Database(db);
}

long long DataVersion(sqlite3* db) {
    sqlite3_stmt* statement = nullptr;
    long long version = -1;
    if (sqlite3_prepare_v2(db, "PRAGMA data_version", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        version = sqlite3_column_int64(statement, 0);
    sqlite3_finalize(statement);
    return version;
}

// A level is being played: the HUD is up and the settlement is not.
bool LevelRunning() {
    const UIManager& ui = UIManager::Instance();
    return ui.IsTheUIShowing("GameUI") && !ui.IsTheUIShowing("GameOverUI");
}

// The bot steers round the walls it saw at the level's start; the level's first wall is moved
// into the runner's way, where the bot does not expect it, so the wall's hit is played too.
void PutAWallInTheWay(engine::Engine& engine) {
    const WeaponRoot* runner = WeaponRoot::Instance();
    if (!runner) return;
    const glm::vec3 at = runner->GameObject().GetTransform().Position();
    bool moved = false;
    engine.World().ForEachObjectOfType<ObstacleComponent>([&](ObstacleComponent& wall) {
        if (moved || wall.colliderEnter) return;
        wall.GetTransform().SetPosition(glm::vec3(at.x, wall.GetTransform().Position().y, at.z + 4.0f));
        moved = true;
    });
}

// `poor`: the bot takes the worst panel of each gate group and picks nothing up, so the years
// fall (division gates, a run-out that spends the last year).
Play PlayLevel(int scene, Setup setup = Setup::Bare, bool poor = false) {
    Play play;
    testing_support::TestEngine engine(true);
    engine::EnsurePhysics(*engine);
    engine::EnsureTweens(*engine);
    engine::EnsureRoutines(*engine);
    engine::EnsureBridge(*engine);
    std::unique_ptr<ShippedGame> shipped;
    if (setup != Setup::Bare) {
        shipped = std::make_unique<ShippedGame>(*engine, engine.Data().Path());
        EXPECT_TRUE(shipped->AnalyticsOpen()) << "the SDK writes no analytics file, as the game's would";
    }
    engine::EnsureAudio(*engine);
    engine::EnsureRender(*engine);
    DrawingSpan drawing;
    if (setup == Setup::Drawn) {
        engine->AddSystem<DrawingProbe<true>>(drawing);
        // As the executable attaches its screen when told to draw headless in software.
        engine::DisplayOptions display;
        display.executor = engine::ExecutorKind::Software;
        display.width = kDrawnWidth;
        display.height = kDrawnHeight;
        std::string error;
        const engine::Display* shown = engine::AttachDisplay(*engine, display, error);
        EXPECT_TRUE(shown) << error;
        if (!shown) return play;
        EXPECT_EQ(shown->Kind(), engine::BackendKind::Offscreen);
        EXPECT_TRUE(engine::FindFrameRenderer(*engine)->Text().HasFont()) << "the texts would not be drawn";
        engine->AddSystem<DrawingProbe<false>>(drawing);
    }
    Extend::Event::MessageCenter::Clear();
    std::vector<std::string> errors;
    if (!engine->Scenes().ReadBuildList(errors) || !engine->LoadSceneNow(0)) return play;
    if (shipped) shipped->Watch(*engine);
    // The bot taps through the loading screen, the menu and the start bonus into the run.
    LoadLevelScene::Instance().ForcedScene = scene;
    engine->AddSystem<app::Bot>(*engine, poor);
    for (int i = 0; i < 1200 && !LevelRunning(); ++i) engine->StepFrames(1);
    LoadLevelScene::Instance().ForcedScene = 0;
    play.started = LevelRunning();
    if (!play.started) {
        UIManager::Instance().CloseAllGameUI();
        Extend::Event::MessageCenter::Clear();
        return play;
    }

    // Saving is for finished earnings, never for a frame of play: a change is left pending so
    // that any flush would have something to write, and the file is watched for a commit.
    engine->Store().SetInt("frames.pendingDuringPlay", 1);
    const Database watcher = OpenWatcher(engine.Data().Path() / "prefs.sqlite");
    const long long savedVersion = watcher ? DataVersion(watcher.get()) : -1;
    play.firstAllocating.reserve(8);
    const bool trace = std::getenv("ERA_ALLOC_TRACE") != nullptr;
    frames_support::TraceAllocations(trace);
    // The first allocating frame's stacks are kept, to say where it allocated.
    frames_support::KeepAllocationStacks(true);
    constexpr int kLimit = 150 * 60;
    constexpr int kWallFrame = 300;
    for (int frame = 0; frame < kLimit; ++frame) {
        if (shipped && frame == kWallFrame) PutAWallInTheWay(*engine);
        frames_support::ForgetAllocationStacks();
        const long long before = frames_support::ThreadAllocations();
        const long long drawnBefore = drawing.allocations;
        engine->StepFrames(1);
        const long long made = frames_support::ThreadAllocations() - before;
        const long long drawn = drawing.allocations - drawnBefore;
        // The frame that hands the finished level over to the settlement is not play.
        if (!LevelRunning()) {
            if (trace) std::fprintf(stderr, "-- the frame above hands the level over (not play)\n");
            play.settled = true;
            play.savedAtHandOver = watcher && DataVersion(watcher.get()) != savedVersion;
            break;
        }
        ++play.frames;
        if (watcher && DataVersion(watcher.get()) != savedVersion) ++play.savingFrames;
        if (made == 0) continue;
        if (trace) std::fprintf(stderr, "-- frame %d of play made %lld allocations (stacks above)\n", frame, made);
        play.drawingAllocations += drawn;
        const bool inUpdate = made > drawn;
        if (play.allocatingFrames == 0 || (inUpdate && play.updateAllocatingFrames == 0)) {
            frames_support::KeepAllocationStacks(false);
            const std::string where = "frame " + std::to_string(frame) + " of play allocated here:\n" +
                                      frames_support::KeptAllocationStacks(6);
            if (play.allocatingFrames == 0) play.where = where;
            if (inUpdate && play.updateAllocatingFrames == 0) play.whereInUpdate = where;
            frames_support::KeepAllocationStacks(true);
        }
        if (inUpdate) ++play.updateAllocatingFrames;
        ++play.allocatingFrames;
        play.mostInAFrame = std::max(play.mostInAFrame, made);
        if (play.firstAllocating.size() < play.firstAllocating.capacity())
            play.firstAllocating.push_back({frame, made});
    }
    frames_support::TraceAllocations(false);
    frames_support::KeepAllocationStacks(false);
    frames_support::ForgetAllocationStacks();
    if (shipped) play.played = shipped->Level();
    // The bus and the screens outlive an engine: the next level's engine starts clean.
    UIManager::Instance().CloseAllGameUI();
    Extend::Event::MessageCenter::Clear();
    return play;
}

std::string Describe(const Play& play) {
    std::string text = std::to_string(play.allocatingFrames) + " of " + std::to_string(play.frames) +
                       " frames of play allocated; first ones (frame: allocations):";
    for (const AllocatingFrame& f : play.firstAllocating)
        text += " " + std::to_string(f.frame) + ": " + std::to_string(f.allocations);
    return text + "\n" + play.where;
}

}  // namespace

// Every frame of play, on every level scene, from the level's start to its settlement, with
// the bot steering: models, effects and pickups' era models are made at level start, and the
// per-frame paths reuse their storage, so not one frame may allocate. The count is exact.
TEST(FrameAllocations, NoFrameOfPlayAllocatesOnAnyLevelScene) {
    testing_support::TestEngine probe(true);
    std::vector<std::string> errors;
    ASSERT_TRUE(probe->Scenes().ReadBuildList(errors));
    const int scenes = probe->Scenes().SceneCount();
    ASSERT_GT(scenes, 1);
    for (int scene = 1; scene < scenes; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const Play play = PlayLevel(scene);
        ASSERT_TRUE(play.started);
        EXPECT_TRUE(play.settled) << "the level reached no settlement in " << play.frames << " frames";
        EXPECT_GT(play.frames, 600);
        EXPECT_EQ(play.allocatingFrames, 0) << Describe(play);
        EXPECT_EQ(play.savingFrames, 0) << "frames of play wrote the store file";
        EXPECT_TRUE(play.savedAtHandOver) << "the end of the level saves";
    }
}

namespace {

// The same whole levels as the executable plays them, with the run report on and vibration on
// through the desktop publisher SDK: the report's records, the pulses across the bridge and the
// SDK's analytics must cost no frame an allocation either. What the levels went through (the
// run report says), summed over them.
Played PlayEveryLevelAsShipped(bool poor) {
    testing_support::TestEngine probe(true);
    std::vector<std::string> errors;
    EXPECT_TRUE(probe->Scenes().ReadBuildList(errors));
    const int scenes = probe->Scenes().SceneCount();
    EXPECT_GT(scenes, 1);
    Played all;
    for (int scene = 1; scene < scenes; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        const Play play = PlayLevel(scene, Setup::Shipped, poor);
        EXPECT_TRUE(play.started);
        if (!play.started) continue;
        EXPECT_TRUE(play.settled) << "the level reached no settlement in " << play.frames << " frames";
        EXPECT_GT(play.frames, 600);
        EXPECT_EQ(play.allocatingFrames, 0) << Describe(play);
        EXPECT_EQ(play.savingFrames, 0) << "frames of play wrote the store file";
        const Played& p = play.played;
        EXPECT_GT(p.pulses, 0u) << "the level gave no vibration pulse: vibration was not on";
        EXPECT_GT(p.yearChanges, 0u) << "the run report recorded no year change";
        all.gatesPassed += p.gatesPassed;
        all.coinsPicked += p.coinsPicked;
        all.pickups += p.pickups;
        all.enemiesHit += p.enemiesHit;
        all.obstaclesHit += p.obstaclesHit;
        all.blocksPassed += p.blocksPassed;
        all.modelChanges += p.modelChanges;
    }
    return all;
}

}  // namespace

// The good bot's levels go through every kind of thing on the road, so each hit's path is
// counted: gates, coins, pickups, enemies, the wall put in its way, the run-out's blocks.
TEST(FrameAllocations, NoFrameOfPlayAllocatesWithTheReportAndVibrationOn) {
    const Played all = PlayEveryLevelAsShipped(false);
    EXPECT_GT(all.gatesPassed, 0);
    EXPECT_GT(all.coinsPicked, 0);
    EXPECT_GT(all.pickups, 0);
    EXPECT_GT(all.enemiesHit, 0);
    EXPECT_GT(all.obstaclesHit, 0);
    EXPECT_GT(all.blocksPassed, 0) << "no level reached a paid block of the run-out";
    EXPECT_GT(all.modelChanges, 0u) << "no year change swapped the weapon model";
}

// The poor bot takes the worst panels and picks nothing up: the years fall (division gates,
// earlier models, a run-out that spends the last year).
TEST(FrameAllocations, NoFrameOfPlayAllocatesWhenTheYearsFall) {
    const Played all = PlayEveryLevelAsShipped(true);
    EXPECT_GT(all.gatesPassed, 0);
    EXPECT_GT(all.obstaclesHit, 0);
    EXPECT_GT(all.modelChanges, 0u);
}

// The shipped game drawn as on the phone: the HUD's texts are measured, fitted and laid out,
// the canvases recorded and executed each frame, and still no frame's update may allocate. One
// level with the good bot (its gates, pickups and run-out; the years change on the HUD), as
// drawing each frame costs the test most of its time. The drawing itself still allocates when it
// meets something new (a text run's first buffer, a font size opened, a sprite at a new size in
// the software executor's scaled copies): its count is recorded ("drawing_allocations") until it
// is brought to nothing too.
TEST(FrameAllocations, NoFrameOfPlayAllocatesInItsUpdateWhenDrawn) {
    if (engine::TextRenderer::FindSystemFont().empty())
        GTEST_SKIP() << "no CJK font (fonts-wqy-microhei): the texts would not be drawn";
    const Play play = PlayLevel(1, Setup::Drawn);
    ASSERT_TRUE(play.started);
    EXPECT_TRUE(play.settled) << "the level reached no settlement in " << play.frames << " frames";
    EXPECT_GT(play.frames, 600);
    EXPECT_EQ(play.updateAllocatingFrames, 0) << Describe(play) << "in the update:\n" << play.whereInUpdate;
    RecordProperty("drawing_allocations", std::to_string(play.drawingAllocations));
    EXPECT_GT(play.played.pulses, 0u) << "vibration was not on";
    EXPECT_GT(play.played.yearChanges, 0u) << "the years on the HUD never changed";
    EXPECT_GT(play.played.gatesPassed, 0);
}

// The counter itself: an allocation in a counted stretch is seen, none is invented.
TEST(FrameAllocations, TheCounterSeesAnAllocation) {
    const long long before = frames_support::ThreadAllocations();
    static std::vector<int>* volatile escaped = nullptr;  // keeps the allocation from being elided
    auto* held = new std::vector<int>(100);
    escaped = held;
    ASSERT_EQ(escaped, held);
    EXPECT_GE(frames_support::ThreadAllocations() - before, 2);
    const long long after = frames_support::ThreadAllocations();
    (*held)[0] = 1;
    EXPECT_EQ(frames_support::ThreadAllocations(), after);
    delete held;
}

namespace {
[[gnu::noinline]] std::vector<int>* AllocateForTheStackTest() { return new std::vector<int>(10); }
}  // namespace

// A kept stack names the function that allocated and its file, so a failing frame says where.
TEST(FrameAllocations, AKeptStackSaysWhereTheAllocationWas) {
    if (!frames_support::CanKeepStacks()) GTEST_SKIP() << "the sanitizer build keeps no stacks";
    frames_support::ForgetAllocationStacks();
    frames_support::KeepAllocationStacks(true);
    std::unique_ptr<std::vector<int>> held(AllocateForTheStackTest());
    frames_support::KeepAllocationStacks(false);
    EXPECT_EQ(frames_support::KeptAllocationCount(), 2);
    const std::string where = frames_support::KeptAllocationStacks(4);
    frames_support::ForgetAllocationStacks();
    EXPECT_NE(where.find("AllocateForTheStackTest"), std::string::npos) << where;
    EXPECT_NE(where.find("tests/frames/FrameAllocationTest.cpp:"), std::string::npos) << where;
    EXPECT_EQ(where.find("CountedAllocate"), std::string::npos) << "the allocator's own frames are left out\n" << where;
}
