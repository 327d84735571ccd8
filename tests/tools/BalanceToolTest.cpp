/*
 * Runs the Python balance tool as a shell command with a small workload and checks the HTML page
 * and plots it leaves in a temporary folder. One test uses the built runner, the other a wrapper
 * script that fails for a single seed. Both need python3 and the built executable.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TestEngine.h"

using testing_support::ReadText;

namespace {

std::string Balance(const std::string& exe, const std::filesystem::path& out) {
    // The paths enter the shell command unquoted, so they must contain no spaces.
    return "python3 " + std::string(ERA_SOURCE_DIR) + "/tools/balance.py --runs 4 --jobs 2 --player-levels 2 --exe " +
           exe + " --out " + out.string();
}

}  // namespace

TEST(BalanceTool, ATinyRunWritesThePageWithItsPlotsAndTable) {
    testing_support::TempDir dir;
    const auto out = dir.Path() / "balance";
    const auto r = testing_support::RunCommand(Balance(std::string(ERA_BINARY_DIR) + "/era-runner", out));
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string page = ReadText(out / "index.html");
    EXPECT_NE(page.find("Took "), std::string::npos) << "the page says how long it took";
    EXPECT_NE(page.find("<table>"), std::string::npos);
    EXPECT_NE(page.find("Look at these"), std::string::npos);
    EXPECT_NE(page.find("runner per finger travel"), std::string::npos) << "the steering column";
    EXPECT_EQ(page.find("sideways travel (runner / finger travel"), std::string::npos)
        << "the shipped runner follows the finger as InputRatio promises: no steering flag";
    for (const char* plot :
         {"year_over_distance.png", "era_at_road_end.png", "multiplier_by_year.png", "settlement_coins.png",
          "coins_picked.png", "player_coins_upgrades.png", "ad_requests.png"}) {
        EXPECT_NE(page.find(plot), std::string::npos) << plot;
        // The first eight bytes must be the PNG signature. ReadText gives an empty string for a
        // missing file, so an absent plot fails here too.
        EXPECT_EQ(ReadText(out / plot).substr(0, 8), "\x89PNG\r\n\x1a\n") << plot;
    }
}

// A run that fails on one seed is listed with its command line; the others still count.
TEST(BalanceTool, AFailingSeedIsRecordedAndTheRunGoesOn) {
    testing_support::TempDir dir;
    const auto exe = dir.Path() / "flaky-runner";
    // The spaces around $* make the pattern match whole arguments: seed 1001 matches even as the
    // last one, while 10010 does not. Other seeds pass on to the real runner. The temporary stream
    // closes at the end of this statement, so the script is complete before it is run.
    std::ofstream(exe)
        << "#!/bin/sh\ncase \" $* \" in *\" --seed 1001 \"*) echo 'broken on purpose' >&2; exit 3;; esac\n"
        << "exec " << ERA_BINARY_DIR << "/era-runner \"$@\"\n";
    std::filesystem::permissions(exe, std::filesystem::perms::owner_all);
    const auto out = dir.Path() / "balance";
    const auto r = testing_support::RunCommand(Balance(exe.string(), out));
    ASSERT_EQ(r.code, 0) << r.output;
    const std::string page = ReadText(out / "index.html");
    EXPECT_NE(page.find("Failed runs"), std::string::npos);
    EXPECT_NE(page.find("--seed 1001"), std::string::npos) << "the command line of the failed run";
    EXPECT_NE(page.find("broken on purpose"), std::string::npos);
    // Four runs were asked for and one seed fails, which leaves three.
    EXPECT_NE(page.find("3 levels over"), std::string::npos) << "the other runs still count";
}
