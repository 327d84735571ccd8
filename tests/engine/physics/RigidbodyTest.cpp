// Integration of dynamic bodies over fixed steps, constraints, sleep and kinematic bodies.
#include <glm/gtc/epsilon.hpp>

#include "PhysicsTestKit.h"

using namespace engine;
using physics_test::PhysicsWorld;

namespace {

// Checks how a body's velocity, position and sleep state change over fixed steps, without and with
// contacts. Forces are gathered on the body and used up by the next fixed step, which updates the
// velocity first and then moves the body by the new velocity. The expected numbers depend on that
// order. The later groups cover bodies at rest, which sleep until something wakes them, and
// kinematic bodies, which go where they are sent and ignore their velocity.
class RigidbodyMotion : public PhysicsWorld {};

// The expected speeds differ by whether the mode divides by mass and whether it multiplies by the
// step. With force 10, mass 2 and a 0.02 s step they are 0.1, 0.2, 5 and 10.
struct ForceCase {
    const char* name;
    ForceMode mode;
    float velocityAfterOneStep;  // x, for a force of 10 along x on a body of mass 2
};

TEST_F(RigidbodyMotion, ForceModesChangeTheVelocityAtTheNextStepOnly) {
    const ForceCase cases[] = {
        {"Force", ForceMode::Force, 10.0f / 2.0f * kDt},
        {"Acceleration", ForceMode::Acceleration, 10.0f * kDt},
        {"Impulse", ForceMode::Impulse, 10.0f / 2.0f},
        {"VelocityChange", ForceMode::VelocityChange, 10.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* o = Box(c.name, {0, 0, 0}, {1, 1, 1});
        Rigidbody* rb = Body(o, false, 2.0f);
        rb->AddForce({10, 0, 0}, c.mode);
        EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f)) << "nothing changes before the step";
        Steps(1);
        EXPECT_NEAR(rb->Velocity().x, c.velocityAfterOneStep, 1e-5f);
        // The new velocity already counts in the same step: for Force, 0.1 * 0.02 = 0.002. Moving
        // before updating the velocity would give 0 here.
        EXPECT_NEAR(X(o), c.velocityAfterOneStep * kDt, 1e-6f);
        Steps(1);  // the force was used up: the body coasts
        EXPECT_NEAR(rb->Velocity().x, c.velocityAfterOneStep, 1e-5f);
        EXPECT_NEAR(X(o), 2.0f * c.velocityAfterOneStep * kDt, 1e-6f);
        // The next box is placed at the origin too. The extra step lets the removal take effect,
        // so that an old box still there cannot push the new one away.
        W().Destroy(o);
        Steps(1);
    }
}

TEST_F(RigidbodyMotion, GravityAcceleratesEachFixedStep) {
    SceneObject* o = Box("Falling", {0, 10, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, true);
    Steps(3);
    // Velocity first, then position: v = -9.81 * 0.02 * k, y drops by the sum of v * 0.02.
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.06f, 1e-5f);
    // After one, two and three steps the speed is 1, 2 and 3 times 0.1962, so the drop is 0.003924
    // * 6, about 0.0235.
    EXPECT_NEAR(Y(o), 10.0f - 0.02f * 9.81f * 0.02f * (1 + 2 + 3), 1e-5f);

    // Without gravity the body keeps the speed it has; it does not stop.
    physics.SetGravity({0, 0, 0});
    Steps(1);
    EXPECT_NEAR(rb->Velocity().y, -9.81f * 0.06f, 1e-5f) << "gravity is a setting of the system";
}

TEST_F(RigidbodyMotion, ForceAddedInAFrameWithoutFixedStepWaitsForTheNextOne) {
    SceneObject* o = Box("Pushed", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, false, 2.0f);
    rb->AddForce({10, 0, 0});
    // Two frames of 0.01 s add up to one fixed step. The force must survive the first frame and
    // act just once in the second, giving 10 / 2 * 0.02 = 0.1.
    eng->Step(0.01f);  // no fixed step yet
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f));
    eng->Step(0.01f);
    EXPECT_NEAR(rb->Velocity().x, 0.1f, 1e-5f);
}

TEST_F(RigidbodyMotion, DragSlowsTheBody) {
    SceneObject* o = Box("Dragged", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o);
    rb->drag = 1.0f;
    rb->SetVelocity({10, 0, 0});
    Steps(1);
    // Drag divides by 1 + drag * step, giving about 9.8039. Multiplying by 1 - drag * step would
    // give 9.8, which the tolerance tells apart.
    EXPECT_NEAR(rb->Velocity().x, 10.0f / (1.0f + kDt), 1e-5f);
}

// Gravity and spin are both at work here, so the frozen axes are held against a real pull. The
// free x axis must go on moving: 1 unit/s over 10 steps is 0.2.
TEST_F(RigidbodyMotion, ConstraintsFreezeAxes) {
    SceneObject* o = Box("Frozen", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, true);
    rb->constraints = RigidbodyConstraints::FreezePositionY | RigidbodyConstraints::FreezeRotation;
    rb->AddForce({1, 0, 0}, ForceMode::VelocityChange);
    rb->SetAngularVelocity({0, 3, 0});
    Steps(10);
    EXPECT_FLOAT_EQ(Y(o), 5.0f);
    // The velocity on the frozen axis is held at zero and not just kept from moving the body.
    // Otherwise ten steps of gravity would pile up and be let loose when the constraint is lifted.
    EXPECT_EQ(rb->Velocity().y, 0.0f);
    EXPECT_NEAR(X(o), 10 * kDt, 1e-5f);
    EXPECT_EQ(o->GetTransform().Rotation(), glm::quat(1, 0, 0, 0));

    rb->constraints = RigidbodyConstraints::None;
    Steps(1);
    EXPECT_LT(rb->Velocity().y, 0.0f);
}

TEST_F(RigidbodyMotion, AngularVelocityTurnsTheBody) {
    SceneObject* o = Box("Spinner", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o);
    // Drag would slow the spin and leave the body short of the quarter turn expected after one
    // second.
    rb->angularDrag = 0.0f;
    rb->SetAngularVelocity({0, glm::radians(90.0f), 0});
    Steps(50);  // one second
    EXPECT_NEAR(o->GetTransform().EulerAngles().y, 90.0f, 1.0f);
}

// ---- sleep

class Sleeping : public PhysicsWorld {
protected:
    // A box resting on the ground that has fallen asleep.
    Rigidbody* SleepingOnGround() {
        // The ground's top is at 0.5 and the box's bottom starts at 0.7, so it falls 0.2 before
        // landing. That makes the sleep follow a real landing and not a perfect placement.
        Box("Ground", {0, 0, 0}, {10, 1, 10});
        resting = Box("Resting", {0, 1.2f, 0}, {1, 1, 1});
        Rigidbody* rb = Body(resting, true);
        Steps(60);
        EXPECT_TRUE(rb->IsSleeping());
        return rb;
    }
    // Set by SleepingOnGround() for tests that need the object as well as its body. It points into
    // the world, so after W().Clear() it is stale until the helper runs again.
    SceneObject* resting = nullptr;
};

TEST_F(Sleeping, ABodyRestingOnASolidBoxStaysOnItAndSleeps) {
    Rigidbody* rb = SleepingOnGround();
    EXPECT_NEAR(Y(resting), 1.0f, 0.005f);
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f));
    const auto lines = Take();
    // The count covers the landing and the whole time until sleep, so small movements while
    // settling must not end the contact and start it again.
    EXPECT_EQ(Count(lines, "Resting collide Ground"), 1) << "one entry while it rests";
    EXPECT_EQ(Count(lines, "Ground collide Resting"), 1);
    Steps(20);
    EXPECT_NEAR(Y(resting), 1.0f, 0.005f);
    EXPECT_TRUE(Take().empty()) << "a sleeping contact is not a new one";
}

// Each action is applied to a freshly sleeping body and judged after one step. A wake must
// therefore last through that step, and the zero velocity case must leave the body asleep.
TEST_F(Sleeping, WakingActions) {
    struct Case {
        const char* name;
        std::function<void(Rigidbody&)> act;
        bool wakes;
    };
    const Case cases[] = {
        {"AddForce",
         [](Rigidbody& rb) {
             rb.AddForce({0, 50, 0});
         },
         true},
        {"SetVelocity",
         [](Rigidbody& rb) {
             rb.SetVelocity({0, 2, 0});
         },
         true},
        {"zero velocity",
         [](Rigidbody& rb) {
             // Writing a zero velocity must not wake the body, or code that does so every frame
             // would keep a resting body awake for good.
             rb.SetVelocity({0, 0, 0});
         },
         false},
        {"WakeUp", [](Rigidbody& rb) { rb.WakeUp(); }, true},
        {"moving the transform",
         [](Rigidbody& rb) {
             rb.GetTransform().Translate({0, 2, 0});
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The helper builds a new ground and box for every case, so the earlier pair has to be
        // removed first.
        W().Clear();
        Rigidbody* rb = SleepingOnGround();
        c.act(*rb);
        Steps(1);
        EXPECT_EQ(!rb->IsSleeping(), c.wakes);
    }
}

TEST_F(Sleeping, GravitySwitchedBackOnWakesTheBody) {
    SceneObject* o = Box("Floating", {0, 5, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, false);
    Steps(30);
    ASSERT_TRUE(rb->IsSleeping());
    // A plain field write, so the body itself cannot react to it; the step has to notice that a
    // sleeping body is now subject to gravity, and must move it within that same step.
    rb->useGravity = true;
    Steps(1);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_LT(Y(o), 5.0f);
}

TEST_F(Sleeping, SleepStopsAMovingBodyUntilWoken) {
    SceneObject* o = Box("Loose", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o, true);
    rb->SetVelocity({3, 0, 0});
    Steps(2);
    // Sleep can be forced in mid-air and at speed. It drops the velocity, so waking later does not
    // bring the old motion back.
    rb->Sleep();
    EXPECT_TRUE(rb->IsSleeping());
    EXPECT_EQ(rb->Velocity(), glm::vec3(0.0f));
    const glm::vec3 where = o->GetTransform().Position();
    Steps(10);
    EXPECT_EQ(o->GetTransform().Position(), where) << "no gravity, no motion while asleep";
    rb->SetVelocity({1, 0, 0});
    // Checked without a step: setting a velocity other than zero wakes the body at once.
    EXPECT_FALSE(rb->IsSleeping());
}

TEST_F(Sleeping, AMovingBodyWakesASleepingOneItHits) {
    Rigidbody* rb = SleepingOnGround();
    // The hammer is level with the resting box, without gravity, and the gap between their faces
    // is 2 units. At speed 10 it arrives after about 10 of the 20 steps, leaving the rest for the
    // push.
    SceneObject* hammer = Box("Hammer", {-3, 1.0f, 0}, {1, 1, 1});
    Body(hammer)->SetVelocity({10, 0, 0});
    Steps(20);
    EXPECT_FALSE(rb->IsSleeping());
    EXPECT_GT(X(resting), 0.5f) << "pushed along";
}

// ---- kinematic bodies

class Kinematic : public PhysicsWorld {};

TEST_F(Kinematic, MovePositionPushesDynamicBodiesAndIsNotPushedBack) {
    SceneObject* pusher = Box("Pusher", {0, 0, 0}, {1, 1, 1});
    Rigidbody* kin = Body(pusher);
    kin->isKinematic = true;
    SceneObject* crate = Box("Crate", {2, 0, 0}, {1, 1, 1});
    Body(crate, false, 5.0f);
    for (int i = 1; i <= 30; ++i) {
        // One target per fixed step, 0.1 further each time. The gap between the faces is 1 unit,
        // so the pusher reaches the crate after about 10 steps and pushes for the remaining 20.
        kin->MovePosition({0.1f * static_cast<float>(i), 0, 0});
        Steps(1);
        EXPECT_FLOAT_EQ(X(pusher), 0.1f * static_cast<float>(i)) << "the kinematic body goes exactly where it was sent";
        EXPECT_GE(X(crate) - X(pusher), 1.0f - 1e-3f) << "the crate is never inside the pusher";
    }
    // The pusher was never given a velocity. Its speed has to be worked out from the move, 0.1 /
    // 0.02 = 5, for the crate to be carried along at that rate.
    EXPECT_NEAR(crate->GetComponent<Rigidbody>()->Velocity().x, 5.0f, 1e-3f) << "it moves on at the pusher's speed";
    const auto lines = Take();
    EXPECT_EQ(Count(lines, "Pusher collide Crate"), 1);
    EXPECT_EQ(Count(lines, "Crate collide Pusher"), 1);
}

TEST_F(Kinematic, DynamicBodyStopsAgainstAKinematicOne) {
    SceneObject* wall = Box("Wall", {3, 0, 0}, {1, 4, 4});
    Body(wall)->isKinematic = true;
    SceneObject* ball = Ball("Ball", {0, 0, 0}, 0.5f);
    Body(ball)->SetVelocity({10, 0, 0});
    Steps(30);
    EXPECT_FLOAT_EQ(X(wall), 3.0f);
    // The wall's face is at 2.5 and the radius is 0.5. A kinematic body takes no share of the
    // push, so the ball gives way by the full amount.
    EXPECT_NEAR(X(ball), 2.0f, 2e-3f);
}

// The velocity is stored while the body is kinematic but not used. Once it is dynamic, the stored
// value takes effect without being set again: 5 units/s over 5 steps is 0.5.
TEST_F(Kinematic, BecomingDynamicUsesTheVelocityAgain) {
    SceneObject* o = Box("Runner", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(o);
    rb->isKinematic = true;
    rb->SetVelocity({0, 0, 5});
    Steps(5);
    EXPECT_EQ(o->GetTransform().Position(), glm::vec3(0.0f)) << "kinematic bodies ignore their velocity";
    rb->isKinematic = false;
    Steps(5);
    EXPECT_NEAR(o->GetTransform().Position().z, 5 * 5 * kDt, 1e-5f);
}

}  // namespace
