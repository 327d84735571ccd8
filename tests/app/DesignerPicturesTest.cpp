#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/TestEngine.h"

namespace {

int RunRunner(const std::string& flags) {
    const std::string command = std::string(ERA_BINARY_DIR) + "/era-runner " + flags + " > /dev/null 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct PngSize {
    uint32_t width = 0, height = 0;
    uintmax_t bytes = 0;
};

PngSize ReadSize(const std::filesystem::path& file) {
    PngSize size;
    std::ifstream png(file, std::ios::binary);
    unsigned char header[24] = {};
    if (!png.read(reinterpret_cast<char*>(header), sizeof header) || header[1] != 'P') return size;
    const auto be32 = [&](int at) {
        return (uint32_t{header[at]} << 24) | (uint32_t{header[at + 1]} << 16) | (uint32_t{header[at + 2]} << 8) |
               header[at + 3];
    };
    size.width = be32(16);
    size.height = be32(20);
    size.bytes = std::filesystem::file_size(file);
    return size;
}

}  // namespace

// The gallery and a level map are drawn by the offscreen renderer. The program refuses to write
// a picture of one colour, so a written file means something was drawn; a map is taller than wide.
TEST(DesignerPictures, GalleryAndLevelMapAreDrawn) {
    testing_support::TempDir dir;
    const auto gallery = dir.Path() / "gallery.png";
    const auto map = dir.Path() / "map.png";
    ASSERT_EQ(RunRunner("--gallery " + gallery.string()), 0);
    ASSERT_EQ(RunRunner("--level-map 1 --out " + map.string()), 0);
    const PngSize g = ReadSize(gallery);
    const PngSize m = ReadSize(map);
    EXPECT_GT(g.width, g.height) << "the models stand side by side";
    EXPECT_GT(m.height, 4 * m.width) << "the road runs up the picture";
    // A picture of one colour compresses to almost nothing.
    EXPECT_GT(g.bytes, 8000u);
    EXPECT_GT(m.bytes, 8000u);
}

TEST(DesignerPictures, BadSceneNumberAndUnwritableFileAreErrors) {
    testing_support::TempDir dir;
    EXPECT_EQ(RunRunner("--level-map 99 --out " + (dir.Path() / "m.png").string()), 2);
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "m.png"));
    EXPECT_EQ(RunRunner("--gallery " + (dir.Path() / "no-such-dir" / "g.png").string()), 3);
}
