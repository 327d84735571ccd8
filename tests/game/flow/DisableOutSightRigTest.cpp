/*
 * Checks which loose bodies are put to sleep for lying too far behind the runner's TransRoot along
 * z. The fixture places the TransRoot at z = 10, and Loose creates bodies at a chosen z, each with
 * a DisableOutSightRig watching it. The tests step the engine and read IsSleeping, some of them
 * twice, because the check is repeated as the level runs and not made just once at the start.
 */
#include "game/flow/DisableOutSightRig.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

namespace {

constexpr float kStep = 0.02f;  // one physics step per frame

// The runner's TransRoot at z = 10; loose bodies behind it.
class DisableOutSightRigTest : public ::testing::Test {
protected:
    DisableOutSightRigTest() {
        engine::EnsurePhysics(*eng);
        engine::SceneObject* runner = W().CreateObject("Runner");
        root = runner->AddComponent<WeaponRoot>();
        gun = W().CreateObject("TransRoot", &runner->GetTransform());
        gun->GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
        root->TransRoot = gun;
    }
    engine::World& W() { return eng->World(); }
    // A body drifting sideways (so it stays awake by itself) with its sleeper.
    engine::Rigidbody* Loose(float z, bool referToBody = true) {
        engine::SceneObject* o = W().CreateObject("Crate");
        o->GetTransform().SetPosition({0.0f, 0.0f, z});
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->SetVelocity({0.5f, 0.0f, 0.0f});
        auto* rig = o->AddComponent<DisableOutSightRig>();
        // Without this the rig's Rigid stays unset, and it has to fall back on the body of its own
        // object.
        if (referToBody) rig->Rigid = body;
        return body;
    }

    engine::LogCapture log;
    testing_support::TestEngine eng;
    WeaponRoot* root = nullptr;
    engine::SceneObject* gun = nullptr;
};

TEST_F(DisableOutSightRigTest, BodiesMoreThanTwoUnitsBehindSleep) {
    struct Case {
        float behind;
        bool sleeps;
    };
    // The limit is strict: with the TransRoot at 10, a body at 7.5 sleeps, while one at exactly 8
    // stays awake. The negative entry puts a body at 13, ahead of the runner.
    const std::vector<Case> cases = {{2.5f, true}, {1.5f, false}, {2.0f, false}, {-3.0f, false}};
    std::vector<engine::Rigidbody*> bodies;
    for (const Case& c : cases) bodies.push_back(Loose(10.0f - c.behind));
    eng->Step(kStep);  // the sleepers start and the step runs
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].behind);
        EXPECT_EQ(bodies[i]->IsSleeping(), cases[i].sleeps);
    }
}

TEST_F(DisableOutSightRigTest, WokenBodyIsPutBackToSleep) {
    engine::Rigidbody* body = Loose(7.0f);
    eng->Step(kStep);
    ASSERT_TRUE(body->IsSleeping());
    // Setting a velocity wakes the body. It moves only 0.02 in the next step, so it is still
    // nearly 3 behind and must sleep again.
    body->SetVelocity({0.0f, 0.0f, 1.0f});
    EXPECT_FALSE(body->IsSleeping());
    eng->Step(kStep);
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(DisableOutSightRigTest, BodyFallsBehindAsTheRunnerAdvances) {
    engine::Rigidbody* body = Loose(9.0f);
    eng->Step(kStep);
    EXPECT_FALSE(body->IsSleeping());
    // The body has not moved along z; the gap grows from 1 to 11.5 - 9 = 2.5, which passes the
    // limit of 2.
    gun->GetTransform().SetPosition({0.0f, 0.0f, 11.5f});
    eng->Step(kStep);
    EXPECT_TRUE(body->IsSleeping());
}

TEST_F(DisableOutSightRigTest, WithoutAReferenceTheOwnBodyIsWatched) {
    engine::Rigidbody* body = Loose(5.0f, false);
    eng->Step(kStep);
    EXPECT_TRUE(body->IsSleeping());
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "DisableOutSightRig"));
}

}  // namespace
