// The screens that offer rewarded videos, over the project's boot scene and templates: each
// screen hears only the replies to its own requests, a reward earned after its screen closed is
// paid once, and video buttons look unavailable while no video can be shown.
#include <gtest/gtest.h>

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/BoxItem.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/screens/BoxUI.h"
#include "game/ui/screens/GameOverUI.h"
#include "game/ui/screens/HintManager.h"
#include "game/ui/screens/SignInUI.h"
#include "../rewards/RewardsTestKit.h"

namespace {

class ScreenVideos : public rewards_test::RewardScreens {
protected:
    void SetUp() override {
        RewardScreens::SetUp();
        if (HasFatalFailure()) return;
        // The roulette that may follow a closed box visit is not these tests' business.
        PlayerData::Instance().HasShowRoulette();
    }
    UIButton* Button(const char* screen, const std::string& path) {
        engine::Transform* t = UI().ViewOf(screen)->GetTransform().Find(path);
        return t ? t->GameObject().GetComponent<UIButton>() : nullptr;
    }
    // The button wears the plain grey picture, its label the grey, and the "暂无视频" tag shows.
    bool Greyed(UIButton* button) {
        const auto* face = button->GameObject().GetComponent<engine::Image>();
        const engine::Transform* label = button->GetTransform().Find("Text");
        const engine::Transform* tag = button->GetTransform().Find("NoVideo");
        const bool grey = face->sprite == "Image/BtnGray" &&
                          label->GameObject().GetComponent<engine::Text>()->material == CommonFunction::MAT_GRAY();
        const bool tagged = tag && tag->GameObject().ActiveSelf();
        EXPECT_EQ(grey, tagged) << "the grey and the tag go together";
        EXPECT_FALSE(face->sprite.empty());
        return grey;
    }
    // Opens boxes until the visit's openings are used up, so the offer of more shows.
    void UseUpOpenings(BoxUI& ui) {
        for (const auto& ref : ui.boxitem)
            if (BoxItem* box = ref.Get(); box && BoxUI::OpenTimes() > 0 && !box->isopend) box->BtnEvnt_Choose();
    }
    void Reply(const char* method, const char* key) {
        sdk->SendMessage("InlandSdk", method, key);
        eng->StepFrames(4);
    }
};

// The box screen and the sign-in calendar both wait for a video. The box's late failure gives
// the box its offer back and leaves the calendar waiting (its video still plays); the
// calendar's own reward then pays the doubled claim.
TEST_F(ScreenVideos, AFailureReachesOnlyTheScreenThatAsked) {
    BoxUI& box = Open<BoxUI>();
    UseUpOpenings(box);
    SignInUI& signIn = Open<SignInUI>();
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(0);
    box.BtnEvnt_BtnOne();
    signIn.BtnEvnt_BtnMultip();
    ASSERT_EQ(sdk->Count("showRewardVideoAD"), 2u);
    UIButton* boxOne = Button(BoxUI::NAME, "Content/Btn/BtnOne");
    UIButton* doubled = Button(SignInUI::NAME, "Content/BtnMultip");
    ASSERT_TRUE(boxOne && doubled);
    EXPECT_FALSE(boxOne->interactable);
    EXPECT_FALSE(doubled->interactable);

    Reply("ShowAwardVideoFailedCallBack", "boxone");
    EXPECT_TRUE(boxOne->interactable) << "the box may ask again";
    EXPECT_FALSE(doubled->interactable) << "the calendar's own video still plays";
    EXPECT_TRUE(UI().IsTheUIShowing(SignInUI::NAME));
    EXPECT_EQ(data.Coin->GetValue(), 0);

    Reply("ShowAwardVideoCallBack", "signin");
    Seconds(0.5f);  // its closing animation
    EXPECT_FALSE(UI().IsTheUIShowing(SignInUI::NAME)) << "claimed";
    EXPECT_EQ(data.Coin->GetValue(), Const::SignInCoin[0] * 2);
    EXPECT_EQ(BoxUI::OpenTimes(), 0) << "the box got nothing of it";
}

// A video for three more openings ends after the player closed the boxes: the openings wait for
// the next visit, on top of its own; a second reply for the same video pays nothing more.
TEST_F(ScreenVideos, ARewardForAClosedScreenIsPaidOnce) {
    BoxUI& box = Open<BoxUI>();
    UseUpOpenings(box);
    box.BtnEvnt_BtnThree();
    UI().CloseGameUI(BoxUI::NAME);
    Seconds(0.5f);  // its closing animation
    Reply("ShowAwardVideoCallBack", "boxthree");
    Reply("ShowAwardVideoCallBack", "boxthree");
    Open<BoxUI>();
    EXPECT_GE(BoxUI::OpenTimes(), 4);
    EXPECT_LE(BoxUI::OpenTimes(), 6);
    UI().CloseGameUI(BoxUI::NAME);
    Seconds(0.5f);  // its closing animation
    Open<BoxUI>();
    EXPECT_LE(BoxUI::OpenTimes(), 3) << "kept for one visit only";
}

// The settlement's multiplied coins, watched to the end after the settlement was taken away
// (the level reloaded behind it): the coins of that settlement are paid once, and the level
// number is left to the flow that moved on.
TEST_F(ScreenVideos, ASettlementClosedDuringItsVideoStillPaysItsCoinsOnce) {
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(0);
    const int level = LevelManager::Instance().GetLevelID();
    UI().ShowGameUI(GameOverUI::NAME, 120);
    eng->StepFrames(2);
    auto& settlement = static_cast<GameOverUI&>(*UI().GetGameUI(GameOverUI::NAME));
    settlement.BtnEvnt_BtnMultip();
    const int multiplier = settlement.endMultiCount;
    ASSERT_GT(multiplier, 1);
    UI().CloseGameUI(GameOverUI::NAME);
    Seconds(0.5f);
    Reply("ShowAwardVideoCallBack", "gameover");
    Reply("ShowAwardVideoCallBack", "gameover");
    EXPECT_EQ(data.Coin->GetValue(), 120 * multiplier);
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), level);
    EXPECT_FALSE(UI().IsTheUIShowing(GameOverUI::NAME)) << "the settlement's flow does not start again";
}

// Without a loaded video the calendar's video button is greyed, and brightens once one loads;
// a tap on the greyed button still asks and tells the player there is none.
TEST_F(ScreenVideos, VideoButtonsLookUnavailableWhileNoVideoCanBeShown) {
    sdk.Returns("isReadyRewardVideo", false);
    Open<SignInUI>();
    UIButton* doubled = Button(SignInUI::NAME, "Content/BtnMultip");
    UIButton* once = Button(SignInUI::NAME, "Content/BtnOne");
    ASSERT_TRUE(doubled && once);
    EXPECT_TRUE(Greyed(doubled));
    EXPECT_FALSE(Greyed(once)) << "only video buttons";
    static_cast<SignInUI&>(*UI().GetGameUI(SignInUI::NAME)).BtnEvnt_BtnMultip();
    EXPECT_EQ(HintManager::Instance().ShownHints().back(), Const::TipNoAd);
    EXPECT_TRUE(doubled->interactable) << "the buttons come back";
    sdk.Returns("isReadyRewardVideo", true);
    Seconds(0.6f);
    EXPECT_FALSE(Greyed(doubled));
    sdk.Returns("includeAD", false);
    Seconds(0.6f);
    EXPECT_TRUE(Greyed(doubled)) << "ads switched off";
}

}  // namespace
