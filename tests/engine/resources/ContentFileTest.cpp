// The resource loader reads regular files only, of at most 64 MB: a FIFO, a device or a huge file
// in the content folder is refused with its name and never waited on.
#include "engine/resources/ContentFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "engine/resources/Resources.h"
#include "support/TestEngine.h"

namespace fs = std::filesystem;

TEST(ContentFile, RegularFilesAndLinksToThemAreRead) {
    testing_support::TempDir dir;
    dir.Write("a.json", "{\"x\": 1}");
    fs::create_symlink(dir.Path() / "a.json", dir.Path() / "link.json");
    std::string bytes, error;
    ASSERT_TRUE(engine::ReadContentFile(dir.Path() / "link.json", bytes, error)) << error;
    EXPECT_EQ(bytes, "{\"x\": 1}");

    engine::Resources resources(dir.Path());
    ASSERT_NE(resources.LoadText("link"), nullptr);
    EXPECT_EQ(*resources.LoadText("link"), "{\"x\": 1}");
    EXPECT_TRUE(resources.ContentErrors().empty());
}

TEST(ContentFile, SpecialAndHugeFilesAreRefusedByName) {
    testing_support::TempDir dir;
    ASSERT_EQ(mkfifo((dir.Path() / "fifo.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", dir.Path() / "zero.json");
    fs::create_directory(dir.Path() / "folder.json");
    // Sparse: 64 MB and one byte, no disk written.
    std::ofstream(dir.Path() / "huge.json").close();
    fs::resize_file(dir.Path() / "huge.json", engine::kMaxContentFileBytes + 1);

    struct Case {
        const char* name;
        const char* expected;  // what the file read says
        bool named;            // the loader reports it (a link out of the folder counts as absent)
    };
    const Case cases[] = {
        {"fifo", "not a regular file", true},
        {"zero", "not a regular file", false},
        {"folder", "not a regular file", true},
        {"huge", "larger than 64 MB", true},
    };
    engine::Resources resources(dir.Path());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = "kept", error;
        EXPECT_FALSE(engine::ReadContentFile(dir.Path() / (std::string(c.name) + ".json"), bytes, error));
        EXPECT_EQ(bytes, "kept");
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
        EXPECT_FALSE(resources.Resolve(c.name, ".json"));
        const size_t reported = resources.ContentErrors().size();
        EXPECT_EQ(resources.LoadText(c.name), nullptr);
        ASSERT_EQ(resources.ContentErrors().size(), reported + (c.named ? 1 : 0));
        if (c.named) {
            EXPECT_EQ(resources.ContentErrors().back().rfind(std::string(c.name) + ".json: " + c.expected, 0), 0u)
                << resources.ContentErrors().back();
        }
    }
    // A template on a FIFO names why it cannot be loaded.
    EXPECT_EQ(resources.LoadTemplate("fifo"), nullptr);
    ASSERT_FALSE(resources.TemplateErrors("fifo").empty());
    EXPECT_NE(resources.TemplateErrors("fifo").front().find("fifo.json: not a regular file"), std::string::npos);
    // What is not there at all is still the caller's to report.
    const size_t reported = resources.ContentErrors().size();
    EXPECT_EQ(resources.LoadText("nothing"), nullptr);
    EXPECT_EQ(resources.ContentErrors().size(), reported);
}
