#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <glm/trigonometric.hpp>

#include "engine/audio/AudioSystem.h"
#include "engine/object/Transform.h"
#include "engine/render/RenderTexture.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PictureFixture.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/HintItem.h"
#include "game/ui/screens/HintUI.h"
#include "game/ui/screens/RouletteUI.h"
#include "game/rewards/FanShapedItem.h"
#include "game/rewards/RouletteContent.h"

namespace {

// The three screens drawn offscreen on a 360x640 picture (half the reference size): each
// shows where its rectangles say.
class ScreensPicture : public ui_game_test::PictureFixture {
protected:
    void SetUp() override {
        PictureFixture::SetUp();
        if (HasFatalFailure()) return;
        // A light backdrop so the screens' dark parts stand out.
        backdrop->backgroundColor = {0.8f, 0.85f, 0.9f, 1.0f};
    }
    engine::RenderTexture::Rgb At(glm::vec2 p) const {
        return shot.GetPixel(static_cast<int>(p.x), static_cast<int>(p.y));
    }
    static glm::vec2 Centre(const engine::Rect2D& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
    engine::Rect2D RectOf(const std::string& screen, const std::string& path) {
        engine::Transform* t = UI().ViewOf(screen)->GetTransform().Find(path);
        return t->GameObject().GetComponent<engine::RectTransform>()->ScreenRect();
    }
    static bool Gold(engine::RenderTexture::Rgb p) { return p.r > 200 && p.g > 140 && p.b < 120; }
    static bool Dark(engine::RenderTexture::Rgb p) { return p.r < 70 && p.g < 70 && p.b < 90; }

    engine::RenderTexture shot;
};

TEST_F(ScreensPicture, CounterFlyingCoinsAndToastAreDrawnWhereTheirRectanglesAre) {
    UI().ShowGameUI("CoinUI");
    Frames(1);
    FlyCoinUI::ShowFlyCoin(*UI().TopCanvas());
    HintManager::Instance().ShowHint("金钱不足");
    Seconds(0.3f);  // the toast has faded in; the coins still wait at the start
    renderer->DrawFrame();
    ASSERT_TRUE(renderer->ReadScreen(shot));
    if (const char* keep = std::getenv("ERA_KEEP_SHOT")) {
        std::string error;
        EXPECT_TRUE(renderer->SaveScreenshot(keep, error)) << error;
    }

    const engine::Rect2D icon = RectOf("CoinUI", "Top/Coin/icon");
    EXPECT_NEAR(icon.width, 32.0f, 0.01f) << "64 reference units at half scale";
    EXPECT_GT(icon.x + icon.width, kW * 0.5f) << "the counter sits at the upper right";
    EXPECT_GT(icon.y, kH * 0.85f);
    EXPECT_TRUE(Gold(At(Centre(icon) + glm::vec2(icon.width * 0.25f, 0.0f))));
    const engine::Rect2D bar = RectOf("CoinUI", "Top/Coin");
    EXPECT_TRUE(Dark(At({bar.x + bar.width * 0.55f, bar.y + 4.0f}))) << "the counter's bar behind the number";
    if (hasFont) {
        const engine::Rect2D num = RectOf("CoinUI", "Top/Coin/CoinNum");
        int bright = 0;
        for (int y = static_cast<int>(num.y); y < static_cast<int>(num.y + num.height); ++y)
            for (int x = static_cast<int>(num.x); x < static_cast<int>(num.x + num.width); ++x)
                bright += shot.GetPixel(x, y).r > 200 && shot.GetPixel(x, y).b > 200;
        EXPECT_GT(bright, 10) << "the total is written in white";
    }

    const engine::SceneObject* from = FlyCoinUI::TranFrom.Get();
    ASSERT_NE(from, nullptr);
    const glm::vec3 start = from->GetTransform().Position();
    EXPECT_NEAR(start.x, kW * 0.5f, 0.5f);
    EXPECT_TRUE(Gold(At({start.x + 7.0f, start.y}))) << "the coins wait at the paying node";

    const HintItem* toast = std::static_pointer_cast<HintUI>(UI().GetGameUI("HintUI"))->HintItems().at(0).Get();
    const engine::Rect2D bg = toast->Img_BG->ScreenRect();
    EXPECT_GT(bg.y, kH * 0.5f) << "toasts show in the upper half";
    EXPECT_TRUE(Dark(At({bg.x + 6.0f, bg.y + bg.height * 0.5f}))) << "the toast's background";
    EXPECT_FALSE(Dark(At({bg.x - 4.0f, bg.y + bg.height * 0.5f}))) << "nothing left of the toast";
}

}  // namespace

// The wheel as drawn: each sector's slice shows its configured colour round the wheel, and after
// a spin the slice under the pointer is the winner's. (The awards' icons and numbers and the hub
// are hidden so that only the slices are sampled.)
TEST_F(ScreensPicture, TheWinningSliceStopsUnderThePointer) {
    UI().ShowGameUI(RouletteUI::NAME);
    Frames(40);
    auto& ui = static_cast<RouletteUI&>(*UI().GetGameUI(RouletteUI::NAME));
    RouletteContent& wheel = *ui.Content();
    wheel._rotateDuration = 0.3f;
    auto hideDecor = [&] {
        for (const auto& ref : wheel.FanItems())
            if (ref) ref->RTrans_Reward->GameObject().SetActive(false);
        UI().ViewOf(RouletteUI::NAME)->GetTransform().Find("Panel/turnplate/Hub")->GameObject().SetActive(false);
    };
    const engine::Rect2D plate = RectOf(RouletteUI::NAME, "Panel/turnplate/Content");
    const glm::vec2 centre = Centre(plate);
    // Near the rim: clear of the prizes and of the coins that leave the won one.
    const float radius = plate.width * 0.5f * 0.85f;
    // The point at `degrees` counter-clockwise from the wheel's top.
    auto pointAt = [&](float degrees) {
        const float a = glm::radians(degrees);
        return centre + radius * glm::vec2(-std::sin(a), std::cos(a));
    };
    auto near = [](engine::RenderTexture::Rgb p, engine::Color c) {
        return std::abs(p.r - c.r * 255.0f) < 12 && std::abs(p.g - c.g * 255.0f) < 12 &&
               std::abs(p.b - c.b * 255.0f) < 12;
    };
    auto draw = [&] {
        hideDecor();
        renderer->DrawFrame();
        return renderer->ReadScreen(shot);
    };
    auto slicesShowTheirColours = [&] {
        const float turn = wheel.GetTransform().LocalEulerAngles().z;
        for (size_t i = 0; i < wheel.AwardList().size(); ++i) {
            const FanShapedItem& sector = *wheel.FanItems()[i];
            const float mid = turn + (sector.StartAngle + sector.EndAngle) * 0.5f;
            EXPECT_TRUE(near(At(pointAt(mid)), wheel.GetColor(static_cast<int>(i)))) << "sector " << i;
        }
    };
    ASSERT_GE(wheel.AwardList().size(), 2u);
    ASSERT_TRUE(draw());
    slicesShowTheirColours();

    const engine::Color winnerColour = wheel.GetColor(wheel.RandomAwardIndex());
    ui.BtnEvnt_Spin();
    ASSERT_TRUE(wheel.Spinning());
    for (int frame = 0; frame < 60 && wheel.Spinning(); ++frame) Frames(1);
    ASSERT_FALSE(wheel.Spinning());
    // Drawn in the frame the turn ends, before the wheel is laid out again.
    ASSERT_TRUE(draw());
    EXPECT_TRUE(near(At(pointAt(0.0f)), winnerColour)) << "the winner under the pointer";
    Frames(30);
    ASSERT_TRUE(ui.Revealing());
    ASSERT_TRUE(draw());
    EXPECT_TRUE(near(At(pointAt(0.0f)), winnerColour)) << "still the winner while its coins are paid out";

    // The stopped wheel shows its prize until the coins have landed; then the won entry leaves
    // and the others take the room.
    for (int frame = 0; frame < 600 && ui.Revealing(); ++frame) Frames(1);
    ASSERT_FALSE(ui.Revealing());
    Frames(70);
    ASSERT_TRUE(draw());
    slicesShowTheirColours();
}
