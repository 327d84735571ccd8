/*
 * Exercises the path from a table's JSON text to the rows that game code looks up. The cell
 * helpers are tested first, then ParseTable on text given directly, then the ConfigManger
 * singleton loading tables written into a TestEngine's content, and last CheckData comparing
 * parsed rows with real image and prefab files. Errors are gathered in a caller's vector and
 * compared by text, so the wording of the messages is part of what is tested. The manager tests
 * share one process-wide instance, which has to be released around each test and initialized after
 * the content is written.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>

#include "engine/core/Log.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigParse.h"
#include "game/config/ConfigTables.h"
#include "support/TestEngine.h"

using Config::ConfigLoadTool;
using Config::ConfigManger;
using Config::ConfigParse;
using Config::ConstStringData;
using Config::EShopType;
using Config::ShopData;
using Config::ShopDataConfig;
using Config::TestConfigData;
using testing_support::TestEngine;

namespace {

TEST(ConfigParse, NewLineSymbols) {
    // Both `\n` and `/n`, typed as two characters, become a line break. With two backslashes
    // before the n only the second is used up, so one stays in front of the break. A lone slash or
    // a trailing backslash passes through unchanged.
    const std::pair<const char*, const char*> cases[] = {
        {"a\\nb", "a\nb"}, {"a/nb", "a\nb"},      {"\\n/n", "\n\n"}, {"plain", "plain"},
        {"", ""},          {"a\\\\nb", "a\\\nb"}, {"/", "/"},        {"end\\", "end\\"},
    };
    for (auto [in, out] : cases) EXPECT_EQ(ConfigParse::ReplaceNewLineSymbol(in), out) << in;
}

TEST(ConfigParse, EmptyCellsQuotesAndLists) {
    EXPECT_TRUE(ConfigParse::StringIsNull(nullptr));
    // A cell holding just "0" counts as empty, the same as no text, while "00" and a single space
    // count as content.
    for (const char* empty : {"", "0"}) EXPECT_TRUE(ConfigParse::StringIsNull(empty)) << empty;
    for (const char* full : {"00", " ", "1"}) EXPECT_FALSE(ConfigParse::StringIsNull(full)) << full;

    // An opening quote costs the text its last character too, even when that is no quote: `"a`
    // ends up empty. Text without quotes is untouched.
    const std::pair<const char*, const char*> quotes[] = {
        {"\"abc\"", "abc"}, {"abc", "abc"}, {"\"", ""}, {"\"a", ""}, {"", ""}};
    for (auto [in, out] : quotes) EXPECT_EQ(ConfigParse::DelQuotationMarks(in), out) << in;

    EXPECT_FALSE(ConfigParse::ToStringList("0", ','));
    EXPECT_FALSE(ConfigParse::ToStringList("", ','));
    // A separator at the end adds no entry, but an empty item before a separator is kept. So
    // "a,b," gives two entries, "a,,b" gives three and "," gives a single empty one.
    EXPECT_EQ(*ConfigParse::ToStringList("a,b,", ','), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(*ConfigParse::ToStringList("a,,b", ','), (std::vector<std::string>{"a", "", "b"}));
    EXPECT_EQ(*ConfigParse::ToStringList(",", ','), (std::vector<std::string>{""}));

    std::vector<std::string> bad;
    // Number lists differ from text lists: the empty item between two commas is dropped silently,
    // while "x" is dropped and handed back in `bad`.
    EXPECT_EQ(ConfigParse::ToIntList("1,-2,,x,3", ',', &bad), (std::vector<int>{1, -2, 3}));
    EXPECT_EQ(bad, (std::vector<std::string>{"x"}));
    bad.clear();
    // 4294967295 is the largest uint32_t and must be accepted. One more, or a minus sign, must be
    // reported instead of wrapping round to another number.
    EXPECT_EQ(ConfigParse::ToUintList("7;-1;4294967295;4294967296", ';', &bad),
              (std::vector<uint32_t>{7, 4294967295u}));
    EXPECT_EQ(bad, (std::vector<std::string>{"-1", "4294967296"}));
    // The empty-cell rule applies here as well, so "0" yields no numbers, not a list holding 0.
    EXPECT_TRUE(ConfigParse::ToIntList("0", ',').empty());
}

TEST(ConfigLoadTool, BadRowsAreNamedAndTheRestKept) {
    struct Case {
        const char* name;
        const char* row;
        const char* fragment;
    };
    // Rows are counted from 1 in messages, and the bad row is placed second in the text, hence
    // 'row 2' throughout.
    const Case cases[] = {
        {"not an object", R"(5)", "object 'row 2': expected a row object, found a whole number"},
        {"wrong kind", R"({"ID": 7, "ShopType": "Coin"})", "object 'row 2': field 'ShopType': expected a whole number"},
        {"negative id", R"({"ID": -3})", "object 'row 2': field 'ID'"},
        {"unknown field", R"({"ID": 7, "Icn": "x"})", "object 'row 2': field 'Icn': unknown field"},
        {"no id", R"({"Icon": "x"})", "object 'row 2': field 'ID': missing"},
        {"repeated id", R"({"ID": 1, "Icon": "again"})", "object 'row 2': field 'ID': id 1 is already used by row 1"},
        {"shop type out of range", R"({"ID": 7, "ShopType": 3})",
         "object 'row 2': field 'ShopType': expected 0 (Free)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The bad row sits between two good ones, so the checks below show that rows on both sides
        // of it survive. ID 7 is used by neither neighbour, which keeps a second error about a
        // repeated id out of the other cases.
        const std::string text = std::string(R"([{"ID": 1, "Icon": "first"}, )") + c.row + R"(, {"ID": 9}])";
        std::vector<std::string> errors;
        const auto table = ConfigLoadTool::ParseTable<ShopData>(text, "Config/ShopData.json", errors);
        ASSERT_TRUE(table);
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("Config/ShopData.json: " + std::string(c.fragment)), std::string::npos) << errors[0];
        EXPECT_EQ(table->Count(), 2u);
        ASSERT_TRUE(table->GetData(1));
        // Matters most for the repeated id: the first row with id 1 wins, and the later "again"
        // must not replace its icon.
        EXPECT_EQ(table->GetData(1)->Icon, "first");
        EXPECT_TRUE(table->GetData(9));
    }
    // Damage to the text as a whole, here an unclosed array, an object in place of the array and
    // no text at all, gives no table, unlike a single bad row.
    for (const char* corrupt : {"[{\"ID\": 1}", "{\"ID\": 1}", ""}) {
        std::vector<std::string> errors;
        EXPECT_FALSE(ConfigLoadTool::ParseTable<ShopData>(corrupt, "Config/ShopData.json", errors)) << corrupt;
        ASSERT_EQ(errors.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(errors[0].rfind("Config/ShopData.json: ", 0), 0u);
    }
}

class ConfigMangerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Drops an instance that may remain from another test. Initialize is left to each test so
        // that it can write further tables first.
        ConfigManger::ReleaseInstance();
        // The ids are deliberately out of numeric order and the shop types mixed, so a result
        // sorted by id would differ from one in table order.
        eng.Content().Write("Config/ShopData.json", R"([
            {"ID": 301, "ShopType": 2, "Icon": "a", "Model": "A", "Des": "sign-in"},
            {"ID": 101, "ShopType": 0, "Icon": "b", "Model": "B"},
            {"ID": 201, "ShopType": 1},
            {"ID": 102, "ShopType": 0}])");
        // JSON decoding turns the double backslash into one, leaving the characters `\n` in the
        // cell. The line breaks expected later therefore come from the processing after the load,
        // not from JSON.
        eng.Content().Write("Config/ConstStringData.json", R"([{"ID": 1, "Content": "one\\ntwo/nthree"}])");
    }
    // Runs before `eng` is destroyed, so the manager is released while the engine still exists.
    void TearDown() override { ConfigManger::ReleaseInstance(); }
    ConfigManger& M() { return ConfigManger::Instance(); }
    TestEngine eng;
};

TEST_F(ConfigMangerTest, LookupsByRowClass) {
    M().Initialize();
    EXPECT_TRUE(M().LoadErrors().empty());
    ASSERT_TRUE(M().GetData<ShopData>(101));
    EXPECT_EQ(M().GetData<ShopData>(101)->Icon, "b");
    EXPECT_EQ(M().GetData<ShopData>(999), nullptr) << "a missing row";
    EXPECT_EQ(M().GetData<ShopData>(0), nullptr);
    // Rows are post-processed once loaded.
    ASSERT_TRUE(M().GetData<ConstStringData>(1));
    EXPECT_EQ(M().GetData<ConstStringData>(1)->Content, "one\ntwo\nthree");
    // A table that is not there: no rows and no list, and no error either.
    EXPECT_EQ(M().GetData<TestConfigData>(1), nullptr);
    EXPECT_EQ(M().GetDataList<TestConfigData>(), nullptr);
    EXPECT_EQ(M().GetConfig<Config::TestConfigDataConfig>(), nullptr);
}

TEST_F(ConfigMangerTest, TheListIsOneObjectInTableOrder) {
    M().Initialize();
    const std::vector<const ShopData*>* first = M().GetDataList<ShopData>();
    ASSERT_TRUE(first);
    // Compares pointers, not contents: a second call must not build a new list.
    EXPECT_EQ(first, M().GetDataList<ShopData>());
    std::vector<uint32_t> ids;
    for (const ShopData* row : *first) ids.push_back(row->ID);
    EXPECT_EQ(ids, (std::vector<uint32_t>{301, 101, 201, 102}));
}

TEST_F(ConfigMangerTest, GetConfigIsCachedAndClearForgets) {
    M().Initialize();
    // Loading the tables caches no config; the first GetConfig call does that.
    EXPECT_EQ(M().CachedConfigCount(), 0u);
    ShopDataConfig* shop = M().GetConfig<ShopDataConfig>();
    ASSERT_TRUE(shop);
    EXPECT_EQ(M().CachedConfigCount(), 1u);
    EXPECT_EQ(M().GetConfig<ShopDataConfig>(), shop);
    EXPECT_EQ(M().CachedConfigCount(), 1u) << "the second call is answered from the cache";

    std::vector<uint32_t> free;
    for (const ShopData* row : shop->GetListByType(EShopType::Free)) free.push_back(row->ID);
    EXPECT_EQ(free, (std::vector<uint32_t>{101, 102}));
    // Types 1 and 2 have one row each in the fixture's table.
    EXPECT_EQ(shop->GetListByType(EShopType::Other).size(), 1u);

    M().Clear();
    EXPECT_EQ(M().CachedConfigCount(), 0u);
    // Clear drops the loaded rows along with the cache, so GetConfig afterwards finds no table and
    // does not load one again.
    EXPECT_EQ(M().GetData<ShopData>(101), nullptr);
    EXPECT_EQ(M().GetConfig<ShopDataConfig>(), nullptr);
}

TEST_F(ConfigMangerTest, TablesLoadInDeclarationOrderAndACorruptOneIsReported) {
    std::vector<std::string_view> order;
    for (const auto& type : Config::Internal::MarkedRowClasses()) order.push_back(type.name);
    EXPECT_EQ(order, (std::vector<std::string_view>{"ConstStringData", "TestConfigData", "ShopData"}));

    // Has to be written before Initialize, which reads it. Row 1 has a number where a text belongs
    // and is dropped, leaving one error and one row.
    eng.Content().Write("Config/TestConfigData.json", R"([{"ID": 1, "Name": 5}, {"ID": 2, "Name": "ok"}])");
    engine::LogCapture log;
    M().Initialize();
    ASSERT_EQ(M().LoadErrors().size(), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                             "Config/TestConfigData.json: object 'row 1': field 'Name': expected a text"));
    ASSERT_TRUE(M().GetDataList<TestConfigData>());
    EXPECT_EQ(M().GetDataList<TestConfigData>()->size(), 1u);
    // ShopData comes after TestConfigData in the load order, so its rows show that loading went on
    // past the error.
    EXPECT_TRUE(M().GetData<ShopData>(301)) << "the later tables still load";

    // The check before start-up names the missing table as well.
    eng.Content().Write("Config/ShopData.json", "{oops");
    std::vector<std::string> errors;
    EXPECT_FALSE(ConfigLoadTool::CheckTables(eng->Resources(), errors));
}

TEST(ShopDataCheck, MissingIconsAndModelsNameTheRow) {
    TestEngine eng;
    // The icon check needs a picture that really decodes, so the project's own coin image is
    // copied in. Binary mode keeps its bytes unchanged on platforms that translate line ends.
    std::ifstream coin(testing_support::ProjectContent() / "Image/Coin.png", std::ios::binary);
    eng.Content().Write("Image/ok.png", std::string(std::istreambuf_iterator<char>(coin), {}));
    // A PNG header and then garbage: there, but no picture.
    eng.Content().Write("Image/bad.png", std::string("\x89PNG\r\n\x1a\n", 8) + "garbage garbage garbage");
    eng.Content().Write("Prefabs/Car/Ok.json", R"({"objects": [{"id": 1, "name": "Ok"}]})");
    std::vector<std::string> errors;
    // Parsing and checking write to the same `errors`, so the exact count further down also proves
    // that all five rows parsed without complaint.
    const auto table = ConfigLoadTool::ParseTable<ShopData>(
        R"([{"ID": 1, "Icon": "ok", "Model": "Ok"}, {"ID": 2, "Icon": "gone", "Model": "Ok"},
            {"ID": 3, "Icon": "ok", "Model": "Gone"}, {"ID": 4}, {"ID": 5, "Icon": "bad", "Model": "Ok"}])",
        "Config/ShopData.json", errors);
    ASSERT_TRUE(table);
    engine::LogCapture log;
    EXPECT_FALSE(table->CheckData(eng->Resources(), errors));
    // Errors follow table order, with Icon before Model within a row. Row 4 sets neither field, so
    // both of its paths stop at the folder.
    const std::vector<std::string> expected = {
        "Config/ShopData.json: skin 2: field 'Icon': Image/gone cannot be loaded",
        "Config/ShopData.json: skin 3: field 'Model': Prefabs/Car/Gone cannot be loaded",
        "Config/ShopData.json: skin 4: field 'Icon': Image/ cannot be loaded",
        "Config/ShopData.json: skin 4: field 'Model': Prefabs/Car/ cannot be loaded",
    };
    ASSERT_EQ(errors.size(), expected.size() + 1) << ::testing::PrintToString(errors);
    EXPECT_EQ(std::vector<std::string>(errors.begin(), errors.begin() + 4), expected);
    // Just the beginning is compared, since more text follows the reason.
    EXPECT_EQ(errors.back().rfind("Config/ShopData.json: skin 5: field 'Icon': Image/bad cannot be loaded "
                                  "(Image/bad.png: not a readable image",
                                  0),
              0u)
        << errors.back();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, expected[0]));
}

}  // namespace

namespace {

// Every cut and every changed byte of a good table parses without a fault; whatever rows come
// back have the ids the text gave them, once each.
TEST(ConfigTableSweep, DamagedTablesNeverBreakTheReader) {
    const std::string good =
        R"([{"ID": 1, "ShopType": 0, "Icon": "a", "Model": "A", "Des": "x"}, {"ID": 2, "ShopType": 2}])";
    const char replacements[] = {'\0', '"', '[', ']', '{', '}', ',', ':', '-', '7', 'x'};
    // A failed parse must explain itself with at least one error. A returned table may come with
    // or without errors, because a changed byte inside a text such as an icon name leaves the row
    // valid.
    const auto parse = [](const std::string& text) {
        std::vector<std::string> errors;
        const auto table = ConfigLoadTool::ParseTable<ShopData>(text, "Config/ShopData.json", errors);
        if (!table) {
            EXPECT_FALSE(errors.empty()) << text;
            return;
        }
        std::set<uint32_t> ids;
        // insert reports false for an id already in the set, so a duplicate row fails here.
        for (const ShopData* row : table->GetDataList()) EXPECT_TRUE(ids.insert(row->ID).second) << text;
    };
    // Stops one short of the full length, so each text parsed here is truncated, starting with the
    // empty one.
    for (size_t cut = 0; cut < good.size(); ++cut) parse(good.substr(0, cut));
    for (size_t at = 0; at < good.size(); ++at)
        for (char c : replacements) {
            // A fresh copy each time keeps the damage to one byte. A '\0' does not shorten the
            // text, since std::string keeps its own length.
            std::string text = good;
            text[at] = c;
            parse(text);
        }
}

}  // namespace
