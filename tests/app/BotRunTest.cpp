#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "support/TestEngine.h"

namespace {

// Puts one command line together and waits for it to end. `extra` goes in as it is, so it may be
// empty or hold a flag with its value, such as "--bot-play poor". The program's output is thrown
// away, so a failed run shows up only as a return value other than 0.
int RunBot(int scene, int seed, const std::string& extra, const std::filesystem::path& report,
           const std::filesystem::path& data) {
    const std::string command = std::string(ERA_BINARY_DIR) + "/era-runner --headless --bot --seed " +
                                std::to_string(seed) + " --scene " + std::to_string(scene) + " " + extra +
                                " --report " + report.string() + " --data-dir " + data.string() + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    // std::system gives a wait status, not an exit code, and the macros take it apart. -1 stands
    // for a command that could not be started or did not exit normally, so it can't be mistaken
    // for the 0 of a good run.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    // With exceptions off, a missing, empty or broken file gives a discarded value instead of a
    // throw. Its is_object() is false, which is what the tests assert on before they read fields.
    return nlohmann::json::parse(s.str(), nullptr, false);
}

// The year the runner carried into the run-out: the last year before the road end.
int YearAtRoadEnd(const nlohmann::json& level) {
    int year = level["startYear"].get<int>();
    for (const auto& change : level["yearChanges"]) {
        // The walk stops at the first later change, so it relies on yearChanges being in frame
        // order. A change in the finish frame itself still counts. With a start year of 1, changes
        // to 5 at frame 10, 8 at frame 90 and 3 at frame 120, and the road finished at frame 100,
        // the result is 8; with no change it is the start year.
        if (change["frame"].get<int>() > level["roadFinishFrame"].get<int>()) break;
        year = change["year"].get<int>();
    }
    return year;
}

// The first component of `type` anywhere in a content document.
const nlohmann::json* FindComponent(const nlohmann::json& node, const std::string& type) {
    if (node.is_object() && node.value("type", "") == type) return &node;
    if (!node.is_structured()) return nullptr;
    for (const auto& child : node)
        if (const nlohmann::json* found = FindComponent(child, type)) return found;
    return nullptr;
}

// Road units per pixel of finger travel the shipped runner promises on a screen `width` wide:
// RoadWidth / (InputRatio × width).
double PromisedSteering(int width) {
    const nlohmann::json person = Read(std::filesystem::path(ERA_SOURCE_DIR) / "content" / "PersonParent.json");
    const nlohmann::json* move = FindComponent(person, "MoveControl");
    const nlohmann::json* input = FindComponent(person, "MoveInput");
    if (!move || !input) return 0.0;
    return (*move)["RoadWidth"].get<double>() / ((*input)["InputRatio"].get<double>() * width);
}

// The runner follows the finger as InputRatio promises: its sideways travel over a level is the
// finger's travel times the promised ratio. The bot never drags past the road's edges (the only
// place travel is lost, and it would only lower the ratio), so the two agree up to float
// rounding over some thousand frames; a runner keeping only part of each frame's travel (a
// MoveWidthSpeed × frame time below 1) falls far outside.
void ExpectSteeringFollowsTheFinger(const nlohmann::json& level, double promised) {
    ASSERT_TRUE(level.contains("fingerTravelPx") && level.contains("runnerTravel"));
    const double finger = level["fingerTravelPx"].get<double>();
    ASSERT_GT(finger, 200.0) << "the bot steered";
    const double ratio = level["runnerTravel"].get<double>() / finger;
    EXPECT_NEAR(ratio / promised, 1.0, 0.005) << "runner " << level["runnerTravel"] << " for " << finger << " px";
}

}  // namespace

// The bot plays every level scene to the settlement: it passes the gates, the year is dispatched,
// the model changes, it picks up coins and skills, and the run-out pays; the same seed gives the
// same report; a poor player reaches the run-out with fewer years and earns no higher multiplier.
TEST(BotRun, PlaysEveryLevelSceneToTheSettlement) {
    const nlohmann::json build = Read(std::filesystem::path(ERA_SOURCE_DIR) / "content" / "build.json");
    const int scenes = static_cast<int>(build["scenes"].size());
    ASSERT_GE(scenes, 9) << "the boot scene and at least eight level scenes";
    for (int scene = 1; scene < scenes; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        testing_support::TempDir dir;
        ASSERT_EQ(RunBot(scene, 7, "", dir.Path() / "a.json", dir.Path() / "data-a"), 0);
        ASSERT_EQ(RunBot(scene, 7, "", dir.Path() / "b.json", dir.Path() / "data-b"), 0);
        ASSERT_EQ(RunBot(scene, 7, "--bot-play poor", dir.Path() / "poor.json", dir.Path() / "data-p"), 0);
        nlohmann::json a = Read(dir.Path() / "a.json");
        nlohmann::json b = Read(dir.Path() / "b.json");
        const nlohmann::json poor = Read(dir.Path() / "poor.json");
        ASSERT_TRUE(a.is_object());
        ASSERT_EQ(a["levels"].size(), 1u);
        const auto& level = a["levels"][0];
        EXPECT_EQ(level["scene"], scene);
        EXPECT_GE(level["gatesPassed"].get<int>(), 6);
        EXPECT_GE(level["modelChanges"].size(), 2u);
        ASSERT_TRUE(level.contains("roadFinishFrame"));
        EXPECT_GE(level["vibrationPulses"].get<int>(), 6) << "gates vibrate";
        EXPECT_GT(level["coinsPicked"].get<int>(), 0);
        EXPECT_GT(level["pickups"]["raising"].get<int>(), 0);
        ASSERT_TRUE(level.contains("settlementCoins")) << "the level reached its end block";
        EXPECT_GT(level["settlementCoins"].get<int>(), 50) << "more than the base coins";
        bool skillEnded = false;
        for (const auto& skill : level["skills"]) skillEnded = skillEnded || skill.contains("endFrame");
        EXPECT_TRUE(skillEnded);
        int previousFrame = -1;
        for (const auto& change : level["yearChanges"]) {
            EXPECT_GE(change["year"].get<int>(), 1);
            EXPECT_GE(change["frame"].get<int>(), previousFrame);
            previousFrame = change["frame"].get<int>();
        }

        // The loop as a player sees it: loading once, then the menu, the start bonus, the HUD and
        // the settlement.
        std::vector<std::string> loop;
        for (const auto& shown : a["screens"])
            for (const char* name : {"LoadingUI", "MenuUI", "StartGameAwardUI", "GameUI", "GameOverUI"})
                if (shown["name"] == name) loop.push_back(name);
        EXPECT_EQ(loop, (std::vector<std::string>{"LoadingUI", "MenuUI", "StartGameAwardUI", "GameUI", "GameOverUI",
                                                  "MenuUI"}));
        EXPECT_TRUE(a["hints"].is_array());

        const auto& weak = poor["levels"][0];
        ASSERT_TRUE(weak.contains("settlementCoins"));
        EXPECT_LT(YearAtRoadEnd(weak), YearAtRoadEnd(level));
        EXPECT_LE(weak["bestMultiplier"].get<float>(), level["bestMultiplier"].get<float>());
        EXPECT_LT(weak["bestMultiplier"].get<float>(), 5.0f) << "the top multiplier needs years";

        const double promised = PromisedSteering(720);
        ASSERT_GT(promised, 0.0) << "PersonParent.json carries the runner's MoveControl and MoveInput";
        ExpectSteeringFollowsTheFinger(level, promised);
        ExpectSteeringFollowsTheFinger(weak, promised);

        for (auto* doc : {&a, &b}) {
            doc->erase("wallMs");
            doc->erase("peakRssKb");
        }
        EXPECT_EQ(a, b) << "the same seed must give the same report";
    }
}

// From launch through the menu, the start bonus, the run and the settlement and back, three times:
// the screens follow the loop, and the economy adds up from the report alone.
TEST(BotRun, PlaysTheLoopThreeTimesAndTheLedgerAddsUp) {
    testing_support::TempDir dir;
    const std::string command = std::string(ERA_BINARY_DIR) + "/era-runner --headless --bot --seed 4 --levels 3" +
                                " --report " + (dir.Path() / "r.json").string() + " --data-dir " +
                                (dir.Path() / "data").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const nlohmann::json r = Read(dir.Path() / "r.json");
    ASSERT_TRUE(r.is_object());
    ASSERT_EQ(r["levels"].size(), 3u);

    std::vector<std::string> loop;
    int64_t previousFrame = -1;
    for (const auto& shown : r["screens"]) {
        EXPECT_GE(shown["frame"].get<int64_t>(), previousFrame);
        previousFrame = shown["frame"].get<int64_t>();
        for (const char* name : {"LoadingUI", "MenuUI", "StartGameAwardUI", "GameUI", "GameOverUI"})
            if (shown["name"] == name) loop.push_back(name);
    }
    std::vector<std::string> expected{"LoadingUI"};
    for (int i = 0; i < 3; ++i)
        for (const char* name : {"MenuUI", "StartGameAwardUI", "GameUI", "GameOverUI"}) expected.push_back(name);
    expected.push_back("MenuUI");
    EXPECT_EQ(loop, expected);

    int64_t ledger = 0;
    std::vector<int> settlements;
    for (const auto& e : r["coinLedger"]) {
        ledger += e["amount"].get<int64_t>();
        if (e["cause"] == "settlement") settlements.push_back(e["amount"].get<int>());
    }
    std::vector<int> payouts;
    for (int i = 0; i < 3; ++i) {
        const auto& level = r["levels"][i];
        EXPECT_EQ(level["levelId"], i + 1);
        EXPECT_GT(level["gatesPassed"].get<int>(), 0) << "each level is a fresh scene, played from its start";
        EXPECT_TRUE(level.contains("roadFinishFrame"));
        ASSERT_TRUE(level.contains("payout"));
        payouts.push_back(level["payout"].get<int>());
        EXPECT_EQ(level["payout"].get<int>(),
                  level["settlementCoins"].get<int>() * level["payoutMultiplier"].get<int>());
        ASSERT_TRUE(level.contains("startBonus"));
        for (const auto& u : level["upgrades"]) EXPECT_GE(u["price"].get<int>(), 0);
    }
    EXPECT_EQ(settlements, payouts);
    // The skins owned at the end (gifts may have handed some out), as skin ids.
    ASSERT_TRUE(r["skinsOwned"].is_array());
    for (const auto& id : r["skinsOwned"]) EXPECT_TRUE(id.is_number_unsigned()) << id;
    EXPECT_EQ(r["levels"][2]["coinBalanceAfter"].get<int64_t>(), r["coinBalanceStart"].get<int64_t>() + ledger);
}

TEST(BotRun, ScreenshotsOfTheAskedSize) {
    testing_support::TempDir dir;
    const std::string command = std::string(ERA_BINARY_DIR) +
                                "/era-runner --headless --bot --seed 1 --frames 300 --width 360 --height 640"
                                " --screenshot-dir " +
                                (dir.Path() / "shots").string() + " --screenshot-every 150 --data-dir " +
                                (dir.Path() / "data").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    for (const char* name : {"shot-000150.png", "shot-000300.png"}) {
        std::ifstream png(dir.Path() / "shots" / name, std::ios::binary);
        ASSERT_TRUE(png) << name;
        unsigned char header[24] = {};
        png.read(reinterpret_cast<char*>(header), sizeof header);
        const auto be32 = [&](int at) {
            return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
        };
        EXPECT_EQ(header[1], 'P');
        EXPECT_EQ(be32(16), 360);
        EXPECT_EQ(be32(20), 640);
    }
}

// After the first settlement the boxes open and, once a day, the roulette after them: the bot
// opens the boxes it has openings for, takes the free spin and goes on to the next level. What
// they paid is in the ledger.
TEST(BotRun, OpensTheBoxesAndTakesTheFreeSpinThenPlaysOn) {
    testing_support::TempDir dir;
    const std::string command = std::string(ERA_BINARY_DIR) + "/era-runner --headless --bot --seed 2 --levels 2" +
                                " --report " + (dir.Path() / "r.json").string() + " --data-dir " +
                                (dir.Path() / "data").string() + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const nlohmann::json r = Read(dir.Path() / "r.json");
    ASSERT_TRUE(r.is_object());
    EXPECT_EQ(r["levels"].size(), 2u) << "no screen stalled the bot";
    std::vector<std::string> names;
    for (const auto& shown : r["screens"]) names.push_back(shown["name"]);
    const auto box = std::find(names.begin(), names.end(), "BoxUI");
    ASSERT_NE(box, names.end());
    EXPECT_EQ(std::find(box, names.end(), "RouletteUI") - box, 1) << "the roulette follows the boxes";

    ASSERT_EQ(r["rouletteSpins"].size(), 1u) << "only the free spin";
    const auto& spin = r["rouletteSpins"][0];
    EXPECT_EQ(spin["paidBy"], "free");
    EXPECT_EQ(spin["landed"], spin["paid"]) << "the prize under the pointer is the one paid";
    ASSERT_FALSE(r["boxesOpened"].empty());
    EXPECT_LE(r["boxesOpened"].size(), 6u) << "at most three openings and three more by video";
    int boxCoins = 0, boxLedger = 0, rouletteLedger = 0;
    for (const auto& opened : r["boxesOpened"]) {
        EXPECT_FALSE(opened["prize"]["best"].get<bool>());
        boxCoins += opened["prize"]["coins"].get<int>();
    }
    for (const auto& e : r["coinLedger"]) {
        if (e["cause"] == "box") boxLedger += e["amount"].get<int>();
        if (e["cause"] == "roulette") rouletteLedger += e["amount"].get<int>();
    }
    EXPECT_EQ(boxLedger, boxCoins);
    if (spin["award"]["type"] == "coin") {
        EXPECT_EQ(rouletteLedger, spin["award"]["num"].get<int>());
    }
}
