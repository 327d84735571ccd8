// The software rasteriser on its own: coverage, depth, clipping.
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/backend/Rasterizer.h"

using namespace engine;

namespace {

// The two sides differ, so a row and column swapped in an index would land on another pixel. The
// surface has 32 x 24 = 768 pixels, which divides evenly into the quarter (192) that the depth
// test counts.
constexpr int kSurfaceW = 32;
constexpr int kSurfaceH = 24;
// Pixels are packed as 0xAARRGGBB, so red sits in bits 16 to 23, where the blending test reads it.
constexpr uint32_t kRedPixel = 0xFFFF0000u;
constexpr uint32_t kBluePixel = 0xFF0000FFu;

class RasterizerTest : public ::testing::Test {
protected:
    // Tests also call this halfway through to start again on an opaque black surface with empty
    // depth.
    void SetUp() override {
        pixels.assign(kSurfaceW * kSurfaceH, 0xFF000000u);
        // The rasteriser writes through this raw pointer, so `pixels` must not be resized while
        // the target is set.
        raster.SetTarget({pixels.data(), kSurfaceW, kSurfaceH, kSurfaceW});
        raster.ClearDepth();
    }
    // Compares whole 32-bit values, so a blended or slightly different shade counts as neither
    // colour.
    int Count(uint32_t colour) const {
        int n = 0;
        for (uint32_t p : pixels) n += p == colour;
        return n;
    }
    // A clip-space quad at constant view depth w (perspective: clip z grows with w).
    void Quad(float x0, float y0, float x1, float y1, float w, uint32_t colour) {
        // Multiplying x and y by w undoes the perspective divide, so the quad covers the same
        // pixels at any depth. z/w is 0.5 for every w, so two quads from here can be told apart in
        // depth by w but not by z/w: w = 2 gives z = 1, w = 5 gives z = 2.5.
        auto v = [&](float x, float y) { return glm::vec4(x * w, y * w, w * 0.5f, w); };
        // Both triangles run the same way round and meet on the diagonal from (x0, y0) to (x1,
        // y1).
        raster.FillTriangle(v(x0, y0), v(x1, y0), v(x1, y1), colour);
        raster.FillTriangle(v(x0, y0), v(x1, y1), v(x0, y1), colour);
    }

    std::vector<uint32_t> pixels;
    Rasterizer raster;
};

}  // namespace

TEST_F(RasterizerTest, TwoTrianglesSharingAnEdgeCoverEachPixelOnce) {
    Quad(-1, -1, 1, 1, 1.0f, kRedPixel);
    EXPECT_EQ(Count(kRedPixel), kSurfaceW * kSurfaceH);
    // The colour count shows gaps but not double drawing, as red over red is still red. The write
    // counter reaches 768 only if each pixel on the diagonal belongs to one triangle.
    EXPECT_EQ(raster.PixelsWritten(), static_cast<uint64_t>(kSurfaceW * kSurfaceH))
        << "no pixel drawn twice on the diagonal";
}

TEST_F(RasterizerTest, TheNearerSurfaceWinsWhateverTheOrder) {
    for (bool nearFirst : {true, false}) {
        SCOPED_TRACE(nearFirst ? "near first" : "far first");
        // The second pass needs cleared depth as well as cleared pixels, or the first pass's near
        // quad would still hide what is drawn.
        SetUp();
        if (nearFirst) {
            Quad(-0.5f, -0.5f, 0.5f, 0.5f, 2.0f, kRedPixel);
            Quad(-1, -1, 1, 1, 5.0f, kBluePixel);
        } else {
            Quad(-1, -1, 1, 1, 5.0f, kBluePixel);
            Quad(-0.5f, -0.5f, 0.5f, 0.5f, 2.0f, kRedPixel);
        }
        // The centre lies in both quads, and pixel (1, 1) only in the blue one. From -0.5 to 0.5
        // the red quad spans columns 8 to 23 and rows 6 to 17, so 16 x 12 = 192 pixels, a quarter
        // of 768.
        EXPECT_EQ(pixels[(kSurfaceH / 2) * kSurfaceW + kSurfaceW / 2], kRedPixel);
        EXPECT_EQ(pixels[1 * kSurfaceW + 1], kBluePixel);
        EXPECT_EQ(Count(kRedPixel), kSurfaceW * kSurfaceH / 4);
    }
}

TEST_F(RasterizerTest, TrianglesAreClippedToTheNearPlaneAndTheView) {
    // One corner behind the camera (w < 0): the part in front is still drawn, nothing wraps.
    raster.FillTriangle({-1, -1, 0.5f, 1}, {1, -1, 0.5f, 1}, {0, 10, -20, -5}, kRedPixel);
    const int drawn = Count(kRedPixel);
    // Zero would mean the whole triangle was dropped for its one corner behind the camera, and 768
    // that the corner was projected without clipping and flooded the view.
    EXPECT_GT(drawn, 0);
    EXPECT_LT(drawn, kSurfaceW * kSurfaceH);
    // Row 0 of the buffer is the top, so clip y = -1 falls on the last row. The edge between the
    // two front corners runs along it from side to side.
    for (int x = 0; x < kSurfaceW; ++x)
        EXPECT_EQ(pixels[(kSurfaceH - 1) * kSurfaceW + x], kRedPixel) << "the bottom row lies in front";
    // Wholly behind, wholly beyond the far plane, wholly off to a side: nothing.
    SetUp();
    // Dividing by w = -1 would bring x and y back into the view (-1 / -1 = 1), so this triangle
    // has to be rejected before the divide. The next one has z = 3 beyond w = 1, and the last has
    // every x at 2 or more.
    raster.FillTriangle({-1, -1, -3, -1}, {1, -1, -3, -1}, {0, 1, -3, -1}, kRedPixel);
    raster.FillTriangle({-1, -1, 3, 1}, {1, -1, 3, 1}, {0, 1, 3, 1}, kRedPixel);
    raster.FillTriangle({2, -1, 0, 1}, {3, -1, 0, 1}, {2.5f, 1, 0, 1}, kRedPixel);
    EXPECT_EQ(Count(kRedPixel), 0);
    // Huge but finite coordinates (a road running to the horizon) stay exact.
    raster.FillTriangle({-1e6f, -1, 0, 1}, {1e6f, -1, 0, 1}, {0, 1e6f, 0, 1}, kBluePixel);
    // The triangle encloses the whole view, so a single pixel lost to rounding on its long edges
    // fails the count.
    EXPECT_EQ(Count(kBluePixel), kSurfaceW * kSurfaceH);
}

TEST_F(RasterizerTest, BlendedAndTexturedTrianglesMixOverWhatIsThereWithoutWritingDepth) {
    // Half red over black.
    raster.FillTriangle({-1, -1, 0.5f, 1}, {3, -1, 0.5f, 1}, {-1, 3, 0.5f, 1}, 0x80FF0000u, true);
    const uint32_t p = pixels[(kSurfaceH / 2) * kSurfaceW + kSurfaceW / 2];
    // Alpha 0x80 is 128 of 255, so full red over black comes to about 128. The tolerance of 2
    // leaves room for rounding.
    EXPECT_NEAR(static_cast<int>((p >> 16) & 0xFF), 128, 2);
    EXPECT_EQ(raster.DepthAt(kSurfaceW / 2, kSurfaceH / 2), 0.0f) << "blending leaves depth alone";

    SetUp();
    AlphaImage image;
    // The image carries coverage only; the colour comes from the argument of TextureTriangle.
    image.width = 2;
    image.height = 1;
    image.alpha = {255, 0};  // left half covered
    auto v = [](float x, float y, float u, float t) { return Rasterizer::TexVertex{{x, y, 0.5f, 1}, {u, t}}; };
    // These corners run clockwise with y up, the other way round from Quad, and u grows from left
    // to right.
    raster.TextureTriangle(v(-1, 1, 0, 0), v(1, 1, 1, 0), v(1, -1, 1, 1), image, kBluePixel);
    raster.TextureTriangle(v(-1, 1, 0, 0), v(1, -1, 1, 1), v(-1, -1, 0, 1), image, kBluePixel);
    // Both samples stay well away from the middle, where the covered and the empty texel meet.
    EXPECT_EQ(pixels[(kSurfaceH / 2) * kSurfaceW + 2], kBluePixel);
    EXPECT_EQ(pixels[(kSurfaceH / 2) * kSurfaceW + kSurfaceW - 3], 0xFF000000u);
}

// The software executor shares a view between two threads by bands of rows: the two bands
// together are the picture one rasteriser draws alone, wherever they meet, with depth, blending
// and clearing.
TEST(RasterizerBands, TwoBandsDrawThePictureOneRasteriserDraws) {
    constexpr int kW = 48, kH = 40;
    struct Tri {
        glm::vec4 a, b, c;
        uint32_t argb;
        bool blend;
    };
    std::vector<Tri> tris;
    uint32_t seed = 12345;
    auto next = [&seed] {
        // The fixed seed gives the same triangles on each run, and unsigned overflow simply wraps
        // at 32 bits.
        seed = seed * 1664525u + 1013904223u;
        // Keeps the upper 24 bits, which a float holds exactly, and yields a value from 0 up to
        // but not including 1.
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto point = [&] {
        // w runs from 1 to 5 and x/w and y/w from -1.5 to 1.5, so triangles can stick out of the
        // view and cross each other in depth.
        const float w = 1.0f + 4.0f * next();
        return glm::vec4((next() * 3.0f - 1.5f) * w, (next() * 3.0f - 1.5f) * w, (next() * 1.8f - 0.9f) * w, w);
    };
    for (int i = 0; i < 60; ++i)
        tris.push_back(
            {point(), point(), point(), 0xFF000000u | (static_cast<uint32_t>(next() * 0xFFFFFF)), i % 4 == 0});
    // The rows are set before clearing, so the clears are held to the band too. The triangles keep
    // one order for every caller, because blending depends on it. The bottom row is exclusive: 0
    // to 13 and 13 to 40 meet without sharing a row.
    auto draw = [&](Rasterizer& r, std::vector<uint32_t>& px, int top, int bottom) {
        r.SetTarget({px.data(), kW, kH, kW});
        r.SetRows(top, bottom);
        r.ClearGradient(0xFF203040u, 0xFF8090A0u);
        r.ClearDepth();
        for (const Tri& t : tris) r.FillTriangle(t.a, t.b, t.c, t.blend ? (t.argb & 0x80FFFFFFu) : t.argb, t.blend);
    };
    std::vector<uint32_t> alone(kW * kH, 0u);
    Rasterizer one;
    draw(one, alone, 0, kH);
    // 1 and 39 leave a band of a single row at the top or the bottom.
    for (int split : {1, 13, 20, 39}) {
        SCOPED_TRACE(split);
        std::vector<uint32_t> banded(kW * kH, 0u);
        Rasterizer upper, lower;
        draw(upper, banded, 0, split);
        int outside = 0;
        // Must be counted before the lower band draws. The buffer starts at 0 and the gradient's
        // colours are opaque, so a non-zero pixel here was written by the upper band.
        for (size_t i = static_cast<size_t>(split) * kW; i < banded.size(); ++i) outside += banded[i] != 0u;
        EXPECT_EQ(outside, 0) << "a band leaves the other's rows alone";
        draw(lower, banded, split, kH);
        int differing = 0;
        for (size_t i = 0; i < alone.size(); ++i) differing += alone[i] != banded[i];
        EXPECT_EQ(differing, 0);
    }
}
