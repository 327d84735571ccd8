/*
 * Checks the pixel store of a render texture: tightly packed RGB bytes with the bottom row first,
 * and tolerant handling of bad coordinates and sizes.
 */
#include <gtest/gtest.h>

#include "engine/render/RenderTexture.h"

using namespace engine;

TEST(RenderTexture, HoldsRgbPixelsFromTheBottomRow) {
    RenderTexture rt(4, 3);
    EXPECT_EQ(rt.Pixels().size(), 4u * 3u * 3u);
    EXPECT_EQ(rt.GetPixel(3, 2), (RenderTexture::Rgb{0, 0, 0}));
    rt.Fill(Color{1, 0.5f, 0, 1});
    // 0.5 * 255 = 127.5 rounds up to 128.
    EXPECT_EQ(rt.GetPixel(1, 1), (RenderTexture::Rgb{255, 128, 0}));
    rt.SetPixel(1, 0, {1, 2, 3});
    // Pixel (1, 0) starts at byte (0 * 4 + 1) * 3 = 3.
    EXPECT_EQ(rt.Pixels()[3], 1);  // row 0 first
    EXPECT_EQ(rt.Pixels()[5], 3);
}

TEST(RenderTexture, OutOfRangeAccessAndSizesAreSafe) {
    RenderTexture rt(2, 2);
    rt.SetPixel(-1, 0, {9, 9, 9});
    rt.SetPixel(2, 1, {9, 9, 9});
    EXPECT_EQ(rt.GetPixel(0, 5), (RenderTexture::Rgb{}));
    for (uint8_t v : rt.Pixels()) EXPECT_EQ(v, 0);
    EXPECT_TRUE(RenderTexture(-5, 10).Empty());
    // Oversized sides are clamped to kMaxSide.
    EXPECT_EQ(RenderTexture(1, 1 << 20).Height(), RenderTexture::kMaxSide);
}
