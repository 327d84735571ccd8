// The canvas's own pixel loops give the pixels SDL's software blitter gives for the same
// picture, tint and frame (the pictures drawn before the canvas stopped going through SDL's
// renderer), and the fill run gives what the fills one after the other give.
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "engine/render/backend/software/CanvasBlit.h"

using namespace engine;

namespace {

constexpr int kW = 61, kH = 23;  // odd sizes: the four-at-a-time loops leave tails

// Random pixels with many wholly clear and wholly opaque ones, as sprites have.
std::vector<uint32_t> RandomPixels(std::mt19937& random, int count, bool opaqueFrame) {
    std::vector<uint32_t> out(static_cast<size_t>(count));
    for (size_t i = 0; i < out.size(); ++i) {
        uint32_t p = random();
        // On average a quarter of the pixels become opaque, a quarter clear and the rest keep a
        // random alpha. Clear pixels keep their random colour bits, so a loop that let the colour
        // of a clear pixel through would be caught.
        const uint32_t kind = random() % 4;
        if (kind == 0) p |= 0xFF000000u;
        if (kind == 1) p &= 0x00FFFFFFu;
        out[i] = opaqueFrame ? (p | 0xFF000000u) : p;
    }
    return out;
}

SDL_Surface* Wrap(std::vector<uint32_t>& pixels, int w, int h, uint32_t format) {
    // SDL uses the vector's memory in place: blits write straight into it, and freeing the surface
    // leaves it alone. The vector must outlive the surface and must not be resized meanwhile. The
    // pitch is in bytes, hence w * 4.
    return SDL_CreateRGBSurfaceWithFormatFrom(pixels.data(), w, h, 32, w * 4, format);
}

// The frame's colour channels (the alpha byte of the frame is not read by anything).
void ExpectSameColours(const std::vector<uint32_t>& mine, const std::vector<uint32_t>& sdl) {
    ASSERT_EQ(mine.size(), sdl.size());
    int differing = 0;
    // The XOR is zero where two pixels agree and the mask drops the alpha byte. Counting gives one
    // failure with a total instead of one for each pixel.
    for (size_t i = 0; i < mine.size(); ++i) differing += ((mine[i] ^ sdl[i]) & 0x00FFFFFFu) != 0;
    EXPECT_EQ(differing, 0) << "of " << mine.size() << " pixels";
}

// ABGR, the byte order the content's sprites load in.
uint32_t ToAbgr(uint32_t argb) { return (argb & 0xFF00FF00u) | ((argb >> 16) & 0xFFu) | ((argb & 0xFFu) << 16); }

}  // namespace

TEST(CanvasBlit, SpritesTintedOrNotMatchSdlsBlitter) {
    // The four tints are no change, alpha alone, colour alone, and both together.
    const struct {
        BlitTint tint;
    } cases[] = {{{255, 255, 255, 255}}, {{255, 255, 255, 140}}, {{200, 120, 40, 255}}, {{30, 250, 90, 7}}};
    std::mt19937 random(7);
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tint " << int(c.tint.r) << "," << int(c.tint.g) << "," << int(c.tint.b)
                                          << "," << int(c.tint.a));
        std::vector<uint32_t> sprite = RandomPixels(random, kW * kH, false);
        std::vector<uint32_t> frame = RandomPixels(random, kW * kH, true);
        std::vector<uint32_t> abgr(sprite.size());
        // SDL is given the sprite in ABGR and the canvas gets it in ARGB, so SDL converts the byte
        // order while it blends, and the result still has to be the same.
        for (size_t i = 0; i < sprite.size(); ++i) abgr[i] = ToAbgr(sprite[i]);
        // Copied before either side draws, so both blend over the same background.
        std::vector<uint32_t> sdlFrame = frame;

        SDL_Surface* src = Wrap(abgr, kW, kH, SDL_PIXELFORMAT_ABGR8888);
        SDL_Surface* dst = Wrap(sdlFrame, kW, kH, SDL_PIXELFORMAT_ARGB8888);
        ASSERT_TRUE(src && dst) << SDL_GetError();
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src, c.tint.r, c.tint.g, c.tint.b);
        SDL_SetSurfaceAlphaMod(src, c.tint.a);
        // A part of 56 by 19 pixels, taken from (3, 2) and drawn at (1, 1), so source and target
        // offsets cannot be mixed up unnoticed. SDL reads just the position of the target
        // rectangle; its zero size is ignored.
        SDL_Rect from{3, 2, kW - 5, kH - 4}, to{1, 1, 0, 0};
        ASSERT_EQ(SDL_BlitSurface(src, &from, dst, &to), 0) << SDL_GetError();
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);

        BlitOver({frame.data(), kW, kH, kW}, {0, 0, kW, kH}, {sprite.data(), kW, kH, kW}, 3, 2, kW - 5, kH - 4, 1, 1,
                 c.tint, PlainBlend::Sprite);
        ExpectSameColours(frame, sdlFrame);
    }
}

TEST(CanvasBlit, TextCoverageMatchesSdlsBlitOfAWhiteRun) {
    std::mt19937 random(11);
    for (const BlitTint tint : {BlitTint{255, 255, 255, 255}, BlitTint{255, 220, 60, 255}, BlitTint{10, 10, 10, 90}}) {
        std::vector<uint8_t> cover(static_cast<size_t>(kW * kH));
        // Stretches of 20 empty pixels alternate with 17 random ones. As 37 is not a multiple of
        // 4, the borders fall at changing places in the groups of four, giving groups that are all
        // empty, all random and mixed.
        for (size_t i = 0; i < cover.size(); ++i) cover[i] = i % 37 < 20 ? 0 : static_cast<uint8_t>(random());
        std::vector<uint32_t> white(cover.size());
        // Coverage becomes the alpha of a white pixel. SDL's colour modulation then turns white
        // into the tint, which is the picture BlitCoverage should give straight from the coverage
        // bytes.
        for (size_t i = 0; i < cover.size(); ++i) white[i] = (uint32_t{cover[i]} << 24) | 0x00FFFFFFu;
        std::vector<uint32_t> frame = RandomPixels(random, kW * kH, true), sdlFrame = frame;

        SDL_Surface* src = Wrap(white, kW, kH, SDL_PIXELFORMAT_ARGB8888);
        SDL_Surface* dst = Wrap(sdlFrame, kW, kH, SDL_PIXELFORMAT_ARGB8888);
        SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_BLEND);
        SDL_SetSurfaceColorMod(src, tint.r, tint.g, tint.b);
        SDL_SetSurfaceAlphaMod(src, tint.a);
        SDL_Rect to{-4, 5, 0, 0};  // partly off the frame
        ASSERT_EQ(SDL_BlitSurface(src, nullptr, dst, &to), 0) << SDL_GetError();
        SDL_FreeSurface(src);
        SDL_FreeSurface(dst);

        // Starting at x -4 cuts off four columns and leaves 57, which is fourteen groups of four
        // and one over. Starting at y 5 leaves 18 of the 23 rows.
        BlitCoverage({frame.data(), kW, kH, kW}, {0, 0, kW, kH}, cover, kW, kH, -4, 5, tint);
        ExpectSameColours(frame, sdlFrame);
    }
}

TEST(CanvasBlit, BlitsStayInsideTheClipAndTheFrame) {
    std::vector<uint32_t> sprite(16, 0xFFFF0000u), frame(100, 0xFF000000u);
    BlitOver({frame.data(), 10, 10, 10}, {2, 3, 4, 4}, {sprite.data(), 4, 4, 4}, 0, 0, 4, 4, 4, 4, {},
             PlainBlend::Sprite);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) {
            // The clip covers x 2 to 5 and y 3 to 6, the sprite x 4 to 7 and y 4 to 7. They share
            // x 4 to 5 and y 4 to 6, six pixels in all.
            const bool drawn = x >= 4 && x < 6 && y >= 4 && y < 7;
            EXPECT_EQ(frame[static_cast<size_t>(y * 10 + x)], drawn ? 0xFFFF0000u : 0xFF000000u) << x << "," << y;
        }
    // A source rectangle reaching past the picture draws only what the picture has.
    std::fill(frame.begin(), frame.end(), 0xFF000000u);
    BlitOver({frame.data(), 10, 10, 10}, {0, 0, 10, 10}, {sprite.data(), 4, 4, 4}, 2, 2, 6, 6, 0, 0, {},
             PlainBlend::Sprite);
    int red = 0;
    for (uint32_t p : frame) red += p == 0xFFFF0000u;
    // Six by six pixels are asked for from (2, 2), but a 4 by 4 picture has just 2 by 2 left
    // there, so four are drawn.
    EXPECT_EQ(red, 4);
}

TEST(CanvasBlit, AFillRunGivesWhatItsFillsGiveOneAfterTheOther) {
    std::mt19937 random(5);
    const std::vector<uint32_t> start = RandomPixels(random, kW * kH, true);
    // One translucent fill, one opaque fill, and stacks of dimming with a coloured one among them.
    const std::vector<std::vector<BlitTint>> runs = {
        {{0, 0, 0, 128}},
        {{40, 90, 200, 255}},
        {{0, 0, 0, 128}, {0, 0, 0, 178}},
        {{0, 0, 0, 100}, {250, 30, 30, 60}, {0, 0, 0, 200}, {12, 34, 56, 1}},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(::testing::Message() << run.size() << " fills");
        std::vector<uint32_t> oneByOne = start, merged = start;
        const BlitRect rect{3, 2, kW - 7, kH - 3};
        // The reference: a new plan for each fill, drawn at once, so every fill blends over the
        // result of the one before, rounding included.
        for (const BlitTint& fill : run) {
            FillPlan one;
            one.Add(fill);
            one.Draw({oneByOne.data(), kW, kH, kW}, rect);
        }
        // The same fills gathered in one plan and drawn once. They must be added in order, since
        // blending a colour over black differs from black over the colour. In the third run white
        // goes to 127 and then to about 38, and the merged draw has to land on the same value as
        // the two steps.
        FillPlan all;
        for (const BlitTint& fill : run) all.Add(fill);
        all.Draw({merged.data(), kW, kH, kW}, rect);
        ExpectSameColours(merged, oneByOne);

        // ... and one fill is what SDL's renderer fills with.
        std::vector<uint32_t> sdlFrame = start;
        SDL_Surface* dst = Wrap(sdlFrame, kW, kH, SDL_PIXELFORMAT_ARGB8888);
        SDL_Renderer* renderer = SDL_CreateSoftwareRenderer(dst);
        ASSERT_TRUE(renderer) << SDL_GetError();
        // A renderer starts with blending off, and the translucent fills would simply replace the
        // frame's pixels.
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        for (const BlitTint& fill : run) {
            SDL_SetRenderDrawColor(renderer, fill.r, fill.g, fill.b, fill.a);
            const SDL_Rect r{rect.x, rect.y, rect.w, rect.h};
            SDL_RenderFillRect(renderer, &r);
        }
        // SDL may queue the fills, so they are flushed before the frame is compared. The renderer
        // draws into the surface and is therefore destroyed first.
        SDL_RenderFlush(renderer);
        SDL_DestroyRenderer(renderer);
        SDL_FreeSurface(dst);
        ExpectSameColours(oneByOne, sdlFrame);
    }
}
