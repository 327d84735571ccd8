/*
 * Runs the built era-runner as a child process and judges it from outside: by its exit code, its
 * printed output and the files it leaves behind. RunExe goes through a shell and returns once the
 * program has ended; the signal test forks its own child instead, because it needs the process id
 * while the game is still playing. Data folders are temporary, so runs share progress only where a
 * test passes the same folder twice. The expected codes are 0 for a clean end, 2 for bad usage and
 * 3 for a content error. Tests that damage content work on a temporary folder, not on the
 * project's own files.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <sys/wait.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <filesystem>
#include <thread>
#include <string>

#include "support/TestEngine.h"

namespace {

// The code stays -1 when the pipe could not be opened or the program did not exit by itself, so a
// crash can't be mistaken for one of the program's own exit codes.
struct Result {
    int code = -1;
    std::string output;
};

// Runs the built executable with the given arguments; stdout and stderr together.
Result RunExe(const std::string& args) {
    // The arguments reach the shell unquoted: flags are split at spaces, and a path containing a
    // space would fall apart into two arguments.
    const std::string command = std::string(ERA_BINARY_DIR) + "/era-runner " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    // The output is read to its end before pclose waits for the child. In the other order, a
    // program printing more than the pipe holds could not finish writing.
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// One JSON value for each line of the file. Parsing doesn't throw: a malformed line becomes a
// discarded value, and a file that can't be opened gives an empty list, which callers must check
// for.
std::vector<nlohmann::json> JsonLines(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line, nullptr, false));
    return lines;
}

// A missing or malformed file gives a discarded value rather than an exception here; the failure
// then surfaces when a caller looks up a field in it.
nlohmann::json ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
}

// Keys and values are compared as whole arrays, so their order and types count: a value logged as
// the number 1 doesn't match "1". A braced list such as {"levelId", "scene"} turns into a JSON
// array of two strings.
bool HasLine(const std::vector<nlohmann::json>& lines, const nlohmann::json& event, const nlohmann::json& keys,
             const nlohmann::json& values) {
    for (const auto& l : lines)
        if (l["event"] == event && l["keys"] == keys && l["values"] == values) return true;
    return false;
}

// Keeps the report's order and any repeats, so a screen listed twice appears twice.
std::vector<std::string> ScreenNames(const nlohmann::json& report) {
    std::vector<std::string> names;
    for (const auto& s : report["screens"]) names.push_back(s["name"].get<std::string>());
    return names;
}

// The machine's local date, as the game's clock reads it.
std::string LocalDate() {
    // The date takes ten characters and the terminating null, so 16 bytes are enough for a
    // four-digit year.
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[16];
    std::strftime(text, sizeof text, "%Y-%m-%d", &local);
    return text;
}

}  // namespace

// A bot run writes the level's analytics to the data folder; a second launch does not count as a
// first opening, nor opens the calendar claimed that day; the settlement's rewarded video is in
// the report.
TEST(Executable, BotRunWritesAnalyticsAndAdsToDataAndReport) {
    testing_support::TempDir dir;
    const auto data = dir.Path() / "d";
    // Both launches use these same arguments. The second therefore finds the first one's data
    // folder, and its report replaces the first at the same path, so the first report has to be
    // read before the second launch.
    const std::string args = "--headless --bot --seed 1 --levels 1 --data-dir " + data.string() + " --report " +
                             (dir.Path() / "r.json").string();
    Result r = RunExe(args);
    ASSERT_EQ(r.code, 0) << r.output;
    auto lines = JsonLines(data / "analytics.jsonl");
    ASSERT_FALSE(lines.empty());
    EXPECT_TRUE(HasLine(lines, "Level", {"LevelStart"}, {"1"}));
    EXPECT_TRUE(HasLine(lines, "startLevel", {"levelId", "scene"}, {"1", "nomal"}));
    EXPECT_TRUE(HasLine(lines, "Level", {"LevelFinish"}, {"1"}));
    EXPECT_TRUE(HasLine(lines, "finishLevel", {"levelId"}, {"1"}));
    // Empty arrays are spelled out because an empty pair of braces would make a JSON null, which
    // doesn't equal an empty array.
    EXPECT_TRUE(HasLine(lines, "FirstOpenApp", nlohmann::json::array(), nlohmann::json::array()));
    // Starting at -1 lets the first event carry frame 0. Equal frames are accepted, since several
    // events may fall in one frame; only a step backwards fails. The check comes before the second
    // launch and so covers the first launch's lines alone.
    int64_t previous = -1;
    for (const auto& l : lines) {
        EXPECT_GE(l["frame"].get<int64_t>(), previous);
        previous = l["frame"].get<int64_t>();
    }
    const nlohmann::json report = ReadJson(dir.Path() / "r.json");
    // With this seed the bot takes the start bonus and the settlement by video.
    std::vector<std::string> keys;
    for (const auto& ad : report["adRequests"]) {
        keys.push_back(ad["key"].get<std::string>());
        if (keys.back() == "gameover") {
            EXPECT_EQ(ad["result"], "rewarded");
        }
    }
    EXPECT_NE(std::find(keys.begin(), keys.end(), "gameover"), keys.end());
    std::vector<std::string> interstitials;
    for (const auto& i : report["interstitials"]) interstitials.push_back(i["key"].get<std::string>());
    ASSERT_FALSE(interstitials.empty());
    EXPECT_EQ(interstitials.front(), "sign") << "the sign-in, shown after loading, asks first";
    EXPECT_NE(std::find(interstitials.begin(), interstitials.end(), "over"), interstitials.end());
    EXPECT_GE(report["analyticsEvents"]["Level"].get<int>(), 2) << "the level's start and finish at least";
    const auto firstScreens = ScreenNames(report);
    EXPECT_NE(std::find(firstScreens.begin(), firstScreens.end(), "SignInUI"), firstScreens.end())
        << "the first launch opens the calendar by itself (and the bot claims day 1)";

    // Taken before the second launch and compared again after it: if midnight passes in between,
    // the calendar may rightly open again, and the checks on it no longer apply.
    const std::string dayBefore = LocalDate();
    r = RunExe(args);
    ASSERT_EQ(r.code, 0) << r.output;
    lines = JsonLines(data / "analytics.jsonl");
    int firstOpens = 0;
    // The comparison adds 1 for a match and 0 otherwise. With one opening event from the first
    // launch and none from the second, the sum over the whole file is 1.
    for (const auto& l : lines) firstOpens += l["event"] == "FirstOpenApp";
    EXPECT_EQ(firstOpens, 1) << "once per install";
    // Claimed today: the second launch of the day keeps the calendar shut, so it asks no "sign"
    // interstitial either.
    if (LocalDate() != dayBefore) GTEST_SKIP() << "the day changed between the two launches";
    const nlohmann::json second = ReadJson(dir.Path() / "r.json");
    const auto secondScreens = ScreenNames(second);
    EXPECT_NE(std::find(secondScreens.begin(), secondScreens.end(), "MenuUI"), secondScreens.end());
    EXPECT_EQ(std::find(secondScreens.begin(), secondScreens.end(), "SignInUI"), secondScreens.end());
    for (const auto& i : second["interstitials"]) EXPECT_NE(i["key"], "sign");
}

TEST(Executable, AdFlagsEndTheSettlementVideoAsThePlayerWouldSee) {
    const std::pair<const char*, const char*> cases[] = {
        {"--ad-fail", "failed"}, {"--ads off", "failed"}, {"--ad-not-ready", "unavailable"}};
    // A fresh folder for each flag, so that neither progress nor a report from the previous case
    // can satisfy the checks of the next.
    for (const auto& [flag, result] : cases) {
        SCOPED_TRACE(flag);
        testing_support::TempDir dir;
        const Result r =
            RunExe(std::string("--headless --bot --seed 2 --levels 1 --ad-seconds 1 ") + flag + " --data-dir " +
                   (dir.Path() / "d").string() + " --report " + (dir.Path() / "r.json").string());
        EXPECT_EQ(r.code, 0) << r.output;
        const nlohmann::json report = ReadJson(dir.Path() / "r.json");
        // Every video the bot asked for ends as the back end says; the screens waiting for them
        // take their buttons back, so the level is still settled, by taking the coins once.
        ASSERT_FALSE(report["adRequests"].empty());
        // (A video asked for before the first one has loaded is unavailable whatever the flag.)
        int asFlagged = 0;
        // Counts the videos that ended as the flag demands. With "failed" expected, results of
        // unavailable, failed, failed give 2; results that were all unavailable would pass the
        // check in the loop but leave the count at 0 and fail after it.
        for (const auto& ad : report["adRequests"]) {
            EXPECT_TRUE(ad["result"] == result || ad["result"] == "unavailable") << ad["key"];
            asFlagged += ad["result"] == result;
        }
        EXPECT_GT(asFlagged, 0);
        ASSERT_EQ(report["levels"].size(), 1u);
        const auto& level = report["levels"][0];
        // A multiplier of 1 means no video reward was applied, so the payout has to equal the
        // settlement's coins exactly.
        EXPECT_EQ(level["payoutMultiplier"], 1);
        EXPECT_EQ(level["payout"], level["settlementCoins"]);
    }
}

TEST(Executable, UnwritableDataFolderIsReportedOnceAndTheGameGoesOn) {
    testing_support::TempDir dir;
    const auto blocker = dir.Path() / "file";
    // A regular file stands where the data folder should be, so nothing can be created beneath it.
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // program starts.
    std::ofstream(blocker) << "not a folder";
    const Result r = RunExe("--headless --frames 60 --data-dir " + blocker.string());
    EXPECT_EQ(r.code, 0) << r.output;
    // Counts mentions of the file name in the output: 0 would mean the failure was silent, and 2
    // or more that it was repeated, for instance on later writes.
    size_t mentions = 0;
    for (size_t at = r.output.find("analytics.jsonl"); at != std::string::npos;
         at = r.output.find("analytics.jsonl", at + 1))
        ++mentions;
    EXPECT_EQ(mentions, 1u) << r.output;
}

TEST(Executable, HeadlessRunExitsCleanly) {
    testing_support::TempDir data;
    const Result r = RunExe("--headless --frames 120 --data-dir " + data.Path().string());
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(std::filesystem::exists(data.Path() / "prefs.sqlite")) << "the store was flushed on quit";
}

TEST(Executable, BadFlagPrintsUsage) {
    const Result r = RunExe("--frames banana");
    EXPECT_EQ(r.code, 2);
    EXPECT_NE(r.output.find("usage: era-runner"), std::string::npos);
}

TEST(Executable, ContentErrorNamesTheFile) {
    testing_support::TempDir content, data;
    content.Write("build.json", R"({"scenes": ["Boot"]})");
    // The component type is misspelt on purpose. The message must give the file, the object and
    // the unknown type, which together lead a designer to the place.
    content.Write("Scenes/Boot.json", R"({"objects": [{"id": 1, "name": "Main", "components": [{"type": "Mian"}]}]})");
    const Result r =
        RunExe("--headless --frames 5 --content " + content.Path().string() + " --data-dir " + data.Path().string());
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.output.find("Scenes/Boot.json: object 'Main'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("unknown component type 'Mian'"), std::string::npos) << r.output;
}

namespace {

namespace fs = std::filesystem;

// A copy of the project's content, to be damaged by a test.
void CopyContent(const testing_support::TempDir& into) {
    fs::copy(fs::path(ERA_SOURCE_DIR) / "content", into.Path(), fs::copy_options::recursive);
}

// Begins with a space so that it can be appended directly to other flags.
std::string Flags(const testing_support::TempDir& content, const testing_support::TempDir& data) {
    return " --content " + content.Path().string() + " --data-dir " + data.Path().string();
}

constexpr const char* kBootMain =
    R"({ "id": 1, "name": "Main", "components": [ { "type": "Main" }, { "type": "DontDestroy" } ] })";

// Places the given object before a UIRoot with id 2, so the object passed in needs a different id.
std::string BootWith(const std::string& mainObject) {
    return R"({"objects": [)" + mainObject + R"(, { "id": 2, "name": "UIRoot", "layer": "UI" }]})";
}

}  // namespace

// Every way of breaking a content file ends in exit 3 with the file named, never in a crash or a
// run that waits for ever.
TEST(Executable, BrokenContentEndsInANamedContentError) {
    // The flags are appended straight after the seed number, so a non-empty value must begin with
    // a space; without it, "--seed 3" and "--frames 600" would run together.
    struct Case {
        const char* name;
        const char* file;
        std::string text;
        const char* expected;  // in the output
        const char* flags;
    };
    // The brackets balance, so the text is well-formed JSON and its depth alone is what has to be
    // refused.
    const std::string deepArray = std::string(300000, '[') + std::string(300000, ']');
    std::string deepField = R"({"objects": [{"id": 1, "name": "Main", "components": [{"type": "DontDestroy", "x": )";
    for (int i = 0; i < 70000; ++i) deepField += R"({"a":)";
    // The 70,000 braces close the nested objects; the last six characters close the component, its
    // list, the object, the object list and the root.
    deepField += "1" + std::string(70000, '}') + "}]}]}";
    // Each object from id 2 to 1002 names the one before it as its parent. With Main at the top,
    // that makes 1 + 1001 = 1002 levels, just over the limit of 1000, while the JSON itself stays
    // shallow.
    std::string chain = R"({"objects": [)" + std::string(kBootMain);
    for (int i = 2; i <= 1002; ++i)
        chain += R"(, {"id": )" + std::to_string(i) + R"(, "parent": )" + std::to_string(i - 1) + R"(, "name": "n"})";
    chain += "]}";
    const Case cases[] = {
        {"a bare out-of-range number", "Scenes/Boot.json", "6e777", "Scenes/Boot.json: not valid JSON", ""},
        {"an out-of-range field", "Scenes/Boot.json",
         R"({"objects": [{"id": 1, "name": "Main", "transform": {"position": [1e400, 0, 0]}}]})",
         "Scenes/Boot.json: not valid JSON", ""},
        {"an out-of-range number in a template", "PersonParent.json", R"({"objects": [{"id": 1, "x": 1e400}]})",
         "PersonParent.json: not valid JSON", ""},
        {"arrays nested 300,000 deep", "Scenes/Boot.json", deepArray, "nested deeper than 256 levels", ""},
        {"a component field nested 70,000 deep", "Scenes/Boot.json", deepField, "nested deeper than 256 levels", ""},
        {"an object tree 1,002 deep", "Scenes/Boot.json", chain, "the object tree is deeper than 1000 levels", ""},
        {"no Main component", "Scenes/Boot.json",
         BootWith(R"({ "id": 1, "name": "Main", "components": [ { "type": "DontDestroy" } ] })"),
         "Scenes/Boot.json: object 'Main': the boot scene needs an active object \"Main\"", ""},
        {"a disabled Main", "Scenes/Boot.json",
         BootWith(R"({ "id": 1, "name": "Main", "components": [ { "type": "Main", "enabled": false } ] })"),
         "the boot scene needs an active object \"Main\"", ""},
        {"an inactive Main", "Scenes/Boot.json",
         BootWith(R"({ "id": 1, "name": "Main", "active": false, "components": [ { "type": "Main" } ] })"),
         "the boot scene needs an active object \"Main\"", ""},
        {"a renamed Main", "Scenes/Boot.json",
         BootWith(R"({ "id": 1, "name": "Mainn", "components": [ { "type": "Main" } ] })"),
         "the boot scene needs an active object \"Main\"", ""},
        {"an emptied boot scene", "Scenes/Boot.json", R"({"objects": []})",
         "the boot scene needs an active object \"Main\"", ""},
        {"an emptied boot scene, frames given", "Scenes/Boot.json", R"({"objects": []})",
         "the boot scene needs an active object \"Main\"", " --frames 600"},
        {"a broken player figure", "PersonParent.json", R"({"objects": [{"id": 1, "components": [{"type": "Nope"}]}]})",
         "PersonParent.json: object", ""},
        {"a build without level scenes", "build.json",
         R"({"scenes": ["Boot"], "layers": ["Default", "TransparentFX", "Ignore Raycast", "Level", "Water", "UI", "Player"]})",
         "the build holds no level scene", ""},
        {"a broken config asset", "UpgradeCoinConfig.json", R"({"UpgradCoins": "many"})", "UpgradeCoinConfig.json", ""},
        {"a broken sound", "Sound/ButtonSound.wav", "RIFF junk", "Sound/ButtonSound.wav", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir content, data;
        // The copy must come before the damaged file is written: a recursive copy without an
        // overwrite option fails on a file that already exists.
        CopyContent(content);
        content.Write(c.file, c.text);
        const Result r = RunExe("--headless --bot --levels 1 --seed 3" + std::string(c.flags) + Flags(content, data));
        // Failure messages show at most the first 2000 characters, so that a case with huge input
        // can't flood the test log.
        EXPECT_EQ(r.code, 3) << r.output.substr(0, 2000);
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output.substr(0, 2000);
    }
}

// SIGTERM, SIGHUP and SIGINT end the run as a quit does: progress saved, exit 0.
TEST(Executable, StopSignalsSaveProgressAndExitCleanly) {
    for (const int signal : {SIGTERM, SIGHUP, SIGINT}) {
        SCOPED_TRACE(signal);
        testing_support::TempDir data;
        // Both strings are built before the fork, which leaves the child nothing to do but replace
        // itself with the game.
        const std::string exe = std::string(ERA_BINARY_DIR) + "/era-runner";
        const std::string dataDir = data.Path().string();
        const pid_t child = fork();
        // Without this stop, a failed fork would pass -1 to kill below, which signals every
        // process the user may signal.
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No frame limit: the bot keeps playing until the signal.
            execl(exe.c_str(), exe.c_str(), "--headless", "--bot", "--levels", "1000", "--seed", "5", "--data-dir",
                  dataDir.c_str(), static_cast<char*>(nullptr));
            // Reached only if the program could not be started. _exit leaves without running the
            // test process's exit handlers or flushing its copied buffers, and the 127 then fails
            // the exit code check below.
            _exit(127);
        }
        // Long enough for start-up and part of a level, so there is progress to lose.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        ASSERT_EQ(kill(child, signal), 0);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // A process killed by a signal's default action has not exited in this sense, so this
        // tells a handled signal from an unhandled one.
        ASSERT_TRUE(WIFEXITED(status)) << "ended by the signal itself";
        EXPECT_EQ(WEXITSTATUS(status), 0);
        EXPECT_TRUE(fs::exists(data.Path() / "prefs.sqlite")) << "the store was flushed";
    }
}

// The config tables and what the skin table names are checked before the game starts.
TEST(Executable, BrokenConfigTablesAreContentErrors) {
    struct Case {
        const char* name;
        const char* file;      // replaced in a copy of the shipped content
        const char* text;      // null: removed
        const char* expected;  // in the output
    };
    // The first table lacks its closing bracket, while the second is valid JSON with a number
    // where text belongs. In the last two, the table is intact and a file it refers to is gone;
    // the error must name the table and the skin, not just the missing file.
    const Case cases[] = {
        {"corrupt table", "Config/ShopData.json", "[{\"ID\": 101, \"ShopType\": 0}, {\"ID\": \"x\"}",
         "Config/ShopData.json: not valid JSON"},
        {"bad row", "Config/ConstStringData.json", R"([{"ID": 1, "Content": 5}])",
         "Config/ConstStringData.json: object 'row 1': field 'Content'"},
        {"missing icon", "Image/skin_203.png", nullptr, "Config/ShopData.json: skin 203: field 'Icon'"},
        {"missing model", "Prefabs/Car/CandyClub.json", nullptr, "Config/ShopData.json: skin 303: field 'Model'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TempDir content, data;
        std::filesystem::copy(
            testing_support::ProjectContent(), content.Path(),
            std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        // A null text stands for deletion, so the file name must match a shipped file exactly;
        // removing a path that doesn't exist reports no error, and the case would then run on
        // undamaged content.
        if (c.text) content.Write(c.file, c.text);
        else std::filesystem::remove(content.Path() / c.file);
        const Result r = RunExe("--headless --frames 5 --content " + content.Path().string() + " --data-dir " +
                                data.Path().string());
        EXPECT_EQ(r.code, 3) << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
}
