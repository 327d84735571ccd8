/*
 * Runs two settlements in a row, one whose stored progress fills the gift bar and one whose
 * progress does not, and reads the gift's animator state, scale and glow at chosen frames.
 * ShowSettlement sets the progress, opens the screen and looks up the objects that the checks
 * read, so it comes before any of them. The frame counts assume 60 steps a second.
 */
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Image.h"
#include "game/core/PlayerData.h"
#include "game/ui/screens/GameOverUI.h"
#include "../rewards/RewardsTestKit.h"

namespace {

// The settlement's gift bar on the project's template: it pulses while it fills and, once
// full, bounces and glows until the next settlement starts it afresh.
class GiftBarAnimation : public rewards_test::RewardScreens {
protected:
    void SetUp() override {
        RewardScreens::SetUp();
        if (HasFatalFailure()) return;
        UI().CloseAllGameUI();
        eng->StepFrames(2);
    }
    // Progress is stored before the screen opens because the settlement adds its step to it on
    // opening: 0.33333334 ends in a full bar, 0 does not.
    void ShowSettlement(float progressBefore) {
        UI().CloseAllGameUI();
        eng->StepFrames(2);
        PlayerData::Instance().GiftProgress->SetValue(progressBefore);
        UI().ShowGameUI(GameOverUI::NAME, 120);
        eng->StepFrames(1);
        engine::Transform* view = &UI().ViewOf(GameOverUI::NAME)->GetTransform();
        gift = view->Find("Content/Gift");
        ASSERT_NE(gift, nullptr);
        animator = gift->GameObject().GetComponent<engine::Animator>();
        ASSERT_NE(animator, nullptr);
        glow = gift->Find("Glow")->GameObject().GetComponent<engine::Image>();
        ASSERT_NE(glow, nullptr);
    }
    float Scale() const { return gift->LocalScale().x; }

    // Null until ShowSettlement runs, which looks all three up again in the current view on every
    // call.
    engine::Transform* gift = nullptr;
    engine::Animator* animator = nullptr;
    engine::Image* glow = nullptr;
};

}  // namespace

TEST_F(GiftBarAnimation, TheBarPulsesWhileFillingAndGlowsOnceFull) {
    ShowSettlement(0.33333334f);  // this settlement fills the bar
    EXPECT_TRUE(animator->IsInState("Gift_Idle")) << "nothing moves before the bar does";
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(glow->color.a, 0.0f);
    // With the frame stepped in ShowSettlement this makes 119, one short of the 120 that last 2 s.
    eng->StepFrames(118);  // the bar waits 2 s
    EXPECT_TRUE(animator->IsInState("Gift_Idle"));
    eng->StepFrames(10);
    EXPECT_TRUE(animator->IsInState("Gift_Change"));
    EXPECT_GT(Scale(), 1.02f) << "pulsing";
    eng->StepFrames(60);
    EXPECT_TRUE(animator->IsInState("Gift_Full"));
    // The starting values lie outside the expected range, so the first sampled frame replaces
    // them.
    float smallest = 10.0f, largest = 0.0f, brightest = 0.0f;
    for (int i = 0; i < 60; ++i) {
        eng->StepFrames(1);
        smallest = std::min(smallest, Scale());
        largest = std::max(largest, Scale());
        brightest = std::max(brightest, glow->color.a);
    }
    EXPECT_GT(largest - smallest, 0.05f) << "it keeps bouncing";
    EXPECT_GT(brightest, 0.8f) << "and glowing";

    // The next settlement starts from rest, and pulses again.
    ShowSettlement(0.0f);
    EXPECT_TRUE(animator->IsInState("Gift_Idle"));
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
    EXPECT_FLOAT_EQ(glow->color.a, 0.0f);
    // The same moment as in the first pass: 1 + 128 frames here, 1 + 118 + 10 there.
    eng->StepFrames(128);
    EXPECT_TRUE(animator->IsInState("Gift_Change"));
    eng->StepFrames(60);
    EXPECT_TRUE(animator->IsInState("Gift_Change")) << "a bar that is not full holds the pulse's end";
    EXPECT_FLOAT_EQ(Scale(), 1.0f);
}
