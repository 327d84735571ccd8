#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>

#include "support/TestEngine.h"

namespace {

struct Result {
    int code = -1;
    std::string output;
};

// Runs the built executable with the given arguments; stdout and stderr together.
Result RunExe(const std::string& args) {
    const std::string command = std::string(ERA_BINARY_DIR) + "/era-runner " + args + " 2>&1";
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return r;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) r.output.append(buffer, n);
    const int status = pclose(pipe);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

}  // namespace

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
    content.Write("Scenes/Boot.json", R"({"objects": [{"id": 1, "name": "Main", "components": [{"type": "Mian"}]}]})");
    const Result r = RunExe("--headless --frames 5 --content " + content.Path().string() + " --data-dir " +
                         data.Path().string());
    EXPECT_EQ(r.code, 3);
    EXPECT_NE(r.output.find("Scenes/Boot.json: object 'Main'"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("unknown component type 'Mian'"), std::string::npos) << r.output;
}
