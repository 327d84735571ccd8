// Stored numbers and dates that cannot break the game: each value the player data and the level
// manager read at start-up, stored out of range or as another type, is reported, kept aside
// under "<key>.bad" and replaced; the sign-in, roulette and share days under a clock set back,
// forward or beyond the supported years.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <variant>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Main.h"
#include "game/config/ConfigManger.h"
#include "game/core/Const.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/skins/SkinManager.h"
#include "support/TestEngine.h"

using testing_support::TestEngine;

namespace {

using Stored = std::variant<int, float, std::string>;

void Put(engine::KeyValueStore& store, const std::string& key, const Stored& value) {
    if (const int* i = std::get_if<int>(&value)) store.SetInt(key, *i);
    else if (const float* f = std::get_if<float>(&value)) store.SetFloat(key, *f);
    else store.SetString(key, std::get<std::string>(value));
}

class StoredValues : public ::testing::Test {
protected:
    void SetUp() override {
        eng->Clock().SetFixed(engine::DateTime{2026, 12, 22, 10, 0, 0});
        Config::ConfigManger::ReleaseInstance();
        SkinManager::ReleaseInstance();
        Launch();
    }
    void TearDown() override {
        PlayerData::ReleaseInstance();
        SkinManager::ReleaseInstance();
        LevelManager::Instance().LevelID.reset();
    }
    // A new start of the game on the same store.
    void Launch() {
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        PlayerData::Instance().Links().showHint = [this](const std::string& h) { hints.push_back(h); };
        LevelManager::Instance().Initialize();
    }
    PlayerData& P() { return PlayerData::Instance(); }
    engine::KeyValueStore& Store() { return eng->Store(); }
    // The value the game goes on with for `key`.
    double ValueOf(const std::string& key) {
        if (key == "LevelID") return LevelManager::Instance().GetLevelID();
        if (key == "key_GiftProgress") return P().GiftProgress->GetValue();
        PlayerData::PrefsInt* ints[] = {P().WeaponLv.get(),         P().IncomeLv.get(),     P().Coin.get(),
                                        P().ShowRouletteDate.get(), P().OpenBoxCount.get(), P().BoxBestCount.get()};
        for (PlayerData::PrefsInt* v : ints)
            if (v->PrefsKey() == key) return v->GetValue();
        ADD_FAILURE() << "no value reads " << key;
        return 0;
    }

    TestEngine eng;
    std::vector<std::string> hints;
};

// ---- numbers read at start-up ------------------------------------------------------------

TEST_F(StoredValues, ABadNumberIsReportedKeptAsideAndReplaced) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* key;
        Stored stored;
        double read;       // what the game goes on with
        const char* kept;  // the text under "<key>.bad"; null: the value is good, nothing is said
    };
    const Case cases[] = {
        {"LevelID", INT_MAX, 1, "2147483647"},  // the menu's next numbers would overflow
        {"LevelID", 0, 1, "0"},
        {"LevelID", LevelManager::MaxLevelID, LevelManager::MaxLevelID, nullptr},
        {"LevelID", 1200.0f, 1200, "1200"},  // a clean whole number in a float is taken
        {"LevelID", std::string("1200"), 1200, "1200"},
        {"LevelID", std::string("twelve"), 1, "twelve"},
        {"WeaponLv", INT_MAX, 1, "2147483647"},
        {"WeaponLv", INT_MIN, 1, "-2147483648"},
        {"WeaponLv", PlayerData::MaxUpgradeLv, PlayerData::MaxUpgradeLv, nullptr},
        {"WeaponLv", PlayerData::MaxUpgradeLv + 1, 1, "100001"},
        {"WeaponLv", 2.5f, 1, "2.5"},  // not whole: the default
        {"IncomeLv", INT_MAX, 1, "2147483647"},
        {"IncomeLv", std::string("7"), 7, "7"},
        {"IncomeLv", std::string("7.0"), 7, "7.0"},
        {"IncomeLv", std::string(" 7"), 1, " 7"},
        {"Coin", INT_MAX, INT_MAX, nullptr},  // above the cap, but the player's
        {"Coin", INT_MIN, 0, "-2147483648"},
        {"Coin", -1, 0, "-1"},
        {"Coin", 1200.0f, 1200, "1200"},
        {"Coin", std::string("1200"), 1200, "1200"},
        {"Coin", 3e9f, 0, "3e+09"},  // whole, but beyond an int
        {"Coin", nan, 0, "nan"},
        {"key_GiftProgress", nan, 0, "nan"},
        {"key_GiftProgress", -inf, 0, "-inf"},
        {"key_GiftProgress", inf, 0, "inf"},
        {"key_GiftProgress", 1.5f, 0, "1.5"},
        {"key_GiftProgress", -0.25f, 0, "-0.25"},
        {"key_GiftProgress", 0.6666667f, 0.6666667f, nullptr},
        {"key_GiftProgress", 1, 1, "1"},  // an integer on the bar is taken
        {"key_GiftProgress", std::string("0.33333334"), 0.33333334f, "0.33333334"},
        {"key_GiftProgress", std::string("1e300"), 0, "1e300"},  // beyond a float: never narrowed
        {"Coin", std::string("1e300"), 0, "1e300"},
        {"Coin", std::string("nan"), 0, "nan"},
        {"ShowRouletteDate", -7, 0, "-7"},
        {"ShowRouletteDate", 20261222, 20261222, nullptr},
        {"ShowRouletteDate", INT_MAX, 0, "2147483647"},
        {"key_OpenBoxCount", std::string("many"), 0, "many"},
        {"key_OpenBoxCount", 3.0f, 3, "3"},
        {"key_BoxBestCount", -3, 0, "-3"},
    };
    for (const Case& c : cases) {
        const std::string bad = std::string(c.key) + ".bad";
        SCOPED_TRACE(std::string(c.key) + " = " + (c.kept ? c.kept : "(good)"));
        Store().DeleteKey(bad);
        Put(Store(), c.key, c.stored);
        engine::LogCapture log;
        Launch();
        EXPECT_FLOAT_EQ(static_cast<float>(ValueOf(c.key)), static_cast<float>(c.read));
        if (!c.kept) {
            EXPECT_FALSE(Store().HasKey(bad));
            EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
            continue;
        }
        EXPECT_EQ(Store().GetString(bad, "<none>"), c.kept);
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, std::string("[") + c.key + "]")) << "named with its key";
        EXPECT_TRUE(log.Contains(std::string("[") + bad + "]")) << "and where it is kept";
        // The store now holds the value as its own type, and the next start reads it silently.
        if (std::string(c.key) == "key_GiftProgress")
            EXPECT_FLOAT_EQ(Store().GetFloat(c.key, -1.0f), static_cast<float>(c.read));
        else EXPECT_EQ(Store().GetInt(c.key, -1), static_cast<int>(c.read));
        log.Clear();
        Launch();
        EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
        EXPECT_FLOAT_EQ(static_cast<float>(ValueOf(c.key)), static_cast<float>(c.read));
    }
}

TEST_F(StoredValues, TheSameBadTextIsKeptOnceAndAnotherBesideIt) {
    for (const char* text : {"abc", "abc", "xyz"}) {
        Store().SetString("Coin", text);
        Launch();
    }
    EXPECT_EQ(Store().GetString("Coin.bad"), "abc");
    EXPECT_EQ(Store().GetString("Coin.bad.2"), "xyz");
    EXPECT_FALSE(Store().HasKey("Coin.bad.3"));
}

// ---- the numbers in use: levels and coins at their ends --------------------------------

TEST_F(StoredValues, LevelsStopAtTheirCeilingsAndCoinsAreNeverTakenByTheCap) {
    LevelManager& levels = LevelManager::Instance();
    levels.LevelID->SetValue(LevelManager::MaxLevelID);
    levels.AddLevelID();
    EXPECT_EQ(levels.GetLevelID(), LevelManager::MaxLevelID);
    Launch();
    EXPECT_EQ(levels.GetLevelID(), LevelManager::MaxLevelID) << "still a good number after a restart";

    std::vector<std::string> reported;
    P().Links().analyticsEvent = [&](const std::string&, const std::string& key, const std::string& value) {
        reported.push_back(key + " " + value);
    };
    P().WeaponLv->SetValue(PlayerData::MaxUpgradeLv - 1);
    P().UpgradeWeaponLv();
    P().UpgradeWeaponLv();
    P().IncomeLv->SetValue(INT_MAX);  // only reachable in memory: still no overflow
    P().UpgradeIncomeLv();
    EXPECT_EQ(P().WeaponLv->GetValue(), PlayerData::MaxUpgradeLv);
    EXPECT_EQ(P().IncomeLv->GetValue(), PlayerData::MaxUpgradeLv);
    EXPECT_EQ(reported, (std::vector<std::string>{"Year 100000", "Year 100000", "Income 100000"}));
    EXPECT_FLOAT_EQ(P().GetIncomeMultiple(), 1000000.0f);

    struct Case {
        int start, change, expected;
    };
    const Case cases[] = {
        {INT_MAX, 100, INT_MAX},  // an award never lowers the balance
        {INT_MAX, 0, INT_MAX},
        {INT_MAX, -147483648, Const::MAXINT},  // spent down to the cap
        {2100000000, -50000000, 2050000000},   // spent, still above the cap
        {2050000000, 1, 2050000000},           // and an award does not raise it
        {1999999000, 5000, Const::MAXINT},     // a normal balance keeps its cap
        {100, INT_MIN, 0},
    };
    for (const Case& c : cases) {
        P().Coin->SetValue(c.start);
        P().ChangeCoin(c.change, true, CoinCause::Other);
        EXPECT_EQ(P().Coin->GetValue(), c.expected) << c.start << " + " << c.change;
    }
}

// ---- the clock ---------------------------------------------------------------------------

// Beyond the year 9999 a stored day could not be read back, so each launch paid day 1 again.
TEST_F(StoredValues, AClockBeyondTheSupportedYearsPaysADayOnce) {
    for (int year : {9999, 10000, 10240, 275817, INT_MAX}) {
        SCOPED_TRACE(year);
        Store().DeleteAll();
        eng->Clock().SetFixed(engine::DateTime{year, 6, 1, 12, 0, 0});
        Launch();
        for (int launch = 0; launch < 3; ++launch) {
            if (P().CanGetSign(eng->Clock().Now())) P().GetSignAward(1);
            Launch();
        }
        EXPECT_EQ(P().Coin->GetValue(), Const::SignInCoin[0]) << "one claim, however often the game starts";
        EXPECT_EQ(P().GetSignDayIdx(), 1);
        // The roulette's day fits its number, and stays shown for that day.
        P().HasShowRoulette();
        EXPECT_LE(Store().GetInt("ShowRouletteDate"), 99991231);
        EXPECT_FALSE(P().CanShowRoulette());
        Launch();
        EXPECT_FALSE(P().CanShowRoulette());
        EXPECT_TRUE(P().GetShareState());
        P().SetShareState();
        EXPECT_FALSE(P().GetShareState());
    }
    EXPECT_EQ(PlayerData::RouletteDateNumber(engine::DateTime{275817, 1, 1, 0, 0, 0}), 99991231);
    EXPECT_EQ(PlayerData::RouletteDateNumber(engine::DateTime{-5, 1, 1, 0, 0, 0}), 10101);
}

// A claim dated after today means the clock went back since: today is still claimable, said
// once; the day of the claim itself is not claimable twice.
TEST_F(StoredValues, AClockSetBackOrForwardNeverBlocksTheSignIn) {
    struct Step {
        engine::DateTime now;
        bool claimable;
    };
    const Step steps[] = {
        {{2027, 6, 1, 9, 0, 0}, true},    // claimed
        {{2027, 5, 1, 9, 0, 0}, true},    // set back a month after the claim: claimed
        {{2027, 5, 1, 22, 0, 0}, false},  // the same day later on
        {{2028, 5, 1, 9, 0, 0}, true},    // forward by a year: claimed
        {{2027, 5, 2, 9, 0, 0}, true},    // back again: claimed
        {{2027, 6, 1, 18, 0, 0}, false},  // a day already in the record
        {{2027, 6, 2, 9, 0, 0}, true},
    };
    engine::LogCapture log;
    int claims = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.now.ToText());
        eng->Clock().SetFixed(s.now);
        EXPECT_EQ(P().CanGetSign(s.now), s.claimable);
        P().GetSignAward(1);
        if (s.claimable) ++claims;
        EXPECT_EQ(P().GetSignDayIdx(), claims);
    }
    EXPECT_EQ(hints, (std::vector<std::string>{"已领取", "已领取"})) << "refused claims say so";
    size_t said = 0;
    for (const engine::LogRecord& r : log.Records())
        said += r.message.find("the clock was set back") != std::string::npos;
    EXPECT_EQ(said, 1u) << "said once";
    // A record that spells a day with leading zeros is the same day.
    P().SigninData().CurSignIn = {"2027/06/03"};
    EXPECT_FALSE(P().CanGetSign(engine::DateTime{2027, 6, 3, 20, 0, 0}));

    // The roulette and share days: a day stored in the future does not block today either.
    eng->Clock().SetFixed(engine::DateTime{2028, 1, 1, 9, 0, 0});
    P().HasShowRoulette();
    P().SetShareState();
    eng->Clock().SetFixed(engine::DateTime{2027, 7, 1, 9, 0, 0});
    EXPECT_TRUE(P().CanShowRoulette());
    EXPECT_TRUE(P().GetShareState());
}

// The sign-in screen opened at 23:59:58 and claimed after midnight claims the new day.
TEST_F(StoredValues, AClaimAfterMidnightIsRecordedOnTheDayItIsMade) {
    eng->Clock().SetFixed(engine::DateTime{2026, 12, 22, 23, 59, 58});
    EXPECT_TRUE(P().CanGetSign(eng->Clock().Now())) << "the screen offers the claim";
    eng->Clock().Advance(3);
    P().GetSignAward(1);
    EXPECT_EQ(P().SigninData().CurSignIn, (std::vector<std::string>{"2026/12/23"}));
    EXPECT_FALSE(P().CanGetSign(eng->Clock().Now()));
    eng->Clock().SetFixed(engine::DateTime{2026, 12, 23, 23, 59, 59});
    EXPECT_FALSE(P().CanGetSign(eng->Clock().Now()));
    eng->Clock().Advance(1);
    EXPECT_TRUE(P().CanGetSign(eng->Clock().Now()));
    EXPECT_TRUE(hints.empty());
}

}  // namespace
