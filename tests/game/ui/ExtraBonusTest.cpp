// The extra-bonus pop-up, which no flow of the game opens today: shown by hand over the
// project's boot scene and templates, its video pays the offered coins once and closes it, and
// a failed video leaves it open with its buttons back.
#include <gtest/gtest.h>

#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/RewardPopups.h"
#include "../rewards/RewardsTestKit.h"

namespace {

class ExtraBonus : public rewards_test::RewardScreens {
protected:
    int Coins() { return PlayerData::Instance().Coin->GetValue(); }
    bool Interactable(const char* path) {
        engine::Transform* t = UI().ViewOf(ExtraBonusUI::NAME)->GetTransform().Find(path);
        return t && t->GameObject().GetComponent<engine::Selectable>()->IsInteractable();
    }
};

TEST_F(ExtraBonus, TheVideoPaysTheOfferOnceAndAFailedOneGivesTheButtonsBack) {
    Open<ExtraBonusUI>();
    engine::Transform* label = UI().ViewOf(ExtraBonusUI::NAME)->GetTransform().Find("Content/TextNum");
    ASSERT_NE(label, nullptr);
    const int offer = std::stoi(label->GameObject().GetComponent<engine::Text>()->text);
    EXPECT_GE(offer, 2000);
    EXPECT_LE(offer, 3000);
    const int before = Coins();

    TapAt(ExtraBonusUI::NAME, "Content/Btn/BtnAward");
    VideoReply("ShowAwardVideoFailedCallBack");
    EXPECT_TRUE(UI().IsTheUIShowing(ExtraBonusUI::NAME));
    EXPECT_TRUE(Interactable("Content/Btn/BtnAward"));
    EXPECT_TRUE(Interactable("Content/Btn/BtnClose"));
    EXPECT_EQ(Coins(), before);

    eng->StepFrames(40);  // past the button's half-second cool-down
    TapAt(ExtraBonusUI::NAME, "Content/Btn/BtnAward");
    VideoReply("ShowAwardVideoCallBack");
    EXPECT_EQ(Coins(), before + offer);
    eng->StepFrames(30);
    EXPECT_FALSE(UI().IsTheUIShowing(ExtraBonusUI::NAME));
    // A late second reward (the SDK answering twice) pays nothing more.
    VideoReply("ShowAwardVideoCallBack");
    EXPECT_EQ(Coins(), before + offer);
}

}  // namespace
