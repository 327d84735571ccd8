// The text atlas: runs keep their place while drawn, the page is emptied when full, and only
// what changed is marked for upload.
#include "engine/render/backend/TextAtlas.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/Log.h"
#include "engine/render/backend/TextRenderer.h"

using namespace engine;

namespace {

class TextAtlasTest : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string font = TextRenderer::FindSystemFont();
        // A skip in SetUp also skips the test body, so the tests can count on an open font.
        if (font.empty()) GTEST_SKIP() << "no CJK font installed (fonts-wqy-microhei)";
        std::string error;
        ASSERT_TRUE(text.Open(font, error)) << error;
    }
    // The result refers to a run held in the renderer's cache. Runs age through EndFrame, which no
    // test here calls, so the reference lasts for the whole test.
    const TextRenderer::Run& Run(const std::string& s, int size = 20) {
        const TextRenderer::Run* run = text.Get(s, size);
        EXPECT_NE(run, nullptr);
        return *run;
    }
    // The slot's texels hold the run's coverage.
    static void ExpectHolds(const TextAtlas& atlas, const TextAtlas::Slot& slot, const TextRenderer::Run& run) {
        // Walks the slot's size and not the run's, so a clipped slot is compared with the top left
        // part of its run. The two sides have different row lengths: the page size in the atlas,
        // the image width in the run.
        for (int y = 0; y < slot.texels.h; ++y)
            for (int x = 0; x < slot.texels.w; ++x)
                ASSERT_EQ(atlas.Pixels()[static_cast<size_t>(slot.texels.y + y) * atlas.PageSize() + slot.texels.x + x],
                          run.image.alpha[static_cast<size_t>(y) * run.image.width + x])
                    << x << "," << y;
    }
    TextRenderer text;
};

}  // namespace

TEST_F(TextAtlasTest, ARunKeepsItsPlaceWhileItIsDrawnAndSteadyFramesMarkNothing) {
    TextAtlas atlas(256);
    const TextRenderer::Run& score = Run("Score 120");
    const TextRenderer::Run& coins = Run("年月 88");
    atlas.BeginFrame();
    const TextAtlas::Slot* a = atlas.Place(score);
    const TextAtlas::Slot* b = atlas.Place(coins);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->texels.w, score.image.width);
    EXPECT_EQ(a->texels.h, score.image.height);
    // u1 marks the right edge of the last texel, not its centre, so scaled by the page size it
    // gives x + w.
    EXPECT_FLOAT_EQ(a->u1 * 256.0f, static_cast<float>(a->texels.x + a->texels.w));
    ExpectHolds(atlas, *a, score);
    ExpectHolds(atlas, *b, coins);
    // Both runs and their gaps are to be uploaded, nothing else.
    int dirtyArea = 0;
    for (const AtlasRect& r : atlas.DirtyRects()) dirtyArea += r.w * r.h;
    // The gap counts once in each direction, not on both sides, so a run marks (width + kGap) x
    // (height + kGap).
    EXPECT_EQ(dirtyArea, (score.image.width + TextAtlas::kGap) * (score.image.height + TextAtlas::kGap) +
                             (coins.image.width + TextAtlas::kGap) * (coins.image.height + TextAtlas::kGap));
    // Empties the list of changes, so whatever is found after the three frames was marked by them.
    atlas.MarkUploaded();
    for (int frame = 0; frame < 3; ++frame) {
        atlas.BeginFrame();
        // Comparing the pointers shows that the very same slot is found again, not an equal copy
        // placed elsewhere.
        EXPECT_EQ(atlas.Place(score), a);
        EXPECT_EQ(atlas.Place(coins), b);
    }
    EXPECT_TRUE(atlas.DirtyRects().empty());
    // The generation changes when the page is emptied, so 0 means that no run was ever moved.
    EXPECT_EQ(atlas.Generation(), 0u);
}

TEST_F(TextAtlasTest, AFullPageIsEmptiedForNewRunsButNotForRunsOfTheSameFrame) {
    TextAtlas atlas(96);
    const uint64_t generation = atlas.Generation();
    // Fill the page with runs of one frame until one does not fit.
    atlas.BeginFrame();
    int placed = 0;
    // Has to exist before the page fills, to catch the warning logged at the refusal.
    LogCapture log;
    bool refused = false;
    // The limit of 200 ends the loop even if the page never refuses a run; the assertion below
    // then reports it.
    for (int i = 0; i < 200 && !refused; ++i) {
        if (atlas.Place(Run("Line " + std::to_string(i), 24))) ++placed;
        else refused = true;
    }
    ASSERT_GT(placed, 2);
    ASSERT_TRUE(refused) << "the page never filled";
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "the text atlas page is full"));
    EXPECT_EQ(atlas.Generation(), generation) << "runs drawn this frame are not thrown out";

    // The next frame draws something new: the old runs go, the page is uploaded whole.
    atlas.MarkUploaded();
    // From here the old runs no longer belong to the current frame, which is what allows the page
    // to be emptied for a new one.
    atlas.BeginFrame();
    const TextRenderer::Run& fresh = Run("Fresh", 24);
    const TextAtlas::Slot* slot = atlas.Place(fresh);
    ASSERT_NE(slot, nullptr);
    EXPECT_NE(atlas.Generation(), generation);
    EXPECT_EQ(atlas.RunCount(), 1u);
    ASSERT_EQ(atlas.DirtyRects().size(), 1u);
    // Emptying changes texels everywhere, so one rectangle covering the page replaces any smaller
    // ones.
    EXPECT_EQ(atlas.DirtyRects()[0], (AtlasRect{0, 0, 96, 96}));
    ExpectHolds(atlas, *slot, fresh);
    // Left-over coverage of the old runs is gone, so gaps read as empty.
    size_t inked = 0;
    for (uint8_t v : atlas.Pixels()) inked += v != 0;
    size_t own = 0;
    for (uint8_t v : fresh.image.alpha) own += v != 0;
    // Any ink left from an old run would make the page's count larger than that of the one run on
    // it.
    EXPECT_EQ(inked, own);
}

TEST_F(TextAtlasTest, TextLargerThanThePageIsKeptClippedToIt) {
    TextAtlas atlas(64);
    const TextRenderer::Run& wide = Run("A label far wider than the little page", 40);
    // Without a run wider than the page the checks below would not exercise clipping at all.
    ASSERT_GT(wide.image.width, 64);
    atlas.BeginFrame();
    const TextAtlas::Slot* slot = atlas.Place(wide);
    ASSERT_NE(slot, nullptr);
    EXPECT_EQ(slot->texels.w, 64 - TextAtlas::kGap);
    // Only the width is sure to be cut; a run lower than the page keeps its full height.
    EXPECT_EQ(slot->texels.h, std::min(wide.image.height, 64 - TextAtlas::kGap));
    ExpectHolds(atlas, *slot, wide);
    EXPECT_LE(slot->u1, 1.0f);
    EXPECT_LE(slot->v1, 1.0f);
}
