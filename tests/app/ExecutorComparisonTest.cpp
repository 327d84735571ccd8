// Both executors draw the same frames of one headless run: a bot tour is played once by the
// software executor (its report tells when each screen opened) and once by the GL executor
// on Mesa's llvmpipe, each writing the pictures of the chosen frames; every pair must agree
// within what differs legitimately (edge antialiasing, texture filtering, rounding of blends).
// A failing pair is kept, with a picture of where they differ, for a person to look at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/render/RenderTexture.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/resources/ImageFile.h"
#include "support/PictureDifference.h"
#include "support/RunCommand.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadText;
using testing_support::RunEraRunner;

// How far the two pictures may be apart: the mean over all pixels, and the 99th percentile,
// of each pixel's largest channel difference (0..255). Measured on llvmpipe: means 0.1-1.0
// and 99th percentiles 0-14 (the roulette's radial slices have the longest antialiased-free
// edges, filled by other rules); a wrong sprite, colour or missing quad moves both far past
// these.
constexpr double kMeanTolerance = 2.0;
constexpr int kP99Tolerance = 24;

// The software run's pictures: often enough to find each screen, few enough to write quickly.
constexpr int64_t kShotEvery = 15;

struct Moment {
    std::string screen;  // the screen whose picture this is
    int64_t frame = 0;
};

// A frame well inside each screen's time: a second after it opened, before the next one.
std::vector<Moment> ChooseFrames(const nlohmann::json& report) {
    const std::vector<std::string> wanted = {"MenuUI", "ShopUI", "RouletteUI", "GameUI", "GameOverUI"};
    std::vector<Moment> out;
    const auto& screens = report.at("screens");
    for (const std::string& name : wanted) {
        for (size_t i = 0; i < screens.size(); ++i) {
            if (screens[i].at("name") != name) continue;
            const int64_t opened = screens[i].at("frame").get<int64_t>();
            int64_t next = report.at("frames").get<int64_t>();
            for (size_t j = i + 1; j < screens.size(); ++j)
                if (screens[j].at("frame").get<int64_t>() > opened) {
                    next = screens[j].at("frame").get<int64_t>();
                    break;
                }
            // The level's HUD settles later than a pop-up's opening; the rest open in half a second.
            const int64_t settle = name == "GameUI" ? 120 : 45;
            const int64_t frame = std::min(opened + settle, (opened + next) / 2);
            out.push_back({name, (frame + kShotEvery - 1) / kShotEvery * kShotEvery});
            break;
        }
    }
    return out;
}

std::string FrameList(const std::vector<Moment>& moments) {
    std::string list;
    for (const Moment& m : moments) list += (list.empty() ? "" : ",") + std::to_string(m.frame);
    return list;
}

fs::path ShotOf(const fs::path& dir, int64_t frame) {
    char name[32];
    std::snprintf(name, sizeof name, "shot-%06lld.png", static_cast<long long>(frame));
    return dir / name;
}

TEST(ExecutorComparison, SoftwareAndGlDrawTheSameScreens) {
    // Pictures, not memory errors: the sanitizer build runs the executors' own tests instead
    // of playing a whole tour twice several times slower.
    if (testing_support::kSanitizedBuild) GTEST_SKIP() << "pictures are compared in the plain build";
    const fs::path dir = fs::path(ERA_BINARY_DIR) / "executor-comparison";
    fs::remove_all(dir);
    fs::create_directories(dir / "software");
    fs::create_directories(dir / "gl");
    const std::string tour = "--headless --bot-tour --seed 1 --levels 1 --data-dir " + (dir / "data-sw").string();

    // The software run writes a picture every kShotEvery frames and tells when each screen
    // showed; the GL run then draws the frames chosen from its report.
    const auto sw =
        RunEraRunner(tour + " --renderer software --report " + (dir / "software.json").string() + " --screenshot-dir " +
                     (dir / "software").string() + " --screenshot-every " + std::to_string(kShotEvery));
    ASSERT_EQ(sw.code, 0) << sw.output;
    const auto report = nlohmann::json::parse(ReadText(dir / "software.json"));
    const std::vector<Moment> moments = ChooseFrames(report);
    ASSERT_EQ(moments.size(), 5u) << report.at("screens").dump();
    const auto gl =
        RunEraRunner("--headless --bot-tour --seed 1 --levels 1 --data-dir " + (dir / "data-gl").string() +
                     " --renderer gl --log-level info --report " + (dir / "gl.json").string() + " --screenshot-dir " +
                     (dir / "gl").string() + " --screenshot-at " + FrameList(moments));
    ASSERT_EQ(gl.code, 0) << gl.output;
    // A GL run that fell back to software would compare software with itself.
    ASSERT_NE(gl.output.find("drawn by gl"), std::string::npos) << gl.output;
    // Drawing must not change the game: the same screens at the same frames.
    EXPECT_EQ(nlohmann::json::parse(ReadText(dir / "gl.json")).at("screens"), report.at("screens"));

    bool allAgree = true;
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.screen + " at frame " + std::to_string(m.frame));
        engine::RenderTexture a, b, map;
        std::string error;
        ASSERT_TRUE(engine::ReadImageFile(ShotOf(dir / "software", m.frame), a, error)) << error;
        ASSERT_TRUE(engine::ReadImageFile(ShotOf(dir / "gl", m.frame), b, error)) << error;
        ASSERT_EQ(a.Width(), b.Width());
        ASSERT_EQ(a.Height(), b.Height());
        const testing_support::PictureDifference d = testing_support::ComparePictures(a, b, &map);
        RecordProperty(m.screen + "_mean", std::to_string(d.mean));
        std::printf("%-11s frame %5lld: mean %.2f, p99 %d, worst %d\n", m.screen.c_str(),
                    static_cast<long long>(m.frame), d.mean, d.p99, d.worst);
        const bool agree = d.mean <= kMeanTolerance && d.p99 <= kP99Tolerance;
        EXPECT_LE(d.mean, kMeanTolerance);
        EXPECT_LE(d.p99, kP99Tolerance);
        if (!agree) {
            allAgree = false;
            const fs::path kept = dir / ("difference-" + m.screen + ".png");
            ASSERT_TRUE(engine::ScreenshotWriter::WritePng(map, kept, error)) << error;
            ADD_FAILURE() << "the pictures are kept in " << dir.string() << " (software/, gl/, " << kept.filename()
                          << ")";
        }
    }
    // Kept only when something differs.
    if (allAgree) fs::remove_all(dir);
}

}  // namespace
