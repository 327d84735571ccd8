// A pop-up's panel hides whatever is behind it: the real screens, templates and sprites drawn
// by the offscreen renderer, once over the menu on a light sky and once over nothing on black.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/RenderTexture.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/PictureFixture.h"

namespace {

class PopupOpacity : public ui_game_test::PictureFixture {};

}  // namespace

TEST_F(PopupOpacity, PixelsInsideAPopupsPanelDoNotDependOnTheScreenBehind) {
    const struct {
        const char* screen;
        const char* panel;  // the panel's path below the view
    } popups[] = {
        {"SettingUI", "BG"},        {"SignInUI", "Content"}, {"RouletteUI", "Panel"},
        {"AgeTipUI", "content"},    {"BoxUI", "Content"},    {"GiftOpenUI", "Content"},
        {"StartGameAwardUI", "BG"}, {"PauseUI", "Content"},  {"ExtraBonusUI", "Content"},
    };
    for (const auto& p : popups) {
        SCOPED_TRACE(p.screen);
        UI().ShowGameUI("MenuUI");
        UI().ShowGameUI(p.screen);
        Seconds(0.5f);  // the pop-up has grown in
        backdrop->backgroundColor = {0.9f, 0.9f, 0.8f, 1.0f};
        const engine::RenderTexture over = Shot();
        // Nothing behind: the menu closed, the sky black. No time passes between the two.
        UI().CloseGameUI("MenuUI");
        backdrop->backgroundColor = engine::Color::Black();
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
