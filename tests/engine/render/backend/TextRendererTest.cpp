#include "engine/render/backend/TextRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Picture {
    int width = 0, height = 0, lineHeight = 0;
    std::vector<uint8_t> alpha;
    bool operator==(const Picture&) const = default;
};

Picture PictureOf(const engine::TextRenderer::Run* run) {
    if (!run) return {};
    return {run->image.width, run->image.height, run->lineHeight, run->image.alpha};
}

// Fills the cache past its limit with runs used once, then lets them age until they are
// dropped (into the spares, whose storage the next new runs take).
void TurnTheCacheOver(engine::TextRenderer& text) {
    for (size_t i = 0; i < engine::TextRenderer::kMaxRuns + 200; ++i)
        text.Get("填充 " + std::to_string(i) + " 行\n第二行 " + std::to_string(i * 7), 48);
    for (int frame = 0; frame < 200; ++frame) text.EndFrame();
}

}  // namespace

// A run made in a dropped run's storage (its buffers bigger or smaller than the new one needs)
// is the same picture as one made fresh: nothing of the old run shows through.
TEST(TextRenderer, ARunInADroppedRunsStorageIsTheSamePictureAsAFreshOne) {
    const std::string font = engine::TextRenderer::FindSystemFont();
    if (font.empty()) GTEST_SKIP() << "no CJK font (fonts-wqy-microhei)";
    struct Case {
        const char* text;
        int size;
        engine::TextHAlign align;
        float spacing;
    };
    const Case cases[] = {
        {"1", 12, engine::TextHAlign::Left, 1.0f},
        {"公元前 3000 年", 40, engine::TextHAlign::Center, 1.0f},
        {"第一行\n第二行更长一些", 30, engine::TextHAlign::Right, 1.5f},
        {"x2", 96, engine::TextHAlign::Left, 1.0f},
    };
    std::string error;
    engine::TextRenderer fresh;
    ASSERT_TRUE(fresh.Open(font, error)) << error;
    engine::TextRenderer reusing;
    ASSERT_TRUE(reusing.Open(font, error)) << error;
    TurnTheCacheOver(reusing);
    ASSERT_LE(reusing.CachedRuns(), engine::TextRenderer::kMaxRuns);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Picture expected = PictureOf(fresh.Get(c.text, c.size, c.align, c.spacing));
        ASSERT_GT(expected.width, 0);
        const uint64_t before = reusing.Rasterised();
        const engine::TextRenderer::Run* run = reusing.Get(c.text, c.size, c.align, c.spacing);
        EXPECT_EQ(reusing.Rasterised(), before + 1);
        EXPECT_EQ(PictureOf(run), expected);
        ASSERT_TRUE(run);
        EXPECT_EQ(run->pixelSize, c.size);
        // Found again, not made again, with the same id.
        const uint64_t id = run->id;
        EXPECT_EQ(reusing.Get(c.text, c.size, c.align, c.spacing)->id, id);
        EXPECT_EQ(reusing.Rasterised(), before + 1);
    }
    // Lines with nothing on them give no run, from a dropped run's storage too (the old
    // run's size and pixels must not be left behind).
    EXPECT_EQ(reusing.Get("\n", 20), nullptr);
    EXPECT_EQ(reusing.Get("\n\n", 64), nullptr);
}
