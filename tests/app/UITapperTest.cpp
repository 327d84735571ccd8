#include "app/UITapper.h"

#include <gtest/gtest.h>

#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "game/ui/UITestKit.h"

namespace {

using app::UITapper;

class UITapperTest : public ui_game_test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        BuildRoot();
        engine::World& w = eng->World();
        engine::SceneObject* o = w.CreateObject("Play", UI().BottomCanvas());
        auto* r = o->AddComponent<engine::RectTransform>();
        r->sizeDelta = {200, 100};
        r->anchoredPosition = {0, -300};
        o->AddComponent<engine::Image>();
        button = o->AddComponent<engine::Button>();
        button->onClick.AddListener([this] { ++clicks; });
        Frames(1);
    }
    // Taps and lets the frames of the tap go by.
    UITapper::Result TapAndWait(const std::string& path) {
        const UITapper::Result r = tapper.Tap(path);
        for (int i = 0; i < 3; ++i) {
            Frames(1);
            tapper.Advance();
        }
        return r;
    }

    UITapper tapper{*eng};
    engine::Button* button = nullptr;
    int clicks = 0;
};

// A tap through the real input path clicks a button a finger could press, and refuses the
// others with the reason.
TEST_F(UITapperTest, TapsOnlyWhatAFingerCouldTap) {
    EXPECT_EQ(TapAndWait("BottomCanvas/Play"), UITapper::Result::Tapped);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(TapAndWait("/UIRoot/BottomCanvas/Play"), UITapper::Result::Tapped);
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(TapAndWait("BottomCanvas/Nothing"), UITapper::Result::NotFound);

    button->interactable = false;
    EXPECT_EQ(TapAndWait("BottomCanvas/Play"), UITapper::Result::NotInteractable);
    button->interactable = true;

    button->GameObject().SetActive(false);
    EXPECT_EQ(TapAndWait("BottomCanvas/Play"), UITapper::Result::Hidden);
    button->GameObject().SetActive(true);

    // A full-screen graphic on a canvas above.
    AddCover(UI().TopCanvas());
    Frames(1);
    EXPECT_EQ(TapAndWait("BottomCanvas/Play"), UITapper::Result::Covered);
    EXPECT_EQ(clicks, 2);
}

}  // namespace
