// The 2D canvases drawn over the 3D view by the real offscreen renderer.
#include <gtest/gtest.h>

#include <filesystem>

#include "RenderFixture.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"

using namespace engine;
using render_test::OffscreenRender;

namespace {

// Draws through Canvas2D with the offscreen renderer and checks the pixels that come back. A test
// hands Paint a callback with its canvas calls and then reads the screen, where the black camera
// background marks what was not drawn. Canvas rectangles and GetPixel both count y up from the
// bottom, so the same numbers serve for drawing and reading. The text and overlay tests are
// skipped when no suitable font is installed.
constexpr RenderTexture::Rgb kBlack{0, 0, 0};
constexpr RenderTexture::Rgb kRed{255, 0, 0};

class CanvasRender : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        AddCamera({0, 0, -10}, Color::Black());
    }
    // The edges are cut to whole pixels and the far ones are exclusive, so a rectangle with whole
    // numbers is counted exactly. It is not clipped to the screen, so callers pass areas that lie
    // on it. A difference of 2 is tolerated for colour rounding.
    int CountColour(const Rect2D& r, RenderTexture::Rgb colour) const {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x)
                if (Near(screen.GetPixel(x, y), colour, 2)) ++n;
        return n;
    }
};

}  // namespace

TEST_F(CanvasRender, AFilledImageShowsItsAmountOfItsRectangle) {
    const Rect2D rect{20, 40, 100, 80};
    const int area = 100 * 80;
    // The radial cases keep their areas a pixel or more away from the centre lines at x 70 and y
    // 80 and from the border, where a pixel on the pie's edge could fall either way. Clockwise
    // 0.75 from -90 degrees starts at the right and passes bottom, left and top, so only the upper
    // right stays black.
    const struct {
        const char* name;
        ImageFill fill;
        Rect2D shown;   // a part that must be red
        Rect2D hidden;  // a part that must stay black
    } cases[] = {
        {"horizontal 0.5 from the left",
         {FillMethod::Horizontal, 0.5f, false, true},
         {20, 40, 50, 80},
         {70, 40, 50, 80}},
        {"horizontal 0.5 from the right",
         {FillMethod::Horizontal, 0.5f, true, true},
         {70, 40, 50, 80},
         {20, 40, 50, 80}},
        {"vertical 0.5 from the bottom",
         {FillMethod::Vertical, 0.5f, false, true},
         {20, 40, 100, 40},
         {20, 80, 100, 40}},
        {"radial 0.5 clockwise from the top",
         {FillMethod::Radial360, 0.5f, false, true},
         {71, 41, 48, 78},
         {21, 41, 48, 78}},
        {"radial 0.25 counter-clockwise",
         {FillMethod::Radial360, 0.25f, false, false},
         {21, 81, 48, 38},
         {71, 41, 48, 78}},
        // A turned pie (a wheel's sector) starts where the turn puts the top, counter-clockwise.
        {"radial 0.5 counter-clockwise from a quarter turn",
         {FillMethod::Radial360, 0.5f, false, false, 90.0f},
         {21, 41, 98, 38},
         {21, 81, 98, 38}},
        {"radial 0.25 clockwise from a half turn",
         {FillMethod::Radial360, 0.25f, false, true, 180.0f},
         {21, 41, 48, 38},
         {71, 41, 48, 78}},
        {"radial 0.75 clockwise from a quarter turn back",
         {FillMethod::Radial360, 0.75f, false, true, -90.0f},
         {21, 41, 48, 38},
         {71, 81, 48, 38}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Paint([&](Canvas2D& canvas) { canvas.DrawImage("", rect, {1, 0, 0, 1}, c.fill); });
        const int red = CountColour(rect, kRed);
        // The allowance is 160 of 8000 pixels. Area follows the amount here because each pie
        // starts on an axis and sweeps whole quarters; at other angles a rectangle's share would
        // differ.
        EXPECT_NEAR(red, area * c.fill.amount, area * 0.02);
        EXPECT_EQ(CountColour(c.shown, kRed), static_cast<int>(c.shown.width * c.shown.height));
        EXPECT_EQ(CountColour(c.hidden, kBlack), static_cast<int>(c.hidden.width * c.hidden.height));
    }
}

TEST_F(CanvasRender, CanvasesStackBottomMiddleTopAndCallsInOrderInsideOne) {
    Paint([](Canvas2D& c) {
        // The top layer is filled first and the bottom one later over the same square, so green
        // can only survive if layers outrank the order of calls.
        c.SetLayer(CanvasLayer::Top);
        c.FillRect({0, 0, 40, 40}, {0, 1, 0, 1});
        c.SetLayer(CanvasLayer::Bottom);
        c.FillRect({0, 0, 40, 40}, {1, 0, 0, 1});
        c.FillRect({60, 0, 40, 40}, {1, 0, 0, 1});
        c.FillRect({60, 0, 40, 40}, {0, 0, 1, 1});  // the later sibling covers the earlier
        c.SetLayer(CanvasLayer::Middle);
        c.FillRect({120, 0, 40, 40}, {1, 1, 1, 1});
    });
    EXPECT_EQ(screen.GetPixel(20, 20), (RenderTexture::Rgb{0, 255, 0}));
    EXPECT_EQ(screen.GetPixel(80, 20), (RenderTexture::Rgb{0, 0, 255}));
    EXPECT_EQ(screen.GetPixel(140, 20), (RenderTexture::Rgb{255, 255, 255}));
}

TEST_F(CanvasRender, GroupAlphaMultipliesIntoEverythingInsideIt) {
    Paint([](Canvas2D& c) {
        c.FillRect({0, 0, 160, 240}, {1, 1, 1, 1});
        // Nested groups multiply, 0.5 x 0.5 = 0.25, and a pop returns to the value before its
        // push. Black over white then gives 255 x 0.75 = 191, 128 after one pop and 0 after both.
        c.PushAlpha(0.5f);
        c.PushAlpha(0.5f);
        c.FillRect({0, 0, 50, 50}, {0, 0, 0, 1});  // a quarter of black over white
        c.PopAlpha();
        c.FillRect({60, 0, 50, 50}, {0, 0, 0, 1});  // half
        c.PopAlpha();
        c.FillRect({120, 0, 30, 50}, {0, 0, 0, 1});  // all
    });
    EXPECT_NEAR(screen.GetPixel(25, 25).r, 191, 3);
    EXPECT_NEAR(screen.GetPixel(85, 25).r, 128, 3);
    EXPECT_EQ(screen.GetPixel(130, 25).r, 0);
}

TEST_F(CanvasRender, TextIsDrawnWithItsColourAndAlignment) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    const Rect2D box{0, 100, 160, 40};
    // Finds the leftmost and rightmost columns with ink in the box's rows. Columns are visited in
    // ascending order, so the first hit stays and the last is overwritten; -1 means nothing was
    // found. The threshold of 80 ignores faint edge pixels.
    auto columns = [&] {
        int first = -1, last = -1;
        for (int x = 0; x < kWidth; ++x)
            for (int y = 100; y < 140; ++y)
                if (screen.GetPixel(x, y).g > 80) {
                    if (first < 0) first = x;
                    last = x;
                }
        return std::pair{first, last};
    };
    TextStyle style;
    style.size = 28;
    style.color = {0, 1, 0, 1};
    style.vAlign = TextVAlign::Middle;
    style.hAlign = TextHAlign::Left;
    Paint([&](Canvas2D& c) { c.DrawText("年月", box, style); });
    const auto [leftFirst, leftLast] = columns();
    ASSERT_GE(leftFirst, 0) << "the text's pixels are not background";
    EXPECT_LT(leftFirst, 10);
    style.hAlign = TextHAlign::Right;
    Paint([&](Canvas2D& c) { c.DrawText("年月", box, style); });
    const auto [rightFirst, rightLast] = columns();
    EXPECT_GT(rightLast, kWidth - 10);
    // The alignment may only move the text, so its inked width stays the same within two pixels of
    // edge smoothing.
    EXPECT_NEAR(rightLast - rightFirst, leftLast - leftFirst, 2);
    // The frame before already drew this string with this style, so repeating it must leave the
    // counter where it is.
    const uint64_t rasterised = renderer->Text().Rasterised();
    Paint([&](Canvas2D& c) { c.DrawText("年月", box, style); });
    EXPECT_EQ(renderer->Text().Rasterised(), rasterised) << "an unchanged run is not rasterised again";
}

TEST_F(CanvasRender, SpritesComeFromPngFilesAndAMissingOneIsReportedOnce) {
    // A real PNG: a frame of solid colour written by the renderer itself.
    Paint([](Canvas2D& c) { c.FillRect({0, 0, 160, 240}, {1, 0.5f, 0, 1}); });
    std::string error;
    const auto file = eng.Content().Path() / "Image" / "Orange.png";
    std::filesystem::create_directories(file.parent_path());
    // The file must exist before the first draw by name, since a sprite that was not found shows
    // as magenta.
    ASSERT_TRUE(renderer->SaveScreenshot(file, error)) << error;

    Paint([](Canvas2D& c) { c.DrawImage("Image/Orange", {10, 10, 30, 30}, Color::White()); });
    EXPECT_TRUE(Near(screen.GetPixel(25, 25), {255, 128, 0}, 2));
    // The tint multiplies each channel: {255, 128, 0} by {0, 1, 1} gives {0, 128, 0}.
    Paint([](Canvas2D& c) { c.DrawImage("Image/Orange", {10, 10, 30, 30}, {0, 1, 1, 1}); });
    EXPECT_TRUE(Near(screen.GetPixel(25, 25), {0, 128, 0}, 2)) << "tinted";

    // Three frames ask for the same missing picture, yet the error may appear once, or a missing
    // file would flood the log on every frame.
    LogCapture log;
    for (int i = 0; i < 3; ++i) Paint([](Canvas2D& c) { c.DrawImage("Image/Nope", {10, 10, 30, 30}, Color::White()); });
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains("Image/Nope"));
    EXPECT_TRUE(Near(screen.GetPixel(25, 25), {255, 0, 255}, 2)) << "a missing picture shows magenta";
    EXPECT_EQ(screen.GetPixel(5, 5), kBlack) << "only where the picture would be";
}

TEST_F(CanvasRender, TheDebugOverlayShowsTheFrameRateAndTheCallersText) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    Frame();
    // The top 60 rows must be empty first, otherwise the count below could come from something
    // other than the overlay.
    EXPECT_EQ(CountDifferent(0, kHeight - 60, kWidth, kHeight, kBlack), 0);
    renderer->SetDebugOverlay(true);
    int asked = 0;
    renderer->SetOverlayText([&](std::string& out) {
        ++asked;
        out = "年份 1999";
    });
    Frame();
    EXPECT_GT(CountDifferent(0, kHeight - 60, kWidth, kHeight, kBlack), 200);
    // One frame with the overlay shown asks for the text exactly once.
    EXPECT_EQ(asked, 1);
    renderer->SetDebugOverlay(false);
    Frame();
    EXPECT_EQ(asked, 1) << "not asked while hidden";
}
