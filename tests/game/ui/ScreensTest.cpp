#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CommonFunction.h"
#include "game/core/extend/MessageCenter.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/core/PlayerData.h"
#include "game/ui/UITestKit.h"
#include "game/core/extend/PrefsValue.h"
#include "game/ui/screens/CoinUI.h"
#include "game/ui/screens/DragHint.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/HintItem.h"
#include "game/core/Const.h"
#include "game/ui/screens/HintUI.h"

namespace {

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

// The project's boot scene with Main started: the real "/UIRoot", templates and sprites.
class Screens : public ui_game_test::UIFixture {
protected:
    Screens() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        LoadBootScene();
        if (HasFatalFailure()) return;
        Frames(2);
        PlayerData::Instance().Coin->SetValue(40);
    }
    std::string CounterText() {
        engine::SceneObject* view = UI().ViewOf("CoinUI");
        engine::Transform* t = view ? view->GetTransform().Find("Top/Coin/CoinNum") : nullptr;
        return t ? t->GameObject().GetComponent<engine::Text>()->text : "<none>";
    }
    size_t Clinks() { return engine::EnsureAudio(*eng).Recorder()->CountOf("CoinClaim"); }
    HintUI& Hints() { return *std::static_pointer_cast<HintUI>(UI().GetGameUI("HintUI")); }
};

TEST_F(Screens, CoinCounterShowsTheTotalAndFollowsTheMessage) {
    UI().ShowGameUI("CoinUI");
    EXPECT_EQ(CounterText(), "40");
    MessageCenter::SendMessage(MessageID::UPDATE_COIN, 55);
    Seconds(CoinUI::CountUpTime + 0.05f);
    EXPECT_EQ(CounterText(), "55");
    UI().CloseGameUI("CoinUI");
    MessageCenter::SendMessage(MessageID::UPDATE_COIN, 99);
    EXPECT_EQ(CounterText(), "55") << "a closed counter stops listening";
    ASSERT_TRUE(CoinUI::TransCoin);
    EXPECT_EQ(CoinUI::TransCoin->Name(), "icon");
}

// With n coin pictures the last one lands (n − 1) × 0.1 + 1.3 s after the call, 0.1 s before
// AllFlyTime; each landing clinks. The counter keeps the old total until the first coin lands,
// then counts up, never past the total, and ends exactly on it.
TEST_F(Screens, FlyingCoinsLandInTurnAndTheCounterCountsUpToTheTotal) {
    UI().ShowGameUI("CoinUI");
    Frames(1);
    PlayerData::Instance().ChangeCoin(100, true);
    FlyCoinUI::ShowFlyCoin(*UI().TopCanvas());
    const size_t n = FlyCoinUI::AllCoin.size();
    ASSERT_GE(n, 2u);
    EXPECT_FLOAT_EQ(FlyCoinUI::AllFlyTime(), static_cast<float>(n) * 0.1f + 1.3f);
    const size_t clinks = Clinks();
    Seconds(1.25f);
    EXPECT_EQ(Clinks(), clinks) << "nothing has landed yet";
    EXPECT_EQ(CounterText(), "40");
    std::vector<int> shown;
    for (int frame = 0; frame < 12; ++frame) {
        Frames(1);
        shown.push_back(std::stoi(CounterText()));
    }
    EXPECT_GT(Clinks(), clinks);
    EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << "counts up";
    EXPECT_GT(shown.back(), 40);
    EXPECT_LT(shown.front(), 140) << "not at once";
    const float lastLands = static_cast<float>(n - 1) * 0.1f + 1.3f;
    Seconds(lastLands - 1.25f - 0.2f - 0.05f);
    EXPECT_EQ(Clinks() - clinks, n - 1) << "all but the last have landed";
    EXPECT_LE(std::stoi(CounterText()), 140);
    Seconds(0.1f + CoinUI::CountUpTime);
    EXPECT_EQ(Clinks() - clinks, n);
    EXPECT_EQ(CounterText(), "140");
    EXPECT_FALSE(FlyCoinUI::ObjContent->ActiveSelf());
    // The coins ended on the counter's icon.
    const glm::vec3 icon = CoinUI::TransCoin->GetTransform().Position();
    const glm::vec3 coin = FlyCoinUI::AllCoin.back()->GetTransform().Position();
    EXPECT_NEAR(coin.x, icon.x, 0.5f);
    EXPECT_NEAR(coin.y, icon.y, 0.5f);
}

// Totals sent while the counter counts: a rise retargets the count, a drop (a purchase) shows
// at once, and each ends exactly on the last total sent; the largest balance too.
TEST_F(Screens, TheCounterEndsExactlyOnTheLastTotal) {
    UI().ShowGameUI("CoinUI");
    Frames(1);
    MessageCenter::SendMessage(MessageID::UPDATE_COIN, 1040);
    Frames(10);
    const int midway = std::stoi(CounterText());
    EXPECT_GT(midway, 40);
    EXPECT_LT(midway, 1040);
    MessageCenter::SendMessage(MessageID::UPDATE_COIN, 2040);
    Frames(5);
    EXPECT_GE(std::stoi(CounterText()), midway) << "a new total carries on from the number shown";
    Seconds(CoinUI::CountUpTime);
    EXPECT_EQ(CounterText(), "2040");
    MessageCenter::SendMessage(MessageID::UPDATE_COIN, 7);
    EXPECT_EQ(CounterText(), "7") << "spent coins show at once";
    MessageCenter::SendMessage(MessageID::UPDATE_COIN, 1999999999);
    Seconds(CoinUI::CountUpTime + 0.05f);
    EXPECT_EQ(CounterText(), "1999999999");
}

// A second flight during the first is refused with the error; the first still pays the
// final total. A payer that may wait has its flight start when the first has landed.
TEST_F(Screens, SecondFlightDuringAFlightIsRefusedOrWaits) {
    UI().ShowGameUI("CoinUI");
    Frames(1);
    std::vector<int> totals;
    struct Listener {
        std::vector<int>* out;
        void On(int v) { out->push_back(v); }
    } listener{&totals};
    const auto cb = Extend::Event::MakeCallback<&Listener::On>(&listener);
    MessageCenter::AddListener(MessageID::UPDATE_COIN, cb);
    PlayerData::Instance().ChangeCoin(10, true);
    FlyCoinUI::ShowFlyCoin(*UI().TopCanvas());
    Seconds(0.5f);
    {
        engine::LogCapture log;
        PlayerData::Instance().ChangeCoin(5, true);
        FlyCoinUI::ShowFlyCoin(*UI().TopCanvas());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "出现了还没有播完的情况"));
    }
    Seconds(3.0f);
    EXPECT_EQ(totals, (std::vector<int>{55, 55})) << "the first landing and the last";
    EXPECT_EQ(CounterText(), "55");

    totals.clear();
    const size_t clinks = Clinks();
    PlayerData::Instance().ChangeCoin(10, true);
    FlyCoinUI::ShowFlyCoinAfter(*UI().TopCanvas());
    Seconds(0.5f);
    engine::LogCapture log;
    PlayerData::Instance().ChangeCoin(5, true);
    FlyCoinUI::ShowFlyCoinAfter(*UI().TopCanvas());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "出现了还没有播完的情况"));
    Seconds(FlyCoinUI::AllFlyTime() * 2.0f);
    MessageCenter::RemoveListener(MessageID::UPDATE_COIN, cb);
    EXPECT_EQ(Clinks() - clinks, 2 * FlyCoinUI::AllCoin.size()) << "both flights flew";
    EXPECT_EQ(totals, (std::vector<int>{70, 70, 70, 70}));
    EXPECT_FALSE(FlyCoinUI::Flying());
    EXPECT_EQ(CounterText(), "70");
}

TEST(HintData, ParsesTheSeparators) {
    struct Case {
        const char* text;
        const char* info;
        const char* icon;
        const char* info2;
    };
    for (const Case c : {Case{"金钱不足", "金钱不足", "", ""}, Case{"获得#coin#x100", "获得", "coin", "x100"},
                         Case{"一个#分隔", "一个#分隔", "", ""}, Case{"a#b#", "a", "b", ""},
                         Case{"a#b#c#d", "a", "b#c", "d"}, Case{"", "", "", ""}}) {
        const HintData d = HintData::Parse(c.text);
        EXPECT_EQ(d.info, c.info) << c.text;
        EXPECT_EQ(d.iconName, c.icon) << c.text;
        EXPECT_EQ(d.info2, c.info2) << c.text;
    }
}

// A hint shows the toast screen; a second hint sends the first away (fade and rise) while it
// fades in at (0, −70); a toast that left early is not sent away again by its timer and goes
// back to the pool once; the pool gives it to the next hint.
TEST_F(Screens, HintsShowOneToastAtATime) {
    PlayerData::Instance().Links().showHint("金钱不足");
    ASSERT_TRUE(UI().IsTheUIShowing("HintUI"));
    ASSERT_EQ(Hints().HintItems().size(), 1u);
    HintItem* first = Hints().HintItems()[0].Get();
    EXPECT_EQ(first->Txt_info->text, "金钱不足");
    EXPECT_EQ(first->GetTransform().LocalPosition(), glm::vec3(0, -70, 0));
    Seconds(0.2f);
    EXPECT_NEAR(first->Img_BG->color.a, 1.0f, 1e-4f);

    HintManager::Instance().ShowHint("广告未观看完成");
    ASSERT_EQ(Hints().HintItems().size(), 1u);
    HintItem* second = Hints().HintItems()[0].Get();
    EXPECT_NE(second, first);
    EXPECT_TRUE(first->isEnd);
    EXPECT_FALSE(first->isUsed);
    EXPECT_EQ(second->GetTransform().LocalPosition(), glm::vec3(0, -70, 0));
    Seconds(0.4f);
    EXPECT_FALSE(first->GameObject().ActiveSelf());
    EXPECT_NEAR(first->GetTransform().LocalPosition().y, -70 + 200, 0.5f);
    Seconds(2.0f);  // past the first toast's own 2 s
    EXPECT_EQ(Hints().RecoveredCount(), 2u) << "each toast pooled once";
    EXPECT_FALSE(second->GameObject().ActiveSelf()) << "the second left after its 2 s";

    HintManager::Instance().ShowHint("第三#coin#x2");
    ASSERT_EQ(Hints().HintItems().size(), 1u);
    HintItem* third = Hints().HintItems()[0].Get();
    EXPECT_TRUE(third == first || third == second) << "reused from the pool";
    EXPECT_TRUE(third->Img_ItemIcon->GameObject().ActiveSelf());
    EXPECT_EQ(third->Txt_info2->text, "x2");
    EXPECT_LT(third->Txt_info->GetTransform().LocalPosition().x, 0.0f) << "text and icon centred together";
    EXPECT_EQ(HintManager::Instance().ShownHints(),
              (std::vector<std::string>{"金钱不足", "广告未观看完成", "第三#coin#x2"}));
}

// Every hint the game shows fits its toast: a long one is written smaller, a short one keeps the
// template's size, and the next short hint on a reused toast gets that size back.
TEST_F(Screens, EveryHintFitsItsToast) {
    for (const std::string_view hint :
         {Const::TipNoAd, Const::TipOnhookIncome, Const::TipSkinLock, Const::TipCoinNotEnough}) {
        HintManager::Instance().ShowHint(std::string(hint));
        ASSERT_FALSE(Hints().HintItems().empty());
        const engine::Text& text = *Hints().HintItems().back()->Txt_info.Get();
        EXPECT_LE(text.PreferredWidth(), text.Rect()->Size().x) << hint;
        EXPECT_GE(text.fontSize, 18) << hint;
        Seconds(3.0f);
    }
    HintManager::Instance().ShowHint("金钱不足");
    const engine::Text& shortHint = *Hints().HintItems().back()->Txt_info.Get();
    EXPECT_EQ(shortHint.fontSize, 32) << "the template's size";
}

}  // namespace

namespace {

// The UI helpers of the common functions: sprite paths, group switching, the touch query.
TEST_F(Screens, CommonUIHelpers) {
    EXPECT_EQ(CommonFunction::GetSprite("Coin"), "Image/Coin");
    engine::SceneObject* o = eng->World().CreateObject("Group", UI().TopCanvas());
    auto* group = o->AddComponent<engine::CanvasGroup>();
    CommonFunction::SetCanvasGroupEnable(group, false);
    EXPECT_EQ(group->alpha, 0.0f);
    EXPECT_FALSE(group->interactable);
    EXPECT_FALSE(group->blocksRaycasts);
    CommonFunction::SetCanvasGroupEnable(group, true);
    EXPECT_EQ(group->alpha, 1.0f);
    EXPECT_TRUE(group->interactable && group->blocksRaycasts);
    CommonFunction::SetCanvasGroupEnable(nullptr, true);

    UI().ShowGameUI("CoinUI");
    Frames(1);
    const engine::Rect2D bar = UI().ViewOf("CoinUI")
                                   ->GetTransform()
                                   .Find("Top/Coin")
                                   ->GameObject()
                                   .GetComponent<engine::RectTransform>()
                                   ->ScreenRect();
    // The counter's bar takes no touches; a full-screen graphic does.
    eng->Input().InjectPointer({bar.x + 5.0f, bar.y + 5.0f});
    Frames(1);
    EXPECT_FALSE(MouseEvent::IsTouchedGUIObjects());
    AddCover(UI().TopCanvas());
    Frames(1);
    EXPECT_TRUE(CommonFunction::IsTouchedGUIObjects());
}

}  // namespace

// On a fresh install the drag hint shows from the level start until the finger has travelled
// sideways; a press without travel, or a small wobble, keeps it. Once dragged, later levels
// start without it.
TEST_F(Screens, DragHintShowsUntilTheFirstSidewaysDrag) {
    auto* hint = eng->World().CreateObject("DragHint")->AddComponent<DragHint>();
    hint->OnLevelStart();
    Frames(2);
    ASSERT_TRUE(hint->Showing());
    EXPECT_TRUE(UI().IsTheUIShowing("DragHintUI"));
    ASSERT_NE(UI().ViewOf("DragHintUI"), nullptr);
    EXPECT_NE(UI().ViewOf("DragHintUI")->GetTransform().Find("Hand"), nullptr);

    const glm::vec2 finger{360.0f, 400.0f};
    eng->Input().InjectTouchDown(finger);
    Frames(3);
    eng->Input().InjectTouchMove(finger + glm::vec2(0.0f, 40.0f));  // up the screen: no steering
    Frames(1);
    eng->Input().InjectTouchMove(finger + glm::vec2(3.0f, 40.0f));
    Frames(1);
    EXPECT_TRUE(hint->Showing());
    eng->Input().InjectTouchMove(finger + glm::vec2(15.0f, 40.0f));
    Frames(1);
    EXPECT_FALSE(hint->Showing());
    eng->Input().InjectTouchUp(finger);
    Seconds(1.0f);
    EXPECT_FALSE(UI().IsTheUIShowing("DragHintUI"));
    EXPECT_TRUE(Extend::PlayerPrefsValues::PrefsBool(std::string(DragHint::DoneKey), false).GetValue());

    auto* next = eng->World().CreateObject("NextLevelHint")->AddComponent<DragHint>();
    next->OnLevelStart();
    Frames(2);
    EXPECT_FALSE(next->Showing());
    EXPECT_FALSE(UI().IsTheUIShowing("DragHintUI"));
}

// A level that ends before the player drags takes the hint away; the next level shows it again.
TEST_F(Screens, DragHintLeavesWithTheLevelAndComesBackUntilDragged) {
    auto* hint = eng->World().CreateObject("DragHint")->AddComponent<DragHint>();
    hint->OnLevelStart();
    Frames(2);
    hint->OnLevelFinish();
    Seconds(1.0f);
    EXPECT_FALSE(UI().IsTheUIShowing("DragHintUI"));
    hint->OnLevelStart();
    Frames(2);
    EXPECT_TRUE(UI().IsTheUIShowing("DragHintUI"));
}
