// --check-content over the project's content and over damaged copies of it.
#include "app/ContentCheck.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "support/RunCommand.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

// The check writes its findings to the stream it is given, so a failure here prints the whole
// report.
TEST(ContentCheck, TheProjectContentHasNoErrors) {
    std::ostringstream out;
    EXPECT_EQ(app::RunContentCheck(fs::path(ERA_SOURCE_DIR) / "content", out), 0) << out.str();
    // The colon and space in front matter: "0 errors" alone would also be found in "10 errors".
    EXPECT_NE(out.str().find(": 0 errors"), std::string::npos) << out.str();
}

// Each damage is found, named by file (and object and field where there is one), and the other
// files are still checked.
TEST(ContentCheck, EveryKindOfFileIsCheckedAndEveryErrorNamed) {
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {"build.json", R"({"scenes": ["Boot", "Nowhere"]})",
         "build.json: field 'scenes[1]': no file Scenes/Nowhere.json"},
        {"Scenes/Level2.json", "6e777", "Scenes/Level2.json: not valid JSON"},
        {"Prefabs/Coin.json",
         R"({"objects": [{"id": 1, "name": "Coin", "components": [{"type": "Coin", "addCoin": "x"}]}]})",
         "Prefabs/Coin.json: object 'Coin': field 'Coin.addCoin'"},
        {"Prefabs/UI/Wheel.json",
         R"({"objects": [{"id": 1, "name": "Content", "components": [{"type": "RouletteConfig",
             "RouletteItems": [{"Weight": 0, "Type": "Coin", "Num": 100}, {"Weight": 0, "Type": "Coin", "Num": 5}]}]}]})",
         "Prefabs/UI/Wheel.json: object 'Content': field 'RouletteConfig.RouletteItems': the weights of RouletteItems "
         "sum to 0"},
        {"Effect/smoke.json", R"({"objects": [{"id": 1, "x": 1e400}]})", "Effect/smoke.json: not valid JSON"},
        {"Materials/Wood.json", R"({"colour": "#ffffff"})", "Materials/Wood.json: unknown field 'colour'"},
        {"EnemyClothesConfig.json", R"({"enemyClothesDatas": []})",
         "EnemyClothesConfig.json: object 'EnemyClothesConfig': field 'enemyClothesDatas': needs at least one entry"},
        {"UpgradeCoinConfig.json", "[", "UpgradeCoinConfig.json: not valid JSON"},
        {"Config/ConstStringData.json", R"([{"ID": 1, "Content": 5}])",
         "Config/ConstStringData.json: object 'row 1': field 'Content'"},
        {"Config/Nothing.json", "[]", "Config/Nothing.json: no config table of that name"},
        {"SkinPackConfig.json", "{", "SkinPackConfig.json: not valid JSON"},
        {"Sound/CoinClaim.wav", "RIFF", "Sound/CoinClaim.wav: too short"},
        {"Sprites/Icon.png", "not a picture", "Sprites/Icon.png: not a readable image"},
        {"Fonts/Title.ttf", "not a font", "Fonts/Title.ttf:"},
        {"notes.txt", "hello", "notes.txt: not a kind of file the game reads"},
    };
    testing_support::TempDir content;
    fs::copy(fs::path(ERA_SOURCE_DIR) / "content", content.Path(), fs::copy_options::recursive);
    for (const Case& c : cases) content.Write(c.file, c.text);
    std::ostringstream out;
    EXPECT_EQ(app::RunContentCheck(content.Path(), out), 3);
    for (const Case& c : cases) EXPECT_NE(out.str().find(c.expected), std::string::npos) << c.expected;
}

namespace {

// A copy of the project's content, to be damaged by a test.
void CopyProjectContent(const testing_support::TempDir& into) {
    fs::copy(fs::path(ERA_SOURCE_DIR) / "content", into.Path(), fs::copy_options::recursive);
}

// How a screen template is damaged: the node at a path renamed, deleted (with what is below it),
// or one component taken off it.
enum class Damage { Rename, Delete, DropComponent };
struct TemplateDamage {
    const char* screen;
    const char* path;  // below the view root
    Damage damage;
    const char* component;  // DropComponent: its type
    const char* expected;   // the line the check and start-up print
};

// The index in "objects" of the node a path names below the root (first child of each name).
size_t NodeAt(const nlohmann::json& objects, const std::string& path) {
    int current = objects[0]["id"].get<int>();
    size_t index = 0;
    for (size_t from = 0, slash; from <= path.size(); from = slash + 1) {
        slash = std::min(path.find('/', from), path.size());
        const std::string name = path.substr(from, slash - from);
        bool found = false;
        for (size_t i = 0; i < objects.size() && !found; ++i)
            if (objects[i].value("parent", -1) == current && objects[i]["name"] == name) {
                index = i;
                current = objects[i]["id"].get<int>();
                found = true;
            }
        EXPECT_TRUE(found) << path;
    }
    return index;
}

void Apply(const fs::path& content, const TemplateDamage& d) {
    const fs::path file = content / "Prefabs/UI" / (std::string(d.screen) + ".json");
    nlohmann::json doc = nlohmann::json::parse(testing_support::ReadText(file));
    nlohmann::json& objects = doc["objects"];
    const size_t at = NodeAt(objects, d.path);
    if (d.damage == Damage::Rename) {
        objects[at]["name"] = objects[at]["name"].get<std::string>() + "Renamed";
    } else if (d.damage == Damage::Delete) {
        std::set<int> gone{objects[at]["id"].get<int>()};
        for (const auto& o : objects)  // parents come before children
            if (gone.contains(o.value("parent", -1))) gone.insert(o["id"].get<int>());
        nlohmann::json kept = nlohmann::json::array();
        for (const auto& o : objects)
            if (!gone.contains(o["id"].get<int>())) kept.push_back(o);
        objects = kept;
    } else {
        auto& components = objects[at]["components"];
        const auto before = components.size();
        for (auto it = components.begin(); it != components.end();)
            it = (*it)["type"] == d.component ? components.erase(it) : it + 1;
        EXPECT_EQ(components.size() + 1, before) << d.screen << " " << d.path << " " << d.component;
    }
    std::ofstream(file, std::ios::binary | std::ios::trunc) << doc.dump(1);
}

}  // namespace

// Screens that lose what they bind (the settlement's buttons, the menu's start button, the shop's
// close button, a component a screen takes from its node) are content errors: the folder check
// and start-up name the template, the screen, the path and the component; start-up exits 3. An
// optional node left out is a note and no error.
TEST(ContentCheck, ScreenTemplatesMustHoldWhatTheirScreensBind) {
    const TemplateDamage damages[] = {
        {"GameOverUI", "Content/BtnOne", Damage::Delete, nullptr,
         "Prefabs/UI/GameOverUI.json: GameOverUI needs a Button at \"Content/BtnOne\" (missing)"},
        {"GameOverUI", "Content/LotteryObj", Damage::DropComponent, "LotteryRotate",
         "Prefabs/UI/GameOverUI.json: GameOverUI needs a LotteryRotate at \"Content/LotteryObj\" (the node has no "
         "LotteryRotate)"},
        {"MenuUI", "ClickStart", Damage::Rename, nullptr,
         "Prefabs/UI/MenuUI.json: MenuUI needs a Button at \"ClickStart\" (missing)"},
        {"MenuUI", "Center/Upgrade/YearUp", Damage::DropComponent, "UpgradeGroup",
         "Prefabs/UI/MenuUI.json: MenuUI needs an UpgradeGroup at \"Center/Upgrade/YearUp\" (the node has no "
         "UpgradeGroup)"},
        {"ShopUI", "Close", Damage::DropComponent, "UIButton",
         "Prefabs/UI/ShopUI.json: ShopUI needs a Button at \"Close\" (the node has no UIButton)"},
        {"SettingUI", "BG/Close", Damage::Delete, nullptr,
         "Prefabs/UI/SettingUI.json: SettingUI needs a Button at \"BG/Close\" (missing)"},
        {"SignInUI", "Content/BtnClose", Damage::Rename, nullptr,
         "Prefabs/UI/SignInUI.json: SignInUI needs a Button at \"Content/BtnClose\" (missing)"},
        {"RouletteUI", "Panel/turnplate/Content", Damage::DropComponent, "RouletteContent",
         "Prefabs/UI/RouletteUI.json: RouletteUI needs a RouletteContent at \"Panel/turnplate/Content\" (the node has "
         "no RouletteContent)"},
        {"GameUI", "Top/Level/LevelProgress", Damage::DropComponent, "Image",
         "Prefabs/UI/GameUI.json: GameUI needs an Image at \"Top/Level/LevelProgress\" (the node has no Image)"},
        {"BoxUI", "Content/BG/BoxParent/Item", Damage::DropComponent, "BoxItem",
         "Prefabs/UI/BoxUI.json: BoxUI needs a BoxItem at \"Content/BG/BoxParent/Item\" (the node has no BoxItem)"},
    };
    const std::string optionalNote =
        "Prefabs/UI/HintUI.json: HintUI can use an Image at \"BG/Content/HintItem/BG\" (missing; optional";
    testing_support::TempDir content, data;
    CopyProjectContent(content);
    for (const TemplateDamage& d : damages) Apply(content.Path(), d);
    Apply(content.Path(), {"HintUI", "BG/Content/HintItem/BG", Damage::Rename, nullptr, ""});
    // A screen's template gone, and a sprite a screen names gone.
    fs::remove(content.Path() / "Prefabs/UI/AgeTipUI.json");
    fs::remove(content.Path() / "Image/Tab.png");

    std::ostringstream out;
    EXPECT_EQ(app::RunContentCheck(content.Path(), out), 3);
    const auto started = testing_support::RunEraRunner("--headless --frames 1 --content " + content.Path().string() +
                                                       " --data-dir " + data.Path().string() + " --log-level info");
    EXPECT_EQ(started.code, 3) << started.output;
    for (const std::string& run : {out.str(), started.output}) {
        for (const TemplateDamage& d : damages)
            EXPECT_NE(run.find(d.expected), std::string::npos) << d.expected << "\n" << run;
        EXPECT_NE(run.find(optionalNote), std::string::npos) << run;
        EXPECT_EQ(run.find("HintUI needs"), std::string::npos) << run;
        EXPECT_NE(run.find("Prefabs/UI/ShopUI.json: object 'ShopUI/Content/Toggle/Coin': field 'Image.sprite': "
                           "sprite Image/Tab: no file Image/Tab.png"),
                  std::string::npos)
            << run;
    }
    EXPECT_NE(out.str().find("Prefabs/UI/AgeTipUI.json: missing; the screen AgeTipUI is built from it"),
              std::string::npos);
    EXPECT_NE(started.output.find("Prefabs/UI/AgeTipUI.json: the screen AgeTipUI cannot be built without it"),
              std::string::npos);
}

// What --check-content finds in the files the game reads before its first frame, start-up finds
// too: a skin icon that is a PNG header and then garbage, a sprite of a screen likewise. An enemy
// outfit the enemies do not have is found by the check (which reads every scene) and, in the
// game, by the first level that holds such an enemy.
TEST(ContentCheck, StartUpRefusesWhatTheCheckRefuses) {
    testing_support::TempDir content, data;
    CopyProjectContent(content);
    std::string garbage("\x89PNG\r\n\x1a\n", 8);
    for (int i = 0; i < 20; ++i) garbage += "garbage! ";
    content.Write("Image/skin_101.png", garbage);
    content.Write("Image/CoinBar.png", garbage);
    nlohmann::json clothes =
        nlohmann::json::parse(testing_support::ReadText(content.Path() / "EnemyClothesConfig.json"));
    clothes["enemyClothesDatas"][2]["ClothesIndex"] = 9;
    content.Write("EnemyClothesConfig.json", clothes.dump());

    std::ostringstream out;
    EXPECT_EQ(app::RunContentCheck(content.Path(), out), 3);
    const auto started = testing_support::RunEraRunner("--headless --frames 1 --content " + content.Path().string() +
                                                       " --data-dir " + data.Path().string());
    EXPECT_EQ(started.code, 3) << started.output;
    const std::string outfit =
        "EnemyClothesConfig.json: object 'EnemyClothesConfig': field 'enemyClothesDatas[2].ClothesIndex': outfit 9 "
        "does not exist: the enemy at Scenes/Level1.json: object 'Guard1' has 4 outfits";
    EXPECT_NE(out.str().find("Image/skin_101.png: not a readable image"), std::string::npos) << out.str();
    EXPECT_NE(out.str().find(outfit), std::string::npos) << out.str();
    EXPECT_NE(started.output.find("Config/ShopData.json: skin 101: field 'Icon': Image/skin_101 cannot be loaded "
                                  "(Image/skin_101.png: not a readable image"),
              std::string::npos)
        << started.output;
    EXPECT_NE(started.output.find("Prefabs/UI/CoinUI.json: object 'CoinUI/Top/Coin': field 'Image.sprite': sprite "
                                  "Image/CoinBar: Image/CoinBar.png: not a readable image"),
              std::string::npos)
        << started.output;

    testing_support::TempDir outfitOnly, outfitData;
    CopyProjectContent(outfitOnly);
    outfitOnly.Write("EnemyClothesConfig.json", clothes.dump());
    const auto played =
        testing_support::RunEraRunner("--headless --frames 60 --scene 1 --content " + outfitOnly.Path().string() +
                                      " --data-dir " + outfitData.Path().string());
    EXPECT_EQ(played.code, 3) << played.output;
    EXPECT_NE(played.output.find("EnemyClothesConfig.json: object 'EnemyClothesConfig': the entry of year 150: field "
                                 "'ClothesIndex': outfit 9 does not exist: the enemy '/Guard1' has 4 outfits"),
              std::string::npos)
        << played.output;
}

// A FIFO or a device in the content folder, or given as it, is refused with its name; nothing
// waits for a writer. (Run under `timeout`: a hang fails the test instead of stalling the suite.)
TEST(ContentCheck, SpecialFilesAreRefusedWithoutWaiting) {
    testing_support::TempDir content, data;
    CopyProjectContent(content);
    fs::remove(content.Path() / "Prefabs/UI/CoinUI.json");
    ASSERT_EQ(mkfifo((content.Path() / "Prefabs/UI/CoinUI.json").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo((content.Path() / "Sound/Extra.wav").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", content.Path() / "Image/Zero.png");
    // A link to a regular file is fine inside the folder; leading out of it, the game refuses it.
    fs::create_symlink(content.Path() / "Image/Coin.png", content.Path() / "Image/CoinAgain.png");
    fs::create_symlink(fs::path(ERA_SOURCE_DIR) / "content/Image/Coin.png", content.Path() / "Image/CoinOutside.png");
    const std::string timeout = "timeout 60 " + std::string(ERA_BINARY_DIR) + "/era-runner ";

    const auto checked = testing_support::RunCommand(timeout + "--check-content " + content.Path().string());
    EXPECT_EQ(checked.code, 3) << checked.output;
    for (const char* file : {"Prefabs/UI/CoinUI.json", "Sound/Extra.wav"})
        EXPECT_NE(checked.output.find(std::string(file) + ": not a regular file"), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find("Image/Zero.png: a link that leads out of the content folder"), std::string::npos);
    EXPECT_NE(checked.output.find("Image/CoinOutside.png: a link that leads out of the content folder"),
              std::string::npos);
    EXPECT_EQ(checked.output.find("Image/CoinAgain.png"), std::string::npos) << checked.output;
    EXPECT_NE(checked.output.find(": 4 errors"), std::string::npos) << checked.output;

    const auto started = testing_support::RunCommand(timeout + "--headless --frames 1 --content " +
                                                     content.Path().string() + " --data-dir " + data.Path().string());
    EXPECT_EQ(started.code, 3) << started.output;
    EXPECT_NE(started.output.find("Prefabs/UI/CoinUI.json: not a regular file"), std::string::npos) << started.output;

    const fs::path fifo = data.Path() / "content-fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(testing_support::RunCommand(timeout + "--check-content " + fifo.string()).code, 3);
    EXPECT_EQ(testing_support::RunCommand(timeout + "--headless --frames 1 --content " + fifo.string() +
                                          " --data-dir " + data.Path().string())
                  .code,
              3);
}
