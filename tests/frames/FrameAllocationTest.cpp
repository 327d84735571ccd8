#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "engine/tween/TweenSystem.h"
#include "frames/AllocationCounter.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/LoadLevelScene.h"
#include "game/ui/framework/UIManager.h"
#include "support/TestEngine.h"

namespace {

struct AllocatingFrame {
    int frame;
    long long allocations;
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

Play PlayLevel(int scene) {
    Play play;
    testing_support::TestEngine engine(true);
    engine::EnsurePhysics(*engine);
    engine::EnsureTweens(*engine);
    engine::EnsureRoutines(*engine);
    engine::EnsureBridge(*engine);
    engine::EnsureAudio(*engine);
    engine::EnsureRender(*engine);
    Extend::Event::MessageCenter::Clear();
    std::vector<std::string> errors;
    if (!engine->Scenes().ReadBuildList(errors) || !engine->LoadSceneNow(0)) return play;
    // The bot taps through the loading screen, the menu and the start bonus into the run.
    LoadLevelScene::Instance().ForcedScene = scene;
    engine->AddSystem<app::Bot>(*engine);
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
    constexpr int kLimit = 150 * 60;
    for (int frame = 0; frame < kLimit; ++frame) {
        const long long before = frames_support::ThreadAllocations();
        engine->StepFrames(1);
        const long long made = frames_support::ThreadAllocations() - before;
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
        ++play.allocatingFrames;
        play.mostInAFrame = std::max(play.mostInAFrame, made);
        if (play.firstAllocating.size() < play.firstAllocating.capacity())
            play.firstAllocating.push_back({frame, made});
    }
    frames_support::TraceAllocations(false);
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
    return text + "";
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
