/*
 * Turns injected touches into frames of the runner and checks what the steering input makes of
 * them: finger travel in pixels is scaled to road units and handed to the movement and tilt units.
 * The helpers queue one touch event and run one frame, so a test reads the result straight after
 * the call. The input ignores touches until it is activated, which is why most tests start the
 * level before the first touch.
 */
#include "game/weapons/MoveInput.h"

#include <gtest/gtest.h>

#include "game/gameplay/RunnerFixture.h"
#include "game/core/extend/Scheduler.h"

using movement_test::RunnerFixture;

namespace {

// Screen 720 px wide, road 4 wide, InputRatio 0.5: 90 px of finger travel per road unit.
class MoveInputTest : public RunnerFixture {
protected:
    static constexpr float kPixelsPerUnit = 90.0f;

    // A frame with the given touch event queued (the input reads it at the frame's start).
    void Down(float x) {
        // The height stays at 600 in all the touches here, so x alone makes the difference.
        In().InjectTouchDown({x, 600.0f});
        Frames(1);
    }
    void Move(float x) {
        In().InjectTouchMove({x, 600.0f});
        Frames(1);
    }
    void Up(float x) {
        In().InjectTouchUp({x, 600.0f});
        Frames(1);
    }
};

TEST_F(MoveInputTest, FactorComesFromRoadWidthRatioAndScreenWidth) {
    // The road's 4 units are spread over 720 * 0.5 = 360 px, which gives 4 / 360 = 1 / 90 units
    // per pixel.
    EXPECT_FLOAT_EQ(input->MoveFactor(), 1.0f / kPixelsPerUnit);
    EXPECT_EQ(input->RoadWidth(), 4.0f);
    EXPECT_EQ(input->RoadHalfWidth(), 2.0f);
}

TEST_F(MoveInputTest, DragGivesIncrementalDisplacements) {
    input->OnLevelStart();
    Down(500.0f);
    EXPECT_TRUE(input->IsControl());
    EXPECT_EQ(input->MoveDeltaX(), 0.0f) << "the frame a touch begins carries no travel";
    EXPECT_EQ(move->PendingDeltaX(), 0.0f);

    Move(500.0f + 45.0f);
    EXPECT_FLOAT_EQ(input->MoveDeltaX(), 0.5f);
    EXPECT_FLOAT_EQ(move->PendingDeltaX(), 0.5f) << "written to the movement unit";
    EXPECT_FLOAT_EQ(rotate->PendingDeltaX(), 0.5f) << "and to the tilt unit";

    // The finger goes from 545 to 455, so 90 px to the left give -1; measured from the touch-down
    // at 500 it would be -0.5.
    Move(500.0f + 45.0f - 90.0f);
    EXPECT_FLOAT_EQ(input->MoveDeltaX(), -1.0f) << "only the travel since the previous frame";

    Frames(1);
    EXPECT_EQ(input->MoveDeltaX(), 0.0f) << "a finger held still";

    Up(500.0f);
    EXPECT_FLOAT_EQ(input->MoveDeltaX(), 45.0f / kPixelsPerUnit) << "the lift carries its last travel";
    EXPECT_FALSE(input->IsControl());

    // Plants a value by hand: an input that wrote 0 on frames without a touch would wipe out the
    // 0.25.
    input->MoveX(0.25f);
    Frames(2);
    EXPECT_FLOAT_EQ(move->PendingDeltaX(), 0.25f) << "no touch, no new displacement";
}

TEST_F(MoveInputTest, SeveralMovesInOneFrameAddUp) {
    input->OnLevelStart();
    Down(100.0f);
    // Two events are queued before a single frame: 30 px and then 60 px make 90 px, or 1 unit.
    In().InjectTouchMove({130.0f, 600.0f});
    In().InjectTouchMove({190.0f, 600.0f});
    Frames(1);
    EXPECT_FLOAT_EQ(input->MoveDeltaX(), 1.0f);
}

TEST_F(MoveInputTest, CancelledTouchEndsTheDrag) {
    input->OnLevelStart();
    Down(100.0f);
    Move(190.0f);
    In().InjectTouchCancel();
    Frames(1);
    EXPECT_FALSE(input->IsControl());
    Move(400.0f);  // a pointer move without a touch
    EXPECT_FALSE(input->IsControl());
}

TEST_F(MoveInputTest, ActiveOneFrameAfterLevelInitAndUntilLevelFinish) {
    Down(100.0f);
    Move(190.0f);
    EXPECT_FALSE(input->IsControl()) << "inactive when created";
    EXPECT_EQ(input->MoveDeltaX(), 0.0f);
    // Lifts the ignored finger, so that the Down after activation begins a new touch.
    Up(190.0f);

    input->OnLevelInit();
    EXPECT_FALSE(input->IsActive());
    Scheduler::Instance().Update();
    EXPECT_TRUE(input->IsActive()) << "one scheduler frame later";

    Down(100.0f);
    Move(190.0f);
    EXPECT_FLOAT_EQ(input->MoveDeltaX(), 1.0f) << "a drag on the start screen already steers";

    input->OnLevelFinish();
    // These 180 px would give 2.0; the value from before the finish stays instead, neither updated
    // nor cleared.
    Move(370.0f);
    EXPECT_FLOAT_EQ(input->MoveDeltaX(), 1.0f) << "ignored after the finish";
}

TEST_F(MoveInputTest, DestroyedBeforeActivationLeavesNoTaskBehind) {
    input->OnLevelInit();
    // The activation asked for by OnLevelInit is still waiting here, because the scheduler has not
    // been updated since.
    W().Destroy(runner);
    Frames(1);
    Scheduler::Instance().Update();  // would call into the destroyed unit
    SUCCEED();
}

TEST_F(MoveInputTest, ClearDropsTheDrag) {
    input->OnLevelStart();
    Down(100.0f);
    Move(190.0f);
    input->Clear();
    EXPECT_FALSE(input->IsControl());
    EXPECT_EQ(input->MoveDeltaX(), 0.0f);
    // Another 90 px with the finger never lifted; a drag that survived Clear would report 1.0.
    Move(280.0f);
    EXPECT_EQ(input->MoveDeltaX(), 0.0f) << "the held finger no longer steers";
}

// Through the whole runner: a finger dragged far to the right stops the runner at the edge.
TEST_F(MoveInputTest, DragSteersTheRunnerUpToTheRoadEdge) {
    // Fast enough for the runner to cover the unit asked for by the first 90 px within that one
    // frame.
    move->MoveWidthSpeed = 60.0f;
    root->OnLevelStart();
    root->ChangeCarToSetSpeed(10.0f);
    Down(360.0f);
    Move(360.0f + 90.0f);
    EXPECT_NEAR(X(), 1.0f, 1e-4f);
    for (int i = 0; i < 5; ++i) Move(450.0f + 90.0f * static_cast<float>(i + 1));
    EXPECT_EQ(X(), 2.0f) << "exactly at the edge";
    // From 900 back to 0 asks for ten units to the left, but the runner stops after four, at -2.
    Move(0.0f);
    EXPECT_EQ(X(), -2.0f) << "and the other edge";
    EXPECT_GT(runner->GetTransform().Position().z, 0.0f) << "still driving forward";

    // The run report's steering figures: every pixel the finger moved, either way, against the
    // runner's steps, which lose what the edges held back (3 of the 9 units asked for).
    EXPECT_NEAR(input->FingerTravelPx(), 90.0 + 5 * 90.0 + 900.0, 1e-3);
    // The runner steps 0 to 1, 1 to 2 and 2 to -2; the moves that push against the edge add
    // nothing.
    EXPECT_NEAR(move->SidewaysTravel(), 1.0 + 1.0 + 4.0, 1e-3);
    root->OnLevelStart();
    EXPECT_EQ(input->FingerTravelPx(), 0.0) << "counted per level";
    EXPECT_EQ(move->SidewaysTravel(), 0.0);
}

TEST(MoveInputContent, NonPositiveRatioIsReportedAndSteersNothing) {
    engine::LogCapture log;
    testing_support::TestEngine eng;
    engine::SceneObject* runner = eng->World().CreateObject("Runner");
    runner->AddComponent<MoveControl>();
    auto* input = runner->AddComponent<MoveInput>();
    // Set before OnLoaded, which checks the ratio and works out the factor.
    input->InputRatio = 0.0f;
    input->OnLoaded();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'InputRatio' must be positive"));
    EXPECT_EQ(input->MoveFactor(), 0.0f);
}

}  // namespace
