// How rewards show over the project's boot scene, templates and sounds: coins fly from the
// button that paid them and the counter waits for them; the settlement's win sound, rays and the
// level and era reached; the era banner over the runner; a chest that opens before its prize.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/BoxItem.h"
#include "game/ui/screens/BoxUI.h"
#include "game/ui/screens/CoinUI.h"
#include "game/ui/screens/EraBanner.h"
#include "game/ui/screens/EraBannerCheck.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/GameOverUI.h"
#include "game/ui/screens/SignInUI.h"
#include "../rewards/RewardsTestKit.h"

namespace {

class RewardFeedback : public rewards_test::RewardScreens {
protected:
    void SetUp() override {
        RewardScreens::SetUp();
        if (HasFatalFailure()) return;
        UI().ShowGameUI(CoinUI::NAME);
        eng->StepFrames(2);
    }
    size_t Played(const char* clip) { return engine::EnsureAudio(*eng).Recorder()->CountOf(clip); }
    std::string Counter() { return TextOf(CoinUI::NAME, "Top/Coin/CoinNum"); }
    std::string TextOf(const char* screen, const std::string& path) {
        engine::Transform* t = UI().ViewOf(screen)->GetTransform().Find(path);
        return t ? t->GameObject().GetComponent<engine::Text>()->text : "<none>";
    }
    glm::vec3 WorldOf(const char* screen, const std::string& path) {
        engine::Transform* t = UI().ViewOf(screen)->GetTransform().Find(path);
        return t ? t->Position() : glm::vec3(-1e6f);
    }
    // Where the flight in progress started (its coins begin on the From node).
    glm::vec3 FlightStart() { return FlyCoinUI::TranFrom->GetTransform().Position(); }
};

// Each coin payer starts the flight at its own button, credits at once, and the counter shows
// the old total until the first coin lands, then counts up to exactly the new balance.
TEST_F(RewardFeedback, CoinsFlyFromTheButtonThatPaidAndTheCounterWaitsForThem) {
    struct Payer {
        const char* name;
        const char* screen;
        const char* button;
        bool video;
    };
    const Payer payers[] = {
        {"settlement taken once", GameOverUI::NAME, "Content/BtnOne", false},
        {"settlement by video", GameOverUI::NAME, "Content/BtnMultip", true},
        {"sign-in", SignInUI::NAME, "Content/BtnOne", false},
        {"sign-in doubled", SignInUI::NAME, "Content/BtnMultip", true},
    };
    PlayerData& data = PlayerData::Instance();
    for (const Payer& p : payers) {
        SCOPED_TRACE(p.name);
        PlayerData::Instance().SigninData().CurSignIn.clear();  // a day to claim again
        PlayerData::Instance().SaveSignJD();
        data.Coin->SetValue(1000);
        UI().CloseGameUI(CoinUI::NAME);
        UI().ShowGameUI(CoinUI::NAME);
        if (std::string(p.screen) == GameOverUI::NAME) UI().ShowGameUI(p.screen, 100);
        else UI().ShowGameUI(p.screen);
        eng->StepFrames(30);
        ASSERT_TRUE(UI().IsTheUIShowing(p.screen));
        const glm::vec3 button = WorldOf(p.screen, p.button);
        sdk.Returns("isReadyRewardVideo", true);
        TapAt(p.screen, p.button);
        if (p.video) VideoReply("ShowAwardVideoCallBack");
        ASSERT_GT(data.Coin->GetValue(), 1000) << "credited when earned";
        ASSERT_TRUE(FlyCoinUI::Flying());
        EXPECT_NEAR(FlightStart().x, button.x, 1.0f);
        EXPECT_NEAR(FlightStart().y, button.y, 1.0f);
        eng->StepFrames(30);
        EXPECT_EQ(Counter(), "1000") << "no coin has landed yet";
        eng->StepFrames(static_cast<int>((FlyCoinUI::AllFlyTime() + CoinUI::CountUpTime) * 60.0f) + 10);
        EXPECT_FALSE(FlyCoinUI::Flying());
        EXPECT_EQ(Counter(), std::to_string(data.Coin->GetValue()));
        for (const char* open : {GameOverUI::NAME, SignInUI::NAME, "BoxUI", "MenuUI", "RewardUI"})
            if (UI().IsTheUIShowing(open)) UI().CloseGameUI(open);
        eng->StepFrames(2);
    }
}

// The settlement plays its win sound, turns its rays and names the level and the era reached.
TEST_F(RewardFeedback, TheSettlementCelebratesTheLevelAndTheEraReached) {
    LevelManager::Instance().LevelID->SetValue(3);
    EraBannerUI::ReachedEra = "青铜时代";
    const size_t wins = Played("GameWin");
    UI().ShowGameUI(GameOverUI::NAME, 50);
    eng->StepFrames(2);
    EXPECT_EQ(Played("GameWin"), wins + 1);
    EXPECT_EQ(TextOf(GameOverUI::NAME, "Content/Title/Image/Reached"), "第3关 · 青铜时代");
    engine::Transform* rays = UI().ViewOf(GameOverUI::NAME)->GetTransform().Find("Content/Rays");
    ASSERT_NE(rays, nullptr);
    const float before = rays->LocalEulerAngles().z;
    eng->StepFrames(60);
    EXPECT_GT(std::abs(std::remainder(rays->LocalEulerAngles().z - before, 360.0f)), 10.0f) << "the rays turn";
    UI().CloseGameUI(GameOverUI::NAME);
    EraBannerUI::ReachedEra.clear();
    UI().ShowGameUI(GameOverUI::NAME, 50);
    eng->StepFrames(2);
    EXPECT_EQ(TextOf(GameOverUI::NAME, "Content/Title/Image/Reached"), "第3关") << "no era known";
}

// A change up pops the new era's name with its chime and fades it; a change down shows nothing;
// the era reached is the latest one; a model without a name is named in the error, not shown.
TEST_F(RewardFeedback, TheEraBannerShowsChangesUpOnly) {
    UI().ShowGameUI(EraBannerUI::NAME);
    eng->StepFrames(1);
    auto& banner = static_cast<EraBannerUI&>(*UI().GetGameUI(EraBannerUI::NAME));
    EXPECT_EQ(banner.Showing(), "");
    const size_t chimes = Played("EraUp");
    banner.OnWeaponModelChanged({0, 20, "StoneAxe", "BronzeSword", "jiacheng"});
    EXPECT_EQ(banner.Showing(), "青铜时代");
    EXPECT_EQ(Played("EraUp"), chimes + 1);
    EXPECT_EQ(EraBannerUI::ReachedEra, "青铜时代");
    eng->StepFrames(static_cast<int>(EraBannerUI::ShowTime * 60.0f) + 2);
    EXPECT_EQ(banner.Showing(), "") << "faded";
    banner.OnWeaponModelChanged({0, 10, "BronzeSword", "StoneAxe", "chongji"});
    EXPECT_EQ(banner.Showing(), "");
    EXPECT_EQ(Played("EraUp"), chimes + 1);
    EXPECT_EQ(EraBannerUI::ReachedEra, "青铜时代") << "the best era of the level";
    banner.OnWeaponModelChanged({0, 60, "StoneAxe", "Crossbow", ""});  // the run-out: no effect
    EXPECT_EQ(banner.Showing(), "");
    EXPECT_EQ(EraBannerUI::ReachedEra, "弩箭时代");
    engine::LogCapture log;
    banner.OnWeaponModelChanged({0, 90, "Crossbow", "Trebuchet", "jiacheng"});
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "Prefabs/UI/EraBannerUI.json: object 'Banner': field 'EraBanner.EraNames' has no name for the "
                     "model 'Trebuchet'"));
    EXPECT_EQ(banner.Showing(), "");
}

// A chosen box pays and saves at once, shakes and swells, and shows its prize only then; it
// cannot be chosen twice meanwhile, and its coins fly from it once it is open.
TEST_F(RewardFeedback, AChestOpensBeforeItsPrizeShows) {
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(0);
    BoxUI& boxes = Open<BoxUI>();
    BoxItem& box = *boxes.boxitem.front().Get();
    const int openings = BoxUI::OpenTimes();
    const int count = data.OpenBoxCount->GetValue();
    box.BtnEvnt_Choose();
    EXPECT_TRUE(box.isopend);
    EXPECT_TRUE(box.Opening());
    EXPECT_EQ(data.Coin->GetValue(), box.Num) << "paid when chosen";
    EXPECT_TRUE(box.ObjRedPackage->ActiveSelf()) << "still closed";
    EXPECT_FALSE(box.ObjAward->ActiveSelf());
    box.BtnEvnt_Choose();
    EXPECT_EQ(BoxUI::OpenTimes(), openings - 1) << "chosen once";
    EXPECT_EQ(data.OpenBoxCount->GetValue(), count + 1);
    EXPECT_FALSE(FlyCoinUI::Flying()) << "no coins over the closed box";
    eng->StepFrames(static_cast<int>(BoxItem::OpenTime * 60.0f) + 4);
    EXPECT_FALSE(box.Opening());
    ASSERT_TRUE(FlyCoinUI::Flying()) << "the coins leave the opened box";
    EXPECT_NEAR(FlightStart().x, box.GetTransform().Position().x, 1.0f);
    EXPECT_NEAR(FlightStart().y, box.GetTransform().Position().y, 1.0f);
    EXPECT_FALSE(box.ObjRedPackage->ActiveSelf());
    EXPECT_TRUE(box.ObjAward->ActiveSelf());
    EXPECT_EQ(box.ObjAward->GetTransform().LocalScale().x, 1.0f) << "the prize has popped in";
    EXPECT_EQ(Counter(), "0") << "the coins are still on their way";
    eng->StepFrames(static_cast<int>((FlyCoinUI::AllFlyTime() + CoinUI::CountUpTime) * 60.0f));
    EXPECT_EQ(Counter(), std::to_string(box.Num));
}

// The content check of the era names: each of the runner's models needs one, with its text,
// and a model is named once; the shipped template passes.
TEST_F(RewardFeedback, EveryModelOfTheRunnerHasAnEraName) {
    const auto text = eng->Resources().LoadText("Prefabs/UI/EraBannerUI", ".json");
    ASSERT_TRUE(text);
    const nlohmann::json shipped = nlohmann::json::parse(*text);
    std::vector<std::string> errors;
    EraBannerCheck::CheckTemplate(shipped, EraBannerCheck::kBannerFile, eng->Resources(), errors);
    EXPECT_TRUE(errors.empty()) << errors.front();

    nlohmann::json damaged = shipped;
    for (nlohmann::json& object : damaged["objects"])
        for (nlohmann::json& c : object["components"]) {
            if (c["type"] != "EraBanner") continue;
            nlohmann::json& names = c["EraNames"];
            names.erase(names.begin() + 8);  // the tank's
            names[0]["Name"] = "";
            names.push_back({{"Model", "Club"}, {"Name", "又一个"}});
        }
    errors.clear();
    EraBannerCheck::CheckTemplate(damaged, EraBannerCheck::kBannerFile, eng->Resources(), errors);
    const std::string file = "Prefabs/UI/EraBannerUI.json: object 'Banner': field 'EraBanner.EraNames";
    EXPECT_EQ(errors, (std::vector<std::string>{
                          file + "[0].Name': empty; the banner would show nothing",
                          file + "[9].Model': the model 'Club' is named twice",
                          file + "': no era name for the runner's model 'Tank' (PersonParent.json)",
                      }));
}

}  // namespace
