// The in-level HUD over the run-out, on the shipped templates: the year being spent stays in
// sight and the multiplier reached is printed clear of the road's middle, where the blocks'
// labels stand.
#include <gtest/gtest.h>

#include "UITestKit.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/extend/MessageCenter.h"

namespace {

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

class RunOutHud : public ui_game_test::UIFixture {
protected:
    RunOutHud() : UIFixture(true) {}

    engine::SceneObject* Node(const std::string& path) {
        engine::SceneObject* view = UI().ViewOf("GameUI");
        engine::Transform* t = view ? view->GetTransform().Find(path) : nullptr;
        return t ? &t->GameObject() : nullptr;
    }
};

TEST_F(RunOutHud, TheYearStaysInSightAndTheMultipleClearOfTheRoadsMiddle) {
    LoadBootScene();
    ASSERT_FALSE(HasFatalFailure());
    UI().ShowGameUI("GameUI");
    Frames(2);
    engine::SceneObject* badge = Node("GunPowerBG");
    engine::SceneObject* level = Node("Top/Level");
    engine::SceneObject* year = Node("Top/Year");
    engine::SceneObject* multiple = Node("Multiple");
    ASSERT_TRUE(badge && level && year && multiple);
    EXPECT_TRUE(badge->ActiveInHierarchy() && level->ActiveInHierarchy() && year->ActiveInHierarchy());

    MessageCenter::SendMessage(MessageID::LEVEL_ROAD_FINISH);
    Frames(1);
    EXPECT_FALSE(level->ActiveInHierarchy()) << "the level bar goes with the road";
    EXPECT_FALSE(year->ActiveInHierarchy());
    EXPECT_TRUE(badge->ActiveInHierarchy()) << "the year the blocks spend stays on show";

    MessageCenter::SendMessage(MessageID::UI_GAME_SHOW_MULTIPLE, 2.5f, 1.0f, 0.8f, 0.2f, 1.0f);
    Seconds(0.3f);  // the pop has grown to its full size
    auto* text = multiple->GetComponent<engine::Text>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "2.50");
    // The run-out's labels stand down the middle of the road, which at the top of the view is
    // the middle fifth of the screen: the text, at the size it grew to, keeps left of it.
    const engine::Rect2D r = multiple->GetComponent<engine::RectTransform>()->ScreenRect();
    const float width = static_cast<float>(eng->Input().ScreenWidth());
    const float scale = multiple->GetTransform().LocalScale().x;
    EXPECT_GT(scale, 2.9f);
    const float centre = r.x + r.width * 0.5f;
    // Four glyphs, digits of some 0.55 em (the point is narrower).
    const float textHalf = 0.5f * 4 * 0.55f * static_cast<float>(text->fontSize) * scale;
    EXPECT_GT(centre - textHalf, 0.0f) << "on the screen";
    EXPECT_LT(centre + textHalf, width * 0.4f) << "left of the road's middle";
}

}  // namespace
