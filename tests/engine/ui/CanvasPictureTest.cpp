#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/render/backend/RenderFixture.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIKit.h"

namespace {

using render_test::OffscreenRender;

class CanvasPicture : public OffscreenRender {
protected:
    void SetUp() override {
        OffscreenRender::SetUp();
        AddCamera({0, 0, -10}, engine::Color::Black());
        canvas = ui_test::AddCanvas(World(), "Canvas");
        canvas->GetComponent<engine::Canvas>()->referenceResolution = {kWidth, kHeight};
    }
    void Step() { eng->StepFrames(1); }
    engine::SceneObject* canvas = nullptr;
};

// A sprite that does not exist draws a magenta box where the image is, and its path is
// logged once however many frames draw it.
TEST_F(CanvasPicture, MissingSpriteDrawsMagentaAndLogsOnce) {
    engine::Image* image = ui_test::AddImage(World(), canvas, "Missing", {40, 40});
    image->sprite = "Image/NoSuchPicture";
    engine::LogCapture log;
    Step();
    Frame();
    Frame();
    const auto p = screen.GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_GT(p.r, 240);
    EXPECT_LT(p.g, 15);
    EXPECT_GT(p.b, 240);
    EXPECT_EQ(screen.GetPixel(kWidth / 2 + 30, kHeight / 2).r, 0) << "only inside the image's rectangle";
    int mentions = 0;
    for (const auto& r : log.Records()) mentions += r.message.find("Image/NoSuchPicture") != std::string::npos;
    EXPECT_EQ(mentions, 1);
}

// A text longer than its label is cut at the label's edges.
TEST_F(CanvasPicture, TextThatDoesNotFitIsClipped) {
    if (!hasFont) GTEST_SKIP() << "no CJK font installed";
    engine::SceneObject* node = ui_test::AddNode(World(), canvas, "Label", {40, 30});
    auto* label = node->AddComponent<engine::Text>();
    label->text = "WWWWWWWWWWWWWWWWWWWW";
    label->fontSize = 24;
    label->alignment = engine::TextAnchor::MiddleCenter;
    Step();
    Frame();
    const int x0 = kWidth / 2 - 20, x1 = kWidth / 2 + 20, y0 = kHeight / 2 - 15, y1 = kHeight / 2 + 15;
    EXPECT_GT(CountDifferent(x0, y0, x1, y1, {0, 0, 0}), 20) << "the text shows inside";
    EXPECT_EQ(CountDifferent(0, y0, x0 - 1, y1, {0, 0, 0}), 0) << "nothing left of the label";
    EXPECT_EQ(CountDifferent(x1 + 1, y0, kWidth, y1, {0, 0, 0}), 0) << "nothing right of the label";
}

// Canvas-group alpha and the draw order: a later sibling covers an earlier one; a half
// transparent group shows half of its colour.
TEST_F(CanvasPicture, SiblingOrderAndGroupAlpha) {
    ui_test::AddImage(World(), canvas, "Red", {60, 60}, {0, 0}, {1, 0, 0, 1});
    engine::Image* blue = ui_test::AddImage(World(), canvas, "Blue", {30, 30}, {0, 0}, {0, 0, 1, 1});
    Step();
    Frame();
    EXPECT_TRUE(Bluish(screen.GetPixel(kWidth / 2, kHeight / 2)));
    EXPECT_TRUE(Reddish(screen.GetPixel(kWidth / 2 + 25, kHeight / 2)));
    blue->GameObject().AddComponent<engine::CanvasGroup>()->alpha = 0.5f;
    Frame();
    const auto mixed = screen.GetPixel(kWidth / 2, kHeight / 2);
    EXPECT_NEAR(mixed.r, 128, 12);
    EXPECT_NEAR(mixed.b, 128, 12);
}

}  // namespace
