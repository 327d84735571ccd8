// A pop-up's panel hides whatever is behind it: the real screens, templates and sprites drawn
// by the offscreen renderer, once over the menu on a light sky and once over nothing on black.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/Camera.h"
#include "engine/render/FrameRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/UITestKit.h"

namespace {

class PopupOpacity : public ui_game_test::UIFixture {
protected:
    static constexpr int kW = 360, kH = 640;
    PopupOpacity() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        eng->Input().SetScreenSize(kW, kH);
        std::string error;
        auto backend = engine::MakeOffscreenBackend(kW, kH, &eng->Resources(), error);
        ASSERT_TRUE(backend) << error;
        renderer = &eng->AddSystem<engine::FrameRenderer>(*eng, std::move(backend));
        const std::string font = engine::TextRenderer::FindSystemFont();
        if (!font.empty()) static_cast<void>(renderer->Text().Open(font, error));  // labels where a font exists
        LoadBootScene();
        if (HasFatalFailure()) return;
        sky = eng->World().CreateObject("Sky")->AddComponent<engine::Camera>();
        sky->clearFlags = engine::CameraClearFlags::SolidColor;
        Frames(2);
    }
    engine::RenderTexture Shot() {
        engine::RenderTexture shot;
        renderer->DrawFrame();
        EXPECT_TRUE(renderer->ReadScreen(shot));
        return shot;
    }

    engine::FrameRenderer* renderer = nullptr;
    engine::Camera* sky = nullptr;
};

}  // namespace

TEST_F(PopupOpacity, PixelsInsideAPopupsPanelDoNotDependOnTheScreenBehind) {
    const struct {
        const char* screen;
        const char* panel;  // the panel's path below the view
    } popups[] = {
        {"SettingUI", "BG"}, {"SignInUI", "Content"}, {"RouletteUI", "Panel"}, {"AgeTipUI", "content"},
        {"BoxUI", "Content"}, {"GiftOpenUI", "Content"}, {"StartGameAwardUI", "BG"}, {"PauseUI", "Content"},
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.screen);
        UI().ShowGameUI("MenuUI");
        UI().ShowGameUI(p.screen);
        Seconds(0.5f);  // the pop-up has grown in
        sky->backgroundColor = {0.9f, 0.9f, 0.8f, 1.0f};
        const engine::RenderTexture over = Shot();
        // Nothing behind: the menu closed, the sky black. No time passes between the two.
        UI().CloseGameUI("MenuUI");
        sky->backgroundColor = engine::Color::Black();
        const engine::RenderTexture alone = Shot();

        engine::Transform* panel = UI().ViewOf(p.screen)->GetTransform().Find(p.panel);
        ASSERT_NE(panel, nullptr);
        const engine::Rect2D r = panel->GameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        ASSERT_GT(r.width, 100.0f);
        // Inside the rounded corners; the rim itself is opaque too, its corners' outsides not.
        const int inset = 20, x0 = static_cast<int>(r.x) + inset, x1 = static_cast<int>(r.x + r.width) - inset;
        const int y0 = static_cast<int>(r.y) + inset, y1 = static_cast<int>(r.y + r.height) - inset;
        int differing = 0, checked = 0;
        for (int y = std::max(0, y0); y < std::min(kH, y1); ++y)
            for (int x = std::max(0, x0); x < std::min(kW, x1); ++x, ++checked) {
                const auto a = over.GetPixel(x, y), b = alone.GetPixel(x, y);
                differing += std::abs(a.r - b.r) > 1 || std::abs(a.g - b.g) > 1 || std::abs(a.b - b.b) > 1;
            }
        EXPECT_GT(checked, 10000);
        EXPECT_EQ(differing, 0) << "of " << checked << " pixels inside the panel";
        // Outside the panel the dimmed game still shows: the backdrop dims, it does not hide.
        const auto corner = over.GetPixel(4, 4), cornerAlone = alone.GetPixel(4, 4);
        EXPECT_GT(corner.r + corner.g + corner.b, cornerAlone.r + cornerAlone.g + cornerAlone.b + 30);
        UI().CloseGameUI(p.screen);
        Seconds(0.5f);
    }
}
