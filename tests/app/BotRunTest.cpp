#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/TestEngine.h"

namespace {

int RunBot(int scene, int seed, const std::filesystem::path& report, const std::filesystem::path& data) {
    const std::string command = std::string(ERA_BINARY_DIR) + "/era-runner --headless --bot --seed " +
                                std::to_string(seed) + " --scene " + std::to_string(scene) + " --report " +
                                report.string() + " --data-dir " + data.string() + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

nlohmann::json Read(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return nlohmann::json::parse(s.str(), nullptr, false);
}

}  // namespace

// The bot plays every level scene: it passes the gates, the year is dispatched, the model
// changes and the road ends; the same seed gives the same report.
TEST(BotRun, PlaysEveryLevelSceneReproducibly) {
    for (int scene = 1; scene <= 3; ++scene) {
        SCOPED_TRACE("scene " + std::to_string(scene));
        testing_support::TempDir dir;
        ASSERT_EQ(RunBot(scene, 7, dir.Path() / "a.json", dir.Path() / "data-a"), 0);
        ASSERT_EQ(RunBot(scene, 7, dir.Path() / "b.json", dir.Path() / "data-b"), 0);
        nlohmann::json a = Read(dir.Path() / "a.json");
        nlohmann::json b = Read(dir.Path() / "b.json");
        ASSERT_TRUE(a.is_object());
        ASSERT_EQ(a["levels"].size(), 1u);
        const auto& level = a["levels"][0];
        EXPECT_EQ(level["scene"], scene);
        EXPECT_GE(level["gatesPassed"].get<int>(), 6);
        EXPECT_GE(level["modelChanges"].size(), 2u);
        EXPECT_TRUE(level.contains("roadFinishFrame"));
        EXPECT_GE(level["vibrationPulses"].get<int>(), 6) << "gates vibrate";
        int previousFrame = -1;
        for (const auto& change : level["yearChanges"]) {
            EXPECT_GE(change["year"].get<int>(), 1);
            EXPECT_GE(change["frame"].get<int>(), previousFrame);
            previousFrame = change["frame"].get<int>();
        }
        for (auto* doc : {&a, &b}) {
            doc->erase("wallMs");
            doc->erase("peakRssKb");
        }
        EXPECT_EQ(a, b) << "the same seed must give the same report";
    }
}
