/*
 * Checks what the analytics facade sends to the SDK. Numbered level events go out twice, first as
 * a map event and then as the SDK's own level call, while button states and guide steps are map
 * events alone. The last test launches several engines over one data folder to show that the
 * first-open event is sent once per install, which depends on the preference store being flushed
 * between launches.
 */
#include "game/platform/GameAnalyticManager.h"

#include <gtest/gtest.h>

#include "engine/store/KeyValueStore.h"
#include "PlatformFixture.h"

using platform_test::MapEvent;

namespace {

class GameAnalyticManagerTest : public platform_test::PlatformFixture {
protected:
    GameAnalyticManager& Analytics() { return *GameAnalyticManager::Instance(); }
};

TEST_F(GameAnalyticManagerTest, LevelEventsGoOutOnBothChannelsInOrder) {
    Analytics().LevelStart(12, "nomal");
    Analytics().LevelFinish(12);
    Analytics().LevelFail(3);
    Analytics().LevelGiveUp(4);
    EXPECT_EQ(MapEvents(), (std::vector<MapEvent>{{"Level", "LevelStart", "12"},
                                                  {"Level", "LevelFinish", "12"},
                                                  {"Level", "LevelFail", "3"},
                                                  {"Level", "LevelGiveUp", "4"}}));
    std::vector<std::string> order;
    // Calls of other kinds are left out, so the list holds just the method calls in the order they
    // were made, a map event before each level call.
    for (const auto& c : sdk->Calls())
        if (c.kind == engine::JavaCallKind::Call) order.push_back(c.member);
    EXPECT_EQ(order, (std::vector<std::string>{"CustomEventMap", "startLevel", "CustomEventMap", "finishLevel",
                                               "CustomEventMap", "failLevel", "CustomEventMap", "giveUpLevel"}));
    EXPECT_EQ(sdk->CallsOf("startLevel")[0].args, (std::vector<engine::JavaValue>{"12", "nomal"}));
    EXPECT_EQ(sdk->CallsOf("finishLevel")[0].args, (std::vector<engine::JavaValue>{"12"}));
    // The text forms are the SDK's call alone.
    sdk->ClearCalls();
    // String arguments pick another overload, which skips the map event; passing numbers or text
    // therefore decides what is reported.
    Analytics().LevelStart(std::string("7"), std::string("nomal"));
    EXPECT_EQ(sdk->Count("CustomEventMap"), 0u);
    EXPECT_EQ(sdk->Count("startLevel"), 1u);
}

TEST_F(GameAnalyticManagerTest, ButtonStatesAndGuideStepsAreMapEvents) {
    Analytics().ADBtnState(EADBtnState::Click_NoReady, "signin");
    Analytics().GuideStep(2, 5);
    Analytics().GuideStep("shop", 1);
    Analytics().OnUnlockLevel(9);
    EXPECT_EQ(MapEvents(),
              (std::vector<MapEvent>{
                  {"ADBtnState", "signin", "Click_NoReady"}, {"GuideStep", "2", "5"}, {"GuideStep", "shop", "1"}}));
    EXPECT_EQ(sdk->CallsOf("OnUnlockLevel").at(0).args[0], engine::JavaValue("9"));
    EXPECT_STREQ(ToString(EADBtnState::Success), "Success");
    EXPECT_EQ(static_cast<int>(EADBtnState::Cancel), 5);
}

TEST(GameAnalyticManagerRestart, FirstOpenAppOncePerInstall) {
    testing_support::TempDir data;
    // Plays one run of the game from start to quit. Each run has a new engine but the same data
    // folder, which is what makes the three runs one install.
    const auto launch = [&](int launchNumber) {
        engine::EngineOptions o;
        o.contentRoot = data.Path() / "content";
        o.dataDir = data.Path() / "data";
        engine::Engine e(o);
        e.World().CreateObject("Main");
        const auto sdk = testing_support::AttachRecordingSdk(e);
        GameAnalyticManager::Instance()->Initialize();
        const size_t sent = sdk->Count("CustomEvent");
        if (sent == 1) {
            EXPECT_EQ(sdk->CallsOf("CustomEvent")[0].args[0], engine::JavaValue("FirstOpenApp"));
        }
        // Stores 0 on the second launch, so a check of the value instead of the key's presence
        // would make the third launch send the event again.
        if (launchNumber == 2) e.Store().SetInt("FirstOpenApp", 0);  // only the key's presence counts
        e.NotifyQuit();
        // Written out before the engine goes, so that the next launch and the final read of the
        // file find the key.
        e.Store().Flush();
        return sent;
    };
    std::filesystem::create_directories(data.Path() / "content");
    EXPECT_EQ(launch(1), 1u);
    EXPECT_EQ(launch(2), 0u);
    EXPECT_EQ(launch(3), 0u);
    // The fallback of -1 tells a missing key from the stored 0.
    EXPECT_EQ(engine::KeyValueStore(data.Path() / "data" / "prefs.sqlite").GetInt("FirstOpenApp", -1), 0);
}

}  // namespace
