/*
 * Drives the tilt unit by hand, one FrameUpdate at a time, without stepping the engine. A sideways
 * displacement is added to a target yaw, held within 10 degrees either way; on frames without one
 * the target returns to straight at 20 degrees per second. The object's real rotation follows by
 * blending towards that target, so the tests read the two separately.
 */
#include "game/weapons/RotateControl.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace {

using testing_support::kFrame;

class RotateControlTest : public ::testing::Test {
protected:
    RotateControlTest() {
        runner = eng->World().CreateObject("Runner");
        rotate = runner->AddComponent<RotateControl>();
        // Called by hand because no engine frame runs here to load the unit.
        rotate->OnLoaded();
    }
    float Yaw() const { return rotate->TargetRotation().y; }
    // The yaw the object actually has, signed.
    float ActualYaw() const {
        // Euler angles may be read back as 0 to 360, so 355 is turned into -5 to compare with the
        // signed target.
        const float y = runner->GetTransform().LocalEulerAngles().y;
        return y > 180.0f ? y - 360.0f : y;
    }
    void Drag(float xDelta) {
        rotate->SetMoveDeltaX(xDelta);
        rotate->FrameUpdate(kFrame);
    }

    testing_support::TestEngine eng;
    engine::SceneObject* runner = nullptr;
    RotateControl* rotate = nullptr;
};

TEST_F(RotateControlTest, DragAddsYawUpToTheLimit) {
    Drag(3.0f);
    EXPECT_FLOAT_EQ(Yaw(), 3.0f);
    Drag(4.0f);
    EXPECT_FLOAT_EQ(Yaw(), 7.0f) << "yaw accumulates over a drag";
    // 7 + 20 is cut to 10, and the -30 that follows starts from that 10, not from 27.
    Drag(20.0f);
    EXPECT_FLOAT_EQ(Yaw(), 10.0f);
    Drag(-30.0f);
    EXPECT_FLOAT_EQ(Yaw(), -10.0f);
    EXPECT_EQ(rotate->PendingDeltaX(), 0.0f) << "a displacement is used once";
}

TEST_F(RotateControlTest, FullYawRecoversInHalfASecond) {
    Drag(20.0f);
    // Fifteen frames of 1/60 s are a quarter of a second, which takes 5 of the 10 degrees away.
    for (int i = 0; i < 15; ++i) rotate->FrameUpdate(kFrame);
    EXPECT_NEAR(Yaw(), 5.0f, 1e-3f) << "20 degrees per second";
    for (int i = 0; i < 15; ++i) rotate->FrameUpdate(kFrame);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f);
    // The yaw is already straight; a recovery that kept subtracting would now swing to the left.
    for (int i = 0; i < 5; ++i) rotate->FrameUpdate(kFrame);
    EXPECT_GE(Yaw(), 0.0f) << "never past straight";

    Drag(-20.0f);
    for (int i = 0; i < 35; ++i) rotate->FrameUpdate(kFrame);
    EXPECT_NEAR(Yaw(), 0.0f, 1e-3f) << "from the left too";
    EXPECT_LE(Yaw(), 0.0f);
}

TEST_F(RotateControlTest, DeadZoneIsStrict) {
    struct Case {
        float xDelta;
        bool counts;
    };
    const std::vector<Case> cases = {{0.01f, false}, {-0.01f, false}, {0.0101f, true}, {-0.0101f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xDelta);
        // Also puts the target back to 0; otherwise each case would start from the yaw left by the
        // one before.
        rotate->DisableRotate(false);
        Drag(5.0f);
        Drag(c.xDelta);
        // A counted 0.0101 gives 5.0101, an ignored one 5 - 20 / 60 = 4.667.
        const float expected = c.counts ? 5.0f + c.xDelta : 5.0f - 20.0f * kFrame;  // else: recovers as with no drag
        EXPECT_NEAR(Yaw(), expected, 1e-5f);
    }
}

TEST_F(RotateControlTest, RotationBlendsTowardsTheTarget) {
    // 6 * 1/60 = 0.1, so the first frame turns the object 1 of the 10 degrees.
    rotate->Speed = 6.0f;  // a tenth of the way per frame
    Drag(10.0f);
    EXPECT_NEAR(ActualYaw(), 1.0f, 0.02f);
    rotate->Speed = 60.0f;  // the whole way
    Drag(0.0f);
    // Compared with Yaw() and not with 10, because the frame without a drag has also let the
    // target recover a little.
    EXPECT_NEAR(ActualYaw(), Yaw(), 1e-3f);
}

TEST_F(RotateControlTest, DisabledRotationStaysStill) {
    Drag(5.0f);
    rotate->DisableRotate(true);
    EXPECT_EQ(Yaw(), 0.0f);
    EXPECT_EQ(rotate->PendingDeltaX(), 0.0f);
    // Taken after disabling: the object may still hold part of its tilt, and what counts is that
    // it no longer moves.
    const glm::quat before = runner->GetTransform().LocalRotation();
    Drag(5.0f);
    EXPECT_EQ(runner->GetTransform().LocalRotation(), before);
    EXPECT_EQ(Yaw(), 0.0f);
}

TEST_F(RotateControlTest, LevelFinishStraightensTheTarget) {
    Drag(5.0f);
    // Left unused on purpose, so that the finish has a waiting displacement to drop.
    rotate->SetMoveDeltaX(2.0f);
    rotate->OnLevelFinish();
    EXPECT_EQ(rotate->TargetRotation(), glm::vec2(0.0f));
    EXPECT_EQ(rotate->PendingDeltaX(), 0.0f);
}

// A runner turned slightly left reads 355 degrees; its target must be -5, not the far right.
TEST_F(RotateControlTest, ResetTakesTheCurrentAnglesAsSignedDegrees) {
    runner->GetTransform().SetLocalEulerAngles({2.0f, -5.0f, 0.0f});
    rotate->ResetRotation();
    EXPECT_NEAR(rotate->TargetRotation().x, 2.0f, 1e-3f);
    EXPECT_NEAR(Yaw(), -5.0f, 1e-3f);
    rotate->FrameUpdate(kFrame);
    EXPECT_NEAR(Yaw(), -5.0f + 20.0f * kFrame, 1e-3f) << "recovering from the left";
}

}  // namespace
