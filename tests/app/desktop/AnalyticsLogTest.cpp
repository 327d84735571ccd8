#include "app/desktop/AnalyticsLog.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <nlohmann/json.hpp>

#include "app/SafeFiles.h"
#include "app/desktop/DesktopPublisherSdk.h"
#include "app/desktop/VibratorPlugin.h"
#include "engine/core/Log.h"
#include "game/platform/InlandSdkTools.h"
#include "support/RunCommand.h"
#include "support/TestEngine.h"

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

namespace {

// A write that takes `room` bytes in all and then fails as a full disk does.
struct FillingDisk {
    size_t room = 0;
    ssize_t operator()(int fd, const void* data, size_t size) {
        if (room == 0) {
            errno = ENOSPC;
            return -1;
        }
        const size_t n = std::min(size, room);
        room -= n;
        return ::write(fd, data, n);
    }
};

}  // namespace

// A line that does not fit is cut back off whole, said as "disk full"; once there is room again
// the next line goes in whole after the last good one.
TEST(AnalyticsLog, ALineThatDoesNotFitIsLeftOutWhole) {
    TempDir dir;
    const auto file = dir.Path() / "analytics.jsonl";
    auto disk = std::make_shared<FillingDisk>(FillingDisk{40});
    app::AnalyticsLog log([disk](int fd, const void* data, size_t size) { return (*disk)(fd, data, size); });
    std::string error;
    ASSERT_TRUE(log.Open(file, error)) << error;
    ASSERT_TRUE(log.Append(R"({"event":"one"})", error)) << error;
    const std::string before = ReadText(file);
    // Half of this line reaches the file, then the disk is full.
    EXPECT_FALSE(log.Append(R"({"event":"a longer second line"})", error));
    EXPECT_NE(error.find("disk full"), std::string::npos) << error;
    EXPECT_NE(error.find(file.string()), std::string::npos) << error;
    EXPECT_EQ(ReadText(file), before) << "the half line is cut back off";
    disk->room = 1000;
    ASSERT_TRUE(log.Append(R"({"event":"three"})", error)) << error;
    EXPECT_EQ(ReadText(file), before + "{\"event\":\"three\"}\n");
}

// /dev/full refuses every write with ENOSPC: the real thing behind the seam above.
TEST(AnalyticsLog, AFullDeviceSaysDiskFull) {
    const int fd = ::open("/dev/full", O_WRONLY | O_CLOEXEC);
    if (fd < 0) GTEST_SKIP() << "no /dev/full here";
    int failure = 0;
    EXPECT_FALSE(app::AnalyticsLog::WriteWhole(
        fd, "{}\n", [](int f, const void* d, size_t n) { return ::write(f, d, n); }, failure));
    ::close(fd);
    EXPECT_EQ(failure, ENOSPC);
    EXPECT_EQ(app::SystemErrorText(failure), "disk full");
}

// A last line an earlier run left unfinished is ended where it stops (its bytes are kept), so the
// next event starts on a line of its own.
TEST(AnalyticsLog, ATornLastLineIsEndedOnOpen) {
    TempDir dir;
    const auto file = dir.Path() / "analytics.jsonl";
    WriteText(file, "{\"event\":\"whole\"}\n{\"event\":\"cut of");
    app::AnalyticsLog analytics;
    std::string error;
    ASSERT_TRUE(analytics.Open(file, error)) << error;
    ASSERT_TRUE(analytics.Append(R"({"event":"next"})", error)) << error;
    const std::string repaired = "{\"event\":\"whole\"}\n{\"event\":\"cut of\n{\"event\":\"next\"}\n";
    EXPECT_EQ(ReadText(file), repaired);
    // A file that ends well is left alone.
    analytics.Close();
    ASSERT_TRUE(analytics.Open(file, error)) << error;
    EXPECT_EQ(ReadText(file), repaired);
    // With no room to end it on open, the next line that fits ends it first.
    WriteText(file, "{\"event\":\"cut of");
    auto disk = std::make_shared<FillingDisk>(FillingDisk{0});
    app::AnalyticsLog full([disk](int fd, const void* data, size_t size) { return (*disk)(fd, data, size); });
    ASSERT_TRUE(full.Open(file, error)) << error;
    disk->room = 1000;
    ASSERT_TRUE(full.Append(R"({"event":"next"})", error)) << error;
    EXPECT_EQ(ReadText(file), "{\"event\":\"cut of\n{\"event\":\"next\"}\n");
}

// A FIFO would stop the game until something reads it, a device swallow the events, a folder
// refuse them: none is opened, and the reason is given.
TEST(AnalyticsLog, OnlyARegularFileIsOpened) {
    TempDir dir;
    const auto fifo = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<std::filesystem::path, const char*> cases[] = {
        {fifo, "it is a FIFO, not a regular file"},
        {"/dev/full", "it is a device, not a regular file"},
        {dir.Path(), "it is a folder, not a regular file"},
    };
    for (const auto& [path, fragment] : cases) {
        app::AnalyticsLog log;
        std::string error;
        EXPECT_FALSE(log.Open(path, error)) << path;
        EXPECT_FALSE(log.IsOpen());
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
        EXPECT_NE(error.find("analytics events are not recorded"), std::string::npos) << error;
    }
}

// The SDK says once per run that analytics could not be written, however many events fail, and
// keeps counting them.
TEST(AnalyticsLog, TheSdkSaysAFailureOnce) {
    testing_support::TestEngine eng;
    auto sdk = std::make_shared<app::DesktopPublisherSdk>(app::DesktopSdkOptions{}, nullptr, [] {});
    std::string error;
    ASSERT_TRUE(sdk->OpenAnalytics(eng.Data().Path(), error, FillingDisk{0})) << error;
    engine::LogCapture log;
    engine::JavaCall call;
    call.kind = engine::JavaCallKind::Call;
    call.className = "com.erarunner.app.EraRunnerActivity";
    call.objectId = 1;  // the activity
    const engine::JavaValue args[] = {engine::JavaValue(std::string("BoxOpen"))};
    for (int i = 0; i < 3; ++i) {
        engine::JavaCall event = call;
        event.member = "CustomEvent";
        event.args = args;
        sdk->Invoke(event);
    }
    size_t told = 0;
    for (const auto& record : log.Records())
        if (record.message.find("disk full") != std::string::npos) ++told;
    EXPECT_EQ(told, 1u);
    EXPECT_EQ(sdk->AnalyticsCounts().at("BoxOpen"), 3);
    EXPECT_EQ(ReadText(eng.Data().Path() / "analytics.jsonl"), "");
}

// The real executable: a FIFO or /dev/full as analytics.jsonl is named and left alone, and the
// run plays to its end instead of hanging before the first frame.
TEST(AnalyticsLog, TheGameRunsPastASpecialAnalyticsFile) {
    TempDir dir;
    const auto data = dir.Path() / "d";
    std::filesystem::create_directories(data);
    const auto analytics = data / "analytics.jsonl";
    for (const bool fifo : {true, false}) {
        std::filesystem::remove(analytics);
        if (fifo) ASSERT_EQ(::mkfifo(analytics.c_str(), 0600), 0);
        else std::filesystem::create_symlink("/dev/full", analytics);
        const auto r =
            testing_support::RunCommand("timeout 60 " + std::string(ERA_BINARY_DIR) +
                                        "/era-runner --headless --bot --levels 1 --seed 3 --data-dir " + data.string());
        EXPECT_EQ(r.code, 0) << r.output;
        EXPECT_NE(r.output.find(std::string("analytics.jsonl: it is ") + (fifo ? "a FIFO" : "a device")),
                  std::string::npos)
            << r.output;
    }
}

// A real short write: past the file size limit the kernel takes part of a line and then refuses
// the rest, as a filling disk does. The file keeps whole lines only, and the run says so once.
TEST(AnalyticsLog, TheGameCutsBackAShortWrite) {
    TempDir dir;
    const auto data = dir.Path() / "d";
    std::filesystem::create_directories(data);
    const auto analytics = data / "analytics.jsonl";
    // Whole lines up to 30 bytes below the limit: the next event line crosses it.
    constexpr size_t kLimit = 80 * 1024;
    std::string lines;
    while (lines.size() + 31 < kLimit - 30) lines += "{\"event\":\"earlier run\",\"n\":1}\n";
    lines += std::string(kLimit - 30 - lines.size() - 1, ' ') + "\n";
    WriteText(analytics, lines);
    const auto r = testing_support::RunCommand(
        "bash -c \"trap '' XFSZ; ulimit -f 80; exec timeout 60 " + std::string(ERA_BINARY_DIR) +
        "/era-runner --headless --bot --levels 1 --seed 3 --data-dir " + data.string() + "\"");
    const std::string after = ReadText(analytics);
    EXPECT_EQ(after, lines) << "no line fits, and none is left in part";
    size_t told = 0;
    for (size_t at = r.output.find("cannot write analytics"); at != std::string::npos;
         at = r.output.find("cannot write analytics", at + 1))
        ++told;
    EXPECT_EQ(told, 1u) << r.output;
    EXPECT_NE(r.output.find("file too large"), std::string::npos) << r.output;
}
