// The shipped screens, laid out by the canvas batcher a GPU executor uses: each draws in a
// handful of batches (the GPU's draw calls), and a steady frame repeats its vertices.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/render/backend/CanvasBatcher.h"
#include "engine/render/backend/TextAtlas.h"
#include "engine/render/backend/UiAtlas.h"
#include "game/ui/PictureFixture.h"

namespace {

// At most this many draw calls for the UI of any screen.
constexpr size_t kMaxBatches = 15;

class CanvasBatcherScreens : public ui_game_test::PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        if (HasFatalFailure()) return;
        sprites.Preload(eng->Resources(), {"Image", "Gray"});
        // Runs after the UI's painter: the canvas holds the whole frame by then.
        painter = renderer->AddPainter(
            [this](engine::Canvas2D& canvas) { batcher.Build(canvas, renderer->Text(), sprites, runs, kW, kH); });
    }
    void TearDown() override {
        renderer->RemovePainter(painter);
        PictureFixture::TearDown();
    }

    engine::UiAtlas sprites{&eng->Resources()};
    engine::TextAtlas runs;
    engine::CanvasBatcher batcher;
    int painter = 0;
};

}  // namespace

TEST_F(CanvasBatcherScreens, EveryScreenDrawsInAFewBatches) {
    const std::vector<std::vector<std::string>> screens = {
        {"LoadingUI"},
        {"MenuUI", "CoinUI"},
        {"ShopUI", "CoinUI"},
        {"GameUI", "CoinUI"},
        {"GameUI", "PauseUI"},
        {"GameOverUI", "CoinUI"},
        {"RewardUI"},
        {"RouletteUI", "CoinUI"},
        {"SignInUI"},
        {"BoxUI"},
        {"GiftOpenUI"},
        {"SettingUI"},
        {"AgeTipUI"},
        {"StartGameAwardUI"},
        {"ExtraBonusUI"},
        {"VideoShareUI"},
        {"DragHintUI"},
        {"MenuUI", "HintUI"},
        {"MenuUI", "CoinUI", "SignInUI"},
    };
    for (const auto& names : screens) {
        std::string label;
        for (const std::string& n : names) {
            UI().ShowGameUI(n);
            label += (label.empty() ? "" : "+") + n;
        }
        Seconds(0.5f);  // pop-ups have grown in, lists have filled
        renderer->DrawFrame();
        const size_t batches = batcher.Batches().size();
        std::printf("[ screen   ] %-24s %2zu batches, %5zu vertices\n", label.c_str(), batches,
                    batcher.Vertices().size());
        EXPECT_LE(batches, kMaxBatches) << label;
        EXPECT_FALSE(batcher.Vertices().empty()) << label << " draws something";
        // The next frame of the same screen finds every sprite on the page already.
        runs.MarkUploaded();
        for (int p = 0; p < sprites.PageCount(); ++p) sprites.MarkUploaded(p);
        renderer->DrawFrame();
        EXPECT_LE(sprites.PageCount(), 1) << "the shipped sprites share one page";
        for (int p = 0; p < sprites.PageCount(); ++p)
            EXPECT_TRUE(sprites.PageAt(p).dirty.Empty()) << label << ": preloaded sprites add nothing";
        UI().CloseAllGameUI();
        Frames(2);
    }
}
