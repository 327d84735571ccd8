/*
 * Drives the skin manager over a five-skin catalogue and checks what comes out of it: the JSON
 * record in the key-value store, the CHANGE_SKIN messages and the analytics events. The fixture
 * loads the catalogue, starts the player data and then the manager; Restart replaces just the
 * manager, so what a test sees after it was read from the store. The damage tests plant a text
 * under the store key, restart, and check what is salvaged, set aside and logged. The final sweep
 * calls ToJson and FromJson directly, without an engine.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Main.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/PlayerData.h"
#include "game/skins/SkinManager.h"
#include "support/TestEngine.h"

using Config::ConfigManger;
using Config::EShopType;
using Config::ShopData;
using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;
using testing_support::TestEngine;

namespace {

struct SkinMessages {
    std::vector<uint32_t> ids;
    void OnChange(const uint32_t& id) { ids.push_back(id); }
};

std::vector<uint32_t> IdsOf(const std::vector<const ShopData*>& rows) {
    std::vector<uint32_t> ids;
    for (const ShopData* row : rows) ids.push_back(row->ID);
    return ids;
}

class SkinManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The table has to be written before the config manager initializes, since that is when it
        // is read. The ids are out of numeric order on purpose, so a list in table order can be
        // told from a sorted one.
        eng.Content().Write("Config/ShopData.json", R"([
            {"ID": 101, "ShopType": 0}, {"ID": 301, "ShopType": 0}, {"ID": 102, "ShopType": 0},
            {"ID": 201, "ShopType": 1}, {"ID": 302, "ShopType": 2}])");
        ConfigManger::ReleaseInstance();
        ConfigManger::Instance().Initialize();
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        // The analytics events the skin manager hands to the player data's link.
        PlayerData::Instance().Links().analyticsEvent = [this](const std::string& event, const std::string& key,
                                                               const std::string& value) {
            // The callback writes into this fixture, so the player data holding it must be
            // released before the fixture dies; TearDown does that.
            reports.push_back({event, key, value});
        };
        Restart();
        // Listening starts after the restart, so messages sent while the manager starts up would
        // not be counted in a test's list.
        MessageCenter::AddListener(MessageID::CHANGE_SKIN, MakeCallback<&SkinMessages::OnChange>(&messages));
    }
    void TearDown() override {
        // The callback points at a member of this fixture; left registered, it would dangle in the
        // next test.
        MessageCenter::RemoveListener(MessageID::CHANGE_SKIN, MakeCallback<&SkinMessages::OnChange>(&messages));
        SkinManager::ReleaseInstance();
        PlayerData::ReleaseInstance();
        ConfigManger::ReleaseInstance();
    }
    // A new run of the game on the same store.
    void Restart() {
        // Releasing must not save the old manager's record: tests plant a text in the store just
        // before calling this, and it would be overwritten.
        SkinManager::ReleaseInstance();
        SkinManager::Instance().Initialize();
    }
    SkinManager& S() { return SkinManager::Instance(); }
    // The default tells a missing key from a stored empty text, which is one of the damaged
    // records below.
    std::string Stored() { return eng->Store().GetString(SkinManager::key_skin, "<none>"); }
    struct Report {
        std::string event, key, value;
    };
    const std::vector<Report>& Reports() { return reports; }
    std::vector<Report> reports;

    TestEngine eng;
    SkinMessages messages;
};

TEST_F(SkinManagerTest, FreshInstall) {
    EXPECT_TRUE(S().Record().SkinUnlcok.empty());
    EXPECT_TRUE(S().Record().SkinEquip.empty());
    EXPECT_EQ(S().CoinBuyCount(), 0);
    // With nothing switched on or tried out the current skin falls back to 1, an id that is not in
    // this catalogue.
    EXPECT_EQ(S().GetCurSkinID(), 1u);
    EXPECT_TRUE(S().HasSkinLock());
    EXPECT_FALSE(S().IsSkinUnlock(101));
    EXPECT_FALSE(S().IsSkinEquip(101));
    EXPECT_EQ(Stored(), "<none>") << "reading writes nothing";
    // This text is the stored format. The member spelling is part of it: changing it here and in
    // the writer would leave records already on disk unread.
    EXPECT_EQ(SkinManager::ToJson(SkinPackJD{}),
              "{\n    \"SkinUnlcok\": [],\n    \"SkinEquip\": [],\n    \"CoinSkinCount\": 0\n}");
}

TEST_F(SkinManagerTest, UnlockSavesTheExactRecordAndReportsOnce) {
    S().SetSkinUnlock(201);
    S().SetSkinUnlock(101);
    // Set before the last unlock, whose save writes the whole record, so the count of 1 appears in
    // the text below.
    S().SetCoinBuyCount(1);
    S().SetSkinUnlock(302);
    EXPECT_EQ(Stored(),
              "{\n    \"SkinUnlcok\": [\n        201,\n        101,\n        302\n    ],\n    \"SkinEquip\": [],\n"
              "    \"CoinSkinCount\": 1\n}");
    ASSERT_EQ(Reports().size(), 3u);
    EXPECT_EQ(Reports()[0].event, "Shop");
    EXPECT_EQ(Reports()[0].key, "Unlock");
    // The reported value is the skin's ShopType, not its id: 201 gives 1, 101 gives 0 and 302
    // gives 2.
    EXPECT_EQ(Reports()[0].value, "1");
    EXPECT_EQ(Reports()[1].value, "0");
    EXPECT_EQ(Reports()[2].value, "2");
    EXPECT_TRUE(messages.ids.empty()) << "unlocking switches nothing on";

    // An owned skin: neither saved nor reported again.
    eng->Store().SetString(SkinManager::key_skin, "marker");
    S().SetSkinUnlock(101);
    // A save would have replaced the marker, so finding it intact proves that nothing was written.
    EXPECT_EQ(Stored(), "marker");
    EXPECT_EQ(Reports().size(), 3u);
    // Not in the catalogue: owned and saved, but nothing to report.
    S().SetSkinUnlock(999);
    EXPECT_NE(Stored().find("999"), std::string::npos);
    EXPECT_EQ(Reports().size(), 3u);
}

TEST_F(SkinManagerTest, EquipAndUnequip) {
    S().SetSkinEquip(101);
    S().SetSkinEquip(101);
    EXPECT_EQ(S().Record().SkinEquip, (std::vector<uint32_t>{101})) << "one entry";
    EXPECT_EQ(messages.ids, (std::vector<uint32_t>{101, 101})) << "but a message each time";
    S().SetSkinEquip(201);
    EXPECT_TRUE(S().IsSkinEquip(101));
    // Several skins can be on together; the current one is the first in the list. 101 stays
    // current after 201 is added, and 201 takes over once 101 is switched off.
    EXPECT_EQ(S().GetCurSkinID(), 101u);
    EXPECT_FALSE(S().IsSkinUnlock(101)) << "switching on does not need ownership here";

    S().SetSkinEquip(999);    // no such skin
    S().SetSkinUnEquip(102);  // not on
    // The three are 101 twice and 201; the two calls that changed nothing sent none.
    EXPECT_EQ(messages.ids.size(), 3u);
    S().SetSkinUnEquip(101);
    EXPECT_FALSE(S().IsSkinEquip(101));
    EXPECT_EQ(S().GetCurSkinID(), 201u);
    EXPECT_EQ(messages.ids.back(), 101u);
    EXPECT_NE(Stored().find("\"SkinEquip\": [\n        201\n    ]"), std::string::npos) << Stored();
}

TEST_F(SkinManagerTest, LockedSkinsWithAndWithoutTheSignInSkin) {
    // Rows come in table order. Passing false leaves out 301, the sign-in skin, although its type
    // is Free as well.
    EXPECT_EQ(IdsOf(S().GetLockSkin(EShopType::Free, false)), (std::vector<uint32_t>{101, 102}));
    EXPECT_EQ(IdsOf(S().GetLockSkin(EShopType::Free, true)), (std::vector<uint32_t>{101, 301, 102}));
    S().SetSkinUnlock(101);
    EXPECT_EQ(IdsOf(S().GetLockSkin(EShopType::Free, true)), (std::vector<uint32_t>{301, 102}));
    EXPECT_EQ(IdsOf(S().GetLockSkin(EShopType::Coin, false)), (std::vector<uint32_t>{201}));
    // The defaults take in every shop type and the sign-in skin.
    EXPECT_EQ(IdsOf(S().GetLockSkin()), (std::vector<uint32_t>{301, 102, 201, 302}));
    for (uint32_t id : {301u, 102u, 201u}) S().SetSkinUnlock(id);
    EXPECT_TRUE(S().HasSkinLock());
    S().SetSkinUnlock(302);
    EXPECT_FALSE(S().HasSkinLock());
    EXPECT_EQ(S().GetSkinData(201)->ShopType, 1);
    EXPECT_EQ(S().GetSkinData(5), nullptr);
}

TEST_F(SkinManagerTest, TryOut) {
    S().SetTryOut(302);
    EXPECT_EQ(messages.ids, (std::vector<uint32_t>{302}));
    EXPECT_TRUE(S().IsSkinEquip(302)) << "neither owned nor switched on, but tried out";
    EXPECT_FALSE(S().IsSkinUnlock(302));
    EXPECT_EQ(S().GetCurSkinID(), 302u);
    S().SetSkinEquip(101);
    // A try-out outranks the switched-on list, so 101 becomes current only after the reset.
    EXPECT_EQ(S().GetCurSkinID(), 302u);
    S().ResetTryOut();
    EXPECT_EQ(messages.ids.size(), 2u) << "the reset sends nothing";
    EXPECT_FALSE(S().IsSkinEquip(302));
    EXPECT_EQ(S().GetCurSkinID(), 101u);
    EXPECT_EQ(Stored().find("302"), std::string::npos) << "a try-out is not stored";
}

TEST_F(SkinManagerTest, ARestartReadsTheRecordBack) {
    S().SetSkinUnlock(102);
    S().SetSkinEquip(102);
    S().SetCoinBuyCount(3);
    S().SaveSkinPackJD();
    Restart();
    EXPECT_TRUE(S().IsSkinUnlock(102));
    EXPECT_TRUE(S().IsSkinEquip(102));
    EXPECT_EQ(S().CoinBuyCount(), 3);
}

TEST_F(SkinManagerTest, UnreadableRecordsAreKeptAsideAndWhatParsesIsUsed) {
    struct Case {
        const char* name;
        const char* text;
        std::vector<uint32_t> owned;  // what the game goes on with
        std::vector<uint32_t> on;
        int coinCount;
    };
    // Members are judged separately: a text in place of the owned list loses that list, yet the
    // switched-on 201 survives. Within a list the bad entries go and the good ones stay;
    // 4294967296 is one more than a uint32_t can hold.
    const Case cases[] = {
        {"truncated", R"({"SkinUnlcok": [101, 2)", {}, {}, 0},
        {"empty text", "", {}, {}, 0},
        {"not an object", "[101, 102]", {}, {}, 0},
        {"wrong member types", R"({"SkinUnlcok": "101", "SkinEquip": [201], "CoinSkinCount": "2"})", {}, {201}, 0},
        {"bad ids among good ones",
         R"({"SkinUnlcok": [101, -4, "x", 1.5, 4294967296, 102], "CoinSkinCount": 2})",
         {101, 102},
         {},
         2},
        {"negative count", R"({"SkinUnlcok": [201], "CoinSkinCount": -1})", {201}, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first text set aside is not replaced by a later one, so without this delete the
        // second case would find the first case's text.
        eng->Store().DeleteKey(SkinManager::key_skin_bad);
        eng->Store().SetString(SkinManager::key_skin, c.text);
        engine::LogCapture log;
        Restart();
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "[key_skin]"));
        EXPECT_EQ(eng->Store().GetString(SkinManager::key_skin_bad, "<none>"), c.text) << "the text is kept";
        EXPECT_EQ(S().Record().SkinUnlcok, c.owned);
        EXPECT_EQ(S().Record().SkinEquip, c.on);
        EXPECT_EQ(S().CoinBuyCount(), c.coinCount);
        EXPECT_EQ(Stored(), c.text) << "nothing is overwritten until the next change";
        // The game goes on: the next change writes a whole record.
        S().SetSkinUnlock(302);
        // Reading the new text back without problems shows that the damage did not carry over into
        // the next save.
        SkinPackJD reread;
        std::vector<std::string> problems;
        EXPECT_TRUE(SkinManager::FromJson(Stored(), reread, problems)) << Stored();
    }
    // A second, different unreadable text does not replace the first one kept.
    eng->Store().SetString(SkinManager::key_skin, "{second");
    engine::LogCapture log;
    Restart();
    // The backup key still holds the last case of the loop; the new text goes to a second key with
    // ".2" appended.
    EXPECT_EQ(eng->Store().GetString(SkinManager::key_skin_bad), R"({"SkinUnlcok": [201], "CoinSkinCount": -1})");
    EXPECT_EQ(eng->Store().GetString(std::string(SkinManager::key_skin_bad) + ".2"), "{second");
}

// Repeats and ids the skin table does not know are dropped and reported, the stored text kept
// aside; what is left is no longer than the table.
TEST_F(SkinManagerTest, UnknownIdsAndRepeatsAreDroppedAndReported) {
    const std::string text =
        R"({"SkinUnlcok": [101, 555, 101, 201, 102, 301], "SkinEquip": [555, 101], "CoinSkinCount": 1})";
    eng->Store().SetString(SkinManager::key_skin, text);
    engine::LogCapture log;
    Restart();
    // The first mention of an id counts and the order is kept: six entries shrink to four.
    EXPECT_EQ(S().Record().SkinUnlcok, (std::vector<uint32_t>{101, 201, 102, 301}));
    EXPECT_EQ(S().Record().SkinEquip, (std::vector<uint32_t>{101}));
    EXPECT_EQ(S().CoinBuyCount(), 1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "skin 555 is not in the skin table"));
    EXPECT_TRUE(log.Contains("names skin 101 twice"));
    EXPECT_EQ(eng->Store().GetString(SkinManager::key_skin_bad), text) << "nothing is lost";
    EXPECT_EQ(S().GetCurSkinID(), 101u);
    // Counted raw, the six stored entries would outnumber the five-skin table and hide that 302 is
    // still locked.
    EXPECT_TRUE(S().HasSkinLock()) << "four of the five catalogue skins";
    S().SetSkinUnlock(302);
    EXPECT_FALSE(S().HasSkinLock());
    EXPECT_EQ(Stored().find("555"), std::string::npos);
    // The next start reads the saved record cleanly.
    log.Clear();
    Restart();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    EXPECT_EQ(S().Record().SkinUnlcok.size(), 5u);
}

// A record of 200,000 ids (repeats and unknown ids) reads in one pass: what is left is the
// table's skins once each, and the report names a few problems and counts the rest.
TEST_F(SkinManagerTest, AHugeRecordIsCutToTheSkinTable) {
    std::string ids;
    // Even positions give unknown ids (0 gives 1000, 2 gives 1002) and odd ones give 101, so each
    // list holds 100,000 unknown ids and 100,000 mentions of one real skin.
    for (int i = 0; i < 200000; ++i) ids += (i ? "," : "") + std::to_string(i % 2 ? 101 : 1000 + i);
    const std::string text = R"({"SkinUnlcok": [)" + ids + R"(], "SkinEquip": [)" + ids + R"(], "CoinSkinCount": 2})";
    eng->Store().SetString(SkinManager::key_skin, text);
    engine::LogCapture log;
    Restart();
    EXPECT_EQ(S().Record().SkinUnlcok, (std::vector<uint32_t>{101}));
    EXPECT_EQ(S().Record().SkinEquip, (std::vector<uint32_t>{101}));
    EXPECT_EQ(S().CoinBuyCount(), 2);
    // Both lists share a single log entry.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(" more"));
    EXPECT_LT(log.Records()[0].message.size(), 2000u) << "a short report";
    EXPECT_EQ(eng->Store().GetString(SkinManager::key_skin_bad).size(), text.size());
}

TEST_F(SkinManagerTest, TheSeventhSignInDayStoresTheSignInSkin) {
    // Six claims are already on record, so the next one is the seventh, the day that gives the
    // skin and, claimed plainly, no coins.
    for (int d = 0; d < 6; ++d)
        PlayerData::Instance().SigninData().CurSignIn.push_back("2020/1/" + std::to_string(d + 1));
    PlayerData::Instance().GetSignAward(1);
    EXPECT_TRUE(S().IsSkinUnlock(301));
    EXPECT_NE(Stored().find("301"), std::string::npos);
    EXPECT_EQ(PlayerData::Instance().Coin->GetValue(), 0);
}

}  // namespace

namespace {

// Every cut and every changed byte of a good record reads without a fault: either cleanly or
// with the problems named.
TEST(SkinRecordSweep, DamagedRecordsNeverBreakTheReader) {
    // 4294967295 is the largest id that fits, so a 9 written over its first digit makes a number
    // out of range.
    const std::string good = SkinManager::ToJson(SkinPackJD{{101, 4294967295u, 7}, {101}, 3});
    // Some of these break the JSON structure, while others leave it valid with another value: a 9
    // over the first digit of 101 gives 901.
    const char replacements[] = {'\0', '"', '[', ']', '{', '}', ',', '-', '9', 'x', '\xff'};
    size_t clean = 0, reported = 0;
    const auto read = [&](const std::string& text) {
        SkinPackJD record;
        std::vector<std::string> problems;
        if (SkinManager::FromJson(text, record, problems)) ++clean;
        else {
            ++reported;
            EXPECT_FALSE(problems.empty()) << text;
        }
        // Whatever was read is a record that can be stored and read back cleanly.
        SkinPackJD again;
        std::vector<std::string> none;
        // What is salvaged has to be valid itself, or the next save would write a record that is
        // reported again at the following start.
        EXPECT_TRUE(SkinManager::FromJson(SkinManager::ToJson(record), again, none)) << text;
    };
    for (size_t cut = 0; cut < good.size(); ++cut) read(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); ++at)
        for (char c : replacements) {
            std::string text = good;
            text[at] = c;
            read(text);
        }
    // Both counters must move, or the sweep would have exercised just one of the reader's
    // outcomes. A replacement equal to the byte already there is one way to read cleanly.
    EXPECT_GT(clean, 0u);
    EXPECT_GT(reported, 0u);
}

}  // namespace
