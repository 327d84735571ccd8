// One game per data folder, end to end: while a game plays, a second one named to its folder
// exits with the usage code and says why, one started on the default folder plays in memory,
// and the first game's progress and analytics are its own when it quits.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "engine/store/KeyValueStore.h"
#include "support/RunCommand.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;

int CountOf(const std::string& text, const std::string& what) {
    int count = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
    return count;
}

TEST(DataFolderLock, ASecondGameNeverWritesTheFolderOfAGameThatPlays) {
    testing_support::TempDir dir;
    const fs::path xdg = dir.Path() / "xdg";
    const fs::path data = xdg / "era-runner";  // the default folder under XDG_DATA_HOME
    {
        // Progress from earlier play, which the first game carries on from.
        engine::KeyValueStore store(data / "prefs.sqlite");
        store.SetInt("Coin", 5109);
        store.SetInt("LevelID", 7);
        ASSERT_TRUE(store.Flush());
    }
    const std::string exe = std::string(ERA_BINARY_DIR) + "/era-runner";
    const fs::path report = dir.Path() / "first.json";
    const pid_t first = fork();
    ASSERT_GE(first, 0);
    if (first == 0) {
        execl(exe.c_str(), exe.c_str(), "--headless", "--bot", "--levels", "1000", "--seed", "5", "--data-dir",
              data.c_str(), "--report", report.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    // The first game holds the folder once its lock file names it.
    const fs::path lockFile = data / "era-runner.lock";
    const std::string pid = std::to_string(first);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (testing_support::ReadText(lockFile) != pid + "\n" && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_EQ(testing_support::ReadText(lockFile), pid + "\n");

    const testing_support::CommandResult named =
        testing_support::RunEraRunner("--headless --bot --frames 600 --data-dir " + data.string());
    EXPECT_EQ(named.code, 2) << named.output;
    EXPECT_NE(named.output.find("era-runner: data folder " + data.string() + " is in use by another game (process " +
                                pid + "); quit that game or choose another --data-dir"),
              std::string::npos)
        << named.output;

    const testing_support::CommandResult byDefault =
        testing_support::RunCommand("XDG_DATA_HOME=" + xdg.string() + " " + exe + " --headless --bot --frames 600");
    EXPECT_EQ(byDefault.code, 0) << byDefault.output;
    EXPECT_EQ(CountOf(byDefault.output, "this game's progress is kept in memory only and is not saved"), 1)
        << byDefault.output;
    EXPECT_EQ(byDefault.output.find("analytics"), std::string::npos) << "nothing more to say: " << byDefault.output;

    ASSERT_EQ(kill(first, SIGTERM), 0);
    int status = 0;
    ASSERT_EQ(waitpid(first, &status, 0), first);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The folder holds the first game's play alone: its coins as its report counts them, its
    // levels on top of the earlier ones, one first opening in the analytics (a second game
    // writing there would add its own).
    std::ifstream in(report);
    const nlohmann::json played = nlohmann::json::parse(in, nullptr, false);
    ASSERT_TRUE(played.is_object());
    long long coins = played["coinBalanceStart"].get<long long>();
    for (const auto& entry : played["coinLedger"]) coins += entry["amount"].get<long long>();
    EXPECT_EQ(played["coinBalanceStart"], 5109);
    engine::KeyValueStore saved(data / "prefs.sqlite");
    EXPECT_EQ(saved.GetInt("Coin"), coins);
    // (A level stopped on its settlement screen is in the report but not passed yet.)
    const int finished = static_cast<int>(played["levels"].size());
    EXPECT_GE(saved.GetInt("LevelID"), 7 + finished - 1);
    EXPECT_LE(saved.GetInt("LevelID"), 7 + finished);
    EXPECT_EQ(CountOf(testing_support::ReadText(data / "analytics.jsonl"), "\"FirstOpenApp\""), 1);
}

}  // namespace
