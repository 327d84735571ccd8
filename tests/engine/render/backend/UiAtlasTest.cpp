// The sprite atlas: the shipped pictures packed with padding, sprites added on first use, and
// missing or oversized pictures reported once.
#include "engine/render/backend/UiAtlas.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/resources/Resources.h"
#include "support/TestEngine.h"

using namespace engine;
namespace fs = std::filesystem;

namespace {

// The names of the PNG pictures of a content folder ("Image/Coin").
std::vector<std::string> PicturesIn(const fs::path& root, const std::string& folder) {
    // Builds names in the form Find takes: root/Image/Coin.png becomes "Image/Coin", with the
    // folder in front, no extension and forward slashes on every platform. Subfolders are
    // included, and a missing folder throws.
    std::vector<std::string> names;
    for (const auto& e : fs::recursive_directory_iterator(root / folder))
        if (e.is_regular_file() && e.path().extension() == ".png")
            names.push_back(
                (fs::path(folder) / e.path().lexically_relative(root / folder).replace_extension()).generic_string());
    return names;
}

// A picture of `w` x `h` whose every pixel differs from its neighbours, written as a PNG.
void WritePicture(const fs::path& file, int w, int h) {
    // Red steps by 7 per column and green by 11 per row. Both wrap at 256 (column 37 gives 259 -
    // 256 = 3), yet neighbours still differ, so a shift by one texel shows.
    RenderTexture picture(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            picture.SetPixel(x, y, {static_cast<uint8_t>(x * 7), static_cast<uint8_t>(y * 11), 200});
    fs::create_directories(file.parent_path());
    std::string error;
    // A fatal failure here leaves only this helper; the calling test goes on and then fails on the
    // absent picture.
    ASSERT_TRUE(ScreenshotWriter::WritePng(picture, file, error)) << error;
}

// x and y count from the page's corner, so callers add the sprite's own position. Four bytes per
// texel make (y * size + x) * 4 the first of them.
std::array<uint8_t, 4> Texel(const UiAtlas& atlas, int page, int x, int y) {
    const auto& rgba = atlas.PageAt(page).rgba;
    const size_t i = (static_cast<size_t>(y) * atlas.PageSize() + x) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2], rgba[i + 3]};
}

}  // namespace

TEST(UiAtlas, PacksTheShippedSpritesOnOnePageWithoutOverlapAndWithTheirEdgesAsPadding) {
    const fs::path root = testing_support::ProjectContent();
    // Declared before the atlas, which is given its address, so it is destroyed after the atlas.
    const Resources resources(root);
    UiAtlas atlas(&resources);
    const std::vector<std::string> names = PicturesIn(root, "Image");
    ASSERT_FALSE(names.empty());
    // The names come from Image alone while Preload is also given Gray, so the counts agree only
    // as long as Gray adds no sprite.
    EXPECT_EQ(atlas.Preload(resources, {"Image", "Gray"}), static_cast<int>(names.size()));
    EXPECT_EQ(atlas.PageCount(), 1) << "today's pictures fit one page";
    // Clears the marks left by preloading, so the check after the loop sees only what the Find
    // calls add.
    atlas.MarkUploaded(0);

    const int size = atlas.PageSize();
    std::vector<AtlasRect> taken;  // with padding
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const UiAtlas::Sprite* s = atlas.Find(name);
        ASSERT_NE(s, nullptr);
        const AtlasRect& t = s->texels;
        // The rectangle holds the picture alone; its padding lies outside, and the checks below
        // make sure that the padding too stays on the page.
        EXPECT_EQ(t.w, s->width);
        EXPECT_EQ(t.h, s->height);
        EXPECT_GE(t.x, UiAtlas::kPadding);
        EXPECT_GE(t.y, UiAtlas::kPadding);
        EXPECT_LE(t.x + t.w + UiAtlas::kPadding, size);
        EXPECT_LE(t.y + t.h + UiAtlas::kPadding, size);
        EXPECT_FLOAT_EQ(s->u0 * size, static_cast<float>(t.x));
        EXPECT_FLOAT_EQ(s->v1 * size, static_cast<float>(t.y + t.h));
        const AtlasRect padded{t.x - UiAtlas::kPadding, t.y - UiAtlas::kPadding, t.w + 2 * UiAtlas::kPadding,
                               t.h + 2 * UiAtlas::kPadding};
        // Tests each padded rectangle against all earlier ones. The strict comparisons let two of
        // them touch: spans 0 to 10 and 10 to 20 do not overlap, since 10 < 10 is false.
        for (const AtlasRect& o : taken)
            EXPECT_FALSE(padded.x < o.x + o.w && o.x < padded.x + padded.w && padded.y < o.y + o.h &&
                         o.y < padded.y + padded.h)
                << "overlaps another sprite";
        taken.push_back(padded);

        // The picture itself, straight alpha, and its edge repeated into the padding.
        SDL_Surface* loaded = IMG_Load((root / (name + ".png")).string().c_str());
        ASSERT_NE(loaded, nullptr);
        // The loader returns whatever pixel format suits the file. RGBA32 fixes the byte order to
        // red, green, blue, alpha on any machine, the order in which Texel returns them.
        SDL_Surface* png = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        ASSERT_NE(png, nullptr);
        const auto pngAt = [&](int x, int y) {
            // Rows are stepped by the surface's pitch, because SDL may pad them beyond width * 4
            // bytes.
            const uint8_t* p = static_cast<const uint8_t*>(png->pixels) + y * png->pitch + x * 4;
            return std::array<uint8_t, 4>{p[0], p[1], p[2], p[3]};
        };
        const int w = s->width, h = s->height;
        // The corners, the centre and two points along the edges: enough to catch a shifted,
        // flipped or cut picture without comparing every texel.
        for (const auto& [px, py] : std::vector<std::pair<int, int>>{
                 {0, 0}, {w - 1, 0}, {w / 2, h / 2}, {0, h - 1}, {w - 1, h - 1}, {w / 3, 0}, {w - 1, h / 3}}) {
            EXPECT_EQ(Texel(atlas, s->page, t.x + px, t.y + py), pngAt(px, py)) << px << "," << py;
        }
        // Walks outwards through the padding: diagonally from the top left corner, to the right at
        // mid height and down at mid width. Each step must repeat the nearest edge texel, so that
        // filtered sampling at a sprite's border does not pick up its neighbour.
        for (int d = 1; d <= UiAtlas::kPadding; ++d) {
            EXPECT_EQ(Texel(atlas, s->page, t.x - d, t.y - d), pngAt(0, 0));
            EXPECT_EQ(Texel(atlas, s->page, t.x + w - 1 + d, t.y + h / 2), pngAt(w - 1, h / 2));
            EXPECT_EQ(Texel(atlas, s->page, t.x + w / 2, t.y + h - 1 + d), pngAt(w / 2, h - 1));
        }
        SDL_FreeSurface(png);
    }
    EXPECT_TRUE(atlas.PageAt(0).dirty.Empty()) << "preloaded sprites add nothing when drawn";

    // Plain fills sample a white texel that no sprite covers.
    const int wx = static_cast<int>(atlas.WhiteU() * size), wy = static_cast<int>(atlas.WhiteV() * size);
    EXPECT_EQ(Texel(atlas, 0, wx, wy), (std::array<uint8_t, 4>{255, 255, 255, 255}));
    // The taken rectangles include the padding, so the white texel must be clear of that as well.
    for (const AtlasRect& o : taken) EXPECT_FALSE(wx >= o.x && wx < o.x + o.w && wy >= o.y && wy < o.y + o.h);
}

TEST(UiAtlas, ASpriteNotPreloadedIsAddedOnFirstUseAndMarksItsRectangle) {
    testing_support::TempDir content;
    // With three rows, y = 1 is the middle one whichever end the rows are counted from. The texel
    // checked below is therefore (2 * 7, 1 * 11, 200) in either order.
    WritePicture(content.Path() / "Image" / "Star.png", 5, 3);
    const Resources resources(content.Path());
    UiAtlas atlas(&resources);
    // Clears anything marked while the atlas was made, so the rectangle found later is the new
    // sprite's alone.
    atlas.MarkUploaded(0);
    const UiAtlas::Sprite* s = atlas.Find("Image/Star");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->width, 5);
    EXPECT_EQ(s->height, 3);
    // Taken as a copy, before the page is marked as uploaded again.
    const AtlasRect dirty = atlas.PageAt(s->page).dirty;
    EXPECT_EQ(dirty, (AtlasRect{s->texels.x - UiAtlas::kPadding, s->texels.y - UiAtlas::kPadding,
                                5 + 2 * UiAtlas::kPadding, 3 + 2 * UiAtlas::kPadding}));
    // Opaque, as written (RGB pictures get alpha 255), and the same place the second time.
    EXPECT_EQ(Texel(atlas, s->page, s->texels.x + 2, s->texels.y + 1), (std::array<uint8_t, 4>{14, 11, 200, 255}));
    atlas.MarkUploaded(s->page);
    // The same pointer and an empty rectangle together show that the second call neither packed
    // nor changed anything.
    EXPECT_EQ(atlas.Find("Image/Star"), s);
    EXPECT_TRUE(atlas.PageAt(s->page).dirty.Empty());
}

TEST(UiAtlas, MissingUnreadableAndOversizedSpritesAreLoggedOnceWithTheirName) {
    testing_support::TempDir content;
    // The file exists but holds plain text, so it is found and then fails to decode, unlike the
    // name with no file at all.
    content.Write("Image/Broken.png", "not a picture");
    // A few bytes declaring a 100000 x 100000 picture: refused before anything is decoded.
    content.Write(
        "Image/Bomb.png",
        std::string("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR\0\x01\x86\xa0\0\x01\x86\xa0\x08\x06", 26) + std::string(64, '\0'));
    // Only the width of 70 exceeds the 64 of a page; the height of 20 would fit, so each side must
    // be checked.
    WritePicture(content.Path() / "Image" / "Huge.png", 70, 20);
    const Resources resources(content.Path());
    UiAtlas atlas(&resources, 64);
    const struct {
        const char* name;
        const char* text;
    } cases[] = {
        {"Image/Nowhere", "sprite 'Image/Nowhere' not found (no file Image/Nowhere.png inside the content folder)"},
        {"Image/Broken", "is not a readable image"},
        {"Image/Huge", "70x20 pixels do not fit a 64x64 sprite atlas page"},
        {"Image/Bomb", "100000x100000 pixels do not fit a 64x64 sprite atlas page"},
        {"../outside", "sprite '../outside' not found"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new capture for each case, so the count of one error belongs to this name alone.
        LogCapture log;
        EXPECT_EQ(atlas.Find(c.name), nullptr);
        // The second call must fail silently, which requires the atlas to remember failures as
        // well as sprites.
        EXPECT_EQ(atlas.Find(c.name), nullptr);
        ASSERT_EQ(log.Count(LogLevel::Error), 1u);
        EXPECT_TRUE(log.Contains(c.text)) << log.Records()[0].message;
        EXPECT_TRUE(log.Contains(c.name));
    }
    LogCapture log;
    // Nothing is added: the pictures in Image have all failed before, and the other two folders
    // lie outside the content root.
    EXPECT_EQ(atlas.Preload(resources, {"Image", "../Image", "/etc"}), 0);
    EXPECT_TRUE(log.Contains("sprite folder '../Image' is not a folder inside the content root"));
    EXPECT_FALSE(log.Contains("Broken")) << "a failure already reported is not reported again";
}

TEST(UiAtlas, AnotherPageOpensOnlyWhenThePagesAreFull) {
    testing_support::TempDir content;
    // Three equal pictures and a larger one, made so that all four cannot share a 64 x 64 page.
    for (const char* name : {"A", "B", "C"})
        WritePicture(content.Path() / "Image" / (std::string(name) + ".png"), 20, 20);
    WritePicture(content.Path() / "Image" / "Big.png", 36, 36);
    const Resources resources(content.Path());
    UiAtlas atlas(&resources, 64);  // the white block and three 24x24 pictures fit, a 40x40 does not
    // All four are loaded, so running out of room on the first page opens another instead of
    // dropping a sprite.
    EXPECT_EQ(atlas.Preload(resources, {"Image"}), 4);
    EXPECT_EQ(atlas.PageCount(), 2);
    // By name Big would come after A and B. Packed in that order it might find no room left on the
    // first page.
    EXPECT_EQ(atlas.Find("Image/Big")->page, 0) << "the largest goes first";
    int onSecond = 0;
    for (const char* name : {"Image/A", "Image/B", "Image/C"}) onSecond += atlas.Find(name)->page == 1;
    // At least one small picture must have moved to the second page; how many do depends on the
    // packing, so no exact number is asked for.
    EXPECT_GE(onSecond, 1);
    // The new page has never been uploaded, so it must be marked as changed.
    EXPECT_FALSE(atlas.PageAt(1).dirty.Empty());
}
