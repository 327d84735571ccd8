// The treasure boxes: openings per visit and the video offer, the best prize on the 50th
// opening, 150 later and then every 200, its fallback to coins, the counters in a real store
// file across a restart, and the roulette that follows a visit once a day.
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/store/KeyValueStore.h"
#include "engine/ui/Text.h"
#include "game/core/Main.h"
#include "game/config/ConfigTables.h"
#include "game/core/Const.h"
#include "game/core/extend/PrefsValue.h"
#include "game/flow/LevelFlowObserver.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/BoxItem.h"
#include "game/skins/SkinManager.h"
#include "game/ui/screens/BoxUI.h"
#include "game/ui/screens/HintManager.h"
#include "RewardsTestKit.h"

namespace {

TEST(BoxBestPrize, ThresholdsAre50Then150ThenEvery200) {
    struct Case {
        int bestCount, need;
    };
    for (const Case c : {Case{0, 50}, Case{1, 150}, Case{2, 200}, Case{3, 200}, Case{40, 200}, Case{-1, 50}})
        EXPECT_EQ(BoxUI::BestAwardNeed(c.bestCount), c.need) << c.bestCount;
}

class BoxScreen : public rewards_test::RewardScreens, private LevelFlowObserver {
protected:
    void SetUp() override {
        RewardScreens::SetUp();
        if (HasFatalFailure()) return;
        LevelManager::Instance().AddObserver(*this);
        // The roulette that may follow a closed visit is not these tests' business.
        PlayerData::Instance().HasShowRoulette();
    }
    void TearDown() override {
        LevelManager::Instance().RemoveObserver(*this);
        RewardScreens::TearDown();
    }
    void OnBoxOpened(int coins, uint32_t skinId, bool best) override { opened.push_back({coins, skinId, best}); }

    std::vector<BoxItem*> Boxes(BoxUI& ui) {
        std::vector<BoxItem*> boxes;
        for (const auto& ref : ui.boxitem) boxes.push_back(ref.Get());
        return boxes;
    }
    // Opens closed boxes until the visit's openings are used up.
    void OpenAll(BoxUI& ui) {
        for (BoxItem* box : Boxes(ui))
            if (BoxUI::OpenTimes() > 0 && !box->isopend) box->BtnEvnt_Choose();
    }
    std::string OpeningsText() {
        return UI()
            .ViewOf(BoxUI::NAME)
            ->GetTransform()
            .Find("Content/BG/TextTimes/TextOpenTimes")
            ->GameObject()
            .GetComponent<engine::Text>()
            ->text;
    }
    void UnlockEveryOtherSkin() {
        for (const auto* row : SkinManager::Instance().GetLockSkin(Config::EShopType::Other, false))
            SkinManager::Instance().SetSkinUnlock(row->ID);
    }

    struct Opened {
        int coins;
        uint32_t skin;
        bool best;
    };
    std::vector<Opened> opened;
};

TEST_F(BoxScreen, NineBoxesAndOneToThreeOpeningsAVisit) {
    BoxUI& ui = Open<BoxUI>();
    ASSERT_EQ(ui.boxitem.size(), 9u);
    int seen[5] = {};
    for (int visit = 0; visit < 300; ++visit) {
        ui.ResetShow();
        ASSERT_GE(BoxUI::OpenTimes(), 1);
        ASSERT_LE(BoxUI::OpenTimes(), 3);
        ++seen[BoxUI::OpenTimes()];
        for (BoxItem* box : Boxes(ui)) {
            ASSERT_FALSE(box->isopend);
            ASSERT_NE(std::find(Const::Box_Award_Nomal.begin(), Const::Box_Award_Nomal.end(), box->Num),
                      Const::Box_Award_Nomal.end());
        }
    }
    EXPECT_GT(seen[1], 0);
    EXPECT_GT(seen[2], 0);
    EXPECT_GT(seen[3], 0);
    EXPECT_EQ(OpeningsText(), std::to_string(BoxUI::OpenTimes()));
}

// Openings run out: the offer (one or three more for a video, or close) comes once a visit. A
// failed video leaves the offer; a watched one for three gives exactly three more openings,
// after which only the final close button is offered.
TEST_F(BoxScreen, TheOfferOfMoreOpeningsAndAFailedVideo) {
    BoxUI& ui = Open<BoxUI>();
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(0);
    OpenAll(ui);
    EXPECT_EQ(BoxUI::OpenTimes(), 0);
    for (const char* b : {"BtnOne", "BtnThree", "BtnClose"})
        EXPECT_TRUE(Shown(BoxUI::NAME, std::string("Content/Btn/") + b)) << b;
    EXPECT_FALSE(Shown(BoxUI::NAME, "Content/Btn/BtnCloseEnd"));
    int paid = 0;
    for (const Opened& o : opened) paid += o.coins;
    EXPECT_EQ(data.Coin->GetValue(), paid) << "each opening paid its box's coins";

    // No openings left: a hint, and nothing changes.
    const int count = data.OpenBoxCount->GetValue();
    for (BoxItem* box : Boxes(ui))
        if (!box->isopend) {
            box->BtnEvnt_Choose();
            EXPECT_FALSE(box->isopend);
            break;
        }
    EXPECT_EQ(data.OpenBoxCount->GetValue(), count);
    EXPECT_EQ(HintManager::Instance().ShownHints().back(), BoxUI::NoOpeningsHint);

    ui.BtnEvnt_BtnThree();
    VideoReply("ShowAwardVideoFailedCallBack");
    EXPECT_EQ(BoxUI::OpenTimes(), 0);
    EXPECT_TRUE(Shown(BoxUI::NAME, "Content/Btn/BtnThree")) << "the offer stays after a failed video";
    ui.BtnEvnt_BtnThree();
    VideoReply("ShowAwardVideoCallBack");
    EXPECT_EQ(BoxUI::OpenTimes(), 3);
    EXPECT_EQ(OpeningsText(), "3");
    for (const char* b : {"BtnOne", "BtnThree", "BtnClose"})
        EXPECT_FALSE(Shown(BoxUI::NAME, std::string("Content/Btn/") + b)) << b;
    const size_t before = opened.size();
    OpenAll(ui);
    EXPECT_EQ(opened.size(), before + 3);
    EXPECT_TRUE(Shown(BoxUI::NAME, "Content/Btn/BtnCloseEnd"));
    EXPECT_FALSE(Shown(BoxUI::NAME, "Content/Btn/BtnOne")) << "the offer comes once a visit";
}

// Across many visits the best prize comes on the 50th, 200th and 400th openings: a locked skin
// while one remains, else 1888 coins (even when the visit had offered a skin).
TEST_F(BoxScreen, TheBestPrizeOnThe50th200thAnd400thOpening) {
    struct Case {
        bool skinsLocked;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        SCOPED_TRACE(c.skinsLocked ? "skins locked" : "every skin owned");
        if (!c.skinsLocked) UnlockEveryOtherSkin();
        PlayerData& data = PlayerData::Instance();
        data.OpenBoxCount->SetValue(0);
        data.BoxBestCount->SetValue(0);
        BoxUI& ui = Open<BoxUI>();
        opened.clear();
        while (opened.size() < 400) {
            ui.ResetShow();
            OpenAll(ui);
        }
        std::vector<size_t> bestAt;
        for (size_t i = 0; i < opened.size(); ++i)
            if (opened[i].best) bestAt.push_back(i + 1);
        EXPECT_EQ(bestAt, (std::vector<size_t>{50, 200, 400}));
        for (size_t at : bestAt) {
            const Opened& best = opened[at - 1];
            if (c.skinsLocked) {
                EXPECT_NE(best.skin, 0u);
                EXPECT_EQ(best.coins, 0);
                EXPECT_TRUE(SkinManager::Instance().IsSkinUnlock(best.skin));
            } else {
                EXPECT_EQ(best.skin, 0u);
                EXPECT_EQ(best.coins, Const::Box_AwardBest);
            }
        }
        EXPECT_EQ(data.BoxBestCount->GetValue(), 3);
        EXPECT_EQ(data.OpenBoxCount->GetValue(), static_cast<int>(opened.size()) - 400) << "counting from the last";
        UI().CloseGameUI(BoxUI::NAME);
        eng->StepFrames(30);
    }
}

// A visit offered a skin, but the player owns every skin by the time the best prize comes.
TEST_F(BoxScreen, ASkinOwnedSinceTheShowGivesCoinsInstead) {
    PlayerData& data = PlayerData::Instance();
    data.OpenBoxCount->SetValue(49);
    data.BoxBestCount->SetValue(0);
    BoxUI& ui = Open<BoxUI>();
    ASSERT_NE(ui.bestSkinData, nullptr);
    UnlockEveryOtherSkin();
    opened.clear();
    BoxItem* box = Boxes(ui).front();
    box->BtnEvnt_Choose();
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_TRUE(opened[0].best);
    EXPECT_EQ(opened[0].coins, Const::Box_AwardBest);
    EXPECT_EQ(box->TextAward->text, "1888");
    EXPECT_EQ(data.OpenBoxCount->GetValue(), 0);
    EXPECT_EQ(BoxUI::BestAwardNeed(data.BoxBestCount->GetValue()), 150);
}

// The counters live in the store file: a later run (a new store over the same file, the player
// data built again) goes on counting toward the same best prize.
TEST_F(BoxScreen, CountersSurviveARestart) {
    PlayerData& data = PlayerData::Instance();
    data.OpenBoxCount->SetValue(47);
    data.BoxBestCount->SetValue(1);
    BoxUI& ui = Open<BoxUI>();
    const int openings = BoxUI::OpenTimes();
    OpenAll(ui);
    ASSERT_TRUE(eng->Store().Flush());

    engine::KeyValueStore reopened(eng.Data().Path() / "prefs.sqlite");
    ASSERT_TRUE(reopened.IsPersistent());
    Extend::PlayerPrefsValues::ScopedPrefsStore scope(reopened);
    PlayerData::ReleaseInstance();
    Main::LinkPlayerData(PlayerData::Instance());
    PlayerData::Instance().Initialize();
    EXPECT_EQ(PlayerData::Instance().OpenBoxCount->GetValue(), 47 + openings);
    EXPECT_EQ(PlayerData::Instance().BoxBestCount->GetValue(), 1);
}

// Closing a visit opens the roulette when it has not been shown today; the next visit that day
// does not.
TEST_F(BoxScreen, ClosingOpensTheRouletteOnceADay) {
    eng->Clock().SetFixed(engine::DateTime{2026, 12, 24, 20, 0, 0});
    struct Case {
        bool rouletteAfter;
    };
    for (const Case c : {Case{true}, Case{false}}) {
        Open<BoxUI>().BtnEvnt_BGClose();
        eng->StepFrames(30);
        EXPECT_FALSE(UI().IsTheUIShowing(BoxUI::NAME));
        EXPECT_EQ(UI().IsTheUIShowing("RouletteUI"), c.rouletteAfter);
        UI().CloseGameUI("RouletteUI");
        eng->StepFrames(30);
    }
}

}  // namespace
