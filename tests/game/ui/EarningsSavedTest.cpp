// What the player earns, buys, uses up or sets is on disk the moment it is shown as earned: a
// phone's system may end the game without a quit. Each earning is driven on its real screen over
// the project's boot scene and a real store file; then a second store reads the file, as a game
// started after a kill would, with no flush of the first one in between.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/core/CommonFunction.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/BoxItem.h"
#include "game/rewards/RouletteContent.h"
#include "game/skins/SkinManager.h"
#include "game/ui/screens/BoxUI.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/GameOverUI.h"
#include "game/ui/screens/MenuUI.h"
#include "game/ui/screens/RewardPopups.h"
#include "game/ui/screens/RouletteUI.h"
#include "game/ui/screens/SettingUI.h"
#include "game/ui/screens/ShopUI.h"
#include "game/ui/screens/SignInUI.h"
#include "game/ui/screens/UpgradeGroup.h"
#include "game/ui/screens/VideoShareUI.h"
#include "../rewards/RewardsTestKit.h"

namespace {

using Entries = std::vector<std::pair<std::string, engine::KeyValueStore::Value>>;

const engine::DateTime kEarningDay{2026, 12, 22, 10, 0, 0};

std::string Describe(const engine::KeyValueStore::Value& v) {
    if (const int* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (const float* f = std::get_if<float>(&v)) return std::to_string(*f);
    return '"' + std::get<std::string>(v) + '"';
}

// The entries of `a` and `b` that differ, one line each ("<none>" for a missing one).
std::string Differences(const Entries& a, const Entries& b) {
    std::string out;
    auto find = [](const Entries& e, const std::string& key) {
        const auto it = std::find_if(e.begin(), e.end(), [&](const auto& p) { return p.first == key; });
        return it == e.end() ? std::string("<none>") : Describe(it->second);
    };
    std::vector<std::string> keys;
    for (const auto* e : {&a, &b})
        for (const auto& p : *e) keys.push_back(p.first);
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    for (const std::string& k : keys)
        if (find(a, k) != find(b, k)) out += "\n  " + k + ": " + find(a, k) + " vs " + find(b, k);
    return out;
}

class EarningsSaved : public rewards_test::RewardScreens {
protected:
    void SetUp() override {
        eng->Clock().SetFixed(kEarningDay);
        RewardScreens::SetUp();
        if (HasFatalFailure()) return;
        // The screens the start-up opened are not these tests' business.
        UI().CloseAllGameUI();
        eng->StepFrames(30);
    }

    // What a game started after a kill right now would read.
    engine::KeyValueStore ReadFile() { return engine::KeyValueStore(eng.Data().Path() / "prefs.sqlite"); }
    static std::string Text(const Entries& e, const std::string& key) {
        const auto it = std::find_if(e.begin(), e.end(), [&](const auto& p) { return p.first == key; });
        return it == e.end() ? "<none>" : Describe(it->second);
    }
    template <class Screen>
    Screen& Screen_() {
        return static_cast<Screen&>(*UI().GetGameUI(Screen::NAME));
    }
    void Settle() { eng->StepFrames(static_cast<int>(FlyCoinUI::AllFlyTime() * 60.0f) + 10); }
    const Config::ShopData* LockedSkin(Config::EShopType type) {
        const auto rows = SkinManager::Instance().GetLockSkin(type, false);
        return rows.empty() ? nullptr : rows.front();
    }
    std::vector<uint32_t> OwnedIn(const std::string& skinRecord) {
        if (skinRecord.empty()) return {};  // no skin record saved yet
        SkinPackJD record;
        std::vector<std::string> problems;
        EXPECT_TRUE(SkinManager::FromJson(skinRecord, record, problems));
        return record.SkinUnlcok;
    }
};

// Every kind of earning: after it, the file holds everything the game holds (nothing waits in
// memory for a later flush) and the keys it names have changed from before the earning.
TEST_F(EarningsSaved, EveryEarningIsOnDiskWhenItIsShown) {
    PlayerData& data = PlayerData::Instance();
    SkinManager& skins = SkinManager::Instance();
    const std::string shareKey = "key_share_data_" + kEarningDay.ToShortDateText();
    const std::string soundKey(SoundManager::SoundStateKey), musicKey(SoundManager::MusicStateKey),
        vibrateKey(VibratorTool::VibrateStateKey);
    uint32_t popUpSkin = 0;
    data.HasShowRoulette();  // no roulette follows a visit to the boxes
    auto menu = [&]() -> MenuUI& {
        if (!UI().IsTheUIShowing(MenuUI::NAME)) Open<MenuUI>();
        return Screen_<MenuUI>();
    };
    struct Earning {
        const char* name;
        std::function<void()> prepare;  // its writes are saved before the earning
        std::function<void()> earn;
        std::vector<std::string> keys;
        bool settles = false;  // the settlement's flow runs on to the menu afterwards
    };
    const Earning earnings[] = {
        {"settlement taken once",
         [&] {
             data.GiftProgress->SetValue(0.0f);  // the gift is a test of its own
             UI().ShowGameUI(GameOverUI::NAME, 120);
             eng->StepFrames(2);
         },
         [&] { TapAt(GameOverUI::NAME, "Content/BtnOne"); },
         {"Coin", "LevelID"},
         true},
        {"settlement by video",
         [&] {
             data.GiftProgress->SetValue(0.0f);  // the gift is a test of its own
             UI().ShowGameUI(GameOverUI::NAME, 120);
             eng->StepFrames(2);
         },
         [&] {
             TapAt(GameOverUI::NAME, "Content/BtnMultip");
             VideoReply("ShowAwardVideoCallBack");
         },
         {"Coin", "LevelID"},
         true},
        {"shop skin for coins",
         [&] {
             data.Coin->SetValue(100000);
             Open<ShopUI>();
         },
         [&] { Screen_<ShopUI>().BtnEvnt_BtnBuyCoin(); },
         {"Coin", "key_skin"}},
        {"shop free skin by video",
         [] {},
         [&] {
             Screen_<ShopUI>().BtnEvnt_BtnBuyAD();
             VideoReply("ShowAwardVideoCallBack");
         },
         {"key_skin"}},
        {"shop coins by video",
         [] {},
         [&] {
             Screen_<ShopUI>().BtnEvnt_BtnCoinAD();
             VideoReply("ShowAwardVideoCallBack");
         },
         {"Coin"}},
        {"shop skin switched on",
         [&] {
             const Config::ShopData* skin = LockedSkin(Config::EShopType::Other);
             ASSERT_NE(skin, nullptr);
             skins.SetSkinUnlock(skin->ID);
             Screen_<ShopUI>().OnChooseSkin(skin);
         },
         [&] { Screen_<ShopUI>().BtnEvnt_Equip(); },
         {"key_skin"}},
        {"shop skin switched off", [] {}, [&] { Screen_<ShopUI>().BtnEvnt_Unload(); }, {"key_skin"}},
        {"new skin pop-up switches it on",
         [&] {
             const Config::ShopData* skin = LockedSkin(Config::EShopType::Other);
             ASSERT_NE(skin, nullptr);
             popUpSkin = skin->ID;
             skins.SetSkinUnlock(popUpSkin);
             RewardUI::SkinID = popUpSkin;
             Open<RewardUI>();
         },
         [&] { Screen_<RewardUI>().BtnEvnt_BtnUse(); },
         {"key_skin"}},
        {"sign-in", [&] { Open<SignInUI>(); }, [&] { Screen_<SignInUI>().BtnEvnt_BtnOne(); }, {"Coin", "key_Signin"}},
        {"sign-in doubled by video",
         [&] {
             eng->Clock().SetFixed(kEarningDay.AddDays(1));
             Open<SignInUI>();
         },
         [&] {
             Screen_<SignInUI>().BtnEvnt_BtnMultip();
             VideoReply("ShowAwardVideoCallBack");
         },
         {"Coin", "key_Signin"}},
        {"share reward",
         [&] {
             eng->Clock().SetFixed(kEarningDay);
             Open<VideoShareUI>();
         },
         [&] { Screen_<VideoShareUI>().ShareCallBack(true); },
         {"Coin", shareKey}},
        {"extra bonus by video",
         [&] { Open<ExtraBonusUI>(); },
         [&] {
             Screen_<ExtraBonusUI>().BtnEvnt_BtnAward();
             VideoReply("ShowAwardVideoCallBack");
         },
         {"Coin"}},
        {"roulette free spin",
         [&] { Open<RouletteUI>().Content()->_rotateDuration = 0.2f; },
         [&] {
             Screen_<RouletteUI>().BtnEvnt_Spin();
             eng->StepFrames(30);
             EXPECT_FALSE(Screen_<RouletteUI>().Content()->Spinning()) << "the spin has ended";
         },
         {RouletteUI::FirstSpinKey, RouletteUI::FreeDayKey}},
        {"treasure box opened",
         [&] { Open<BoxUI>(); },
         [&] { Screen_<BoxUI>().boxitem.front().Get()->BtnEvnt_Choose(); },
         {"key_OpenBoxCount", "Coin"}},
        {"starting year upgraded for coins",
         [&] {
             data.ChangeCoin(CommonFunction::GetUpgradeCost(data.WeaponLv->GetValue()) - data.Coin->GetValue(), false);
         },
         [&] { menu().WeaponGroup()->ClickUpgrade(); },
         {"WeaponLv", "Coin"}},
        {"income upgraded for coins",
         [&] {
             data.ChangeCoin(CommonFunction::GetUpgradeCost(data.IncomeLv->GetValue()) - data.Coin->GetValue(), false);
         },
         [&] { menu().IncomeGroup()->ClickUpgrade(); },
         {"IncomeLv", "Coin"}},
        {"starting year upgraded by video",
         [&] { ASSERT_EQ(menu().WeaponGroup()->ThisUpgradeType(), EUpgradeType::AD) << "short after a coin upgrade"; },
         [&] {
             menu().WeaponGroup()->ClickUpgrade();
             VideoReply("ShowAwardVideoCallBack");
         },
         {"WeaponLv"}},
        {"sound switched", [&] { Open<SettingUI>(); }, [&] { Screen_<SettingUI>().ChangeSound(); }, {soundKey}},
        {"music switched", [] {}, [&] { Screen_<SettingUI>().ChangeMusic(); }, {musicKey}},
        {"vibration switched", [] {}, [&] { Screen_<SettingUI>().ChangeVibrate(); }, {vibrateKey}},
        {"follow flag", [] {}, [&] { data.SetFollowQuillo(); }, {"key_followQuillo"}},
    };
    for (const Earning& e : earnings) {
        SCOPED_TRACE(e.name);
        e.prepare();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(eng->Store().Flush());
        const Entries before = eng->Store().Entries();
        e.earn();
        const Entries onDisk = ReadFile().Entries();
        EXPECT_TRUE(onDisk == eng->Store().Entries())
            << "the file and the game differ:" << Differences(onDisk, eng->Store().Entries());
        for (const std::string& key : e.keys) EXPECT_NE(Text(onDisk, key), Text(before, key)) << key;
        if (!e.settles) continue;
        Settle();
        EXPECT_TRUE(UI().IsTheUIShowing(BoxUI::NAME)) << "the settlement led on to the boxes";
        UI().CloseAllGameUI();
        eng->StepFrames(2);
    }
    EXPECT_EQ(Text(ReadFile().Entries(), "key_followQuillo"), "1");
    EXPECT_TRUE(skins.IsSkinEquip(popUpSkin)) << "the pop-up switched its skin on";
}

// The settlement pays the coins and moves the level on in one save: a kill after the payout
// can neither pay the level again (its number is already the next one) nor lose it, and the
// move to the menu afterwards does not raise the number a second time.
TEST_F(EarningsSaved, ThePayoutAndTheNextLevelNumberAreSavedTogether) {
    PlayerData& data = PlayerData::Instance();
    data.Coin->SetValue(0);
    data.GiftProgress->SetValue(0.0f);
    LevelManager::Instance().LevelID->SetValue(5);
    ASSERT_TRUE(eng->Store().Flush());
    UI().ShowGameUI(GameOverUI::NAME, 120);
    eng->StepFrames(2);
    {
        const engine::KeyValueStore before = ReadFile();
        EXPECT_EQ(before.GetInt("LevelID"), 5) << "nothing paid, nothing moved on: the level is played again";
        EXPECT_EQ(before.GetInt("Coin"), 0);
    }
    TapAt(GameOverUI::NAME, "Content/BtnOne");
    {
        const engine::KeyValueStore paid = ReadFile();
        EXPECT_EQ(paid.GetInt("Coin"), 120) << "saved as the coins start to fly";
        EXPECT_EQ(paid.GetInt("LevelID"), 6);
    }
    Settle();
    ASSERT_TRUE(UI().IsTheUIShowing(MenuUI::NAME));
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), 6) << "raised once";
    EXPECT_EQ(ReadFile().GetInt("LevelID"), 6);
}

// The settlement that fills the gift bar holds the bar's step until the gift is resolved: a
// kill on the gift screen leaves neither the spent bar nor the skin (the bar stays as it was
// before that settlement, so the next one fills it again), taking the gift saves both, and
// declining it saves the spent bar.
TEST_F(EarningsSaved, TheGiftAndTheBarItUsesUpAreSavedTogether) {
    struct Case {
        const char* name;
        const char* button;  // on the gift pop-up; empty: the game is killed on it
        bool skinOwned;
        float bar;
    };
    const Case cases[] = {
        {"killed on the gift screen", "", false, 0.33333334f},
        {"gift taken by video", "Content/BtnBuy", true, 0.6666667f},
        {"gift declined", "Content/BtnClose", false, 0.6666667f},
    };
    PlayerData& data = PlayerData::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UI().CloseAllGameUI();
        eng->StepFrames(2);
        data.GiftProgress->SetValue(0.33333334f);
        ASSERT_TRUE(eng->Store().Flush());
        UI().ShowGameUI(GameOverUI::NAME, 120);
        eng->StepFrames(2);
        EXPECT_TRUE(GameOverUI::isFull);
        EXPECT_FLOAT_EQ(data.GiftBarValue(), 0.6666667f) << "the bar as shown";
        const int coins = data.Coin->GetValue();
        TapAt(GameOverUI::NAME, "Content/BtnOne");
        Settle();
        ASSERT_TRUE(UI().IsTheUIShowing(GiftOpenUI::NAME));
        eng->StepFrames(30);
        const Config::ShopData* gift = Screen_<GiftOpenUI>().curSkin;
        ASSERT_NE(gift, nullptr);
        {
            const engine::KeyValueStore onGiftScreen = ReadFile();
            EXPECT_EQ(onGiftScreen.GetInt("Coin"), coins + 120) << "the payout is saved";
            EXPECT_FLOAT_EQ(onGiftScreen.GetFloat("key_GiftProgress"), 0.33333334f) << "the bar waits for its gift";
        }
        if (*c.button) {
            TapAt(GiftOpenUI::NAME, c.button);
            if (c.skinOwned) VideoReply("ShowAwardVideoCallBack");
            eng->StepFrames(30);
            EXPECT_FALSE(UI().IsTheUIShowing(GiftOpenUI::NAME));
            EXPECT_TRUE(UI().IsTheUIShowing(MenuUI::NAME)) << "the post-settlement step led on";
        }
        const engine::KeyValueStore after = ReadFile();
        EXPECT_FLOAT_EQ(after.GetFloat("key_GiftProgress"), c.bar);
        const std::vector<uint32_t> owned = OwnedIn(after.GetString("key_skin"));
        EXPECT_EQ(std::find(owned.begin(), owned.end(), gift->ID) != owned.end(), c.skinOwned) << gift->ID;
    }
}

// A save while the wheel turns (the game sent to the background) keeps the free spin: it is
// stored as used only together with its prize, when the wheel stops.
TEST_F(EarningsSaved, AFreeSpinIsSavedAsUsedOnlyWithItsPrize) {
    RouletteUI& roulette = Open<RouletteUI>();
    roulette.Content()->_rotateDuration = 0.2f;
    ASSERT_TRUE(roulette.IsFree());
    ASSERT_TRUE(eng->Store().Flush());
    const Entries before = ReadFile().Entries();
    roulette.BtnEvnt_Spin();
    eng->StepFrames(2);
    ASSERT_TRUE(roulette.Locking()) << "still turning";
    EXPECT_FALSE(roulette.IsFree()) << "no second free spin meanwhile";
    ASSERT_TRUE(eng->Store().Flush());  // as a pause does
    const Entries turning = ReadFile().Entries();
    for (const char* key : {RouletteUI::FirstSpinKey, RouletteUI::FreeDayKey, "Coin", "key_skin"})
        EXPECT_EQ(Text(turning, key), Text(before, key)) << key;
    eng->StepFrames(30);
    ASSERT_FALSE(roulette.Content()->Spinning());
    const Entries stopped = ReadFile().Entries();
    EXPECT_EQ(Text(stopped, RouletteUI::FirstSpinKey), "0");
    EXPECT_NE(Text(stopped, RouletteUI::FreeDayKey), Text(before, RouletteUI::FreeDayKey));
    EXPECT_TRUE(Text(stopped, "Coin") != Text(before, "Coin") || Text(stopped, "key_skin") != Text(before, "key_skin"))
        << "the prize with it";
}

}  // namespace
