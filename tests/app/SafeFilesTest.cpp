#include "app/SafeFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "support/RunCommand.h"
#include "support/TestEngine.h"

using testing_support::ReadText;
using testing_support::TempDir;
using testing_support::WriteText;

namespace fs = std::filesystem;

// A FIFO, a device or a folder where the file goes is refused at once: opening a FIFO to write
// would wait for a reader for ever.
TEST(SafeFiles, ReplaceFileRefusesWhatIsNoRegularFile) {
    TempDir dir;
    const auto fifo = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const std::pair<fs::path, const char*> cases[] = {
        {fifo, "is a FIFO, not a regular file"},
        {"/dev/full", "is a device, not a regular file"},
        {dir.Path(), "is a folder, not a regular file"},
    };
    for (const auto& [path, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(app::ReplaceFile(path, "{}", "the report file", error)) << path;
        EXPECT_NE(error.find("the report file " + path.string() + " " + fragment), std::string::npos) << error;
    }
}

// The new bytes replace the old file whole; a link stays a link, the file keeps its mode, and no
// temporary file is left beside it.
TEST(SafeFiles, ReplaceFileSwapsInTheWholeFile) {
    TempDir dir;
    const auto file = dir.Path() / "r.json";
    WriteText(file, "old");
    ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
    const auto link = dir.Path() / "link.json";
    fs::create_symlink(file, link);
    std::string error;
    ASSERT_TRUE(app::ReplaceFile(link, "new and longer", "the report file", error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(ReadText(file), "new and longer");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(app::ReplaceFile(dir.Path() / "fresh.json", "", "the report file", error)) << error;
    EXPECT_TRUE(fs::exists(dir.Path() / "fresh.json"));
    size_t files = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(dir.Path())) ++files;
    EXPECT_EQ(files, 3u) << "r.json, link.json, fresh.json and nothing else";
    EXPECT_FALSE(app::ReplaceFile(dir.Path() / "no" / "r.json", "x", "the report file", error));
    EXPECT_NE(error.find("cannot write the report file"), std::string::npos) << error;
}

// Reading takes a regular file of a bounded size and nothing else, without waiting on a FIFO.
TEST(SafeFiles, ReadRegularFileIsBoundedAndNeverWaits) {
    TempDir dir;
    const auto fifo = dir.Path() / "pipe";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    const auto big = dir.Path() / "big";
    WriteText(big, std::string(101, 'x'));
    const auto good = dir.Path() / "good";
    WriteText(good, std::string(100, 'x'));
    const std::pair<fs::path, const char*> cases[] = {
        {fifo, "is a FIFO, not a regular file"},         {"/dev/zero", "is a device, not a regular file"},
        {dir.Path(), "is a folder, not a regular file"}, {big, "is 101 bytes; it may be at most 100 bytes"},
        {dir.Path() / "none", "cannot read the file"},
    };
    for (const auto& [path, fragment] : cases) {
        std::string error;
        EXPECT_FALSE(app::ReadRegularFile(path, 100, "the file", error)) << path;
        EXPECT_NE(error.find(fragment), std::string::npos) << error;
    }
    std::string error;
    const auto text = app::ReadRegularFile(good, 100, "the file", error);
    ASSERT_TRUE(text) << error;
    EXPECT_EQ(text->size(), 100u);
}

TEST(SafeFiles, IsValidUtf8TellsWellFormedText) {
    const std::pair<std::string, bool> cases[] = {
        {"plain", true},
        {"玩家 €", true},
        {"\xf0\x9f\x8e\xae", true},   // U+1F3AE, four bytes
        {"\xff\xfe", false},          // no lead byte
        {"\xc0\xaf", false},          // an overlong '/'
        {"\xed\xa0\x80", false},      // a surrogate
        {"\xf4\x90\x80\x80", false},  // past U+10FFFF
        {"\xe4\xb8", false},          // cut off
        {"a\x80z", false},            // a lone continuation byte
    };
    for (const auto& [text, valid] : cases) EXPECT_EQ(app::IsValidUtf8(text), valid) << testing::PrintToString(text);
}
