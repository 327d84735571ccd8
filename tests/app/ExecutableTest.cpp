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

// The config tables and what the skin table names are checked before the game starts.
TEST(Executable, BrokenConfigTablesAreContentErrors) {
    struct Case {
        const char* name;
        const char* file;      // replaced in a copy of the shipped content
        const char* text;      // null: removed
        const char* expected;  // in the output
    };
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
        std::filesystem::copy(testing_support::ProjectContent(), content.Path(),
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::overwrite_existing);
        if (c.text) content.Write(c.file, c.text);
        else std::filesystem::remove(content.Path() / c.file);
        const Result r = RunExe("--headless --frames 5 --content " + content.Path().string() + " --data-dir " +
                                data.Path().string());
        EXPECT_EQ(r.code, 3) << r.output;
        EXPECT_NE(r.output.find(c.expected), std::string::npos) << r.output;
    }
}
