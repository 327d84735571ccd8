/*
 * Checks the lookup tables that turn an upgrade level or a year into a price, an outfit or a
 * weapon model, and the reading of such tables from JSON content. The plain tests build a table in
 * code and look values up, edges included. The ScriptConfigLoading tests write small asset files
 * into a test engine's content, release the ScriptConfigManager singleton, call Initialize and
 * compare the kept data and the logged errors. That order matters, since the files and the log
 * capture must be in place before Initialize runs. The last tests cover the shipped assets, a
 * prefab's roulette components and the check of outfit indices against the enemies in the scenes.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/weapons/GunScoreConfig.h"
#include "game/config/RouletteConfig.h"
#include "game/config/ScriptConfigManager.h"
#include "game/core/CommonFunction.h"
#include "game/weapons/WeaponNode.h"
#include "support/TestEngine.h"

using testing_support::TestEngine;

namespace {

// Levels count from 1, so level 2 of three prices gives the second, 200. Below 1 the first price
// applies and past the end the last, so 7 gives 300. The smallest int is there because taking 1
// from it before clamping would overflow.
TEST(UpgradeCoinConfig, PricesClampToTheTable) {
    const UpgradeCoinConfig config{{100, 200, 300}};
    const std::pair<int, int> cases[] = {
        {1, 100},
        {2, 200},
        {3, 300},
        {7, 300},
        {0, 100},
        {-4, 100},
        {std::numeric_limits<int>::min(), 100},
        {std::numeric_limits<int>::max(), 300},
    };
    for (auto [level, price] : cases) EXPECT_EQ(config.GetUpgradeCost(level), price) << level;
    // Empty (the asset could not be read): the built-in prices, never a free upgrade.
    EXPECT_EQ(UpgradeCoinConfig{}.GetUpgradeCost(1), UpgradeCoinConfig::FallbackUpgradCoins().front());
    // The built-in prices clamp like a loaded table: level 1000 gets the last of them.
    EXPECT_EQ(UpgradeCoinConfig{}.GetUpgradeCost(1000), UpgradeCoinConfig::FallbackUpgradCoins().back());
    for (int price : UpgradeCoinConfig::FallbackUpgradCoins()) EXPECT_GT(price, 0);
}

// The lookup takes the last entry whose Year is not above the asked year: 99 has reached 20 but
// not 100, so it gives outfit 8, and 100 itself already gives 9.
TEST(EnemyClothesConfig, TheLastEntryReachedByTheYear) {
    const EnemyClothesConfig config{{{0, 0, 7}, {1, 20, 8}, {2, 100, 9}}};
    const std::pair<int, int> cases[] = {{19, 7}, {20, 8}, {99, 8}, {100, 9}, {5000, 9}, {-3, 7}};
    for (auto [year, clothes] : cases) EXPECT_EQ(config.GetClothesData(year).ClothesIndex, clothes) << year;
    // Nothing reaches a year below every entry: the first entry, whatever its year.
    const EnemyClothesConfig late{{{0, 10, 4}, {0, 30, 5}}};
    EXPECT_EQ(late.GetClothesData(2).ClothesIndex, 4);
    // An empty table yields a default entry with index 0, so a caller gets a usable value without
    // testing for emptiness.
    EXPECT_EQ(EnemyClothesConfig{}.GetClothesData(3).ClothesIndex, 0);
}

// Weapon models follow the same rule as outfits, with each entry's score as the year it starts at:
// 49 still gives the second model and 50 the third.
TEST(GunScoreConfig, ModelsByYear) {
    TestEngine eng;
    auto* holder = eng->World().CreateObject("Holder")->AddComponent<GunScoreConfig>();
    std::vector<WeaponNode*> nodes;
    for (const char* name : {"Stone", "Bronze", "Iron"})
        nodes.push_back(eng->World().CreateObject(name, &holder->GetTransform())->AddComponent<WeaponNode>());
    holder->WeaponObjList = {{0, nodes[0]}, {10, nodes[1]}, {50, nodes[2]}};
    // The second number is an index into nodes, not a score.
    const std::pair<int, int> cases[] = {{9, 0}, {10, 1}, {49, 1}, {50, 2}, {400, 2}, {-1, 0}};
    for (auto [year, model] : cases) EXPECT_EQ(holder->GetWeaponObj(year), nodes[model]) << year;
    // The year list is the scores in the order of the entries.
    EXPECT_EQ(holder->GetWeaponYearList(), (std::vector<int>{0, 10, 50}));

    // The first entry is the fallback whatever its Score; it is never matched by its own.
    holder->WeaponObjList = {{5, nodes[0]}, {3, nodes[1]}};
    // Year 1 reaches neither 5 nor 3, so the first entry is returned although its score is higher
    // than the year.
    EXPECT_EQ(holder->GetWeaponObj(1), nodes[0]);
    // Year 4 is past the second entry's 3, so that entry wins even though the scores are not in
    // rising order.
    EXPECT_EQ(holder->GetWeaponObj(4), nodes[1]);
    holder->WeaponObjList.clear();
    // With no entries there is no fallback model either, so callers have to expect null.
    EXPECT_EQ(holder->GetWeaponObj(4), nullptr);
}

// The manager is a singleton and would carry its tables from one test to the next, so it is
// released on both sides of each test. The engine is a member, so it is built before SetUp and
// destroyed after TearDown, and the manager goes first.
class ScriptConfigLoading : public ::testing::Test {
protected:
    void SetUp() override { ScriptConfigManager::ReleaseInstance(); }
    void TearDown() override { ScriptConfigManager::ReleaseInstance(); }
    TestEngine eng;
};

TEST_F(ScriptConfigLoading, InitializeLoadsBothAssets) {
    eng.Content().Write("EnemyClothesConfig.json",
                        R"({"enemyClothesDatas": [{"Type": 0, "Year": 0, "ClothesIndex": 1},
                                                  {"Type": 1, "Year": 20, "ClothesIndex": 2}]})");
    eng.Content().Write("UpgradeCoinConfig.json", R"({"UpgradCoins": [100, 200, 300]})");
    engine::LogCapture log;
    ScriptConfigManager::Instance().Initialize();
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    const ScriptConfigManager& m = ScriptConfigManager::Instance();
    // Stops the test on a wrong size, because entry 1 is indexed below.
    ASSERT_EQ(m.EnemyClothesConfig.enemyClothesDatas.size(), 2u);
    EXPECT_EQ(m.EnemyClothesConfig.GetClothesData(25).ClothesIndex, 2);
    EXPECT_EQ(m.EnemyClothesConfig.enemyClothesDatas[1].Type, 1);
    // CommonFunction takes its prices from what the manager loaded: level 2 gives 200, and level 9
    // clamps to the last, 300.
    EXPECT_EQ(CommonFunction::GetUpgradeCost(2), 200);
    EXPECT_EQ(CommonFunction::GetUpgradeCost(9), 300);
}

// In every case both assets end up without a usable entry. The faults differ, from no file at all
// to lists whose entries are all bad, and each must be named in the log while lookups still
// answer.
TEST_F(ScriptConfigLoading, UnreadableFilesAreReportedAndLeaveDefaults) {
    struct Case {
        const char* name;
        const char* enemyText;  // null: no file
        const char* upgradeText;
        std::vector<std::string> fragments;
    };
    const Case cases[] = {
        {"missing", nullptr, nullptr, {"EnemyClothesConfig.json: missing", "UpgradeCoinConfig.json: missing"}},
        {"not json",
         "{\"enemyClothesDatas\": [",
         "[1, 2",
         {"EnemyClothesConfig.json: not valid JSON", "UpgradeCoinConfig.json: not valid JSON"}},
        {"not an object",
         R"([1, 2])",
         R"("prices")",
         {"EnemyClothesConfig.json: expected a JSON object", "UpgradeCoinConfig.json: expected a JSON object"}},
        {"empty",
         R"({"enemyClothesDatas": []})",
         R"({})",
         {"field 'enemyClothesDatas': needs at least one entry", "field 'UpgradCoins': missing"}},
        {"nothing good",
         R"({"enemyClothesDatas": [{"Year": "x"}]})",
         R"({"UpgradCoins": [-5, "a"]})",
         {"field 'enemyClothesDatas[0].Year': expected a whole number",
          "field 'UpgradCoins[0]': a price cannot be negative", "field 'UpgradCoins[1]': expected a whole number",
          "field 'UpgradCoins': needs at least one price"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh engine per case starts without the files of the case before. The fixture's own
        // engine is still alive, so the expected messages appear only if Initialize reads this
        // newer one.
        TestEngine local;
        if (c.enemyText) local.Content().Write("EnemyClothesConfig.json", c.enemyText);
        if (c.upgradeText) local.Content().Write("UpgradeCoinConfig.json", c.upgradeText);
        // Without the release, Instance would hand back the manager already filled by the previous
        // case.
        ScriptConfigManager::ReleaseInstance();
        engine::LogCapture log;
        ScriptConfigManager::Instance().Initialize();
        for (const std::string& fragment : c.fragments)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, fragment)) << fragment;
        // This closing message comes on top of the case's own fragments, since no case here leaves
        // a price.
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "UpgradeCoinConfig.json: no price could be read"));
        const ScriptConfigManager& m = ScriptConfigManager::Instance();
        EXPECT_TRUE(m.EnemyClothesConfig.enemyClothesDatas.empty());
        EXPECT_EQ(m.EnemyClothesConfig.GetClothesData(10).ClothesIndex, 0);
        // An upgrade is never free because the prices could not be read.
        EXPECT_EQ(CommonFunction::GetUpgradeCost(1), UpgradeCoinConfig::FallbackUpgradCoins().front());
    }
}

TEST_F(ScriptConfigLoading, BadEntriesAreNamedAndTheRestKept) {
    struct Case {
        const char* name;
        const char* enemyText;
        const char* upgradeText;
        std::vector<std::string> fragments;
        // A bad clothes entry is dropped and the rest close up. Years 20, 5, 40 keep 20 and 40,
        // because 5 is lower than the year kept before it.
        std::vector<int> clothesYears;  // what is kept
        // A bad price is replaced, not dropped, so later levels keep their own price. It takes the
        // good price before it, or the first good one after it at the start of the list: -1, 200,
        // -3, 400 becomes 200, 200, 200, 400.
        std::vector<int> prices;
    };
    const Case cases[] = {
        {"wrong types",
         R"({"enemyClothesDatas": [{"Year": 0}, {"Year": "ten"}, {"Year": 30}]})",
         R"({"UpgradCoins": [100, 2.5, 300]})",
         {"EnemyClothesConfig.json: object 'EnemyClothesConfig': field 'enemyClothesDatas[1].Year': expected a whole number",
          "UpgradeCoinConfig.json: object 'UpgradeCoinConfig': field 'UpgradCoins[1]': expected a whole number"},
         {0, 30},
         {100, 100, 300}},
        {"unknown field",
         R"({"enemyClothesDatas": [{"Year": 0}], "enemyClothesData": []})",
         R"({"UpgradCoins": [1], "Extra": 2})",
         {"field 'enemyClothesData': unknown field", "field 'Extra': unknown field"},
         {0},
         {1}},
        {"out of order",
         R"({"enemyClothesDatas": [{"Year": 20}, {"Year": 5}, {"Year": 40}]})",
         R"({"UpgradCoins": [-1, 200, -3, 400]})",
         {"field 'enemyClothesDatas[1].Year': years must not decrease",
          "field 'UpgradCoins[0]': a price cannot be negative", "field 'UpgradCoins[2]': a price cannot be negative"},
         {20, 40},
         {200, 200, 200, 400}},
        {"out of range",
         R"({"enemyClothesDatas": [{"Year": 99999999999}, {"Year": 3}]})",
         R"({"UpgradCoins": [1]})",
         {"field 'enemyClothesDatas[0].Year': number out of range"},
         {3},
         {1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TestEngine local;
        local.Content().Write("EnemyClothesConfig.json", c.enemyText);
        local.Content().Write("UpgradeCoinConfig.json", c.upgradeText);
        ScriptConfigManager::ReleaseInstance();
        engine::LogCapture log;
        ScriptConfigManager::Instance().Initialize();
        for (const std::string& fragment : c.fragments)
            EXPECT_TRUE(log.Contains(engine::LogLevel::Error, fragment)) << fragment;
        std::vector<int> years;
        for (const EnemyClothesData& d : ScriptConfigManager::Instance().EnemyClothesConfig.enemyClothesDatas)
            years.push_back(d.Year);
        EXPECT_EQ(years, c.clothesYears);
        EXPECT_EQ(ScriptConfigManager::Instance().UpgradeCoinConfig.UpgradCoins, c.prices);
        // The content check reports the same problems.
        std::vector<std::string> errors;
        // The check is stricter than loading: it returns false for problems that Initialize gets
        // past by keeping the good entries, even for a mere unknown field.
        EXPECT_FALSE(ScriptConfigManager::CheckAssets(local->Resources(), errors));
        for (const std::string& fragment : c.fragments) {
            bool found = false;
            for (const std::string& e : errors) found = found || e.find(fragment) != std::string::npos;
            EXPECT_TRUE(found) << fragment;
        }
    }
}

TEST(ScriptConfigContent, TheShippedAssetsLoadCleanly) {
    TestEngine eng(true);
    std::vector<std::string> errors;
    EnemyClothesConfig clothes;
    UpgradeCoinConfig prices;
    // The loaders fill the object they are given and need no manager instance, so this test does
    // without the fixture.
    EXPECT_TRUE(ScriptConfigManager::LoadEnemyClothesConfig(eng->Resources(), ScriptConfigManager::kEnemyClothesPath,
                                                            clothes, errors));
    EXPECT_TRUE(ScriptConfigManager::LoadUpgradeCoinConfig(eng->Resources(), ScriptConfigManager::kUpgradeCoinPath,
                                                           prices, errors));
    // Comparing with an empty list, instead of asking for emptiness, makes a failure print the
    // messages.
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_FALSE(clothes.enemyClothesDatas.empty());
    EXPECT_FALSE(prices.UpgradCoins.empty());
}

TEST(RouletteConfig, ReadsFromContent) {
    TestEngine eng;
    // AwardSkinCount is left out to test its default, and the colours come in both accepted forms,
    // a hex string and a list of channels. Both components have a Color field, and each must
    // receive its own.
    eng.Content().Write("Prefabs/Roulette.json", R"({"objects": [{"id": 1, "name": "Roulette", "components": [
        {"type": "RouletteConfig", "DeleteAfterSpin": true,
         "RouletteItems": [{"Weight": 10, "Type": "Coin", "Num": 200}, {"Weight": 1, "Type": "Skin", "Num": 301}],
         "Color": ["#FF0000", [0, 1, 0]]},
        {"type": "RouletteColorConfig", "Color": ["#0000FF"]}]}]})");
    // "Gem" names no award type. Unlike the config assets, where a bad entry is skipped, one such
    // value makes the whole template fail to load.
    eng.Content().Write("Prefabs/BadRoulette.json", R"({"objects": [{"id": 1, "name": "Roulette", "components": [
        {"type": "RouletteConfig", "RouletteItems": [{"Weight": 1, "Type": "Gem", "Num": 1}]}]}]})");
    auto tmpl = eng->Resources().LoadTemplate("Prefabs/Roulette");
    ASSERT_TRUE(tmpl);
    engine::SceneObject* o = eng->World().Instantiate(*tmpl);
    const RouletteConfig* config = o->GetComponent<RouletteConfig>();
    ASSERT_NE(config, nullptr);
    EXPECT_TRUE(config->DeleteAfterSpin);
    EXPECT_EQ(config->AwardSkinCount, 1) << "default";
    ASSERT_EQ(config->RouletteItems.size(), 2u);
    EXPECT_EQ(config->RouletteItems[1].Type, EAwardType::Skin);
    EXPECT_EQ(config->RouletteItems[1].Num, 301);
    EXPECT_EQ(config->Color.size(), 2u);
    EXPECT_EQ(o->GetComponent<RouletteColorConfig>()->Color.size(), 1u);

    // Opened after the good prefab was loaded, so the log holds the bad one's messages alone.
    engine::LogCapture log;
    EXPECT_FALSE(eng->Resources().LoadTemplate("Prefabs/BadRoulette"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "RouletteItems[0].Type"));
}

}  // namespace

// Every outfit index is checked against the enemies of the build's scenes: the enemy with the
// fewest outfits bounds them all (the year can ask any enemy for any entry). Entries left out for
// another fault keep their place in the names.
TEST_F(ScriptConfigLoading, OutfitIndicesMustBeOutfitsOfEveryEnemy) {
    // No file is written for the scene "Gone"; the count of three errors at the end shows that it
    // adds none to this check.
    eng.Content().Write("build.json", R"({"scenes": ["Boot", "Road", "Gone"]})");
    // Wide has three outfits and Narrow two. Narrow's Enemy is its second component and has its
    // type after the outfits, so neither order may matter. The Gate of NotAnEnemy has the field
    // too but must not count as an enemy.
    eng.Content().Write("Scenes/Road.json", R"({"objects": [
        {"id": 1, "name": "Wide", "components": [{"type": "Enemy", "EnemyClothes":
            [{"ClothesItems": [{"ref": 2}]}, {"ClothesItems": []}, {"ClothesItems": []}]}]},
        {"id": 2, "parent": 1, "name": "Body"},
        {"id": 3, "name": "Narrow", "components": [{"type": "Gate"},
            {"EnemyClothes": [{}, {}], "type": "Enemy"}]},
        {"id": 4, "name": "NotAnEnemy", "components": [{"type": "Gate", "EnemyClothes": [{}]}]}]})");
    // Narrow's two outfits allow indices 0 and 1, so entries 0 and 2 pass while entries 3 and 4
    // fail with 2 and -1. Entry 1 already fails on its year.
    eng.Content().Write("EnemyClothesConfig.json", R"({"enemyClothesDatas": [
        {"Type": 0, "Year": 0, "ClothesIndex": 0}, {"Type": 0, "Year": "x", "ClothesIndex": 9},
        {"Type": 0, "Year": 10, "ClothesIndex": 1}, {"Type": 0, "Year": 20, "ClothesIndex": 2},
        {"Type": 0, "Year": 30, "ClothesIndex": -1}]})");
    const auto enemies = ScriptConfigManager::FindEnemyOutfits(eng->Resources());
    ASSERT_EQ(enemies.size(), 2u);
    EXPECT_EQ(enemies[0].count, 3);
    EXPECT_EQ(enemies[1].count, 2);
    EXPECT_EQ(enemies[1].where, "Scenes/Road.json: object 'Narrow'");

    std::vector<std::string> errors;
    EXPECT_FALSE(ScriptConfigManager::CheckEnemyClothes(eng->Resources(), errors));
    const std::string asset = "EnemyClothesConfig.json: object 'EnemyClothesConfig': field 'enemyClothesDatas[";
    const auto has = [&](const std::string& text) {
        return std::any_of(errors.begin(), errors.end(), [&](const std::string& e) { return e.find(text) != e.npos; });
    };
    // The load drops entry 1, which moves this one to position 2 in the kept list, yet the message
    // must give its place in the file, 3.
    EXPECT_TRUE(has(asset + "3].ClothesIndex': outfit 2 does not exist: the enemy at Scenes/Road.json: object "
                            "'Narrow' has 2 outfits"));
    EXPECT_TRUE(has(asset + "4].ClothesIndex': outfit -1 does not exist"));
    EXPECT_TRUE(has(asset + "1].Year'"));  // the unreadable entry, named by the load
    // The index 9 would be out of bounds too, but an entry dropped by the load is not checked
    // further.
    EXPECT_FALSE(has(asset + "1].ClothesIndex'"));
    EXPECT_FALSE(has(asset + "2].ClothesIndex'"));
    EXPECT_EQ(errors.size(), 3u);

    // Without enemies in the scenes there is nothing to bound the indices.
    eng.Content().Write("build.json", R"({"scenes": ["Boot"]})");
    // The build list and the clothes asset were already read above, so the cache is emptied to
    // have the rewritten files read. Road.json still exists but is no longer listed, so its
    // enemies stop counting and index 5 passes.
    eng->Resources().DropCache();
    errors.clear();
    eng.Content().Write("EnemyClothesConfig.json",
                        R"({"enemyClothesDatas": [{"Type": 0, "Year": 0, "ClothesIndex": 5}]})");
    EXPECT_TRUE(ScriptConfigManager::CheckEnemyClothes(eng->Resources(), errors)) << errors.front();
}
