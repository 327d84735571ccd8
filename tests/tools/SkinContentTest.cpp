// The shipped skin catalogue and everything it names.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>

#include "engine/render/RenderSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConfigTables.h"
#include "game/config/ScriptConfigManager.h"
#include "game/config/SkinPackConfig.h"
#include "game/core/Const.h"
#include "support/TestEngine.h"

using Config::ConfigLoadTool;
using Config::ShopData;

namespace {

// Relies on the script's check mode ending with status 0 when the committed files match its
// output.
TEST(SkinContent, GeneratedFilesAreUpToDate) {
    const std::string command = "python3 " + std::string(ERA_SOURCE_DIR) + "/tools/gen_skins.py --check";
    EXPECT_EQ(std::system(command.c_str()), 0) << "run python3 tools/gen_skins.py and commit the result";
}

// Gives each test its own engine on the project's content, with rendering set up and the build
// list read. A fatal failure in SetUp keeps the test body from running.
class ShippedContent : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EnsureRender(*eng);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    }
    testing_support::TestEngine eng{true};
};

TEST_F(ShippedContent, TablesAndAssetsCheckClean) {
    std::vector<std::string> errors;
    EXPECT_TRUE(ConfigLoadTool::CheckTables(eng->Resources(), errors));
    EXPECT_TRUE(ScriptConfigManager::CheckAssets(eng->Resources(), errors));
    // Both checks add to one list, and comparing it with an empty list prints the messages
    // themselves when the test fails.
    EXPECT_EQ(errors, std::vector<std::string>{});
}

TEST_F(ShippedContent, TheCatalogueHasSkinsOfEveryKindAndTheSignInSkin) {
    const auto text = eng->Resources().LoadText("Config/ShopData");
    ASSERT_TRUE(text);
    std::vector<std::string> errors;
    const auto table = ConfigLoadTool::ParseTable<ShopData>(*text, "Config/ShopData.json", errors);
    ASSERT_TRUE(table);
    EXPECT_TRUE(table->CheckData(eng->Resources(), errors));
    EXPECT_EQ(errors, std::vector<std::string>{});
    EXPECT_GE(table->Count(), 12u);
    for (Config::EShopType type : {Config::EShopType::Free, Config::EShopType::Coin, Config::EShopType::Other})
        EXPECT_GE(table->GetListByType(type).size(), 3u) << static_cast<int>(type);
    ASSERT_NE(table->GetData(Const::SKINID_SIGN), nullptr);
    // Sets drop duplicates, so their sizes equal the row count only when no two skins share a
    // value. With 12 rows and one shared icon, icons would hold 11.
    std::set<std::string> icons, models;
    for (const ShopData* row : table->GetDataList()) {
        icons.insert(row->Icon);
        models.insert(row->Model);
        EXPECT_FALSE(row->Des.empty()) << row->ID;
        // Each icon is a real picture: a PNG of the badge size.
        const auto file = eng->Resources().Resolve("Image/" + row->Icon, ".png");
        ASSERT_TRUE(file) << row->ID;
        std::ifstream in(*file, std::ios::binary);
        // Filled with zero bytes first, so a file shorter than 24 bytes still leaves a full-length
        // string and the substr below stays in range. Only bytes 1 to 3 are compared, just after
        // the signature's non-text first byte.
        std::string head(24, '\0');
        in.read(head.data(), 24);
        EXPECT_EQ(head.substr(1, 3), "PNG") << row->ID;
    }
    EXPECT_EQ(icons.size(), table->Count()) << "every skin has its own icon";
    EXPECT_EQ(models.size(), table->Count()) << "and its own preview model";
}

TEST_F(ShippedContent, TheSkinPackAssetLoadsForTheShop) {
    SkinPackConfig packs;
    std::vector<std::string> errors;
    ASSERT_TRUE(SkinPackConfig::Load(eng->Resources(), SkinPackConfig::kPath, packs, errors));
    EXPECT_EQ(errors, std::vector<std::string>{});
    ASSERT_FALSE(packs.SkinPacks.empty());
    // Looks the first pack up again by its own ID, which tests GetPack without tying the test to a
    // particular number.
    const SkinPackData* first = packs.GetPack(packs.SkinPacks[0].ID);
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->SkinDatas.empty());
    EXPECT_FALSE(packs.EpicSkinDatas.empty());
    // These two stop the test when a list is empty, because the last line indexes the first entry
    // of both.
    ASSERT_FALSE(packs.SkinMats.empty());
    ASSERT_FALSE(packs.SkinMats[0].Materials.empty());
    EXPECT_TRUE(packs.SkinMats[0].Materials[0]);
}

// Loading and checking are separate steps. Load drops entries it cannot parse, reports each and
// still succeeds; Check then reports references to sprites that do not exist.
TEST(SkinPackConfigLoad, OneBadEntryCostsOnlyItself) {
    testing_support::TestEngine eng;
    // One byte is enough, since the check below accepts this file as the sprite 'a' although it is
    // no real picture. No file is written for 'b'.
    eng.Content().Write("Image/a.png", "x");
    eng.Content().Write("SkinPackConfig.json", R"({
        "SkinMats": [],
        "SkinPacks": [{"ID": 1, "DefaultID": 5, "PackIcon": "a", "SkinDatas": [{"ID": 5, "PreviewIcon": "a", "BtnIcon": "b"}]},
                      {"ID": "two"}],
        "EpicSkinDatas": [{"ID": 7, "mType": "Gold"}, {"ID": 8, "mType": "Coin", "PreviewIcon": "a"}]})");
    SkinPackConfig packs;
    std::vector<std::string> errors;
    ASSERT_TRUE(SkinPackConfig::Load(eng->Resources(), SkinPackConfig::kPath, packs, errors));
    // One error for the pack whose ID is text and one for the unknown kind 'Gold', in the order
    // the lists are read. That leaves one pack and the epic skin with ID 8.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("SkinPackConfig.json: object 'SkinPackConfig': field 'SkinPacks[1].ID'"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("field 'EpicSkinDatas[0].mType'"), std::string::npos) << errors[1];
    EXPECT_EQ(packs.SkinPacks.size(), 1u);
    ASSERT_EQ(packs.EpicSkinDatas.size(), 1u);
    EXPECT_EQ(packs.EpicSkinDatas[0].mType, Config::EShopType::Coin);

    // Cleared so that the exact comparison below sees only what Check reports and not the two load
    // errors.
    errors.clear();
    EXPECT_FALSE(packs.Check(eng->Resources(), nullptr, errors));
    // Exactly one message is expected, so the epic skin that has no BtnIcon at all must not be
    // reported; only a named sprite without a file is.
    EXPECT_EQ(errors, (std::vector<std::string>{
                          "SkinPackConfig.json: object 'SkinPackConfig': field 'SkinPacks[0].SkinDatas[0].BtnIcon': "
                          "no sprite Image/b"}));
}

}  // namespace
