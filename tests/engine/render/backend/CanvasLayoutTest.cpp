// The canvas geometry shared by the executors: the numbers for a table of cases, and the
// software canvas's own pixels (text placement, rich-text lines, radial pies, nine slices)
// where it draws them.
#include "engine/render/backend/CanvasLayout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "RenderFixture.h"
#include "engine/render/backend/ScreenshotWriter.h"

using namespace engine;
using render_test::OffscreenRender;

namespace {

// Tests the canvas layout functions in two ways. The plain tests compare returned numbers with
// written-out ones; those on CanvasLayoutRender paint a single frame, then lay out the same input
// and compare the result with the screen pixel by pixel. Canvas rectangles count y up from the
// bottom while layout results count it down from the top, so kScreenH goes into the layout calls
// that flip y. It has to equal the fixture's kHeight, which At uses to flip pixel reads the same
// way.
constexpr float kScreenH = 240.0f;

TEST(CanvasLayout, HexColoursAndRichSpansReadAsTheSoftwareCanvasReadsThem) {
    Color c;
    ASSERT_TRUE(ParseHexColor("#FF000080", c));
    EXPECT_EQ(c, (Color{1.0f, 0.0f, 0.0f, 128.0f / 255.0f}));
    ASSERT_TRUE(ParseHexColor("00ff00", c));
    EXPECT_EQ(c, (Color{0.0f, 1.0f, 0.0f, 1.0f}));
    // Three digits, a digit that is not hexadecimal, nothing at all, and seven digits: only six or
    // eight hexadecimal digits are accepted in this test.
    for (const char* bad : {"#FFF", "#GG0000", "", "#FF00001"}) EXPECT_FALSE(ParseHexColor(bad, c)) << bad;

    const Color base = Color::White(), red{1, 0, 0, 1}, green{0, 1, 0, 1};
    // A tag with a bad colour or no closing bracket stays visible as text, cut after "<color="
    // into two spans of the base colour. A closing tag with nothing open disappears without
    // leaving an empty span.
    const struct {
        const char* line;
        std::vector<std::pair<std::string, Color>> spans;
        Color after;  // the colour open at the end of the line
    } cases[] = {
        {"a<color=#FF0000>b</color>c", {{"a", base}, {"b", red}, {"c", base}}, base},
        {"<color=#00FF00>open", {{"open", green}}, green},
        {"x<color=zz>y", {{"x", base}, {"<color=", base}, {"zz>y", base}}, base},
        {"</color>plain", {{"plain", base}}, base},
        {"<color=#FF0000", {{"<color=", base}, {"#FF0000", base}}, base},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        std::vector<RichSpan> spans;
        // SplitRich reads and updates this colour, so a tag left open on one line can colour the
        // next. The second case ends with green still open.
        Color current = base;
        SplitRich(k.line, base, current, spans);
        // Stops the test on a wrong count, since the loop below indexes both lists by the same i.
        ASSERT_EQ(spans.size(), k.spans.size());
        for (size_t i = 0; i < spans.size(); ++i) {
            EXPECT_EQ(spans[i].text, k.spans[i].first);
            EXPECT_EQ(spans[i].color, k.spans[i].second);
        }
        EXPECT_EQ(current, k.after);
    }
    EXPECT_TRUE(IsRichText("a<color=#FF0000>b"));
    EXPECT_FALSE(IsRichText("<b>bold</b>"));
}

TEST(CanvasLayout, SkippedCallsAndClipsToWholePixels) {
    Canvas2D::Command c;
    c.color = {1, 1, 1, 0};
    EXPECT_FALSE(DrawsCommand(c)) << "fully transparent";
    // With a gradient the top colour alone no longer decides: its alpha is still 0 here, but the
    // bottom's 0.5 is enough to draw.
    c.gradient = true;
    c.bottomColor = {1, 1, 1, 0.5f};
    EXPECT_TRUE(DrawsCommand(c)) << "a gradient whose bottom shows";
    // An opaque colour leaves the zero-width clip as the only reason to skip the call.
    c.color.a = 1.0f;
    c.clipped = true;
    c.clip = {10, 10, 0, 20};
    EXPECT_FALSE(DrawsCommand(c)) << "clipped to nothing";
    // The clip widened outwards to whole pixels, y flipped to run down.
    EXPECT_EQ(ClipPixels({10.5f, 20.25f, 30.0f, 40.5f}, kScreenH), (PixelRect{10, 179, 31, 41}));
    // ToTopDown flips without rounding: 240 - 20 - 40 = 180. ClipPixels above also rounds: x runs
    // from 10.5 to 40.5 and becomes 10 to 41, so 31 wide; y runs from 179.25 to 219.75 and becomes
    // 179 to 220, so 41 high.
    EXPECT_EQ(ToTopDown({10, 20, 30, 40}, kScreenH), (TopDownRect{10, 180, 30, 40}));
    // A broken layout's clip is held off the screen, empty, rather than overflowing.
    EXPECT_EQ(ClipPixels({std::nanf(""), 0, 10, 10}, kScreenH).w, 0);
    // Such a value does not fit an int, and C++ leaves that conversion undefined, so it has to be
    // caught before the cast.
    EXPECT_EQ(ClipPixels({1e30f, 0, 10, 10}, kScreenH).w, 0);
    EXPECT_EQ(ClipPixels({-1e30f, 0, 10, 10}, kScreenH).w, 0);
}

TEST(CanvasLayout, FillsShowTheirShareOfRectangleAndPicture) {
    const Rect2D rect{10.5f, 20.0f, 100.0f, 50.0f};
    // The rectangle's top is 240 - 20 - 50 = 170 counted downwards. A quarter from the right is 25
    // wide and starts at 10.5 + 75 = 85.5, with u from 0.75 to 1. For 0.4 from the bottom the
    // height is 20, the top 200 and v starts at 0.6.
    const struct {
        const char* name;
        ImageFill fill;
        FillShape shape;
        FillPart part;
        // Source edges widen outwards to whole pixels: v from 0.6 of 32 rows starts at 19.2, so
        // rows 19 to 31 are taken, 13 in all. A width of 0.001 of 64 columns still takes one.
        PixelRect source;  // of a 64 x 32 picture
    } cases[] = {
        {"horizontal from the left",
         {FillMethod::Horizontal, 0.25f},
         FillShape::Rect,
         {{10.5f, 170, 25, 50}, 0, 0, 0.25f, 1},
         {0, 0, 16, 32}},
        {"horizontal from the right",
         {FillMethod::Horizontal, 0.25f, true},
         FillShape::Rect,
         {{85.5f, 170, 25, 50}, 0.75f, 0, 1, 1},
         {48, 0, 16, 32}},
        {"vertical from the bottom shows the picture's lower part",
         {FillMethod::Vertical, 0.4f},
         FillShape::Rect,
         {{10.5f, 200, 100, 20}, 0, 0.6f, 1, 1},
         {0, 19, 64, 13}},
        {"vertical from the top",
         {FillMethod::Vertical, 0.4f, true},
         FillShape::Rect,
         {{10.5f, 170, 100, 20}, 0, 0, 1, 0.4f},
         {0, 0, 64, 13}},
        {"a sliver keeps one source pixel",
         {FillMethod::Horizontal, 0.001f},
         FillShape::Rect,
         {{10.5f, 170, 0.1f, 50}, 0, 0, 0.001f, 1},
         {0, 0, 1, 32}},
        {"a whole radial fill is the rectangle",
         {FillMethod::Radial360, 1.0f},
         FillShape::Rect,
         {{10.5f, 170, 100, 50}, 0, 0, 1, 1},
         {0, 0, 64, 32}},
        {"a part radial fill is a pie", {FillMethod::Radial360, 0.5f}, FillShape::Radial, {}, {}},
        {"no amount draws nothing", {FillMethod::Horizontal, 0.0f}, FillShape::Nothing, {}, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        FillPart part;
        ASSERT_EQ(FilledPart(rect, k.fill, kScreenH, part), k.shape);
        // For a pie or nothing only the returned shape counts; the table leaves their part and
        // source empty.
        if (k.shape != FillShape::Rect) continue;
        EXPECT_NEAR(part.dest.x, k.part.dest.x, 1e-3f);
        EXPECT_NEAR(part.dest.y, k.part.dest.y, 1e-3f);
        EXPECT_NEAR(part.dest.w, k.part.dest.w, 1e-3f);
        EXPECT_NEAR(part.dest.h, k.part.dest.h, 1e-3f);
        EXPECT_NEAR(part.u0, k.part.u0, 1e-5f);
        EXPECT_NEAR(part.v0, k.part.v0, 1e-5f);
        EXPECT_NEAR(part.u1, k.part.u1, 1e-5f);
        EXPECT_NEAR(part.v1, k.part.v1, 1e-5f);
        EXPECT_EQ(FillSourcePixels(part, 64, 32), k.source);
    }
    FillPart part;
    EXPECT_EQ(FilledPart({0, 0, 0, 10}, {}, kScreenH, part), FillShape::Nothing) << "no area";
}

TEST(CanvasLayout, ARadialFanStaysOnItsRectangleAndItsPicture) {
    // Turns of whole degrees both ways put rim points on edges where rounding once gave a uv of
    // -0.00000004, and a renderer refusing it dropped the whole pie (a wheel sector vanished).
    const TopDownRect dest{20, 120, 100, 80};
    std::array<FanPoint, 8> fan;
    // Two full turns each way, so angles that must wrap are covered as well as negative ones. The
    // amounts stay below 1 because a whole radial fill is treated as a plain rectangle, not a fan.
    for (int start = -720; start <= 720; start += 1)
        for (float amount : {0.125f, 0.3f, 0.7f, 0.95f})
            for (bool clockwise : {true, false}) {
                const int n =
                    RadialFan(dest, {FillMethod::Radial360, amount, false, clockwise, static_cast<float>(start)}, fan);
                // Fewer than three points would not make a single triangle.
                ASSERT_GE(n, 3);
                for (int i = 0; i < n; ++i) {
                    const FanPoint& p = fan[static_cast<size_t>(i)];
                    ASSERT_TRUE(p.u >= 0.0f && p.u <= 1.0f && p.v >= 0.0f && p.v <= 1.0f)
                        << "start " << start << " amount " << amount << " point " << i << ": " << p.u << ", " << p.v;
                    // Position and uv must name the same spot, or the picture would be distorted
                    // inside the pie: u = 0.25 has to lie at x = 20 + 25 = 45.
                    ASSERT_NEAR(p.x, dest.x + p.u * dest.w, 1e-3f);
                    ASSERT_NEAR(p.y, dest.y + p.v * dest.h, 1e-3f);
                }
            }
}

TEST(CanvasLayout, NineSliceEdgesAreRoundedOnceSoPiecesMeet) {
    std::array<SlicePiece, 9> pieces;
    const SliceEdges rims{10, 10, 10, 10}, dest{8, 8, 8, 8};
    // The outer edges round to x 10 and 111, y 159 and 219. The inner ones, 8 further in, fall at
    // 18.4 and 102.7 across and 167.2 and 211.4 down, giving 18, 103, 167 and 211.
    ASSERT_EQ(SlicedPieces(30, 30, rims, {10.4f, 20.6f, 100.3f, 60.2f}, dest, kScreenH, pieces), 9);
    EXPECT_EQ(pieces[0].source, (PixelRect{0, 0, 10, 10}));
    EXPECT_EQ(pieces[0].dest, (TopDownRect{10, 159, 8, 8}));
    EXPECT_EQ(pieces[4].source, (PixelRect{10, 10, 10, 10}));
    // The width is the difference of rounded edges, 103 - 18 = 85. Rounding the width by itself,
    // 84.3 to 84, would end the piece at 102 and leave a one-pixel gap before the right rim.
    EXPECT_EQ(pieces[4].dest, (TopDownRect{18, 167, 85, 44}));
    EXPECT_EQ(pieces[8].dest, (TopDownRect{103, 211, 8, 8}));
    // Pieces are stored row by row from the left, so the last of each three has no neighbour to
    // its right.
    for (int i = 0; i < 9; ++i)
        if (i % 3 != 2) EXPECT_EQ(pieces[i].dest.x + pieces[i].dest.w, pieces[i + 1].dest.x) << i;
    // Narrower than its two rims: they shrink and the middle column is left out.
    EXPECT_EQ(SlicedPieces(30, 30, rims, {10, 20, 12, 40}, dest, kScreenH, pieces), 6);
    // Rims of 8 + 8 do not fit in 12, so each becomes 6. The height of 40 has room, so the rows
    // keep their 8 and three rows of two columns remain. Index 1 is now the right rim, not a
    // middle piece.
    EXPECT_EQ(pieces[0].dest, (TopDownRect{10, 180, 6, 8}));
    EXPECT_EQ(pieces[1].dest, (TopDownRect{16, 180, 6, 8}));
}

// ---------------------------------------------------------------------------------------
// The same geometry where the software canvas draws it.
class CanvasLayoutRender : public OffscreenRender {
protected:
    // The black background is what makes Lit work: a pixel with any other value must have been
    // drawn.
    void SetUp() override {
        OffscreenRender::SetUp();
        AddCamera({0, 0, -10}, Color::Black());
    }
    // The painter is registered for just one frame and removed again, so the next call starts
    // without the earlier drawing. Callers may capture locals by reference because the frame runs
    // before this returns.
    void Paint(std::function<void(Canvas2D&)> paint) {
        const int id = renderer->AddPainter(std::move(paint));
        Frame();
        renderer->RemovePainter(id);
    }
    // The pixel at (x, y) counted from the top.
    RenderTexture::Rgb At(int x, int y) const { return screen.GetPixel(x, kHeight - 1 - y); }
    static bool Lit(RenderTexture::Rgb p) { return p.r > 0 || p.g > 0 || p.b > 0; }
};

TEST_F(CanvasLayoutRender, FillsSpritesAndRawPicturesCoverThePixelsOfTheirCopyRectangle) {
    // A solid opaque picture, so each pixel the copy touches shows up as lit.
    RenderTexture white(30, 30);
    white.Fill({1, 1, 1, 1});
    std::string error;
    std::filesystem::create_directories(eng.Content().Path() / "Image");
    ASSERT_TRUE(ScreenshotWriter::WritePng(white, eng.Content().Path() / "Image" / "White.png", error)) << error;
    // Fractional edges on all sides, rectangles hanging over the left and top of the screen, and
    // ones thinner than a pixel, where the choice of rounding decides whether anything is drawn.
    const Rect2D rects[] = {{10.2f, 100.3f, 20.9f, 10.7f}, {10.9f, 50.5f, 20.2f, 30.5f}, {-0.7f, 10.0f, 2.2f, 5.5f},
                            {-1.5f, 231.5f, 3.6f, 12.0f},  {40.6f, 60.0f, 0.4f, 9.0f},   {5.0f, 5.0f, 150.0f, 0.6f}};
    for (const Rect2D& r : rects)
        for (int kind = 0; kind < 3; ++kind) {
            SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.width) + "x" +
                         std::to_string(r.height) +
                         (kind == 0   ? " fill"
                          : kind == 1 ? " sprite"
                                      : " raw"));
            Paint([&](Canvas2D& c) {
                if (kind == 0) c.FillRect(r, Color::White());
                else if (kind == 1) c.DrawImage("Image/White", r, Color::White());
                else c.DrawRawImage(white, r);
            });
            // The flag is true for the plain fill and false for both kinds of picture, so the two
            // are rounded by separate rules and each has to match its own.
            const TopDownRect d = CopyPixels(ToTopDown(r, kScreenH), kind == 0);
            // Mismatches are counted and checked once, so a misplaced rectangle gives one failure
            // instead of thousands. A pixel is wrong both when it is missing and when it is drawn
            // outside.
            int wrong = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    wrong += (x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h) != Lit(At(x, y));
            EXPECT_EQ(wrong, 0);
        }
}

// Coverage of `run` drawn at `dest`, at a pixel (y down); 0 outside it.
int CoverageAt(const TextRenderer::Run& run, const TopDownRect& dest, int x, int y) {
    // Turns the screen pixel into a position inside the run's own image, which starts at the top
    // left of dest.
    const int rx = x - static_cast<int>(dest.x), ry = y - static_cast<int>(dest.y);
    if (rx < 0 || ry < 0 || rx >= run.image.width || ry >= run.image.height) return 0;
    // Coverage is stored row by row; the row is widened to size_t before the multiplication so the
    // index is not computed as an int.
    return run.image.alpha[static_cast<size_t>(ry) * run.image.width + rx];
}

TEST_F(CanvasLayoutRender, TextRunsAndRichLinesLandWhereTheSoftwareCanvasDrawsThem) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
    TextRenderer& text = renderer->Text();
    const Rect2D box{10.3f, 60.6f, 139.0f, 90.0f};
    // The rich string gives five pieces: "Ag", "红" and "x" on the first line, "two" and " lines"
    // on the second. Index 3 is therefore the first piece of the second line.
    const std::string plain = "Ag 年月", rich = "Ag<color=#FF0000>红</color>x\n<color=#00FF0080>two</color> lines";
    std::vector<RichSpan> spans;
    for (const std::string& s : {plain, rich})
        for (TextHAlign h : {TextHAlign::Left, TextHAlign::Center, TextHAlign::Right})
            for (TextVAlign v : {TextVAlign::Top, TextVAlign::Middle, TextVAlign::Bottom}) {
                SCOPED_TRACE(s + " h" + std::to_string(static_cast<int>(h)) + " v" +
                             std::to_string(static_cast<int>(v)));
                const TextStyle style{22, Color::White(), h, v};
                Paint([&](Canvas2D& c) { c.DrawText(s, box, style); });
                std::vector<RichPiece> pieces;
                // Both branches end with a list of placed runs, so the pixel comparison below is
                // the same for plain text, which is one piece, and rich text.
                if (IsRichText(s)) {
                    LayoutRichText(s, ToTopDown(box, kScreenH), style, style.color, text, spans, pieces);
                    ASSERT_EQ(pieces.size(), 5u);
                    EXPECT_EQ(pieces[0].dest.y, pieces[1].dest.y) << "spans of a line side by side";
                    EXPECT_EQ(pieces[0].dest.x + pieces[0].dest.w, pieces[1].dest.x);
                    EXPECT_GT(pieces[3].dest.y, pieces[0].dest.y) << "the second line below";
                    EXPECT_EQ(pieces[1].color, (Color{1, 0, 0, 1}));
                } else {
                    const TextRenderer::Run* run = text.Get(s, style.size, h);
                    ASSERT_NE(run, nullptr);
                    pieces.push_back({run,
                                      PlaceTextRun(ToTopDown(box, kScreenH), run->image.width, run->image.height, h, v),
                                      style.color});
                }
                // The canvas clips text to its box, so ink of a run that reaches beyond it is
                // expected to be missing.
                const PixelRect clip = ClipPixels(box, kScreenH);
                int wrong = 0, inked = 0;
                for (int y = 0; y < kHeight; ++y)
                    for (int x = 0; x < kWidth; ++x) {
                        int coverage = 0;
                        if (x >= clip.x && x < clip.x + clip.w && y >= clip.y && y < clip.y + clip.h)
                            for (const RichPiece& p : pieces)
                                coverage = std::max(coverage, CoverageAt(*p.run, p.dest, x, y));
                        const bool lit = Lit(At(x, y));
                        // Coverage from 1 to 15 counts neither as ink nor as empty, so such pixels
                        // can go either way.
                        inked += coverage >= 16;
                        // Faint edges may blend to nothing; ink and empty pixels must agree.
                        if ((coverage >= 16 && !lit) || (coverage == 0 && lit)) ++wrong;
                    }
                // Guards against a pass in which no run has ink and the screen is blank too.
                EXPECT_GT(inked, 50);
                EXPECT_EQ(wrong, 0);
            }
}

// Whether a point is inside one of the fan's triangles.
bool InFan(const std::array<FanPoint, 8>& f, int n, float x, float y) {
    // The sign tells on which side of the line from a to b the point lies.
    const auto cross = [](const FanPoint& a, const FanPoint& b, float px, float py) {
        return (b.x - a.x) * (py - a.y) - (b.y - a.y) * (px - a.x);
    };
    // Point 0 is shared by every triangle, so n points make n - 2 of them. Testing them one by one
    // also works for pies of more than half a turn, which are not convex.
    for (int i = 1; i + 1 < n; ++i) {
        const float d0 = cross(f[0], f[i], x, y), d1 = cross(f[i], f[i + 1], x, y), d2 = cross(f[i + 1], f[0], x, y);
        // Either sign is accepted because clockwise and counter-clockwise pies wind in opposite
        // directions. Zero counts as inside, so a point on the edge between two triangles is not
        // lost.
        if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) return true;
    }
    return false;
}

TEST_F(CanvasLayoutRender, RadialPiesCoverThePixelsTheSoftwareCanvasFills) {
    const Rect2D rect{20, 40, 100, 80};
    // Includes starts off the axes, a negative one and one beyond a full turn: 400 degrees has to
    // act like 40.
    const ImageFill fills[] = {
        {FillMethod::Radial360, 0.5f, false, true},          {FillMethod::Radial360, 0.25f, false, false},
        {FillMethod::Radial360, 0.5f, false, false, 90.0f},  {FillMethod::Radial360, 0.25f, false, true, 180.0f},
        {FillMethod::Radial360, 0.75f, false, true, -90.0f}, {FillMethod::Radial360, 0.1f, false, true, 30.0f},
        {FillMethod::Radial360, 0.9f, false, false, 45.0f},  {FillMethod::Radial360, 0.6f, false, true, 400.0f},
    };
    for (const ImageFill& fill : fills) {
        SCOPED_TRACE("amount " + std::to_string(fill.amount) + " from " + std::to_string(fill.startAngle) +
                     (fill.clockwise ? " clockwise" : " counter-clockwise"));
        Paint([&](Canvas2D& c) { c.DrawImage("", rect, {1, 0, 0, 1}, fill); });
        std::array<FanPoint, 8> fan;
        const int n = RadialFan(ToTopDown(rect, kScreenH), fill, fan);
        ASSERT_GE(n, 3);
        // The first point is the centre of the rectangle: 20 + 50 = 70 across, and 240 - 40 - 80 +
        // 40 = 160 down.
        EXPECT_EQ(fan[0].x, 70.0f);
        EXPECT_EQ(fan[0].y, 160.0f);
        int wrong = 0, inside = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                // Pixels a pixel away from every edge of the pie decide.
                int hits = 0;
                // Samples the pixel's centre and the centres of its four neighbours. Five hits
                // mean well inside, none well outside; anything between lies near an edge, where
                // the two rasterisers may differ.
                for (const auto& [dx, dy] :
                     {std::pair{0.5f, 0.5f}, {-0.5f, 0.5f}, {1.5f, 0.5f}, {0.5f, -0.5f}, {0.5f, 1.5f}})
                    hits += InFan(fan, n, static_cast<float>(x) + dx, static_cast<float>(y) + dy);
                const bool lit = Lit(At(x, y));
                inside += hits == 5;
                if ((hits == 5 && !lit) || (hits == 0 && lit)) ++wrong;
            }
        // (A pie's share of a rectangle's area follows its angle only where it is symmetric.)
        EXPECT_GT(inside, 400);
        // Together with the lower bound this rules out an empty fan and one that covers nearly all
        // of the 8000 pixels, either of which would make the comparison say little.
        EXPECT_LT(inside, 8000 - 400);
        EXPECT_EQ(wrong, 0);
    }
}

TEST_F(CanvasLayoutRender, NineSlicedPiecesCoverWhatTheSoftwareCanvasDraws) {
    RenderTexture box(30, 30);
    box.Fill({1, 1, 1, 1});
    std::string error;
    std::filesystem::create_directories(eng.Content().Path() / "Image");
    ASSERT_TRUE(ScreenshotWriter::WritePng(box, eng.Content().Path() / "Image" / "Box.png", error)) << error;
    const SliceEdges rims{10, 10, 10, 10};
    // The first two repeat the numbers of the plain nine-slice test, including the one without a
    // middle column. The third has four different rims, two of them fractional, so swapped sides
    // would show.
    const struct {
        Rect2D rect;
        SliceEdges dest;
    } cases[] = {
        {{10.4f, 20.6f, 100.3f, 60.2f}, {8, 8, 8, 8}},
        {{10, 20, 12, 40}, {8, 8, 8, 8}},
        {{5.5f, 30.5f, 140.0f, 100.0f}, {3, 20, 12.5f, 7.5f}},
    };
    for (const auto& k : cases) {
        Paint([&](Canvas2D& c) { c.DrawSlicedImage("Image/Box", k.rect, Color::White(), rims, k.dest); });
        std::array<SlicePiece, 9> pieces;
        // Only the first n entries belong to this case, which is why the loop below stops at n
        // rather than at 9.
        const int n = SlicedPieces(30, 30, rims, k.rect, k.dest, kScreenH, pieces);
        int wrong = 0;
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                bool covered = false;
                for (int i = 0; i < n; ++i) {
                    const TopDownRect& d = pieces[static_cast<size_t>(i)].dest;
                    // The right and bottom edges are exclusive, so pieces that meet do not share a
                    // pixel.
                    covered |= x >= d.x && x < d.x + d.w && y >= d.y && y < d.y + d.h;
                }
                // The picture is plain white, so this checks which pixels are covered, not which
                // part of the source lands there.
                wrong += covered != Lit(At(x, y));
            }
        EXPECT_EQ(wrong, 0) << k.rect.x << "," << k.rect.y;
    }
}

}  // namespace
