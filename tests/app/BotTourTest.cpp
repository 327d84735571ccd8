// The bot's tour end to end: a short headless run with --bot-tour opens the feature screens of
// the menu once each, acts on them as a player would, pauses its first level once, and still
// plays its levels.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/resources/ImageFile.h"
#include "game/ui/UITestKit.h"
#include "support/RunCommand.h"
#include "support/TestEngine.h"

namespace {

using testing_support::ReadText;
using testing_support::RunEraRunner;

}  // namespace

TEST(BotTour, ShowsEveryScreenAFlowOpensAndStillPlaysItsLevels) {
    testing_support::TempDir dir;
    const auto run = RunEraRunner("--headless --bot-tour --seed 1 --levels 3 --report " +
                                  (dir.Path() / "r.json").string() + " --data-dir " + (dir.Path() / "data").string());
    ASSERT_EQ(run.code, 0) << run.output;
    const nlohmann::json r = nlohmann::json::parse(ReadText(dir.Path() / "r.json"), nullptr, false);
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["levels"].size(), 3u) << "the tour does not keep the bot from its levels";
    std::vector<std::string> screens;
    for (const auto& shown : r["screens"]) screens.push_back(shown["name"].get<std::string>());
    const auto count = [&](const std::string& name) { return std::count(screens.begin(), screens.end(), name); };
    // Every screen of the game but the extra-bonus pop-up, which no flow opens (ExtraBonusTest
    // shows it): the tour's stops, the share screen it reaches from the settings, the reward
    // screen of the shop's free skin, and the boxes after a settlement.
    for (const char* name : {"LoadingUI", "MenuUI", "GameUI", "GameOverUI", "CoinUI", "FlyCoinUI", "HintUI",
                             "SettingUI", "RewardUI", "StartGameAwardUI", "GiftOpenUI", "AgeTipUI", "ShopUI",
                             "SignInUI", "RouletteUI", "BoxUI", "VideoShareUI", "PauseUI"})
        EXPECT_GE(count(name), 1) << name << " was not shown";
    EXPECT_EQ(count("SettingUI"), 1) << "once per run";
    EXPECT_EQ(count("PauseUI"), 1) << "paused once, resumed, and the level went on";
    EXPECT_EQ(r["levels"][0]["pauses"], 1);
    EXPECT_FALSE(r["levels"][0].contains("left")) << "resumed, not given up";
    EXPECT_EQ(r["signInDay"], 1) << "the first day claimed";
    std::vector<std::string> causes;
    for (const auto& e : r["coinLedger"]) causes.push_back(e["cause"].get<std::string>());
    EXPECT_EQ(std::count(causes.begin(), causes.end(), "signIn"), 1);
    EXPECT_EQ(std::count(causes.begin(), causes.end(), "share"), 1) << "the desktop SDK reports the share done";
}

// A tour run recorded replays exactly: the tour flag travels with the recording's flags.
TEST(BotTour, ARecordedTourReplaysTheSame) {
    testing_support::TempDir dir;
    const auto rec = (dir.Path() / "tour.rec").string();
    const auto recorded = RunEraRunner("--headless --bot-tour --seed 2 --levels 1 --data-dir " +
                                       (dir.Path() / "data").string() + " --record " + rec);
    ASSERT_EQ(recorded.code, 0) << recorded.output;
    const nlohmann::json flags = nlohmann::json::parse(ReadText(rec))["flags"];
    EXPECT_EQ(flags["botTour"], true);
    const auto replayed = RunEraRunner("--headless --replay " + rec);
    EXPECT_EQ(replayed.code, 0) << replayed.output;
    EXPECT_NE(replayed.output.find("replay matches"), std::string::npos) << replayed.output;
}

// With a renderer the share entry's capture is written to the data folder.
TEST(BotTour, TheShareEntryWritesTheCaptureToTheDataFolder) {
    // Drawing the 1,600 frames the tour takes to reach the share entry costs minutes in the
    // sanitizer build's unoptimised executable; the capture code runs under the sanitizers in
    // ScreenShotToolTest, and this wiring in the normal build.
    if (testing_support::kSanitizedBuild) GTEST_SKIP() << "the normal build runs it";
    testing_support::TempDir dir;
    const auto data = dir.Path() / "data";
    const auto run =
        RunEraRunner("--headless --bot-tour --seed 1 --frames 1600 --width 72 --height 128 --screenshot-dir " +
                     (dir.Path() / "shots").string() + " --screenshot-every 1600 --data-dir " + data.string());
    ASSERT_EQ(run.code, 0) << run.output;
    engine::RenderTexture capture;
    std::string error;
    ASSERT_TRUE(engine::ReadImageFile(data / "screenShot.png", capture, error)) << error;
    EXPECT_EQ(capture.Width(), 72);
    EXPECT_EQ(capture.Height(), 128);
}

// In process, over the boot scene's menu: an unknown pop-up on top is closed by its close
// button, the tour's stops follow each other once, a screen this build lacks is given up on,
// and then the bot goes on to start a level.
class BotTourInProcess : public ui_game_test::UIFixture {
protected:
    BotTourInProcess() : UIFixture(true) {}
};

TEST_F(BotTourInProcess, ClosesUnknownPopUpsVisitsEachStopOnceAndGoesOn) {
    engine::EnsureBridge(*eng);  // up front, as the application adds it
    LoadBootScene();
    ASSERT_FALSE(HasFatalFailure());
    eng->StepFrames(2);
    UI().CloseAllGameUI();
    UI().ShowGameUI("MenuUI");
    UI().ShowGameUI("AgeTipUI");  // a pop-up no handler knows
    eng->AddSystem<app::Bot>(*eng, false, true);
    const auto& history = UI().ShownHistory();
    const auto shown = [&](const char* name) { return std::count(history.begin(), history.end(), name); };
    for (int frame = 0; frame < 3000 && !shown("StartGameAwardUI"); ++frame) eng->StepFrames(1);
    EXPECT_FALSE(UI().IsTheUIShowing("AgeTipUI")) << "closed by its close button";
    EXPECT_EQ(shown("SignInUI"), 1);
    EXPECT_EQ(shown("SettingUI"), 1);
    EXPECT_EQ(shown("VideoShareUI"), 1);
    EXPECT_EQ(shown("StartGameAwardUI"), 1) << "after the tour the bot starts a level";
    EXPECT_EQ(PlayerData::Instance().GetSignDayIdx(), 1) << "the sign-in was claimed";
    const auto at = [&](const char* name) { return std::find(history.begin(), history.end(), name) - history.begin(); };
    EXPECT_LT(at("SignInUI"), at("SettingUI"));
    EXPECT_LT(at("SettingUI"), at("VideoShareUI"));
    EXPECT_LT(at("VideoShareUI"), at("StartGameAwardUI"));
}
