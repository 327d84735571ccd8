#include <gtest/gtest.h>

#include "app/CommandLine.h"

using app::ParseCommandLine;

TEST(CommandLine, GoodFlags) {
    std::string error;
    auto o = ParseCommandLine({"--headless", "--frames", "120", "--seed", "7", "--content", "c", "--data-dir", "d",
                               "--bot", "--report", "r.json", "--scene", "2", "--levels", "3", "--log-level", "info"},
                              error);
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
    EXPECT_FALSE(ParseCommandLine({}, error)->seedGiven);
}

TEST(CommandLine, DesignerPictureFlags) {
    std::string error;
    const auto gallery = ParseCommandLine({"--gallery", "g.png"}, error);
    ASSERT_TRUE(gallery) << error;
    EXPECT_EQ(gallery->galleryFile, "g.png");
    const auto map = ParseCommandLine({"--level-map", "3", "--out", "m.png"}, error);
    ASSERT_TRUE(map) << error;
    EXPECT_EQ(map->levelMap, 3);
    EXPECT_EQ(map->outFile, "m.png");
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
        {{"--ads"}, "--ads needs a value"},
        {{"--ad-seconds", "0"}, "--ad-seconds: expected a number of seconds above 0"},
        {{"--ad-seconds", "3s"}, "--ad-seconds: expected a number"},
        {{"--ad-seconds", "nan"}, "--ad-seconds: expected a number"},
        {{"--channel", ""}, "--channel: expected a channel name"},
        {{"--level-map", "0", "--out", "m.png"}, "--level-map: expected a level scene number"},
        {{"--level-map", "2"}, "--level-map needs --out FILE"},
        {{"--out", "m.png"}, "--out needs --level-map N"},
        {{"--gallery"}, "--gallery needs a value"},
    };
    for (const auto& [args, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(ParseCommandLine(args, error)) << args.front();
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
}
