#include <gtest/gtest.h>

#include <filesystem>

#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Main.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/extend/PrefsValue.h"
#include "game/config/ConfigManger.h"
#include "game/core/PlayerData.h"
#include "game/skins/SkinManager.h"
#include "support/SdkTestKit.h"
#include "support/TestEngine.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;
using testing_support::TestEngine;

namespace {

struct CoinListener {
    std::vector<int> seen;
    void OnCoin(const int& v) { seen.push_back(v); }
};

class PlayerDataTest : public ::testing::Test {
protected:
    void SetUp() override {
        eng->Clock().SetFixed(engine::DateTime{2026, 12, 22, 10, 0, 0});
        // Skins come from the skin manager over this content's (empty) catalogue.
        Config::ConfigManger::ReleaseInstance();
        SkinManager::ReleaseInstance();
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        MessageCenter::AddListener(MessageID::UPDATE_COIN, MakeCallback<&CoinListener::OnCoin>(&listener));
    }
    void TearDown() override {
        MessageCenter::RemoveListener(MessageID::UPDATE_COIN, MakeCallback<&CoinListener::OnCoin>(&listener));
        PlayerData::ReleaseInstance();
        SkinManager::ReleaseInstance();
    }
    PlayerData& P() { return PlayerData::Instance(); }
    void NextDay() { eng->Clock().Advance(86400); }

    TestEngine eng;
    CoinListener listener;
};

TEST_F(PlayerDataTest, FreshInstallDefaults) {
    EXPECT_EQ(P().WeaponLv->GetValue(), 1);
    EXPECT_EQ(P().IncomeLv->GetValue(), 1);
    EXPECT_EQ(P().Coin->GetValue(), 0);
    EXPECT_TRUE(P().SigninData().CurSignIn.empty());
    EXPECT_EQ(P().SigninData().StartTime, "2026/12/22");
    EXPECT_TRUE(P().CanGetSign(eng->Clock().Now()));
    EXPECT_FLOAT_EQ(P().GetIncomeMultiple(), 10.0f);
}

TEST_F(PlayerDataTest, CoinBalanceStaysInRange) {
    struct Case {
        int start, change;
        bool delay;
        int expected;
        bool sent;
    };
    const Case cases[] = {
        {30, -50, false, 0, true},
        {0, 100, true, 100, false},
        {1999999000, 5000, false, 1999999999, true},
        {1999999999, 2147483647, false, 1999999999, true},  // would overflow a 32-bit sum
    };
    for (const auto& c : cases) {
        P().Coin->SetValue(c.start);
        listener.seen.clear();
        P().ChangeCoin(c.change, c.delay);
        EXPECT_EQ(P().Coin->GetValue(), c.expected) << c.start << " + " << c.change;
        EXPECT_EQ(eng->Store().GetInt("Coin"), c.expected);
        EXPECT_EQ(listener.seen, c.sent ? std::vector<int>{c.expected} : std::vector<int>{});
    }
}

// The coin observers are walked in place: one removed by another during a change is not told
// (it may be gone), one added during a change is told from the next change on, and one that
// removes itself while told leaves the others told.
TEST_F(PlayerDataTest, CoinObserversMayComeAndGoWhileAChangeIsTold) {
    struct Watcher : CoinObserver {
        std::vector<int> amounts;
        std::function<void()> onChange;
        void OnCoinChanged(int amount, int, std::string_view) override {
            amounts.push_back(amount);
            if (onChange) onChange();
        }
    };
    Watcher first, second, third, late;
    first.onChange = [&] {
        P().RemoveCoinObserver(first);   // itself
        P().RemoveCoinObserver(second);  // one not yet told
        P().AddCoinObserver(late);
    };
    for (Watcher* w : {&first, &second, &third}) P().AddCoinObserver(*w);
    P().ChangeCoin(5, true);
    EXPECT_EQ(first.amounts, std::vector<int>{5});
    EXPECT_TRUE(second.amounts.empty()) << "removed before its turn";
    EXPECT_EQ(third.amounts, std::vector<int>{5});
    EXPECT_TRUE(late.amounts.empty()) << "added during the change";

    P().ChangeCoin(7, true);
    EXPECT_EQ(first.amounts, std::vector<int>{5});
    EXPECT_TRUE(second.amounts.empty());
    EXPECT_EQ(third.amounts, (std::vector<int>{5, 7}));
    EXPECT_EQ(late.amounts, std::vector<int>{7});
    // Added twice (once while a change is told), it is still told once.
    late.onChange = [&] { P().AddCoinObserver(late); };
    P().ChangeCoin(1, true);
    EXPECT_EQ(late.amounts, (std::vector<int>{7, 1}));
    P().ChangeCoin(1, true);
    EXPECT_EQ(late.amounts, (std::vector<int>{7, 1, 1}));
    for (Watcher* w : {&third, &late}) P().RemoveCoinObserver(*w);
}

TEST_F(PlayerDataTest, GiftProgressWrapsOnTheThirdStep) {
    P().ChangeGiftProgress();
    EXPECT_NEAR(P().GiftBarValue(), 0.33333334f, 1e-6f);
    EXPECT_NEAR(P().GiftProgress->GetValue(), 0.33333334f, 1e-6f);
    P().ChangeGiftProgress();
    EXPECT_NEAR(P().GiftBarValue(), 0.6666667f, 1e-6f);
    P().GiftResolved();
    EXPECT_NEAR(P().GiftProgress->GetValue(), 0.6666667f, 1e-6f);
    P().ChangeGiftProgress();
    EXPECT_EQ(P().GiftBarValue(), 0.0f);
    EXPECT_EQ(P().GiftProgress->GetValue(), 0.0f);
}

// The step that fills the bar waits in memory for its gift: until the gift is resolved the
// store keeps the bar as it was, and a settlement that comes first fills it again from there.
TEST_F(PlayerDataTest, TheStepThatFillsTheGiftBarWaitsForItsGift) {
    P().GiftProgress->SetValue(0.33333334f);
    ASSERT_TRUE(eng->Store().Flush());
    P().ChangeGiftProgress();
    EXPECT_TRUE(P().GiftDue());
    EXPECT_NEAR(P().GiftBarValue(), 0.6666667f, 1e-6f);
    EXPECT_NEAR(eng->Store().GetFloat("key_GiftProgress"), 0.33333334f, 1e-6f) << "the store keeps the bar as it was";
    P().ChangeGiftProgress();  // the gift was never resolved
    EXPECT_TRUE(P().GiftDue()) << "the gift is due again";
    EXPECT_NEAR(P().GiftBarValue(), 0.6666667f, 1e-6f);
    P().GiftResolved();
    EXPECT_FALSE(P().GiftDue());
    const engine::KeyValueStore file(eng.Data().Path() / "prefs.sqlite");
    EXPECT_NEAR(file.GetFloat("key_GiftProgress", -1.0f), 0.6666667f, 1e-6f) << "saved with the gift";
}

// A save that cannot reach the disk says so once, however often it is tried, and returns false.
TEST_F(PlayerDataTest, AFailedSaveIsReportedOnce) {
    testing_support::TempDir folder;
    // A folder where the file should be: the store works in memory and no flush can succeed.
    std::filesystem::create_directories(folder.Path() / "prefs.sqlite");
    engine::KeyValueStore broken(folder.Path() / "prefs.sqlite", [](const std::string&) {});
    Extend::PlayerPrefsValues::ScopedPrefsStore scope(broken);
    P().Coin->SetValue(7);
    engine::LogCapture log;
    EXPECT_FALSE(P().SaveProgress());
    P().Coin->SetValue(8);
    EXPECT_FALSE(P().SaveProgress());
    size_t reports = 0;
    for (const engine::LogRecord& r : log.Records())
        if (r.level == engine::LogLevel::Error && r.message.find("could not be saved") != std::string::npos) ++reports;
    EXPECT_EQ(reports, 1u);
    EXPECT_EQ(broken.GetInt("Coin"), 8) << "kept for the next save";
}

TEST_F(PlayerDataTest, DailyFlags) {
    EXPECT_TRUE(P().CanShowRoulette());
    P().HasShowRoulette();
    EXPECT_FALSE(P().CanShowRoulette());
    NextDay();
    EXPECT_TRUE(P().CanShowRoulette());
    EXPECT_TRUE(P().GetShareState());
    P().SetShareState();
    EXPECT_FALSE(P().GetShareState());
    EXPECT_EQ(eng->Store().GetInt("key_share_data_2026/12/23"), 1);
    NextDay();
    EXPECT_TRUE(P().GetShareState());
}

// The roulette shows once a day. The whole date is stored now; a day of the month stored by an
// earlier version still reads as that day (of any month) until the next show writes a date.
TEST_F(PlayerDataTest, TheRouletteIsDueOncePerDateAndOldDayOfMonthValuesStillRead) {
    struct Case {
        int stored;
        engine::DateTime today;
        bool due;
    };
    const engine::DateTime dec22{2026, 12, 22, 10, 0, 0}, dec23{2026, 12, 23, 0, 0, 1}, jan22{2027, 1, 22, 9, 0, 0};
    const Case cases[] = {
        {0, dec22, true},                                   // never shown
        {22, dec22, false},                                 // an old value: the 22nd
        {22, jan22, false},                                 //   still the 22nd of another month, until the next show
        {5, dec22, true},        {20261222, dec22, false},  // shown today
        {20261222, dec23, true},                            // the next day
        {20261222, jan22, true},                            // the same day of the next month is another day
        {20261122, dec22, true}, {-7, dec22, true},
    };
    for (const Case& c : cases) {
        eng->Clock().SetFixed(c.today);
        P().ShowRouletteDate->SetValue(c.stored);
        EXPECT_EQ(P().CanShowRoulette(), c.due) << c.stored << " on " << c.today.ToShortDateText();
    }
    eng->Clock().SetFixed(jan22);
    P().ShowRouletteDate->SetValue(22);
    P().HasShowRoulette();
    EXPECT_EQ(eng->Store().GetInt("ShowRouletteDate"), 20270122);
    EXPECT_FALSE(P().CanShowRoulette());
    eng->Clock().SetFixed(engine::DateTime{2027, 2, 22, 9, 0, 0});
    EXPECT_TRUE(P().CanShowRoulette()) << "after a show the month counts";
}

// A box counter that is not a count is reported with its key, kept aside and started from 0.
TEST_F(PlayerDataTest, BoxCountersThatDoNotReadAreKeptAsideAndStartAgain) {
    struct Case {
        const char* key;
        void (*store)(engine::KeyValueStore&, const std::string&);
        const char* kept;  // null: the counter is good and stays
        int value;
    };
    const Case cases[] = {
        {"key_OpenBoxCount", [](engine::KeyValueStore& s, const std::string& k) { s.SetString(k, "many"); }, "many", 0},
        {"key_BoxBestCount", [](engine::KeyValueStore& s, const std::string& k) { s.SetInt(k, -3); }, "-3", 0},
        {"key_OpenBoxCount", [](engine::KeyValueStore& s, const std::string& k) { s.SetFloat(k, 2.5f); }, "2.5", 0},
        {"key_BoxBestCount", [](engine::KeyValueStore& s, const std::string& k) { s.SetInt(k, 4); }, nullptr, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string bad = std::string(c.key) + ".bad";
        eng->Store().DeleteKey(bad);
        c.store(eng->Store(), c.key);
        engine::LogCapture log;
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        PlayerData::PrefsInt& counter =
            std::string(c.key) == "key_OpenBoxCount" ? *P().OpenBoxCount : *P().BoxBestCount;
        EXPECT_EQ(counter.GetValue(), c.value);
        EXPECT_EQ(eng->Store().GetInt(c.key, -100), c.value);
        if (c.kept) {
            EXPECT_EQ(eng->Store().GetString(bad), c.kept);
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("[") + c.key + "]"));
        } else {
            EXPECT_FALSE(eng->Store().HasKey(bad));
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        }
    }
}

TEST_F(PlayerDataTest, SignInOncePerDayForSevenDays) {
    std::vector<std::string> hints;
    P().Links().showHint = [&](const std::string& h) { hints.push_back(h); };
    int expectedCoins = 0;
    for (int day = 0; day < 6; ++day) {
        EXPECT_TRUE(P().CanGetSign(eng->Clock().Now()));
        P().GetSignAward(day % 2 == 0 ? 1 : 2);
        expectedCoins += (day % 2 == 0 ? 1 : 2) * Const::SignInCoin[static_cast<size_t>(day)];
        EXPECT_EQ(P().Coin->GetValue(), expectedCoins);
        EXPECT_FALSE(P().CanGetSign(eng->Clock().Now())) << "claimed today";
        P().GetSignAward(1);
        EXPECT_EQ(hints.size(), static_cast<size_t>(day + 1));
        NextDay();
    }
    // The record is written through and reads back in a fresh process state.
    SignJD back;
    std::string error;
    ASSERT_TRUE(PlayerData::FromJson(eng->Store().GetString("key_Signin"), back, error));
    EXPECT_EQ(back.CurSignIn.size(), 6u);
    EXPECT_EQ(back.CurSignIn.front(), "2026/12/22");
}

TEST_F(PlayerDataTest, SeventhDayPaysTheSkinFirst) {
    struct Case {
        bool skinsLocked;
        bool signSkinOwned;
        int multip;
        int coins;
        uint32_t skinShown;
    };
    const Case cases[] = {
        {true, false, 1, 0, 301},   {true, false, 2, 8888, 301}, {true, true, 2, 8888, 0},
        {false, false, 1, 8888, 0}, {false, false, 2, 17776, 0},
    };
    for (const auto& c : cases) {
        PlayerData::ReleaseInstance();
        eng->Store().DeleteAll();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        for (int d = 0; d < 6; ++d) P().SigninData().CurSignIn.push_back("2020/1/" + std::to_string(d + 1));
        uint32_t unlocked = 0, shown = 0;
        P().Links().anySkinLocked = [&] { return c.skinsLocked; };
        P().Links().isSkinUnlocked = [&](uint32_t id) { return id == 301 && c.signSkinOwned; };
        P().Links().unlockSkin = [&](uint32_t id) { unlocked = id; };
        P().Links().showRewardSkin = [&](uint32_t id) { shown = id; };
        P().GetSignAward(c.multip);
        EXPECT_EQ(P().Coin->GetValue(), c.coins);
        EXPECT_EQ(shown, c.skinShown);
        EXPECT_EQ(unlocked, c.skinShown);
        EXPECT_FALSE(P().CanGetSign());
    }
}

TEST_F(PlayerDataTest, UpgradesReachAnalyticsAndSkinsAskTheSkinManager) {
    eng->World().CreateObject("Main");
    const auto sdk = testing_support::AttachRecordingSdk(*eng);
    P().UpgradeWeaponLv();
    P().UpgradeIncomeLv();
    const auto events = sdk->CallsOf("CustomEventMap");
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].args, (std::vector<engine::JavaValue>{"Upgrade", "Year", "2"}));
    EXPECT_EQ(events[1].args, (std::vector<engine::JavaValue>{"Upgrade", "Income", "2"}));
    // The skin entries ask the skin manager: with no skin catalogue in this content no skin is
    // locked, so the seventh plain claim pays its coins.
    for (int d = 0; d < 6; ++d) P().SigninData().CurSignIn.push_back("2020/1/" + std::to_string(d + 1));
    P().GetSignAward(1);
    EXPECT_EQ(P().Coin->GetValue(), Const::SignInCoin.back());
    EXPECT_FALSE(P().Links().isSkinUnlocked(Const::SKINID_SIGN));
}

TEST_F(PlayerDataTest, UnreadableSignInRecordIsKeptAsideAndReplacedByAFreshOne) {
    const std::string eightDays =
        R"({"CurSignIn": ["2020/1/1","2020/1/2","2020/1/3","2020/1/4","2020/1/5","2020/1/6","2020/1/7","2020/1/8"]})";
    struct Case {
        const char* name;
        std::string text;
        const char* why;  // part of the logged reason
    };
    const Case cases[] = {
        {"not JSON", "{not json", "[key_Signin]"},
        {"not an object", "[1, 2]", "not a JSON object"},
        {"days not a list", R"({"CurSignIn": "2020/1/1", "StartTime": "2020/1/1"})", "'CurSignIn' is not an array"},
        {"a day that is no text", R"({"CurSignIn": [20200101]})", "not a text"},
        {"a day that is no date", R"({"CurSignIn": ["2020/13/1"]})", "\"2020/13/1\", which is not a date"},
        {"more than seven days", eightDays, "holds 8 days"},
        {"start time not a text", R"({"CurSignIn": [], "StartTime": 5})", "'StartTime' is not a text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        eng->Store().DeleteKey(PlayerData::key_Signin_bad);
        eng->Store().SetString("key_Signin", c.text);
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        engine::LogCapture log;
        EXPECT_TRUE(P().SigninData().CurSignIn.empty());
        EXPECT_TRUE(log.Contains("[key_Signin]")) << "reported with its key";
        EXPECT_TRUE(log.Contains(c.why));
        EXPECT_TRUE(log.Contains("[key_Signin.bad]"));
        EXPECT_EQ(eng->Store().GetString(PlayerData::key_Signin_bad), c.text) << "kept aside";
        SignJD stored;
        std::string error;
        EXPECT_TRUE(PlayerData::FromJson(eng->Store().GetString("key_Signin"), stored, error)) << "replaced: " << error;
        EXPECT_TRUE(stored.CurSignIn.empty());
        EXPECT_TRUE(P().CanGetSign(eng->Clock().Now())) << "the calendar works again";
    }
    // A second, different unreadable text does not overwrite the first one kept.
    eng->Store().SetString("key_Signin", "{again");
    PlayerData::ReleaseInstance();
    Main::LinkPlayerData(PlayerData::Instance());
    PlayerData::Instance().Initialize();
    P().SigninData();
    EXPECT_EQ(eng->Store().GetString(PlayerData::key_Signin_bad), cases[std::size(cases) - 1].text);
    EXPECT_EQ(eng->Store().GetString(std::string(PlayerData::key_Signin_bad) + ".2"), "{again");
}

}  // namespace
