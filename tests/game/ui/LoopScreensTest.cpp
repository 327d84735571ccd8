// The game loop's screens over the project's boot scene, templates and sprites: the loading
// screen's minimum time, the upgrade panels, the settlement's gift bar and its post-settlement
// step, and the gift pop-up.
#include <gtest/gtest.h>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/core/CommonFunction.h"
#include "game/flow/FakeAsyncOperation.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/GameOverUI.h"
#include "game/ui/screens/MenuUI.h"
#include "game/ui/screens/RewardPopups.h"
#include "game/skins/SkinManager.h"
#include "game/config/ConfigTables.h"
#include "game/ui/screens/UpgradeGroup.h"
#include "UITestKit.h"

namespace {

// Drives the real loading, menu, settlement and gift screens frame by frame and checks what they
// show, what they pay and which screen follows. The fixture loads the boot scene, initializes the
// level manager and then listens for coin changes, so a test can check both the balance and the
// recorded cause of a payment. Tests open a screen by name, step frames, tap a node by its path
// and read labels back. Coins, level and the settlement's flags live in singletons and statics, so
// tests set the values they depend on first. The last test needs no scene and checks picture
// scaling alone.
class LoopScreens : public ui_game_test::UIFixture, private CoinObserver {
protected:
    LoopScreens() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        LoadBootScene();
        // A fatal assertion inside LoadBootScene only leaves that function, so SetUp has to stop
        // here itself.
        if (HasFatalFailure()) return;
        Step(2);
        LevelManager::Instance().Initialize();
        PlayerData::Instance().AddCoinObserver(*this);
    }
    void TearDown() override {
        // PlayerData is a singleton, while each test has its own fixture object, so the observer
        // must be taken off before that object is destroyed.
        PlayerData::Instance().RemoveCoinObserver(*this);
        UIFixture::TearDown();
    }
    void OnCoinChanged(int amount, int, std::string_view cause) override {
        // The cause arrives as a view, so it is copied into a string that stays valid after the
        // call.
        ledger.push_back({amount, std::string(cause)});
    }
    // Main runs the scheduler itself.
    void Step(int n) { eng->StepFrames(n); }
    std::string TextAt(const char* screen, const char* path) {
        engine::Transform* t = UI().ViewOf(screen)->GetTransform().Find(path);
        return t ? t->GameObject().GetComponent<engine::Text>()->text : "<none>";
    }
    void Tap(const char* screen, const char* path) { TapAt(screen, path); }
    std::vector<std::pair<int, std::string>> ledger;
};

TEST_F(LoopScreens, LoadingStaysUpASecondAndUntilEveryHolderIsDone) {
    auto done = std::make_shared<FakeAsyncOperation>();
    auto op = std::make_shared<engine::AsyncOperation>();
    op->isDone = true;
    done->SetAsyncOperation(op);
    auto waiting = std::make_shared<FakeAsyncOperation>();
    UI().ShowGameUI("LoadingUI", done, waiting, 42);  // other arguments are ignored
    // At 60 frames a second this is 1.5 seconds, past the minimum, so only the holder without a
    // load can still keep the screen up.
    Step(90);
    EXPECT_TRUE(UI().IsTheUIShowing("LoadingUI")) << "a holder without a load keeps it up";
    waiting->SetAsyncOperation(op);
    Step(2);
    EXPECT_FALSE(UI().IsTheUIShowing("LoadingUI"));
    EXPECT_TRUE(UI().IsTheUIShowing("MenuUI"));

    // Closes the menu opened by the first half, so that finding it again below proves the second
    // loading led there.
    UI().CloseAllGameUI();
    UI().ShowGameUI("LoadingUI");
    // 55 frames are about 0.92 seconds; the 10 below bring it to about 1.08, so the two checks
    // bracket the one-second minimum.
    Step(55);
    EXPECT_TRUE(UI().IsTheUIShowing("LoadingUI")) << "no holders: still one second";
    Step(10);
    EXPECT_FALSE(UI().IsTheUIShowing("LoadingUI"));
    EXPECT_TRUE(UI().IsTheUIShowing("MenuUI"));
}

TEST_F(LoopScreens, MenuShowsFiveLevelsAndAnUpgradeByCoinsPaysItsPrice) {
    LevelManager::Instance().LevelID->SetValue(7);
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(0);
    UI().ShowGameUI("MenuUI");
    Step(2);
    for (int i = 0; i < 5; ++i) {
        // The image nodes count from a bare "Image" and the labels from 1, so i = 2 gives
        // "Top/Level/Image (2)/Lvid3", expected to read 9.
        const std::string path = std::string("Top/Level/") + (i == 0 ? "Image" : "Image (" + std::to_string(i) + ")") +
                                 "/Lvid" + std::to_string(i + 1);
        EXPECT_EQ(TextAt("MenuUI", path.c_str()), std::to_string(7 + i));
    }
    auto& menu = static_cast<MenuUI&>(*UI().GetGameUI("MenuUI"));
    UpgradeGroup* year = menu.WeaponGroup();
    ASSERT_NE(year, nullptr);
    const int price = CommonFunction::GetUpgradeCost(1);
    EXPECT_EQ(year->Cost(), price);
    EXPECT_FALSE(year->CoinEnough()) << "coins short: the grey face or the video face";
    EXPECT_EQ(TextAt("MenuUI", "Center/Upgrade/YearUp/Btn/CostObj/Cost"), std::to_string(price));

    // Five coins over the price make the remainder after the purchase exactly 5, which is also too
    // little for the next upgrade.
    data.ChangeCoin(price + 5, false);
    EXPECT_TRUE(year->CoinEnough()) << "the coin message refreshes the panel";
    EXPECT_EQ(year->ThisUpgradeType(), EUpgradeType::Coin);
    // Drops the entries made by the top-up, leaving only the purchase to be counted.
    ledger.clear();
    Tap("MenuUI", "Center/Upgrade/YearUp/Btn");
    EXPECT_EQ(data.WeaponLv->GetValue(), 2);
    EXPECT_EQ(data.Coin->GetValue(), 5);
    ASSERT_EQ(ledger.size(), 1u);
    EXPECT_EQ(ledger[0], (std::pair<int, std::string>{-price, "upgrade"}));
    EXPECT_EQ(year->Cost(), CommonFunction::GetUpgradeCost(2)) << "the next entry of the list";
    EXPECT_EQ(TextAt("MenuUI", "Center/Upgrade/YearUp/Lv"), "等级 2");
    // Short again after a coin upgrade: the video face is offered.
    EXPECT_EQ(year->ThisUpgradeType(), EUpgradeType::AD);
    EXPECT_TRUE(
        UI().ViewOf("MenuUI")->GetTransform().Find("Center/Upgrade/YearUp/Btn/AdObj")->GameObject().ActiveSelf());
}

// Three settlements with the gift shown: 33% → 66%, 66% → 100% (the gift), 0% → 33%. The
// second is taken at once, before the bar's animation ends: the gift pop-up still follows.
TEST_F(LoopScreens, TheGiftBarOverThreeSettlementsKeepsAGiftTakenQuickly) {
    PlayerData& data = PlayerData::Instance();
    data.GiftProgress->SetValue(0.0f);
    data.Coin->SetValue(0);
    struct Settlement {
        const char* before;
        const char* after;
        bool gift;
    };
    // The rounds depend on their order: gift progress and coins carry over from one settlement to
    // the next.
    const Settlement rounds[] = {{"33%", "66%", false}, {"66%", "100%", true}, {"0%", "33%", false}};
    int paid = 0;
    for (const Settlement& round : rounds) {
        SCOPED_TRACE(round.before);
        UI().ShowGameUI("GameOverUI", 120);
        Step(2);
        EXPECT_EQ(TextAt("GameOverUI", "Content/Gift/TextGiftProgress"), round.before);
        EXPECT_EQ(TextAt("GameOverUI", "Content/BtnOne/TextOneNum"), "120");
        EXPECT_EQ(GameOverUI::isFull, round.gift) << "decided when the bar completes";
        // The gift round skips this wait of just over three seconds, so its tap lands while the
        // bar is still moving.
        if (!round.gift) {
            Step(3 * 60 + 10);
            EXPECT_EQ(TextAt("GameOverUI", "Content/Gift/TextGiftProgress"), round.after);
        }
        ledger.clear();
        Tap("GameOverUI", "Content/BtnOne");
        // The balance is not reset between rounds, so the expected totals are 120, 240 and 360.
        paid += 120;
        EXPECT_EQ(data.Coin->GetValue(), paid) << "taking once pays the coins once";
        ASSERT_EQ(ledger.size(), 1u);
        EXPECT_EQ(ledger[0].second, "settlement");
        // Waits out the whole coin flight plus ten spare frames, since the settlement is expected
        // to be gone only after it.
        Step(static_cast<int>(FlyCoinUI::AllFlyTime() * 60.0f) + 10);
        EXPECT_FALSE(UI().IsTheUIShowing("GameOverUI"));
        EXPECT_EQ(UI().IsTheUIShowing("GiftOpenUI"), round.gift);
        if (round.gift) {
            Step(30);
            Tap("GiftOpenUI", "Content/BtnClose");
            Step(30);
            EXPECT_FALSE(UI().IsTheUIShowing("GiftOpenUI"));
        }
        EXPECT_TRUE(UI().IsTheUIShowing("MenuUI")) << "the post-settlement step led on";
        UI().CloseAllGameUI();
        Step(2);
    }
    // One level per settlement: three rounds end at 4 from a start at level 1.
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), 4);
}

// With no locked free skin left the gift pop-up closes itself, and the settlement's flow goes on
// to the next level instead of stalling.
TEST_F(LoopScreens, AGiftPopUpWithNothingToGiveClosesAndTheFlowGoesOn) {
    // Unlocks every free skin still locked, leaving the pop-up no prize to offer.
    for (const Config::ShopData* skin : SkinManager::Instance().GetLockSkin(Config::EShopType::Free, true))
        SkinManager::Instance().SetSkinUnlock(skin->ID);
    const int level = LevelManager::Instance().GetLevelID();
    // Set by hand because no settlement runs here; the last check expects the flow to have cleared
    // it.
    GameOverUI::canOpenBox = true;
    GameOverUI::isFull = false;
    UI().ShowGameUI("GiftOpenUI");
    Step(30);
    EXPECT_FALSE(UI().IsTheUIShowing("GiftOpenUI"));
    EXPECT_TRUE(UI().IsTheUIShowing("MenuUI"));
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), level + 1);
    EXPECT_FALSE(GameOverUI::canOpenBox) << "the step runs once";
}

TEST(RewardUIScale, ASkinPictureFitsTheBoxAndIsNeverMoreThanDoubled) {
    struct Case {
        float w, h, scale;
    };
    // The expected scale is the smaller of the two box-to-picture ratios, capped at 2. For 400x200
    // the ratios are 1.325 and 2.65, so 1.325 wins; for 100x100 both are 5.3 and the cap gives 2.
    // The 1060x265 and 265x1060 cases make width and height the limit in turn.
    for (const Case c : {Case{1060, 265, 0.5f}, Case{100, 100, 2.0f}, Case{530, 530, 1.0f}, Case{265, 1060, 0.5f},
                         Case{400, 200, 1.325f}})
        EXPECT_FLOAT_EQ(RewardUI::FitScale(c.w, c.h, 530, 530), c.scale) << c.w << "x" << c.h;
}

}  // namespace
