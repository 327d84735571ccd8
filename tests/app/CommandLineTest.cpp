/*
 * Hands argument lists to ParseCommandLine and checks both outcomes: a set of options whose fields
 * are compared, or an empty result with the reason left in the caller's error string. Refusals are
 * matched by a fragment of that reason. The parser looks at some paths itself, so the font test
 * builds real files and several refusal cases name device files and missing paths. The last two
 * tests start from the parser's own flag table and hold the README, the usage text and the parsing
 * to it.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/CommandLine.h"

using app::ParseCommandLine;

TEST(CommandLine, GoodFlags) {
    std::string error;
    // The list starts at the first flag, with no program name before it. Nothing here creates c or
    // d, so parsing does not depend on this test providing those folders.
    auto o = ParseCommandLine({"--headless", "--frames", "120", "--seed", "7", "--content", "c", "--data-dir", "d",
                               "--bot", "--report", "r.json", "--scene", "2", "--levels", "3", "--log-level", "info"},
                              error);
    // An ASSERT, because the lines below read through the result and must not run on an empty one.
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->headless);
    EXPECT_EQ(o->frames, 120);
    EXPECT_EQ(o->seed, 7u);
    EXPECT_TRUE(o->seedGiven);
    EXPECT_EQ(o->contentDir, "c");
    EXPECT_EQ(o->dataDir, "d");
    EXPECT_TRUE(o->bot);
    EXPECT_EQ(o->reportFile, "r.json");
    EXPECT_EQ(o->scene, 2);
    EXPECT_EQ(o->levels, 3);
    // Separates a seed the user typed from the default, which the seed's value alone could not do.
    EXPECT_FALSE(ParseCommandLine({}, error)->seedGiven);
}

TEST(CommandLine, DesignerPictureFlags) {
    std::string error;
    const auto gallery = ParseCommandLine({"--gallery", "g.png"}, error);
    ASSERT_TRUE(gallery) << error;
    EXPECT_EQ(gallery->galleryFile, "g.png");
    // These two flags go together: either one alone is refused, as the cases in BadFlagsSayWhy
    // show.
    const auto map = ParseCommandLine({"--level-map", "3", "--out", "m.png"}, error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->levelMap, 3);
    EXPECT_EQ(map->outFile, "m.png");
}

TEST(CommandLine, AScreenshotFolderAloneTakesAPictureASecond) {
    std::string error;
    const auto alone = ParseCommandLine({"--screenshot-dir", "shots"}, error);
    ASSERT_TRUE(alone) << error;
    // The interval is counted in frames; 60 is filled in only when --screenshot-every is absent,
    // so the explicit 7 below survives.
    EXPECT_EQ(alone->screenshotEvery, 60);
    const auto every = ParseCommandLine({"--screenshot-dir", "shots", "--screenshot-every", "7"}, error);
    ASSERT_TRUE(every) << error;
    EXPECT_EQ(every->screenshotEvery, 7);
    // An interval with no folder to write to is an error, not a setting that is silently ignored.
    EXPECT_FALSE(ParseCommandLine({"--screenshot-every", "7"}, error));
    EXPECT_NE(error.find("--screenshot-every needs --screenshot-dir"), std::string::npos) << error;
}

TEST(CommandLine, BotTourImpliesTheBot) {
    std::string error;
    const auto o = ParseCommandLine({"--bot-tour"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_TRUE(o->botTour);
    EXPECT_TRUE(o->bot);
    // The implication runs one way: the plain bot does not turn the tour on.
    EXPECT_FALSE(ParseCommandLine({"--bot"}, error)->botTour);
    EXPECT_FALSE(ParseCommandLine({"--replay", "r.rec", "--bot-tour"}, error))
        << "a replay takes it from the recording";
}

TEST(CommandLine, DesktopSdkFlags) {
    std::string error;
    const auto defaults = ParseCommandLine({}, error);
    ASSERT_TRUE(defaults);
    EXPECT_TRUE(defaults->adsOn);
    EXPECT_FALSE(defaults->adFail);
    EXPECT_FALSE(defaults->adNotReady);
    EXPECT_DOUBLE_EQ(defaults->adSeconds, 3.0);
    EXPECT_EQ(defaults->channel, "desktop");
    // Turning ads off does not make the other ad flags errors, and --ad-fail and --ad-not-ready
    // may be given together; each is stored as given.
    const auto o = ParseCommandLine(
        {"--ads", "off", "--ad-fail", "--ad-not-ready", "--ad-seconds", "0.5", "--channel", "oppo"}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_FALSE(o->adsOn);
    EXPECT_TRUE(o->adFail);
    EXPECT_TRUE(o->adNotReady);
    EXPECT_DOUBLE_EQ(o->adSeconds, 0.5);
    EXPECT_EQ(o->channel, "oppo");
    EXPECT_TRUE(ParseCommandLine({"--ads", "on"}, error)->adsOn);
}

TEST(CommandLine, BadFlagsSayWhy) {
    // Each row is an argument list and a fragment its error must contain. A number has to use up
    // its whole value, so 12x and 3s fail. The token after a flag is not taken blindly: --report
    // followed by --bot lacks a value, while --frames followed by -3 has one that is merely not
    // acceptable. The recording limit is tested one past its edge, 20736001 against 20736000.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"--nope"}, "unknown flag \"--nope\""},
        {{"--frames"}, "--frames needs a value"},
        {{"--frames", "-3"}, "--frames: expected a whole number"},
        {{"--frames", "12x"}, "--frames: expected a whole number"},
        {{"--seed", "abc"}, "--seed"},
        {{"--scene", "0"}, "--scene: expected a whole number 1 or more"},
        {{"--log-level", "loud"}, "--log-level: expected error, warning or info"},
        {{"--report", "--bot"}, "--report needs a value"},
        {{"--ads", "maybe"}, "--ads: expected on or off"},
        {{"--renderer", "vulkan"}, "--renderer: expected gl or software"},
        {{"--ads"}, "--ads needs a value"},
        {{"--ad-seconds", "0"}, "--ad-seconds: expected a number of seconds above 0"},
        {{"--ad-seconds", "3s"}, "--ad-seconds: expected a number"},
        {{"--ad-seconds", "nan"}, "--ad-seconds: expected a number"},
        {{"--channel", ""}, "--channel needs a value, found an empty one"},
        {{"--report", ""}, "--report needs a value, found an empty one"},
        {{"--data-dir", ""}, "--data-dir needs a value, found an empty one"},
        {{"--content", ""}, "--content needs a value, found an empty one"},
        {{"--font", ""}, "--font needs a value, found an empty one"},
        {{"--font", "/"}, "--font: \"/\" is not a regular file"},
        {{"--font", "/dev/zero"}, "is not a regular file"},
        {{"--font", "/no/such/font.ttf"}, "does not exist"},
        // What the game reads is a regular file; what it writes is never a FIFO, a device or a folder.
        {{"--replay", "/dev/zero"}, "--replay: \"/dev/zero\" is not a regular file (it is a device)"},
        {{"--replay", "/no/such/r.rec"}, "--replay: \"/no/such/r.rec\" does not exist"},
        {{"--report", "/dev/null"}, "--report: \"/dev/null\" is not a regular file (it is a device)"},
        {{"--report", "/"}, "is not a regular file (it is a folder)"},
        {{"--record", "/no/such/r.rec"}, "--record: the folder \"/no/such\" of \"/no/such/r.rec\" does not exist"},
        {{"--record", "r.rec", "--frames", "20736001"}, "--frames: a recorded run has at most 20736000 frames"},
        {{"--level-map", "0", "--out", "m.png"}, "--level-map: expected a level scene number"},
        {{"--level-map", "2"}, "--level-map needs --out FILE"},
        {{"--out", "m.png"}, "--out needs --level-map N"},
        {{"--gallery"}, "--gallery needs a value"},
    };
    for (const auto& [args, fragment] : cases) {
        // Fresh for each row, so a message left by an earlier row cannot satisfy this one.
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error)) << args.front();
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}

TEST(CommandLine, FontMustBeAReadableRegularFileOfSaneSize) {
    namespace fs = std::filesystem;
    // The process id keeps test processes running at the same time out of each other's folder.
    const fs::path dir = fs::path(testing::TempDir()) / ("era-font-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    const std::string fifo = (dir / "pipe").string();
    // mkfifo fails if the name already exists, so the folder must not hold a pipe from before;
    // remove_all at the end clears it.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::string empty = (dir / "empty.ttf").string();
    std::ofstream(empty).close();
    const std::string good = (dir / "good.ttf").string();
    // The temporary stream is destroyed at the end of this statement, which flushes the text, so
    // the file is not empty when the parser looks at it.
    std::ofstream(good) << "not checked here beyond being a readable file";
    const std::string huge = (dir / "huge.ttf").string();
    std::ofstream(huge).close();
    // 65 MB is just over the 64 MB limit, so the size alone causes the refusal.
    fs::resize_file(huge, 65ull * 1024 * 1024);  // sparse: no disk used
    const std::pair<std::string, const char*> cases[] = {
        {fifo, "is not a regular file"},  // reading a pipe would block for ever
        {empty, "is 0 bytes"},
        {huge, "a font is 1 byte to 64 MB"},
    };
    for (const auto& [path, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine({"--font", path}, error)) << path;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
    std::string error;
    auto o = ParseCommandLine({"--font", good}, error);
    ASSERT_TRUE(o) << error;
    EXPECT_EQ(o->fontFile, good);
    fs::remove_all(dir);
}

// The README's flag table is the command line's own table; edit the table in
// app/CommandLine.cpp and paste the expected text this prints into the README.
TEST(CommandLine, TheReadmeFlagTableIsTheParsersTable) {
    // Read from the source tree through a path fixed at build time, so the working directory does
    // not matter.
    std::ifstream in(std::string(ERA_SOURCE_DIR) + "/README.md");
    ASSERT_TRUE(in) << "README.md";
    std::string table;
    bool inTable = false;
    // The order of the three checks matters. The header sets inTable before the append, so it is
    // kept itself; blank lines before the table are passed over, and the first one after it ends
    // the loop. getline drops the newline, so it is put back to match the generated text exactly.
    // If the header is reworded, table stays empty.
    for (std::string line; std::getline(in, line);) {
        if (line == "| Flag | Meaning |") inTable = true;
        if (inTable && line.empty()) break;
        if (inTable) table += line + "\n";
    }
    EXPECT_EQ(table, app::ReadmeFlagTable()) << "the README's flag table should read:\n" << app::ReadmeFlagTable();
}

// Every flag of the table parses, takes the value its kind says, and appears in the usage.
TEST(CommandLine, EveryFlagOfTheTableIsParsedAndListed) {
    const std::string usage = app::UsageText();
    for (const app::Flag& flag : app::Flags()) {
        // The two leading spaces look for the flag as an indented entry, not a mention after a
        // single space.
        EXPECT_NE(usage.find(std::string("  ") + flag.name), std::string::npos) << flag.name;
        std::string error;
        auto withoutValue = ParseCommandLine({flag.name}, error);
        // Compares two truths, so it checks both directions: a flag of kind Required must fail
        // alone with this message, and a flag of another kind may parse or fail but not for this
        // reason.
        EXPECT_EQ(flag.kind == app::FlagValue::Required,
                  !withoutValue && error.find("needs a value") != std::string::npos)
            << flag.name << ": " << error;
    }
}
