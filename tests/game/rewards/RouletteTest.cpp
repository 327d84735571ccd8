// The roulette: the stored award list, the draw by weight, the stopping angle, the building and
// repairing of the wheel, a stored list checked against the configuration, the free spin kept
// until it is made, a failed video, and the wheel over the project's boot scene and template.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/object/SceneObject.h"
#include "engine/store/KeyValueStore.h"
#include "engine/ui/Image.h"
#include "game/config/ConfigTables.h"
#include "game/core/CommonFunction.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/rewards/FanShapedItem.h"
#include "game/rewards/RouletteContent.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/RouletteUI.h"
#include "RewardsTestKit.h"

namespace {

using Items = std::vector<RouletteItemInfo>;

RouletteItemInfo Coin(int weight, int num) { return {weight, EAwardType::Coin, num}; }

TEST(RouletteDraw, TheFirstEntryWithTheLargestWeightWins) {
    struct Case {
        std::vector<int> weights;
        int winner;
    };
    const Case cases[] = {
        {{1, 2, 3, 4, 5}, 4}, {{5, 1, 5}, 0}, {{2, 7, 7, 1}, 1}, {{0, 0, 0}, 0},
        {{-4, 0, 2}, 2},      {{0, -3}, 0},   {{3}, 0},          {{}, -1},
    };
    for (const Case& c : cases) {
        Items list;
        for (int w : c.weights) list.push_back(Coin(w, 10));
        EXPECT_EQ(RouletteContent::RandomAwardIndex(list), c.winner) << testing::PrintToString(c.weights);
    }
}

TEST(RouletteDraw, TheStoppingAngleLiesInsideTheSectorAwayFromItsEdges) {
    engine::Random random(7);
    struct Case {
        float start, end;
        int low, high;
    };
    // One sector over the whole wheel, an eighth, a sector too narrow for the margin.
    for (const Case c : {Case{0, 360, 1, 359}, Case{45, 90, 46, 89}, Case{10, 11.5f, 10, 10}}) {
        int seenLow = 1000, seenHigh = -1;
        for (int i = 0; i < 4000; ++i) {
            const int a = RouletteContent::PickStopAngle(c.start, c.end, random);
            ASSERT_GE(a, c.low) << c.start << ".." << c.end;
            ASSERT_LE(a, c.high) << c.start << ".." << c.end;
            seenLow = std::min(seenLow, a);
            seenHigh = std::max(seenHigh, a);
        }
        // Whole degrees cut from a uniform float: every whole angle but the last is reached.
        EXPECT_EQ(seenLow, c.low);
        EXPECT_GE(seenHigh, std::max(c.low, c.high - 1));
    }
}

TEST(RouletteAwardList, StoredAsCompactJsonAndReadBack) {
    const Items list{Coin(5, 100), {1, EAwardType::Skin, 7}};
    const std::string text = RouletteContent::ToJson(list);
    EXPECT_EQ(text, R"({"list":[{"Weight":5,"Type":0,"Num":100},{"Weight":1,"Type":1,"Num":7}]})");
    Items back;
    std::string error;
    ASSERT_TRUE(RouletteContent::FromJson(text, back, error)) << error;
    EXPECT_EQ(back, list);
    ASSERT_TRUE(RouletteContent::FromJson(R"({"list":[{"Num":3,"Weight":2,"Extra":true}]})", back, error));
    EXPECT_EQ(back, Items{Coin(2, 3)}) << "members in any order; a missing one reads as 0";
}

TEST(RouletteAwardList, TextThatIsNotAnAwardListIsRefusedWithTheReason) {
    for (const char* text :
         {"", "{", "[]", R"({"list":{}})", R"({"other":[]})", R"({"list":[1]})", R"({"list":[{"Type":2}]})",
          R"({"list":[{"Weight":1.5}]})", R"({"list":[{"Num":4294967296}]})", R"({"list":[{"Type":"Coin"}]})"}) {
        Items list{Coin(9, 9)};
        std::string error;
        EXPECT_FALSE(RouletteContent::FromJson(text, list, error)) << text;
        EXPECT_FALSE(error.empty()) << text;
        EXPECT_EQ(list, Items{Coin(9, 9)}) << "untouched: " << text;
    }
}

TEST(RouletteConfigCheck, WeightsThatCannotPickAWinnerAreNamed) {
    struct Case {
        Items items;
        const char* fragment;  // empty: no problem
    };
    const Case cases[] = {
        {{Coin(1, 10), Coin(0, 20)}, ""},
        {{Coin(0, 10), Coin(0, 20)}, "sum to 0"},
        {{}, "RouletteItems is empty"},
        {{Coin(3, 10), Coin(-3, 20)}, "RouletteItems[1].Weight is -3"},
    };
    for (const Case& c : cases) {
        const std::string problem = CheckRouletteWeights(c.items);
        if (*c.fragment == 0) EXPECT_TRUE(problem.empty()) << problem;
        else EXPECT_NE(problem.find(c.fragment), std::string::npos) << problem;
    }
}

// ---- the wheel on its screen -----------------------------------------------------------

class RouletteScreen : public rewards_test::RewardScreens {
protected:
    RouletteUI& Open() { return RewardScreens::Open<RouletteUI>(); }
    RouletteContent& Wheel(RouletteUI& ui) { return *ui.Content(); }
    RouletteConfig& Config(RouletteUI& ui) { return *Wheel(ui)._config.Get(); }
    // Rebuilds the wheel from `items` (the stored list cleared), spinning fast.
    void Rebuild(RouletteUI& ui, const Items& items, bool deleteAfterSpin, int skins) {
        RouletteConfig& config = Config(ui);
        config.RouletteItems = items;
        config.DeleteAfterSpin = deleteAfterSpin;
        config.AwardSkinCount = skins;
        Wheel(ui)._rotateDuration = 0.2f;
        eng->Store().DeleteKey(RouletteContent::AwardListKey);
        Wheel(ui).LoadAwardList();
        ui.UpdateRouletteShow();
        eng->StepFrames(40);  // the layout's tweens
    }
    // One spin to its end; the award entry it paid.
    RouletteItemInfo SpinOnce(RouletteUI& ui) {
        RouletteContent& wheel = Wheel(ui);
        const int index = wheel.RandomAwardIndex();
        const RouletteItemInfo won = wheel.AwardList().at(static_cast<size_t>(index));
        const FanShapedItem& sector = *wheel.FanItems().at(static_cast<size_t>(index));
        const float start = sector.StartAngle, end = sector.EndAngle;
        EXPECT_TRUE(wheel.Play(false));
        eng->StepFrames(20);
        EXPECT_FALSE(wheel.Spinning());
        // The winning angle stands under the pointer at the top: the wheel turned to -angle.
        const int angle = wheel.StopAngle();
        EXPECT_GE(angle, start + 1.0f);
        EXPECT_LE(angle, end - 1.0f);
        const float turn = wheel.GetTransform().LocalEulerAngles().z;
        EXPECT_NEAR(std::remainder(turn + static_cast<float>(angle), 360.0f), 0.0f, 0.01f);
        FinishReveal(ui);
        return won;
    }
    // Lets the stopped wheel show its prize to the end (a skin's screen closed by the player).
    void FinishReveal(RouletteUI& ui) {
        for (int i = 0; i < 400 && ui.Revealing(); ++i) {
            if (UI().IsTheUIShowing("RewardUI")) UI().CloseGameUI("RewardUI");
            eng->StepFrames(1);
        }
        EXPECT_FALSE(ui.Revealing());
    }
    std::vector<uint32_t> LockedOtherSkins() {
        std::vector<uint32_t> ids;
        for (const auto* row : SkinManager::Instance().GetLockSkin(Config::EShopType::Other, false))
            ids.push_back(row->ID);
        return ids;
    }
};

// Five entries weighted 1 to 5, the lowest becoming a skin, won entries leaving the wheel: the
// spins win 5, 4, 3 and 2 and then the skin, and the sixth spin finds the wheel rebuilt.
TEST_F(RouletteScreen, SpinsWinByWeightAndAnEmptiedWheelRefills) {
    RouletteUI& ui = Open();
    Rebuild(ui, {Coin(1, 10), Coin(2, 20), Coin(3, 30), Coin(4, 40), Coin(5, 50)}, true, 1);
    const std::vector<uint32_t> skins = LockedOtherSkins();
    ASSERT_FALSE(skins.empty());
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(0);
    std::vector<int> won;
    uint32_t skinWon = 0;
    for (int spin = 0; spin < 5; ++spin) {
        EXPECT_EQ(Wheel(ui).AwardList().size(), static_cast<size_t>(5 - spin));
        const RouletteItemInfo entry = SpinOnce(ui);
        if (entry.Type == EAwardType::Skin) skinWon = static_cast<uint32_t>(entry.Num);
        else won.push_back(entry.Num);
        if (UI().IsTheUIShowing("RewardUI")) UI().CloseGameUI("RewardUI");
        eng->StepFrames(2);
    }
    EXPECT_EQ(won, (std::vector<int>{50, 40, 30, 20}));
    EXPECT_EQ(data.Coin->GetValue(), 140);
    ASSERT_NE(skinWon, 0u) << "the weight-1 entry was a skin";
    EXPECT_NE(std::find(skins.begin(), skins.end(), skinWon), skins.end());
    EXPECT_TRUE(SkinManager::Instance().IsSkinUnlock(skinWon));
    EXPECT_EQ(Wheel(ui).AwardList().size(), 5u) << "the emptied wheel refilled from the configuration";
    std::string error;
    Items stored;
    ASSERT_TRUE(RouletteContent::FromJson(eng->Store().GetString(RouletteContent::AwardListKey), stored, error));
    EXPECT_EQ(stored, Wheel(ui).AwardList()) << "saved after the rebuild";
    EXPECT_EQ(SpinOnce(ui).Num, 50);
}

// Without deletion the entry at the same position wins every spin; over many rebuilds the
// shuffle spreads that winner evenly over the positions, and the heaviest entry always wins.
TEST_F(RouletteScreen, TheShufflePlacesTheWinnerEvenlyAndEverySpinWinsTheSamePosition) {
    RouletteUI& ui = Open();
    const Items items{Coin(1, 10), Coin(2, 20), Coin(3, 30), Coin(4, 40), Coin(5, 50)};
    Rebuild(ui, items, false, 0);
    const int position = Wheel(ui).RandomAwardIndex();
    for (int spin = 0; spin < 3; ++spin) {
        EXPECT_EQ(SpinOnce(ui).Num, 50);
        EXPECT_EQ(Wheel(ui).RandomAwardIndex(), position);
    }
    constexpr int kBuilds = 5000;
    std::map<int, int> at;
    for (int i = 0; i < kBuilds; ++i) {
        eng->Store().DeleteKey(RouletteContent::AwardListKey);
        Wheel(ui).LoadAwardList();
        Wheel(ui).InitAwardList();
        const int winner = Wheel(ui).RandomAwardIndex();
        ASSERT_EQ(Wheel(ui).AwardList()[static_cast<size_t>(winner)].Num, 50);
        ++at[winner];
    }
    ASSERT_EQ(at.size(), 5u);
    for (const auto& [index, count] : at) EXPECT_NEAR(count, kBuilds / 5, kBuilds / 5 * 0.12) << "position " << index;
}

TEST_F(RouletteScreen, ASkinUnlockedMeanwhileIsReplacedOrBecomesTheLastEntrysCoins) {
    RouletteUI& ui = Open();
    Rebuild(ui, {Coin(1, 10), Coin(2, 20), Coin(3, 777)}, false, 1);
    auto skinEntry = [&] {
        for (const RouletteItemInfo& e : Wheel(ui).AwardList())
            if (e.Type == EAwardType::Skin) return e;
        return RouletteItemInfo{};
    };
    const RouletteItemInfo first = skinEntry();
    ASSERT_EQ(first.Type, EAwardType::Skin);
    SkinManager::Instance().SetSkinUnlock(static_cast<uint32_t>(first.Num));
    ui.UpdateRouletteShow();
    const RouletteItemInfo second = skinEntry();
    ASSERT_EQ(second.Type, EAwardType::Skin) << "another locked skin took its place";
    EXPECT_NE(second.Num, first.Num);
    EXPECT_FALSE(SkinManager::Instance().IsSkinUnlock(static_cast<uint32_t>(second.Num)));
    for (uint32_t id : LockedOtherSkins()) SkinManager::Instance().SetSkinUnlock(id);
    ui.UpdateRouletteShow();
    for (const RouletteItemInfo& e : Wheel(ui).AwardList()) EXPECT_EQ(e.Type, EAwardType::Coin);
    EXPECT_NE(std::find(Wheel(ui).AwardList().begin(), Wheel(ui).AwardList().end(), Coin(1, 777)),
              Wheel(ui).AwardList().end())
        << "the weight stays, the coins are the last configured entry's";
}

// A stored list that does not read is reported with its key, kept aside, and replaced by a
// list built afresh; the wheel works.
TEST_F(RouletteScreen, AnUnreadableStoredListIsKeptAsideAndRebuilt) {
    eng->Store().SetString(RouletteContent::AwardListKey, R"({"list":[{"Weight":"heavy"}]})");
    engine::LogCapture log;
    RouletteUI& ui = Open();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Roulette_awardList]"));
    EXPECT_EQ(eng->Store().GetString(RouletteContent::AwardListBadKey), R"({"list":[{"Weight":"heavy"}]})");
    const Items& list = Wheel(ui).AwardList();
    EXPECT_EQ(list.size(), Config(ui).RouletteItems.size());
    Items stored;
    std::string error;
    ASSERT_TRUE(RouletteContent::FromJson(eng->Store().GetString(RouletteContent::AwardListKey), stored, error));
    EXPECT_EQ(stored, list);
    // Every sector shows its award: a number for coins, a picture for each.
    size_t shown = 0;
    for (const auto& ref : Wheel(ui).FanItems()) {
        const FanShapedItem* sector = ref.Get();
        if (!sector || shown >= list.size()) continue;
        EXPECT_EQ(sector->Info, list[shown]);
        EXPECT_FALSE(sector->Img_Icon->sprite.empty());
        ++shown;
    }
    EXPECT_EQ(shown, list.size());
}

// A stored list the configuration could not have made (coins taken, a skin the wheel does not
// offer, more sectors than configured) is reported, kept aside and rebuilt as a whole; a list it
// could have made, repaired entries included, is kept. A huge list is refused unread.
TEST_F(RouletteScreen, AStoredListMustBeOneTheConfigurationCouldMake) {
    RouletteUI& ui = Open();
    const Items items = Config(ui).RouletteItems;
    ASSERT_GE(items.size(), 2u);
    const auto with = [&](size_t at, RouletteItemInfo entry) {
        Items list = items;
        list[at] = entry;
        return list;
    };
    const int w0 = items[0].Weight;
    Items reversed(items.rbegin(), items.rend());
    Items longer = items;
    longer.push_back(items[0]);
    Items shorter(items.begin() + 1, items.end());
    std::string huge = "{\"list\":[";
    for (int i = 0; i < 200000; ++i) huge += (i ? "," : "") + std::string("{\"Weight\":1,\"Type\":0,\"Num\":1}");
    huge += "]}";
    struct Case {
        const char* name;
        std::string text;
        const char* why;  // part of the reason; null: the list is kept
    };
    const Case cases[] = {
        {"the configured entries, shuffled", RouletteContent::ToJson(reversed), nullptr},
        {"won entries deleted", RouletteContent::ToJson(shorter), nullptr},
        {"a skin the wheel offers", RouletteContent::ToJson(with(0, {w0, EAwardType::Skin, 302})), nullptr},
        {"repaired into the last entry's coins", RouletteContent::ToJson(with(0, Coin(w0, items.back().Num))), nullptr},
        {"coins taken", RouletteContent::ToJson(with(0, Coin(w0, -100))), "pays -100 coins"},
        {"coins no entry pays", RouletteContent::ToJson(with(0, Coin(w0, 987654))), "pays 987654 coins"},
        {"a skin not in the table", RouletteContent::ToJson(with(0, {w0, EAwardType::Skin, 999})), "skin 999"},
        {"a free skin", RouletteContent::ToJson(with(0, {w0, EAwardType::Skin, 101})), "skin 101"},
        {"the sign-in skin", RouletteContent::ToJson(with(0, {w0, EAwardType::Skin, 301})), "skin 301"},
        {"a weight not configured", RouletteContent::ToJson(with(0, Coin(123457, items[0].Num))),
         "no configured entry has"},
        {"a weight too often", RouletteContent::ToJson(with(1, items[0])), "more often than configured"},
        {"one entry too many", RouletteContent::ToJson(longer), "entries, the configuration makes at most"},
        {"200,000 entries", huge, "characters long"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng->Store().DeleteKey(RouletteContent::AwardListBadKey);
        eng->Store().SetString(RouletteContent::AwardListKey, c.text);
        engine::LogCapture log;
        Wheel(ui).LoadAwardList();
        ui.UpdateRouletteShow();
        const Items& list = Wheel(ui).AwardList();
        EXPECT_EQ(Wheel(ui).CheckAwardList(list), "") << "the wheel holds what the configuration makes";
        if (!c.why) {
            Items stored;
            std::string error;
            ASSERT_TRUE(RouletteContent::FromJson(c.text, stored, error));
            EXPECT_EQ(list, stored);
            EXPECT_FALSE(eng->Store().HasKey(RouletteContent::AwardListBadKey));
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
            continue;
        }
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[Roulette_awardList]"));
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_EQ(eng->Store().GetString(RouletteContent::AwardListBadKey), c.text) << "kept aside whole";
        EXPECT_EQ(list.size(), items.size()) << "rebuilt afresh";
        EXPECT_EQ(eng->Store().GetString(RouletteContent::AwardListKey), RouletteContent::ToJson(list));
        EXPECT_LE(Wheel(ui).FanItems().size(), items.size()) << "no more sectors than configured";
    }
    // Every spin of the rebuilt wheel pays.
    Wheel(ui)._rotateDuration = 0.2f;
    PlayerData::Instance().Coin->SetValue(1000);
    const RouletteItemInfo won = SpinOnce(ui);
    if (won.Type == EAwardType::Coin) {
        EXPECT_GE(PlayerData::Instance().Coin->GetValue(), 1000);
    }
}

TEST_F(RouletteScreen, CoinIconsSwitchAboveTheThreshold) {
    RouletteUI& ui = Open();
    Rebuild(ui, {Coin(2, 5000), Coin(1, 5001)}, false, 0);
    for (const auto& ref : Wheel(ui).FanItems()) {
        const FanShapedItem& sector = *ref;
        if (sector.Info.Num == 5000) {
            EXPECT_EQ(sector.Img_Icon->sprite, sector._coinSpt_small);
        }
        if (sector.Info.Num == 5001) {
            EXPECT_EQ(sector.Img_Icon->sprite, sector._coinSpt_big);
        }
    }
}

// The free spin belongs to the first spin made, however many visits come before it; a visit
// that closes without spinning keeps it.
TEST_F(RouletteScreen, TheFreeSpinIsKeptUntilItIsMade) {
    struct Visit {
        bool spin;
        bool freeBefore, freeAfter;
    };
    const Visit visits[] = {{false, true, true}, {false, true, true}, {true, true, false}, {false, false, false}};
    PlayerData::Instance().Coin->SetValue(0);
    for (const Visit& v : visits) {
        SCOPED_TRACE(&v - visits);
        // Each visit as in a new run: the screen is built again.
        UI().DestoryGameUI(RouletteUI::NAME);
        eng->StepFrames(1);
        RouletteUI& ui = Open();
        EXPECT_EQ(ui.IsFree(), v.freeBefore);
        EXPECT_EQ(eng->Store().GetInt(RouletteUI::FirstSpinKey, 1) == 1, v.freeBefore)
            << "building the screen keeps it";
        if (v.spin) {
            Wheel(ui)._rotateDuration = 0.2f;
            ui.BtnEvnt_Spin();
            EXPECT_TRUE(ui.Locking());
            ui.BtnEvnt_Close();
            EXPECT_TRUE(UI().IsTheUIShowing(RouletteUI::NAME)) << "no closing while the wheel turns";
            eng->StepFrames(30);
            FinishReveal(ui);
            EXPECT_FALSE(ui.Locking());
            EXPECT_GT(PlayerData::Instance().Coin->GetValue(), 0);
        }
        EXPECT_EQ(ui.IsFree(), v.freeAfter);
        EXPECT_EQ(eng->Store().GetInt(RouletteUI::FirstSpinKey, 1) == 1, v.freeAfter);
        ui.BtnEvnt_Close();
        eng->StepFrames(30);
        EXPECT_FALSE(UI().IsTheUIShowing(RouletteUI::NAME));
    }
    EXPECT_NE(eng->Store().GetString(RouletteUI::FreeDayKey), "") << "the free spin's time is recorded";
}

// After the free spin a spin costs a video: a watched one turns the wheel; one that fails, or
// that cannot be had, leaves the wheel still, unlocked and ready to try again.
TEST_F(RouletteScreen, ASpinByVideoTurnsOnlyForAWatchedVideo) {
    struct Case {
        const char* reply;  // the SDK's answer; empty: no video loaded
        bool spins;
    };
    eng->Store().SetInt(RouletteUI::FirstSpinKey, 0);
    RouletteUI& ui = Open();
    ASSERT_FALSE(ui.IsFree());
    Wheel(ui)._rotateDuration = 0.2f;
    engine::SceneObject* view = UI().ViewOf(RouletteUI::NAME);
    EXPECT_TRUE(Shown(RouletteUI::NAME, "Panel/Spin/Ad")) << "the video mark shows";
    auto* spin = view->GetTransform().Find("Panel/Spin")->GameObject().GetComponent<UIButton>();
    for (const Case c :
         {Case{"ShowAwardVideoFailedCallBack", false}, Case{"", false}, Case{"ShowAwardVideoCallBack", true}}) {
        SCOPED_TRACE(c.reply);
        sdk.Returns("isReadyRewardVideo", *c.reply != 0);
        const Items before = Wheel(ui).AwardList();
        const int coins = PlayerData::Instance().Coin->GetValue();
        const size_t requests = sdk->Count("showRewardVideoAD");
        ui.BtnEvnt_Spin();
        EXPECT_EQ(sdk->Count("showRewardVideoAD"), requests + (*c.reply ? 1u : 0u));
        if (*c.reply) VideoReply(c.reply);
        else eng->StepFrames(4);
        EXPECT_EQ(ui.Locking(), c.spins);
        EXPECT_EQ(Wheel(ui).Spinning(), c.spins);
        eng->StepFrames(30);
        FinishReveal(ui);
        EXPECT_FALSE(ui.Locking());
        EXPECT_TRUE(spin->interactable) << "the spin can be asked for again";
        if (c.spins) {
            EXPECT_GT(PlayerData::Instance().Coin->GetValue(), coins);
        } else {
            EXPECT_EQ(Wheel(ui).AwardList(), before);
            EXPECT_EQ(PlayerData::Instance().Coin->GetValue(), coins);
        }
    }
    ui.BtnEvnt_Close();
    eng->StepFrames(30);
    EXPECT_FALSE(UI().IsTheUIShowing(RouletteUI::NAME));
}

// What the pointer shows when the wheel stops is what is paid, and it stays shown while the
// prize is announced: coins fly to the counter over the stopped wheel, a skin's reward screen
// opens over it; the wheel is laid out again (one sector fewer) only afterwards. The shipped
// wheel, on several seeds (each a different shuffle and stopping angle).
class RouletteLanding : public RouletteScreen, public LevelFlowObserver {
protected:
    void OnRouletteSpin(std::string_view, std::string_view type, int num, std::string_view landedType,
                        int landedNum) override {
        spins.push_back({std::string(type), num, std::string(landedType), landedNum});
    }
    struct Spin {
        std::string type;
        int num;
        std::string landedType;
        int landedNum;
    };
    std::vector<Spin> spins;
    // The prize under the pointer as drawn, "none" when no slice covers it.
    std::string UnderPointer(RouletteUI& ui) {
        const FanShapedItem* sector = Wheel(ui).SectorUnderPointer();
        if (!sector) return "none";
        return std::string(sector->Info.Type == EAwardType::Skin ? "skin " : "coin ") +
               std::to_string(sector->Info.Num);
    }
    static std::string Named(const RouletteItemInfo& e) {
        return std::string(e.Type == EAwardType::Skin ? "skin " : "coin ") + std::to_string(e.Num);
    }
};

TEST_F(RouletteLanding, ThePaidPrizeIsTheOneUnderThePointerAndStaysShownUntilAnnounced) {
    LevelManager::Instance().AddObserver(*this);
    RouletteUI& ui = Open();
    for (uint64_t seed : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(seed);
        CommonFunction::Random().Seed(seed);
        eng->Store().DeleteKey(RouletteContent::AwardListKey);
        Wheel(ui).LoadAwardList();
        ui.UpdateRouletteShow();
        Wheel(ui)._rotateDuration = 1.0f;
        eng->StepFrames(40);
        const size_t sectors = Wheel(ui).AwardList().size();
        const RouletteItemInfo won = Wheel(ui).AwardList().at(static_cast<size_t>(Wheel(ui).RandomAwardIndex()));
        spins.clear();
        ASSERT_TRUE(Wheel(ui).Play(false));
        int frames = 0;
        while (spins.empty() && frames++ < 120) eng->StepFrames(1);
        ASSERT_EQ(spins.size(), 1u);
        EXPECT_EQ(spins[0].landedType + " " + std::to_string(spins[0].landedNum), Named(won)) << "the report's landed";
        EXPECT_EQ(spins[0].type + " " + std::to_string(spins[0].num), Named(won)) << "the report's paid";
        // Half-way through the coins' flight the wheel has not moved under the pointer.
        eng->StepFrames(static_cast<int>(FlyCoinUI::AllFlyTime() * 30.0f));
        EXPECT_TRUE(ui.Revealing());
        EXPECT_TRUE(ui.Locking()) << "no spin or close while the prize shows";
        EXPECT_EQ(UnderPointer(ui), Named(won));
        FinishReveal(ui);
        EXPECT_FALSE(ui.Locking());
        eng->StepFrames(60);  // the layout's tweens
        EXPECT_EQ(Wheel(ui).AwardList().size(), sectors - 1) << "the won entry left the wheel";
        EXPECT_NE(UnderPointer(ui), "none");
    }
    // A skin: its screen opens over the stopped wheel after a moment, and the wheel waits for it.
    Rebuild(ui, {Coin(1, 10), Coin(2, 20)}, true, 2);
    const RouletteItemInfo won = Wheel(ui).AwardList().at(static_cast<size_t>(Wheel(ui).RandomAwardIndex()));
    ASSERT_EQ(won.Type, EAwardType::Skin);
    spins.clear();
    ASSERT_TRUE(Wheel(ui).Play(false));
    for (int i = 0; i < 60 && spins.empty(); ++i) eng->StepFrames(1);
    ASSERT_EQ(spins.size(), 1u);
    EXPECT_EQ(spins[0].landedType + " " + std::to_string(spins[0].landedNum), Named(won));
    EXPECT_TRUE(SkinManager::Instance().IsSkinUnlock(static_cast<uint32_t>(won.Num))) << "owned from the stop";
    EXPECT_FALSE(UI().IsTheUIShowing("RewardUI"));
    eng->StepFrames(static_cast<int>(RouletteUI::SkinRevealDelay * 60.0f) + 2);
    EXPECT_TRUE(UI().IsTheUIShowing("RewardUI"));
    eng->StepFrames(120);
    EXPECT_TRUE(ui.Revealing()) << "the wheel waits while the skin is shown";
    EXPECT_EQ(UnderPointer(ui), Named(won));
    UI().CloseGameUI("RewardUI");
    eng->StepFrames(2);
    EXPECT_FALSE(ui.Revealing());
    EXPECT_EQ(Wheel(ui).AwardList().size(), 1u);
    LevelManager::Instance().RemoveObserver(*this);
}

}  // namespace
