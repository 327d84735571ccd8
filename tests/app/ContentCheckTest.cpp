// --check-content over the project's content and over damaged copies of it.
#include "app/ContentCheck.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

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
    // `file` is relative to the content root and may replace an existing file or add a new one;
    // `expected` is a fragment of the report.
    struct Case {
        const char* file;
        const char* text;
        const char* expected;
    };
    // 6e777 and 1e400 are written correctly but lie beyond the range of a double, about 1.8e308,
    // and count as invalid JSON. In the wheel each weight of 0 passes by itself; only the sum, 0 +
    // 0, is wrong.
    const Case cases[] = {
        {"build.json", R"({"scenes": ["Boot", "Nowhere"]})", "build.json: field 'scenes[1]': no file Scenes/Nowhere.json"},
        {"Scenes/Level2.json", "6e777", "Scenes/Level2.json: not valid JSON"},
        {"Prefabs/Coin.json", R"({"objects": [{"id": 1, "name": "Coin", "components": [{"type": "Coin", "addCoin": "x"}]}]})",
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
    // All the damage is done before a single check, so one broken file that stopped the check
    // would hide the errors of the others.
    for (const Case& c : cases) content.Write(c.file, c.text);
    std::ostringstream out;
    // 3 is the status for content with errors and not their number: the table alone has fifteen.
    EXPECT_EQ(app::RunContentCheck(content.Path(), out), 3);
    // Neither the order of the messages nor further errors that follow from the damage matter,
    // only that each fragment is there.
    for (const Case& c : cases) EXPECT_NE(out.str().find(c.expected), std::string::npos) << c.expected;
}
