#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/object/Transform.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UITestKit.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/HintItem.h"
#include "game/ui/screens/HintUI.h"

namespace {

// The three screens drawn offscreen on a 360x640 picture (half the reference size): each
// shows where its rectangles say.
class ScreensPicture : public ui_game_test::UIFixture {
protected:
    static constexpr int kW = 360, kH = 640;
    ScreensPicture() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        eng->Input().SetScreenSize(kW, kH);
        std::string error;
        auto backend = engine::MakeOffscreenBackend(kW, kH, &eng->Resources(), error);
        ASSERT_TRUE(backend) << error;
        renderer = &eng->AddSystem<engine::FrameRenderer>(*eng, std::move(backend));
        const std::string font = engine::TextRenderer::FindSystemFont();
        if (!font.empty()) hasFont = renderer->Text().Open(font, error);
        LoadBootScene();
        if (HasFatalFailure()) return;
        // A light backdrop so the screens' dark parts stand out.
        auto* cam = eng->World().CreateObject("Backdrop")->AddComponent<engine::Camera>();
        cam->clearFlags = engine::CameraClearFlags::SolidColor;
        cam->backgroundColor = {0.8f, 0.85f, 0.9f, 1.0f};
        Frames(2);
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

    engine::FrameRenderer* renderer = nullptr;
    engine::RenderTexture shot;
    bool hasFont = false;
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
        renderer->SaveScreenshot(keep, error);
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
