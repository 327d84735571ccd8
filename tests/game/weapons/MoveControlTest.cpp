/*
 * Checks how the runner is driven: forward by a force that regulates its speed towards a target,
 * sideways by a displacement used up in one frame, and vertically by a ground probe that switches
 * gravity. Driving needs a non-zero force, so most tests start the level and then set a model
 * speed. Tests of settling speeds and falling let whole frames run with physics. Tests of a single
 * step call FrameUpdate directly, so no physics step blurs the values they compare.
 */
#include "game/weapons/MoveControl.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/gameplay/RunnerFixture.h"

using movement_test::kFrame;
using movement_test::RunnerFixture;

namespace {

class MoveControlTest : public RunnerFixture {};

TEST_F(MoveControlTest, LevelStartAndFinishSwitchTheBody) {
    move->SetMoveDeltaX(1.0f);
    move->OnLevelStart();
    EXPECT_FALSE(body->isKinematic);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f, 0.0f, 2.0f)) << "the start speed, straight ahead";

    move->OnLevelFinish();
    EXPECT_TRUE(body->isKinematic);
    EXPECT_EQ(body->Velocity(), glm::vec3(0.0f));
    EXPECT_EQ(move->PendingDeltaX(), 0.0f) << "a pending displacement does not survive the finish";
}

TEST_F(MoveControlTest, NothingIsDrivenWhileTheForceIsZero) {
    root->OnLevelStart();
    ASSERT_EQ(move->defaultForce, 0.0f) << "no model speed applied yet";
    // Gravity starts switched on because a probe that found the road would switch it off; finding
    // it still on after 30 frames shows that no probe ran.
    body->useGravity = true;
    move->SetMoveDeltaX(1.5f);
    Frames(30);
    EXPECT_EQ(X(), 0.0f) << "not steered";
    EXPECT_EQ(move->PendingDeltaX(), 1.5f) << "the displacement stays pending";
    EXPECT_TRUE(body->useGravity) << "no ground probe either";

    move->MoveWidthSpeed = 60.0f;  // the whole displacement in one frame
    root->ChangeCarToSetSpeed(10.0f);
    Frames(1);
    EXPECT_FLOAT_EQ(X(), 1.5f) << "the first driven frame applies what was pending";
    EXPECT_EQ(move->PendingDeltaX(), 0.0f);
}

// The same force accelerates and brakes; the forward speed settles around the target.
TEST_F(MoveControlTest, ForceRegulatesTheForwardSpeedTowardsTheTarget) {
    root->OnLevelStart();
    root->ChangeCarToSetSpeed(10.0f);
    // Here (10 − 2) × 2 / 1 = 16, which on a mass of 2 accelerates by 8 units/s².
    EXPECT_FLOAT_EQ(move->defaultForce, (10.0f - 2.0f) * 2.0f / 1.0f) << "mass × Δv / normalIncreaseDuration";
    EXPECT_EQ(move->MoveSpeed, 10.0f);
    EXPECT_EQ(move->defaultSpeed, 10.0f);

    // From 2 units/s, half a second at 8 units/s² gives about 6, well inside the bounds checked
    // after the loop.
    float previous = move->GetUpdateSpeed();
    for (int i = 0; i < 30; ++i) {
        Frames(1);
        EXPECT_GE(move->GetUpdateSpeed(), previous) << "accelerating, frame " << i;
        previous = move->GetUpdateSpeed();
    }
    EXPECT_GT(previous, 4.0f);
    EXPECT_LT(previous, 9.0f) << "a steady push, not a jump";

    Frames(60);
    // The target is reached after about one second. From then on the force changes sign around it,
    // moving the speed by about 8 / 60 = 0.13 per frame, so the speed ripples within the tolerance
    // instead of resting exactly at 10.
    for (int i = 0; i < 60; ++i) {
        Frames(1);
        EXPECT_NEAR(move->GetUpdateSpeed(), 10.0f, 0.4f) << "held at the target, frame " << i;
    }

    // The difference is still taken from the start speed of 2, not from the current 10. Braking at
    // 2 units/s² takes off about 1 in the first 30 frames and needs about 3 s to come down to 4.
    root->ChangeCarToSetSpeed(4.0f);  // a slower model: brakes with mass × (4 − 2) / 1
    Frames(30);
    EXPECT_LT(move->GetUpdateSpeed(), 9.5f);
    EXPECT_GT(move->GetUpdateSpeed(), 8.0f) << "braking at about 2 units/s², not stopping dead";
    Frames(210);
    EXPECT_NEAR(move->GetUpdateSpeed(), 4.0f, 0.2f);
}

// A model slower than the start speed makes mass × Δv / T negative; the runner must still
// settle at the model's speed instead of being pushed away from it.
TEST_F(MoveControlTest, ModelSlowerThanTheStartSpeedStillSettlesAtItsSpeed) {
    // The raw force is (5 − 10) × 2 / 1 = −10. Used with its sign it would accelerate a runner
    // that is too fast, so only its size may count and the direction must come from comparing the
    // speed with the target.
    move->defaultStartSpeed = 10.0f;
    root->OnLevelStart();
    root->ChangeCarToSetSpeed(5.0f);
    Frames(150);
    EXPECT_NEAR(move->GetUpdateSpeed(), 5.0f, 0.3f);
}

TEST_F(MoveControlTest, SkillTargetSpeeds) {
    struct Case {
        const char* name;
        float speed;
        bool isAdd;
        float target;
    };
    const std::vector<Case> cases = {
        {"added to the model speed", 5.0f, true, 15.0f},
        {"replacing the model speed", 5.0f, false, 5.0f},
    };
    root->OnLevelStart();
    root->ChangeCarToSetSpeed(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move->ChangeSpeedBySkill(c.speed, c.isAdd);
        EXPECT_TRUE(move->isActiveAcceleration);
        EXPECT_EQ(move->skillAcceleration, c.target);
        // The skill force is based on the whole target, not on the difference to the current
        // speed: 15 × 2 / 0.5 = 60 when added, 5 × 2 / 0.5 = 20 when replacing.
        EXPECT_FLOAT_EQ(move->defaultForce, c.target * 2.0f / 0.5f) << "mass × target / skillIncreaseDuration";
        Frames(1);
        EXPECT_EQ(move->tempSpeed, c.target);

        // Ending the skill also returns the target to 10, so the next case starts from the model
        // speed and not from the previous skill's.
        move->EndSpeedSkill();
        EXPECT_FALSE(move->isActiveAcceleration);
        EXPECT_FLOAT_EQ(move->defaultForce, 10.0f * 2.0f / 2.0f) << "mass × model speed / reduceIncreaseDuration";
        Frames(1);
        EXPECT_EQ(move->tempSpeed, 10.0f) << "back to the model speed";
    }
}

TEST_F(MoveControlTest, SpeedSkillIsReachedAndLeftWithRealPhysics) {
    root->OnLevelStart();
    root->ChangeCarToSetSpeed(10.0f);
    Frames(120);
    move->ChangeSpeedBySkill(5.0f, true);
    Frames(120);
    // A force of 60 on a mass of 2 changes the speed by 30 / 60 = 0.5 per frame, hence the wider
    // tolerance here. After the skill the force is only 10, a step of about 0.08.
    EXPECT_NEAR(move->GetUpdateSpeed(), 15.0f, 0.6f);
    move->EndSpeedSkill();
    Frames(240);
    EXPECT_NEAR(move->GetUpdateSpeed(), 10.0f, 0.4f);
}

TEST_F(MoveControlTest, SidewaysMoveWithinTheRoad) {
    struct Case {
        const char* name;
        float moveWidthSpeed;
        float start;
        float delta;
        float expected;
    };
    // The share per frame is speed × dt, at most 1: 6 / 60 moves 0.1 of the displacement, while
    // 600 / 60 = 10 counts as 1. In the last case 1.95 + 0.1 × 10 = 2.95 is cut to 2. Clamping the
    // target before the lerp would give only 1.955, so the road limit has to apply to the result.
    const std::vector<Case> cases = {
        {"a share of the displacement per frame", 6.0f, 0.0f, 1.0f, 0.1f},
        {"the whole displacement when speed × dt reaches 1", 60.0f, 0.0f, 1.0f, 1.0f},
        {"never more than the displacement", 600.0f, 0.5f, -1.0f, -0.5f},
        {"stopped at the right edge", 60.0f, 1.5f, 100.0f, 2.0f},
        {"stopped at the left edge", 60.0f, -1.5f, -100.0f, -2.0f},
        {"a lerp that would overshoot is clamped too", 6.0f, 1.95f, 10.0f, 2.0f},
    };
    move->OnLevelStart();
    move->ChangeCarToSetSpeed(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        move->MoveWidthSpeed = c.moveWidthSpeed;
        SetX(c.start);
        const glm::vec3 before = runner->GetTransform().Position();
        move->SetMoveDeltaX(c.delta);
        move->FrameUpdate(kFrame);
        const glm::vec3 after = runner->GetTransform().Position();
        EXPECT_NEAR(after.x, c.expected, 1e-5f);
        EXPECT_EQ(after.y, before.y);
        EXPECT_EQ(after.z, before.z);
        EXPECT_EQ(move->PendingDeltaX(), 0.0f) << "a displacement is used once";
    }
}

TEST_F(MoveControlTest, SidewaysVelocityIsAlwaysCancelled) {
    move->OnLevelStart();
    move->ChangeCarToSetSpeed(10.0f);
    body->SetVelocity({3.0f, 0.0f, 6.0f});
    body->SetAngularVelocity({0.0f, 2.0f, 0.0f});
    move->FrameUpdate(kFrame);
    EXPECT_EQ(body->Velocity().x, 0.0f);
    // The forward speed must come through untouched, as only the force may change it, and that
    // acts in a physics step which does not run here.
    EXPECT_EQ(body->Velocity().z, 6.0f);
    EXPECT_EQ(body->AngularVelocity(), glm::vec3(0.0f));
}

// The probe hits only colliders of the layer "Level" within its length below the runner.
TEST_F(MoveControlTest, GroundProbeSwitchesGravityAndVerticalSpeed) {
    struct Case {
        const char* name;
        glm::vec3 runnerAt;
        bool grounded;
    };
    // The road's top is y = 0 for z in -10..510; the probe starts 0.45 below the runner.
    Block("Crate", "Default", {0.0f, -0.5f, 600.0f}, {10.0f, 1.0f, 10.0f});
    // The crate's top is at y = 0 as well, so only its layer sets it apart from the road. At a
    // height of 0.5 the probe starts 0.05 above the surface; at 0.8 it starts 0.35 above and falls
    // short.
    const std::vector<Case> cases = {
        {"on the road", {0.0f, 0.5f, 100.0f}, true},
        {"at the road's side edge", {2.0f, 0.5f, 100.0f}, true},
        {"past the road's end", {0.0f, 0.5f, 530.0f}, false},
        {"above a collider of another layer", {0.0f, 0.5f, 600.0f}, false},
        {"higher than the probe reaches", {0.0f, 0.8f, 100.0f}, false},
    };
    move->OnLevelStart();
    move->ChangeCarToSetSpeed(10.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runner->GetTransform().SetPosition(c.runnerAt);
        body->useGravity = c.grounded;  // the opposite of what the probe should set
        body->SetVelocity({0.0f, -3.0f, 6.0f});
        move->FrameUpdate(kFrame);
        EXPECT_EQ(move->IsGrounded(), c.grounded);
        EXPECT_EQ(body->useGravity, !c.grounded);
        EXPECT_EQ(body->Velocity().y, c.grounded ? 0.0f : -3.0f) << "vertical speed cancelled only on the ground";
    }
}

TEST_F(MoveControlTest, RunnerDrivenOffTheRoadEndFalls) {
    runner->GetTransform().SetPosition({0.0f, 0.5f, 505.0f});
    root->OnLevelStart();
    root->ChangeCarToSetSpeed(10.0f);
    Frames(5);
    EXPECT_NEAR(runner->GetTransform().Position().y, 0.5f, 0.01f) << "held on the road";
    // Accelerating from 2 units/s at 8 units/s², the runner covers the last 5 units of road in
    // about 0.9 s, which leaves over a second to fall.
    Frames(120);
    EXPECT_GT(runner->GetTransform().Position().z, 510.0f);
    EXPECT_LT(runner->GetTransform().Position().y, 0.0f) << "gravity takes over past the road";
}

TEST_F(MoveControlTest, YearUseupLatchesOnce) {
    move->OnYearUseup();
    EXPECT_TRUE(move->IsDecreasing());
    EXPECT_EQ(move->DecreaseSpeed(), MoveControl::FinishDecreaseSpeed);
    // Clear zeroes the speed but leaves the latch set, so the next call has no effect; only a
    // level start arms it again.
    move->Clear();
    EXPECT_EQ(move->DecreaseSpeed(), 0.0f);
    move->OnYearUseup();
    EXPECT_EQ(move->DecreaseSpeed(), 0.0f) << "later calls do nothing while latched";
    move->OnLevelStart();
    EXPECT_FALSE(move->IsDecreasing()) << "a new run clears the latch";
}

TEST_F(MoveControlTest, NonPositiveDurationIsReportedAndKeepsTheForce) {
    // A valid force has to exist first, so that the test can tell a kept force from one that was
    // never set.
    root->ChangeCarToSetSpeed(10.0f);
    const float force = move->defaultForce;
    move->skillIncreaseDuration = 0.0f;
    log.Clear();
    // Dividing by the zero duration would make the force infinite and pass that on to the body, so
    // the old force stays while the target still becomes 10 + 5.
    move->ChangeSpeedBySkill(5.0f, true);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'skillIncreaseDuration' must be positive"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Runner"));
    EXPECT_EQ(move->defaultForce, force);
    EXPECT_TRUE(std::isfinite(move->defaultForce));
    EXPECT_EQ(move->skillAcceleration, 15.0f) << "the target still changes";
}

TEST_F(MoveControlTest, ReadOnlyStateForObservers) {
    EXPECT_EQ(move->RoadHalfWidth(), 2.0f);
    SetX(1.0f);
    move->SetMoveDeltaX(0.5f);
    // The target is the current position plus the pending displacement, limited to the road: 1 +
    // 0.5 = 1.5, and 1 + 5 = 6 becomes 2.
    EXPECT_FLOAT_EQ(move->SidewaysTarget(), 1.5f);
    move->SetMoveDeltaX(5.0f);
    EXPECT_FLOAT_EQ(move->SidewaysTarget(), 2.0f) << "within the road";
    EXPECT_EQ(move->GetMass(), 2.0f);
}

}  // namespace

// A separate world: the layer "Level" is missing, and without a body nothing is driven.
TEST(MoveControlContent, MissingLayerAndBodyAreReportedOnce) {
    engine::LogCapture log;
    testing_support::TestEngine eng;
    engine::SceneObject* runner = eng->World().CreateObject("Loose");
    auto* move = runner->AddComponent<MoveControl>();
    move->OnLoaded();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "\"Level\""));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no Rigidbody"));
    // The errors reported while loading are the baseline; a frame that reported the missing body
    // again would raise the count.
    const size_t errors = log.Count(engine::LogLevel::Error);
    move->ChangeCarToSetSpeed(3.0f);
    move->SetMoveDeltaX(1.0f);
    move->FrameUpdate(movement_test::kFrame);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), errors) << "nothing more per frame";
    // Without a body the getters still answer, with a speed of 0 and a mass of 1, so callers need
    // no check of their own.
    EXPECT_EQ(move->GetUpdateSpeed(), 0.0f);
    EXPECT_EQ(move->GetMass(), 1.0f);
}
