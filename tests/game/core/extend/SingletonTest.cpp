/*
 * Drives the singleton base classes, scene-surviving components and the game's Main against a
 * TestEngine. The early tests build small worlds by hand, so that a lazily created component can
 * be told from a placed one. The MainBoot tests load scene 0 of the build list and let the first
 * frame start the services, then press keys or send pause and quit notices. The Singleton services
 * can outlive a single test, so the tests release them explicitly. What was saved is judged by
 * opening a second KeyValueStore on the same prefs.sqlite, not by asking the running game.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Const.h"
#include "game/core/Lifetime.h"
#include "game/core/Main.h"
#include "game/core/extend/MonoSingleton.h"
#include "game/core/extend/Scheduler.h"
#include "game/core/extend/Singleton.h"
#include "game/config/ConfigManger.h"
#include "game/core/PlayerData.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIManager.h"
#include "support/SdkTestKit.h"
#include "support/TestEngine.h"

using testing_support::TestEngine;

namespace {

// The class name is part of the test: the object created for it must be called "SoundLikeService".
class SoundLikeService : public Extend::MonoSingleton<SoundLikeService> {};

class CountingService : public Extend::Singleton<CountingService> {
public:
    // Counts Initialize() calls, so that a test can tell creation on first access from
    // initialisation; it stays 0 when only Instance() is used.
    int initialized = 0;
    void Initialize() override { ++initialized; }
};

TEST(MonoSingleton, CreatesAChildOfMainNamedAfterTheType) {
    TestEngine eng;
    EXPECT_EQ(SoundLikeService::Instance(), nullptr) << "no Main yet: none";
    engine::SceneObject* main = eng->World().CreateObject("Main");
    SoundLikeService* s = SoundLikeService::Instance();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->GameObject().Name(), "SoundLikeService");
    EXPECT_EQ(s->GameObject().GetTransform().Parent(), &main->GetTransform());
    EXPECT_EQ(SoundLikeService::Instance(), s);
    // A count of 1 after two Instance() calls shows that the second one reused the object instead
    // of adding another child.
    EXPECT_EQ(main->GetTransform().ChildCount(), 1);
}

TEST(MonoSingleton, FindsAPlacedComponentAndKeepsTheFirstRegistered) {
    TestEngine eng;
    eng->World().CreateObject("Main");
    engine::SceneObject* placed = eng->World().CreateObject("Placed");
    // Both components exist before the first Instance() call, so the test covers the search and
    // the choice between two candidates, not creation.
    SoundLikeService* first = placed->AddComponent<SoundLikeService>();
    SoundLikeService* second = eng->World().CreateObject("Other")->AddComponent<SoundLikeService>();
    EXPECT_EQ(SoundLikeService::Instance(), first);
    EXPECT_EQ(eng->World().Find("Main")->GetTransform().ChildCount(), 0) << "no object was created";
    eng->World().Destroy(placed);
    // A frame passes between the destroy request and the lookup, so the switch to the second
    // component is not demanded within the same frame.
    eng->Step(1 / 60.0f);
    EXPECT_EQ(SoundLikeService::Instance(), second) << "the destroyed one is no longer returned";
}

TEST(MonoSingleton, QuitClearsTheRegistration) {
    TestEngine eng;
    eng->World().CreateObject("Main");
    SoundLikeService* first = SoundLikeService::Instance();
    eng->NotifyQuit();
    // Must be checked before Instance() is called: that call searches the world and finds the
    // component, which is still alive.
    EXPECT_FALSE(SoundLikeService::HasInstance());
    EXPECT_EQ(SoundLikeService::Instance(), first) << "found again by the search step";
}

TEST(Singleton, CreatedOnceOnFirstAccess) {
    // Drops an instance left by earlier code in the same process, which would make the next check
    // fail.
    CountingService::ReleaseInstance();
    EXPECT_FALSE(CountingService::HasInstance());
    CountingService& a = CountingService::Instance();
    EXPECT_EQ(&a, &CountingService::Instance());
    EXPECT_EQ(a.initialized, 0) << "only Main initialises services";
    CountingService::ReleaseInstance();
}

TEST(Lifetime, DontDestroyAndFixedSceneIndexSurviveLoads) {
    TestEngine eng;
    eng.Content().Write("build.json", R"({"scenes": ["A", "B"]})");
    eng.Content().Write("Scenes/A.json", R"({"objects": [
        {"id": 1, "name": "Keep", "components": [{"type": "DontDestroy"}]},
        {"id": 2, "name": "Fixed", "components": [{"type": "FixedSceneIndex", "IsFixed": true, "SceneIndex": 3}]},
        {"id": 3, "name": "Gone"}]})");
    eng.Content().Write("Scenes/B.json", R"({"objects": []})");
    std::vector<std::string> errors;
    // Scene indices refer to the build list, so it has to be read before the first load: 0 is then
    // A and 1 is B.
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    ASSERT_TRUE(eng->LoadSceneNow(0));
    eng->Step(1 / 60.0f);  // DontDestroy acts on its first frame
    ASSERT_TRUE(eng->LoadSceneNow(1));
    EXPECT_NE(eng->World().Find("Keep"), nullptr);
    ASSERT_NE(eng->World().Find("Fixed"), nullptr);
    EXPECT_EQ(eng->World().Find("Fixed")->GetComponent<FixedSceneIndex>()->SceneIndex, 3);
    // The plain object is the control: its absence proves that the load really cleared scene A. B
    // is empty, so the two objects found above can only have been carried over.
    EXPECT_EQ(eng->World().Find("Gone"), nullptr);
}

class MainBoot : public ::testing::Test {
protected:
    // Loads the scene but runs no frame. The services are still not started when a test body
    // begins, which lets a test set the log filter or a player data link beforehand. A fatal
    // failure here skips the test body.
    void SetUp() override {
        PlayerData::ReleaseInstance();
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        ASSERT_TRUE(eng->LoadSceneNow(0));
    }
    void TearDown() override {
        // The boot showed the loading screen: closed, it leaves the scheduler before the
        // player data it reads goes.
        UIManager::Instance().CloseAllGameUI();
        // The engine is a member of the fixture and is destroyed after TearDown, so these services
        // go while it still exists.
        PlayerData::ReleaseInstance();
        SkinManager::ReleaseInstance();
        Config::ConfigManger::ReleaseInstance();
    }
    TestEngine eng{true};
};

TEST_F(MainBoot, FirstFrameStartsUpTheServices) {
    engine::LogCapture capture;  // restores the filter Main changes
    Main* main = eng->World().Find("/Main")->GetComponent<Main>();
    ASSERT_NE(main, nullptr);
    EXPECT_FALSE(main->StartedUp());
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(main->StartedUp());
    EXPECT_EQ(engine::Log::Filter(), engine::LogLevel::Error);
    EXPECT_EQ(eng->Time().targetFrameRate, 60);
    // Fatal on purpose: without prepared player data the next line would dereference an empty
    // WeaponLv.
    ASSERT_TRUE(PlayerData::Instance().Coin);
    EXPECT_EQ(PlayerData::Instance().WeaponLv->GetValue(), 1);
    EXPECT_NE(eng->World().Find("/UIRoot/TopCanvas"), nullptr);
    EXPECT_NE(eng->World().Find("/UIRoot/UICamera"), nullptr);
}

TEST_F(MainBoot, ServicesStartInTheirFixedOrder) {
    engine::LogCapture capture;
    // Start-up sets the filter to Error, which would drop the messages this test reads; the forced
    // level keeps them through the first frame.
    engine::Log::ForceFilter(engine::LogLevel::Info);  // as --log-level info does
    eng->Step(1 / 60.0f);
    engine::Log::ReleaseForcedFilter();
    std::vector<std::string> started;
    for (const auto& r : capture.Records())
        if (r.tag == "Main" && r.message.rfind("initialised ", 0) == 0) started.push_back(r.message);
    // Comparing whole lists catches a missing, repeated or extra service as well as a wrong order.
    EXPECT_EQ(started,
              (std::vector<std::string>{"initialised ConfigManger", "initialised SoundManager", "initialised UIManager",
                                        "initialised ScriptConfigManager", "initialised PlayerData",
                                        "initialised SkinManager", "initialised InlandSdkTools",
                                        "initialised GameADManager", "initialised GameAnalyticManager"}));
}

TEST_F(MainBoot, StartUpLinksThePlayerDataAndKeepsALinkAlreadySet) {
    engine::LogCapture capture;
    std::vector<std::string> hints;
    // Set before the first frame, so start-up meets one link in use and must fill only the others.
    // The hint arriving in this list later proves that the lambda was not replaced.
    PlayerData::Instance().Links().showHint = [&](const std::string& text) { hints.push_back(text); };
    eng->Step(1 / 60.0f);
    PlayerDataLinks& links = PlayerData::Instance().Links();
    ASSERT_TRUE(links.showHint && links.analyticsEvent && links.anySkinLocked && links.isSkinUnlocked &&
                links.unlockSkin && links.showRewardSkin);
    links.showHint("已领取");
    EXPECT_EQ(hints, std::vector<std::string>{"已领取"});
    // The skin entries reach the skin manager: the sign-in day's skin is stored there.
    EXPECT_FALSE(links.isSkinUnlocked(Const::SKINID_SIGN));
    links.unlockSkin(Const::SKINID_SIGN);
    EXPECT_TRUE(SkinManager::Instance().IsSkinUnlock(Const::SKINID_SIGN));
    EXPECT_TRUE(links.isSkinUnlocked(Const::SKINID_SIGN));
}

TEST_F(MainBoot, BackKeyFlushesAfterTheSchedulerRanThenAsksTheSdksExitFlow) {
    engine::LogCapture capture;
    const auto sdk = testing_support::AttachRecordingSdk(*eng);
    // Stays -1 if the exit call never comes, which no expected coin count can be mistaken for.
    int coinsStoredAtExit = -1;
    sdk->On(sdk.ActivityClass(), "exit", [&](const engine::JavaCall&) {
        // Opens the file during the exit call itself, so the value recorded is what was stored at
        // that moment and not after the frame.
        coinsStoredAtExit = engine::KeyValueStore(eng.Data().Path() / "prefs.sqlite").GetInt("Coin");
        return engine::JavaResult::Ok();
    });
    eng->Step(1 / 60.0f);
    PlayerData::Instance().ChangeCoin(120, true);
    bool schedulerRan = false;
    // The callback binds a member function to an object, so the flag needs a small type, and the
    // object has to live until the frame has run.
    struct Flag {
        bool* out;
        void Set() { *out = true; }
    } flag{&schedulerRan};
    Scheduler::Instance().AddFrame(0, false, Extend::Event::MakeCallback<&Flag::Set>(&flag));
    eng->Input().InjectKeyPress(engine::Key::Escape);
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(schedulerRan);
    // A second store on the same file sees only what was flushed.
    engine::KeyValueStore reopened(eng.Data().Path() / "prefs.sqlite");
    EXPECT_EQ(reopened.GetInt("Coin"), 120);
    EXPECT_EQ(coinsStoredAtExit, 120) << "the store is flushed before the SDK's exit call";
    EXPECT_EQ(sdk->Count("exit"), 1u);
    EXPECT_FALSE(eng->QuitRequested()) << "the game does not quit itself";
}

TEST_F(MainBoot, PauseAndQuitFlush) {
    engine::LogCapture capture;
    eng->Step(1 / 60.0f);
    PlayerData::Instance().ChangeCoin(7, true);
    eng->NotifyPause(true);
    EXPECT_EQ(engine::KeyValueStore(eng.Data().Path() / "prefs.sqlite").GetInt("Coin"), 7);
    // A further coin after the pause makes the quit flush visible on its own: 7 is already stored,
    // so only a second flush can give 8.
    PlayerData::Instance().ChangeCoin(1, true);
    eng->NotifyQuit();
    EXPECT_EQ(engine::KeyValueStore(eng.Data().Path() / "prefs.sqlite").GetInt("Coin"), 8);
}

}  // namespace
