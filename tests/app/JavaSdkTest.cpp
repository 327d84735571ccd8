// --java-sdk: the project's Java classes in an embedded JVM answer the bridge as the native
// desktop SDK does. The same bot run with and without it gives the same report and the same
// analytics.jsonl, byte for byte.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/RunCommand.h"
#include "support/TestEngine.h"

// Named: the suite compiles its files in batches, where another file's helpers share the unit.
namespace java_sdk_test {

namespace fs = std::filesystem;

using Result = testing_support::CommandResult;
using testing_support::ReadText;

Result RunExe(const std::string& args) {
    // The JVM handles signals of its own (it uses SIGSEGV itself): a sanitizer must leave them
    // to it. Harmless in a build without sanitizers.
    return testing_support::RunCommand(
        "ASAN_OPTIONS=handle_segv=0:handle_sigbus=0:handle_sigfpe=0:allow_user_segv_handler=1:detect_leaks=0:"
        "detect_stack_use_after_return=0:halt_on_error=1 " +
        std::string(ERA_BINARY_DIR) + "/era-runner " + args);
}

// The report without what the machine decides (wall time, memory).
nlohmann::json PlayedReport(const fs::path& file) {
    nlohmann::json report = nlohmann::json::parse(ReadText(file), nullptr, false);
    const auto strip = [](auto& self, nlohmann::json& j) -> void {
        if (j.is_object()) {
            j.erase("wallMs");
            j.erase("peakRssKb");
        }
        if (j.is_structured())
            for (auto& child : j) self(self, child);
    };
    strip(strip, report);
    return report;
}

TEST(JavaSdk, BotRunMatchesTheNativeSdk) {
#ifndef ERA_HAVE_JNI
    GTEST_SKIP() << "this build has no Java bridge";
#endif
    struct Case {
        const char* flags;
        bool rewarded;  // every video request ends in a reward, or none does
    };
    const Case cases[] = {{"", true}, {" --ad-not-ready", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        testing_support::TempDir native, java;
        const std::string run = "--headless --bot-tour --seed 1 --levels 2" + std::string(c.flags);
        const Result a =
            RunExe(run + " --data-dir " + native.Path().string() + " --report " + (native.Path() / "r.json").string());
        const Result b = RunExe(run + " --java-sdk --data-dir " + java.Path().string() + " --report " +
                                (java.Path() / "r.json").string());
        ASSERT_EQ(a.code, 0) << a.output.substr(0, 2000);
        ASSERT_EQ(b.code, 0) << b.output.substr(0, 2000);
        const nlohmann::json reportA = PlayedReport(native.Path() / "r.json");
        const nlohmann::json reportB = PlayedReport(java.Path() / "r.json");
        // The run did what is compared: videos asked for, analytics sent.
        ASSERT_TRUE(reportA.contains("adRequests") && !reportA["adRequests"].empty()) << reportA.dump(1);
        for (const auto& request : reportB["adRequests"])
            EXPECT_EQ(request["result"] == "rewarded", c.rewarded) << request.dump();
        EXPECT_EQ(reportA, reportB) << "native:\n" << reportA.dump(1) << "\njava:\n" << reportB.dump(1);
        const std::string linesA = ReadText(native.Path() / "analytics.jsonl");
        const std::string linesB = ReadText(java.Path() / "analytics.jsonl");
        EXPECT_NE(linesA.find("\"event\":\"Level\""), std::string::npos) << linesA.substr(0, 500);
        EXPECT_EQ(linesA, linesB);
    }
}

// The exit flow asks, takes the answer from the player and ends the game on confirm, the same
// frame with either SDK: a recording gets back-key presses put in (at the menu: ask, cancel with
// Escape, ask, confirm with Return) and is played with each.
TEST(JavaSdk, ExitFlowMatchesTheNativeSdk) {
#ifndef ERA_HAVE_JNI
    GTEST_SKIP() << "this build has no Java bridge";
#endif
    testing_support::TempDir dir;
    const fs::path recording = dir.Path() / "r.json";
    const Result recorded = RunExe("--headless --frames 300 --seed 1 --record " + recording.string() + " --data-dir " +
                                   (dir.Path() / "data").string());
    ASSERT_EQ(recorded.code, 0) << recorded.output.substr(0, 2000);
    nlohmann::json r = nlohmann::json::parse(ReadText(recording), nullptr, false);
    ASSERT_TRUE(r.is_object());
    nlohmann::json events = nlohmann::json::array();
    const auto key = [&events](int frame, const char* name) {
        events.push_back({{"frame", frame}, {"type", "key"}, {"key", name}, {"down", true}});
        events.push_back({{"frame", frame + 1}, {"type", "key"}, {"key", name}, {"down", false}});
    };
    // The new player's sign-in first: its "take it as it is" button.
    events.push_back({{"frame", 130}, {"type", "touch"}, {"phase", "began"}, {"x", 360.0}, {"y", 220.0}});
    events.push_back({{"frame", 132}, {"type", "touch"}, {"phase", "ended"}, {"x", 360.0}, {"y", 220.0}});
    key(200, "Escape");  // asks
    key(220, "Escape");  // cancels
    key(250, "Escape");  // asks again
    key(270, "Return");  // confirms: the game quits at the frame's end
    r["events"] = events;
    {
        std::ofstream out(recording, std::ios::binary | std::ios::trunc);
        out << r.dump();
    }
    nlohmann::json reports[2];
    for (int java = 0; java < 2; ++java) {
        SCOPED_TRACE(java ? "java" : "native");
        const fs::path report = dir.Path() / (java ? "java.json" : "native.json");
        const Result played = RunExe("--replay " + recording.string() + " --report " + report.string() +
                                     (java ? " --java-sdk" : "") + " --log-level info");
        // The recorded run had no input: the replay differs, as it must.
        EXPECT_EQ(played.code, 4) << played.output.substr(0, 2000);
        EXPECT_NE(played.output.find("exit: cancelled"), std::string::npos) << played.output.substr(0, 3000);
        EXPECT_NE(played.output.find("exit: confirmed"), std::string::npos) << played.output.substr(0, 3000);
        reports[java] = PlayedReport(report);
        EXPECT_EQ(reports[java]["frames"], 270) << "quit at the end of the frame that took the answer";
    }
    EXPECT_EQ(reports[0], reports[1]);
}

}  // namespace java_sdk_test
