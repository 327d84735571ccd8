// The canvas batcher with the shipped sprites and a real font: few batches, clips cut on the
// CPU or by a scissor, the software canvas's choices for every kind of call, and steady
// frames that repeat their vertices.
#include "engine/render/backend/CanvasBatcher.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/ScreenshotWriter.h"
#include "engine/render/backend/TextAtlas.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/render/backend/UiAtlas.h"
#include "engine/resources/Resources.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// The canvas counts y up and the vertices count it down, so a canvas box at y with height h has
// its top at 640 - y - h in the checks below.
constexpr int kW = 360, kH = 640;

// Records calls on a canvas, builds batches from them and looks at the resulting vertices, with no
// drawing involved. The text renderer, sprite atlas and text atlas last for the whole test, so
// frames built one after another share what is already placed.
class CanvasBatcherTest : public ::testing::Test {
protected:
    CanvasBatcherTest() : resources(testing_support::ProjectContent()), sprites(&resources) {
        sprites.Preload(resources, {"Image"});
    }
    // Without a usable system font hasFont stays false, and the tests that need text skip
    // themselves instead of failing.
    void SetUp() override {
        const std::string font = TextRenderer::FindSystemFont();
        if (!font.empty()) {
            std::string error;
            hasFont = text.Open(font, error);
        }
    }
    void Build() { batcher.Build(canvas, text, sprites, runs, kW, kH); }
    // The vertices of a batch.
    std::vector<UiVertex> Of(const UiBatch& b) const {
        // firstVertex counts from the start of the shared vertex list, not from the batch before.
        const auto& v = batcher.Vertices();
        return {v.begin() + b.firstVertex, v.begin() + b.firstVertex + b.vertexCount};
    }
    // The screen box of vertices (y down).
    static TopDownRect Box(const std::vector<UiVertex>& v) {
        // Starts inside out, so that the first vertex sets all four sides.
        float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
        for (const UiVertex& p : v)
            x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x), y1 = std::max(y1, p.y);
        return {x0, y0, x1 - x0, y1 - y0};
    }

    // Must be declared before sprites, which is given its address in the constructor; members are
    // built in the order they are declared.
    Resources resources;
    UiAtlas sprites;
    TextAtlas runs;
    TextRenderer text;
    bool hasFont = false;
    Canvas2D canvas;
    CanvasBatcher batcher;
};

}  // namespace

TEST_F(CanvasBatcherTest, SpritesFillsGradientsAndTextWithoutClipChangesAreOneBatch) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    canvas.FillRect({0, 0, 360, 640}, {0, 0, 0, 0.5f});
    canvas.DrawImage("Image/Coin", {10, 500, 64, 64}, Color::White());
    // Applies to the next fill only: it supplies the bottom colour, and the fill's own colour
    // becomes the top.
    canvas.SetNextGradient({0, 0, 1, 1});
    canvas.FillRect({0, 0, 360, 100}, {1, 0, 0, 1});
    canvas.DrawSlicedImage("Image/Panel", {20, 100, 300, 300}, Color::White(), {20, 20, 20, 20}, {16, 16, 16, 16});
    canvas.DrawImage("Image/BarBack", {40, 420, 200, 20}, Color::White(), {FillMethod::Horizontal, 0.5f});
    canvas.DrawText("金币 120", {100, 500, 200, 60}, {28, Color::White(), TextHAlign::Center, TextVAlign::Middle});
    // A change of layer changes the drawing order but needs no new batch.
    canvas.SetLayer(CanvasLayer::Top);
    canvas.DrawText("<color=#FF0000>红</color>白", {0, 300, 360, 40}, {24});
    Build();
    ASSERT_EQ(batcher.Batches().size(), 1u);
    const UiBatch& b = batcher.Batches()[0];
    EXPECT_FALSE(b.scissor) << "text inside its box needs no scissor";
    EXPECT_EQ(b.rawImage, nullptr);
    EXPECT_EQ(b.firstVertex, 0u);
    EXPECT_EQ(b.vertexCount, batcher.Vertices().size());
    const auto& v = batcher.Vertices();
    // Six vertices a quad: fill, coin, gradient, nine panel pieces, bar, label and two rich spans
    // make 16 quads, 96 vertices. The quads therefore start at 0, 6, 12, 18 (panel), 72 (bar), 78
    // (label), 84 and 90, and the offsets below rely on this.
    ASSERT_EQ(v.size(), 6u * (1 + 1 + 1 + 9 + 1 + 1 + 2));

    // The dimming fill: colour only, straight alpha, over the whole screen (y down).
    EXPECT_EQ(v[0].mode, UiMode::Color);
    // 0.5 * 255 = 127.5, rounded up.
    EXPECT_EQ(v[0].a, 128);
    EXPECT_EQ(Box({v.begin(), v.begin() + 6}), (TopDownRect{0, 0, 360, 640}));
    // The coin: its atlas rectangle, where the canvas put it.
    const UiAtlas::Sprite* coin = sprites.Find("Image/Coin");
    EXPECT_EQ(v[6].mode, UiMode::Sprite);
    // The canvas y of 500 becomes 640 - 500 - 64 = 76 from the top.
    EXPECT_EQ(Box({v.begin() + 6, v.begin() + 12}), (TopDownRect{10, 76, 64, 64}));
    EXPECT_FLOAT_EQ(v[6].u, coin->u0);
    EXPECT_FLOAT_EQ(v[6].v, coin->v0);
    // Within a quad, vertex 0 is the top left corner, 1 the top right and 2 the bottom right, so
    // vertices 6 and 8 hold opposite corners of the coin.
    EXPECT_FLOAT_EQ(v[8].u, coin->u1);
    EXPECT_FLOAT_EQ(v[8].v, coin->v1);
    // The gradient: red at the top, blue at the bottom.
    EXPECT_EQ((std::array{v[12].r, v[12].b}), (std::array<uint8_t, 2>{255, 0}));
    EXPECT_EQ((std::array{v[14].r, v[14].b}), (std::array<uint8_t, 2>{0, 255}));
    // The half bar shows the left half of its picture.
    const UiAtlas::Sprite* bar = sprites.Find("Image/BarBack");
    const auto barQuad = std::vector<UiVertex>(v.begin() + 72, v.begin() + 78);
    // Half of 200 is 100 wide, and the top is at 640 - 420 - 20 = 200.
    EXPECT_EQ(Box(barQuad), (TopDownRect{40, 200, 100, 20}));
    // The picture is cut and not squeezed: half the width takes half the u range, to within one
    // texel of the page.
    EXPECT_NEAR(barQuad[2].u - barQuad[0].u, (bar->u1 - bar->u0) * 0.5f, 1.0f / UiAtlas::kPageSize);
    // Text samples the text page; the rich line is two spans in their colours.
    EXPECT_EQ(v[78].mode, UiMode::Text);
    EXPECT_EQ((std::array{v[84].r, v[84].g}), (std::array<uint8_t, 2>{255, 0}));
    EXPECT_EQ((std::array{v[90].r, v[90].g}), (std::array<uint8_t, 2>{255, 255}));
    // Equal tops put both spans on one line, and the second starts to the right of the first.
    EXPECT_EQ(v[84].y, v[90].y);
    EXPECT_GT(v[90].x, v[84].x);
}

TEST_F(CanvasBatcherTest, ClipsAreCutOnTheCpuAndOnlyAPieCrossingItsClipTakesAScissor) {
    // A sprite half outside its clip: cut to it, its uv cut alike, no scissor.
    canvas.PushClip({0, 0, 200, 640});
    canvas.DrawImage("Image/Coin", {150, 0, 100, 100}, Color::White());
    canvas.PopClip();
    Build();
    ASSERT_EQ(batcher.Batches().size(), 1u);
    EXPECT_FALSE(batcher.Batches()[0].scissor);
    const auto quad = Of(batcher.Batches()[0]);
    // The coin spans x 150 to 250 and the clip ends at 200, which leaves 50. Its top is at 640 -
    // 100 = 540.
    EXPECT_EQ(Box(quad), (TopDownRect{150, 540, 50, 100}));
    const UiAtlas::Sprite* coin = sprites.Find("Image/Coin");
    // The top right corner now lies at the middle of the picture, so its u is halfway between the
    // coin's two edges.
    EXPECT_NEAR(quad[1].u, (coin->u0 + coin->u1) * 0.5f, 1e-6f);

    // A pie crossing its clip is cut by a scissor (GL's window coordinates: y up), and the
    // sprite after it opens a batch without one.
    canvas.Clear();
    // An ordinary sprite before and after the pie shows that the scissor both begins and ends with
    // a batch of its own.
    canvas.DrawImage("Image/Coin", {0, 0, 10, 10}, Color::White());
    canvas.PushClip({50.5f, 100, 100, 60});
    canvas.DrawImage("", {20, 80, 200, 200}, {1, 0, 0, 1}, {FillMethod::Radial360, 0.7f});
    canvas.PopClip();
    canvas.DrawImage("Image/Coin", {0, 600, 40, 40}, Color::White());
    Build();
    ASSERT_EQ(batcher.Batches().size(), 3u);
    const UiBatch& pie = batcher.Batches()[1];
    EXPECT_TRUE(pie.scissor);
    // The scissor takes whole pixels and is widened to cover the clip: x from 50.5 to 150.5
    // becomes 50 to 151, which is 101 wide. The y range 100 to 160 is already whole and stays y
    // up.
    EXPECT_EQ((std::array{pie.scissorX, pie.scissorY, pie.scissorWidth, pie.scissorHeight}),
              (std::array{50, 100, 101, 60}));
    EXPECT_EQ(Of(pie)[0].mode, UiMode::Color);
    EXPECT_FALSE(batcher.Batches()[2].scissor);

    // Clips of nothing, or off the screen, draw nothing; a fully transparent call neither.
    canvas.Clear();
    canvas.PushClip({10, 10, 0, 50});
    canvas.FillRect({0, 0, 100, 100}, Color::White());
    canvas.PopClip();
    // This clip has a size but starts at 400, right of the 360 wide screen. The fill reaches x =
    // 500 and so does cover it, which leaves the screen edge as the only reason to draw nothing.
    canvas.PushClip({400, 10, 50, 50});
    canvas.FillRect({0, 0, 500, 100}, Color::White());
    canvas.PopClip();
    canvas.FillRect({0, 0, 100, 100}, Color::Clear());
    Build();
    EXPECT_TRUE(batcher.Vertices().empty());
    EXPECT_TRUE(batcher.Batches().empty());
}

TEST_F(CanvasBatcherTest, BatchesChangeWithTheRawImageButNotForFillsAroundIt) {
    RenderTexture preview(8, 8), other(4, 4);
    canvas.DrawImage("Image/Coin", {0, 0, 10, 10}, Color::White());
    canvas.DrawRawImage(preview, {0, 100, 200, 200});
    canvas.FillRect({0, 0, 10, 10}, Color::White());
    canvas.DrawRawImage(preview, {0, 300, 20, 20});
    canvas.DrawRawImage(other, {0, 400, 20, 20});
    Build();
    // A batch can hold one raw image beside sprites and fills. The coin's batch takes in the
    // preview, and the fill and the second use of the preview join it; only the other texture
    // opens a new batch.
    ASSERT_EQ(batcher.Batches().size(), 2u);
    EXPECT_EQ(batcher.Batches()[0].rawImage, &preview);
    EXPECT_EQ(batcher.Batches()[1].rawImage, &other);
    // The raw picture's rows run from the bottom: the quad's top samples v = 1.
    const UiVertex& topLeft = batcher.Vertices()[6];
    EXPECT_EQ(topLeft.mode, UiMode::RawImage);
    // The coin takes the first six vertices, so vertex 6 is the top left of the preview: 640 - 100
    // - 200 = 340 down the screen.
    EXPECT_EQ((std::array{topLeft.x, topLeft.y, topLeft.u, topLeft.v}), (std::array{0.0f, 340.0f, 0.0f, 1.0f}));
}

TEST_F(CanvasBatcherTest, AMissingSpriteIsAMagentaBoxLoggedOnce) {
    LogCapture log;
    // The sprite is asked for again in each frame, so logging per frame would give three errors
    // instead of one.
    for (int frame = 0; frame < 3; ++frame) {
        canvas.Clear();
        canvas.DrawImage("Image/NotThere", {10.5f, 20.25f, 30.7f, 40.9f}, {1, 1, 1, 0.5f});
        Build();
    }
    EXPECT_EQ(log.Count(LogLevel::Error), 1u);
    EXPECT_TRUE(
        log.Contains("sprite 'Image/NotThere' not found (no file Image/NotThere.png inside the content folder)"));
    const auto& v = batcher.Vertices();
    ASSERT_EQ(v.size(), 6u);
    EXPECT_EQ(v[0].mode, UiMode::Color);
    // The box is magenta whatever colour was asked for, but keeps the call's alpha: 0.5 becomes
    // 128.
    EXPECT_EQ((std::array{v[0].r, v[0].g, v[0].b, v[0].a}), (std::array<uint8_t, 4>{255, 0, 255, 128}));
    // Position and size each lose their fraction: 10.5 to 10, 30.7 to 30 and 40.9 to 40. The top
    // is 640 - 20.25 - 40.9 = 578.85, which becomes 578.
    EXPECT_EQ(Box(v), (TopDownRect{10, 578, 30, 40})) << "on the pixels the software canvas fills";
}

TEST_F(CanvasBatcherTest, TheSameCanvasGivesTheSameVerticesWithoutGrowingAnything) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    // Repaints from an empty canvas, as a real frame would, with only the label free to differ.
    const auto paint = [&](const char* label) {
        canvas.Clear();
        canvas.DrawImage("Image/Coin", {10, 500, 64, 64}, Color::White());
        canvas.DrawText(label, {100, 500, 200, 60}, {28});
        canvas.DrawImage("", {20, 80, 200, 200}, {1, 0, 0, 1}, {FillMethod::Radial360, 0.3f});
    };
    paint("120");
    Build();
    EXPECT_TRUE(batcher.VerticesChanged());
    // A copy, because the next Build reuses the batcher's own list; the pointer below is kept only
    // to compare addresses.
    const std::vector<UiVertex> first = batcher.Vertices();
    const UiVertex* storage = batcher.Vertices().data();
    // Clears the rectangles left by the first frame, so any found later would come from the
    // second.
    runs.MarkUploaded();
    paint("120");
    Build();
    EXPECT_FALSE(batcher.VerticesChanged()) << "the upload can be skipped";
    EXPECT_EQ(batcher.Vertices(), first);
    EXPECT_EQ(batcher.Vertices().data(), storage) << "vectors are reused";
    EXPECT_TRUE(runs.DirtyRects().empty()) << "a steady frame uploads no text";
    // A single changed digit must be noticed, or the old number would stay on the screen.
    paint("121");
    Build();
    EXPECT_TRUE(batcher.VerticesChanged());
}

TEST_F(CanvasBatcherTest, WhenTheTextPageEmptiesPartWayTheFrameIsLaidOutAgain) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    // A page of two shelves, each taking one label (cut to the page's width).
    const auto label = [](int i) { return "Row " + std::to_string(i) + " of a label wider than the page"; };
    // The label's height plus the gap, rounded up to a multiple of 4: 30 becomes 33 / 4 * 4 = 32
    // in whole numbers.
    const int shelf = (text.Get(label(0), 24)->image.height + TextAtlas::kGap + 3) / 4 * 4;
    TextAtlas small(2 * shelf);
    // Guards the setup: a label narrower than the page could share its shelf with another, and the
    // page might then not fill up when it should.
    ASSERT_GT(text.Get(label(0), 24)->image.width, 2 * shelf);
    const auto frame = [&](int first) {
        canvas.Clear();
        for (int i = 0; i < 2; ++i) canvas.DrawText(label(first + i), {0, 560.0f - 60.0f * i, 360, 60}, {24});
        batcher.Build(canvas, text, sprites, small, kW, kH);
    };
    frame(0);
    // The same labels again, so that the generation is read from a page that is full and settled.
    frame(0);
    const uint64_t generation = small.Generation();
    frame(2);  // new labels: the page empties while the frame is being laid out
    EXPECT_NE(small.Generation(), generation);
    // Every quad samples where its run is now.
    const auto& v = batcher.Vertices();
    // One quad for each of the two labels. Laying the frame out again must replace the first
    // attempt, not add to it.
    ASSERT_EQ(v.size(), 12u);
    for (int i = 0; i < 2; ++i) {
        const TextRenderer::Run* run = text.Get(label(2 + i), 24);
        // The run is already on the page, so this gives the slot it holds now. A quad laid out
        // before the page emptied and then kept would point at the old place.
        const TextAtlas::Slot* slot = small.Place(*run);
        ASSERT_NE(slot, nullptr);
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(i) * 6].u, slot->u0) << i;
        EXPECT_FLOAT_EQ(v[static_cast<size_t>(i) * 6].v, slot->v0) << i;
    }
}

TEST_F(CanvasBatcherTest, ASpriteOnAnotherPageOpensABatchAndFillsDoNot) {
    testing_support::TempDir content;
    for (const char* name : {"A", "B"}) {
        // Two pictures 40 wide cannot share a page of 64 in either direction, so A and B land on
        // different pages.
        RenderTexture picture(40, 40);
        picture.Fill({0, 1, 0, 1});
        std::filesystem::create_directories(content.Path() / "Image");
        std::string error;
        ASSERT_TRUE(
            ScreenshotWriter::WritePng(picture, content.Path() / "Image" / (std::string(name) + ".png"), error));
    }
    const Resources small(content.Path());
    UiAtlas pages(&small, 64);  // one picture a page
    canvas.DrawImage("Image/A", {0, 0, 10, 10}, Color::White());
    canvas.FillRect({0, 0, 10, 10}, Color::White());
    canvas.DrawImage("Image/B", {0, 0, 10, 10}, Color::White());
    canvas.FillRect({0, 0, 10, 10}, Color::White());
    canvas.DrawImage("Image/B", {0, 0, 10, 10}, Color::White());
    // Going back to A needs a third batch: joining the first would draw this A beneath the B
    // before it.
    canvas.DrawImage("Image/A", {0, 0, 10, 10}, Color::White());
    batcher.Build(canvas, text, pages, runs, kW, kH);
    ASSERT_EQ(pages.PageCount(), 2);
    ASSERT_EQ(batcher.Batches().size(), 3u);
    EXPECT_EQ(batcher.Batches()[0].spritePage, 0);
    EXPECT_EQ(batcher.Batches()[1].spritePage, 1);
    // B, the fill after it and the second B make three quads. The fill before B went with A, since
    // a fill samples no sprite page and joins whichever batch is open.
    EXPECT_EQ(batcher.Batches()[1].vertexCount, 18u);
    EXPECT_EQ(batcher.Batches()[2].spritePage, 0);
}
