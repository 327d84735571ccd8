// The software canvas's own drawing: sprites drawn from their scaled copies, stacked fills
// drawn in one pass, and radial pies whose triangles share their edges.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../RenderFixture.h"
#include "engine/render/Canvas2D.h"

using namespace engine;
using render_test::OffscreenRender;

namespace {

class SoftwareCanvasDraw : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        AddCamera({0, 0, -10}, Color::Black());
    }
    // A sprite with detail in it (bands of colour), written as a real PNG under the content.
    void WriteStripes(const char* name) {
        Paint([](Canvas2D& c) {
            for (int i = 0; i < 16; ++i)
                c.FillRect({static_cast<float>(i * 10), 0, 10, 240},
                           {i % 2 ? 1.0f : 0.1f, static_cast<float>(i) / 15.0f, i % 3 ? 0.2f : 0.9f, 1});
        });
        std::string error;
        const auto file = eng.Content().Path() / (std::string(name) + ".png");
        std::filesystem::create_directories(file.parent_path());
        ASSERT_TRUE(renderer->SaveScreenshot(file, error)) << error;
    }
    static int Differing(const RenderTexture& a, const RenderTexture& b) {
        int n = 0;
        for (int y = 0; y < a.Height(); ++y)
            for (int x = 0; x < a.Width(); ++x) n += !(a.GetPixel(x, y) == b.GetPixel(x, y));
        return n;
    }
};

}  // namespace

// A scaled copy is kept per sprite, part and size: drawing at another size in between, or the
// same sprite tinted, neither shows the wrong copy nor changes the first picture.
TEST_F(SoftwareCanvasDraw, ASpriteDrawnAtSizesInTurnLooksTheSameEachTimeAtEachSize) {
    WriteStripes("Image/Stripes");
    const Rect2D big{5, 7, 137.5f, 101.2f}, small{30, 30, 41, 63};
    auto draw = [&](const Rect2D& r, const Color& tint) {
        return RenderTexture(Paint([&](Canvas2D& c) { c.DrawImage("Image/Stripes", r, tint); }));
    };
    const RenderTexture first = draw(big, Color::White());
    const RenderTexture smallFirst = draw(small, Color::White());
    EXPECT_GT(Differing(first, smallFirst), 1000) << "the two sizes are different pictures";
    const RenderTexture tinted = draw(big, {1, 1, 1, 0.5f});
    EXPECT_GT(Differing(first, tinted), 1000);
    EXPECT_EQ(Differing(draw(big, Color::White()), first), 0);
    EXPECT_EQ(Differing(draw(small, Color::White()), smallFirst), 0);
    // Nine-sliced, the rims and the middle are parts of their own.
    const SliceEdges rims{20, 20, 30, 30}, onScreen{12, 12, 18, 18};
    auto sliced = [&](const Rect2D& r) {
        return RenderTexture(
            Paint([&](Canvas2D& c) { c.DrawSlicedImage("Image/Stripes", r, Color::White(), rims, onScreen); }));
    };
    const RenderTexture panel = sliced(big);
    EXPECT_GT(Differing(panel, first), 1000);
    sliced(small);
    EXPECT_EQ(Differing(sliced(big), panel), 0);
    // Frames go by without the sprite: its copies are let go, and made again alike.
    for (int i = 0; i < 130; ++i) Paint([](Canvas2D&) {});
    EXPECT_EQ(Differing(draw(big, Color::White()), first), 0);
}

// Stacked pop-ups dim the screen: fills of one rectangle drawn one after another are drawn in one
// pass, and fills of other rectangles in between keep their order.
TEST_F(SoftwareCanvasDraw, StackedDimmingDarkensAsEachFillWouldAndOtherFillsKeepTheirPlace) {
    const Rect2D all{0, 0, 160, 240};
    const RenderTexture& shot = Paint([&](Canvas2D& c) {
        c.FillRect(all, {0.2f, 0.8f, 0.4f, 1});
        c.FillRect(all, {0, 0, 0, 0.5f});
        c.FillRect(all, {0, 0, 0, 0.5f});
        c.FillRect({10, 10, 20, 20}, {1, 0, 0, 1});  // a panel between two dims
        c.FillRect(all, {0, 0, 0, 0.5f});
    });
    // 51, 204, 102 times 127/255 (rounded down) three times; the red panel's 255 once.
    EXPECT_EQ(shot.GetPixel(100, 100), (RenderTexture::Rgb{5, 24, 11}));
    EXPECT_EQ(shot.GetPixel(20, 20), (RenderTexture::Rgb{127, 0, 0}));
}

// A wheel of see-through sectors blends each pixel once: no seam between two sectors is
// darker or lighter, and no pixel inside the wheel is missed.
TEST_F(SoftwareCanvasDraw, TheSectorsOfAWheelCoverEachPixelOnce) {
    const Rect2D wheel{10, 40, 140, 150};
    const int sectors = 7;
    const RenderTexture& shot = Paint([&](Canvas2D& c) {
        for (int i = 0; i < sectors; ++i) {
            ImageFill fill{FillMethod::Radial360, 1.0f / sectors, false, false, 360.0f * i / sectors + 10.0f};
            c.DrawImage("", wheel, {1, 1, 1, 0.5f}, fill);
        }
    });
    const RenderTexture::Rgb once = shot.GetPixel(80, 115);
    EXPECT_NEAR(once.r, 128, 1);
    int other = 0;
    for (int y = 41; y < 189; ++y)
        for (int x = 11; x < 149; ++x) other += !(shot.GetPixel(x, y) == once);
    EXPECT_EQ(other, 0) << "pixels blended twice or not at all";
}

// A sprite asked for at a size no screen has (a runaway tween) makes no copy of that size: it
// is left out, and what is drawn after it still shows.
TEST_F(SoftwareCanvasDraw, ASpriteFarLargerThanAnyScreenIsLeftOut) {
    WriteStripes("Image/Stripes");
    const RenderTexture& shot = Paint([](Canvas2D& c) {
        c.DrawImage("Image/Stripes", {-50000, -50000, 100000, 100000}, Color::White());
        c.FillRect({10, 10, 20, 20}, {0, 0, 1, 1});
    });
    EXPECT_EQ(shot.GetPixel(100, 100), (RenderTexture::Rgb{0, 0, 0}));
    EXPECT_EQ(shot.GetPixel(20, 20), (RenderTexture::Rgb{0, 0, 255}));
}
