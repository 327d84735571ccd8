/*
 * Checks how an obstacle is thrown when the runner touches it, first as plain arithmetic and then
 * in a scene. KnockVelocity is tested alone with a table of cases, including those that have no
 * usable result. The fixture then builds a runner and a crate, and the tests send trigger events
 * to the crate's component, directly or by driving into it, and read the crate body's velocity.
 * The flag addForce links these events: an accepted knock sets it, further entries are ignored
 * while it is set, and an exit clears it.
 */
#include "game/gameplay/ObstaclePhysicsComponent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>

#include "RoadContentKit.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/WeaponRoot.h"

namespace {

using level_test::Lines;

// One row of the table. An empty expected value means KnockVelocity must return nothing, which
// differs from a zero vector: a standing runner gives a valid velocity of zero.
struct KnockCase {
    const char* what;
    glm::vec3 object, runner, heading;
    float speed, runnerMass, objectMass, speedParam;
    std::optional<glm::vec3> expected;
};

TEST(ObstacleKnockVelocity, AwayFromTheRunnerScaledBySpeedAndMassRatio) {
    const glm::vec3 ahead(0, 0, 1);
    // The expected speed is speed * runnerMass / objectMass * speedParam, so the first row gives
    // 10 * 2 / 1 * 1.5 = 30. For the object at (3, 0, 4) the direction is (0.6, 0, 0.8), hence
    // (18, 0, 24). With object mass 4 the speed drops to 7.5. A factor of 1e38 would need 2e39,
    // beyond the largest float of about 3.4e38, and a mass of 0 would divide by zero, so both
    // yield no value.
    const KnockCase cases[] = {
        {"speed 10, masses 2 and 1, factor 1.5", {0, 0, 5}, {0, 0, 4}, ahead, 10, 2, 1, 1.5f, glm::vec3(0, 0, 30)},
        {"off to the side", {3, 0, 4}, {0, 0, 0}, ahead, 10, 2, 1, 1.5f, glm::vec3(18, 0, 24)},
        {"a heavier object", {0, 0, 5}, {0, 0, 4}, ahead, 10, 2, 4, 1.5f, glm::vec3(0, 0, 7.5f)},
        // The runner exactly at the object: no direction between them, so along the heading.
        {"zero-length direction", {1, 0.5f, 4}, {1, 0.5f, 4}, ahead, 10, 2, 1, 1.5f, glm::vec3(0, 0, 30)},
        {"zero-length, heading not unit", {1, 0, 4}, {1, 0, 4}, {0, 0, 2}, 10, 2, 1, 1.5f, glm::vec3(0, 0, 30)},
        {"no direction at all", {1, 0, 4}, {1, 0, 4}, {0, 0, 0}, 10, 2, 1, 1.5f, glm::vec3(0)},
        {"a standing runner", {0, 0, 5}, {0, 0, 4}, ahead, 0, 2, 1, 1.5f, glm::vec3(0)},
        {"out of the float range", {0, 0, 5}, {0, 0, 4}, ahead, 10, 2, 1, 1e38f, std::nullopt},
        {"a massless object", {0, 0, 5}, {0, 0, 4}, ahead, 10, 2, 0, 1.5f, std::nullopt},
    };
    for (const KnockCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto v = ObstaclePhysicsComponent::KnockVelocity(c.object, c.runner, c.heading, c.speed, c.runnerMass,
                                                               c.objectMass, c.speedParam);
        ASSERT_EQ(v.has_value(), c.expected.has_value());
        // Past the assertion above, an empty result means the row expected one, and there are no
        // components to compare.
        if (!v) continue;
        EXPECT_TRUE(std::isfinite(v->x) && std::isfinite(v->y) && std::isfinite(v->z));
        EXPECT_NEAR(v->x, c.expected->x, 1e-4f);
        EXPECT_NEAR(v->y, c.expected->y, 1e-4f);
        EXPECT_NEAR(v->z, c.expected->z, 1e-4f);
    }
}

// A runner (weapon root, movement and a body of mass 2 at forward speed 10, its figure collider
// tagged "Player") and a crate of mass 1 with a trigger, knocked with factor 1.5.
class ObstaclePhysicsComponentTest : public road_test::RoadContentFixture {
protected:
    void SetUp() override {
        RoadContentFixture::SetUp();
        engine::EnsurePhysics(*eng);
        // The runner first: the controller's start would otherwise make a root of its own.
        runner = World().CreateObject("Runner");
        body = runner->AddComponent<engine::Rigidbody>();
        body->mass = 2.0f;
        body->useGravity = false;
        runner->AddComponent<MoveControl>();
        runner->AddComponent<WeaponRoot>();
        // The tag and the collider sit on a child, while the body, movement and weapon root sit on
        // the parent. The knock therefore has to take speed and mass from the weapon root, not
        // from the collider that touched it.
        figure = World().CreateObject("Figure", &runner->GetTransform());
        figure->SetTag("Player");
        figureCollider = figure->AddComponent<engine::BoxCollider>();

        engine::SceneObject* crate = World().CreateObject("Crate");
        crate->GetTransform().SetPosition({0.0f, 0.5f, 5.0f});
        crate->AddComponent<engine::BoxCollider>()->isTrigger = true;
        // Added before ObstaclePhysicsComponent, which looks for its body as soon as it is
        // attached and logs an error if there is none.
        crateBody = crate->AddComponent<engine::Rigidbody>();
        crateBody->useGravity = false;
        knock = crate->AddComponent<ObstaclePhysicsComponent>();
        knock->speedParam = 1.5f;
        controller = MakeController();  // one frame: the root loads its movement, the level starts
        controller->Score = 30;
        controller->AddObserver(observer);
        // Position and velocity are set after the controller's starting frame, so that frame
        // cannot move the runner away from the values the tests count on.
        PlaceRunner({0.0f, 0.5f, 0.0f});
        body->SetVelocity({0.0f, 0.0f, 10.0f});
    }
    void TearDown() override {
        // Unregistered while the controller still exists, before the base fixture takes the scene
        // down.
        controller->RemoveObserver(observer);
        RoadContentFixture::TearDown();
    }
    void PlaceRunner(glm::vec3 p) { runner->GetTransform().SetPosition(p); }

    LevelController* controller = nullptr;
    road_test::RoadObserver observer;
    engine::SceneObject* runner = nullptr;
    engine::SceneObject* figure = nullptr;
    engine::BoxCollider* figureCollider = nullptr;
    engine::Rigidbody* body = nullptr;
    engine::Rigidbody* crateBody = nullptr;
    ObstaclePhysicsComponent* knock = nullptr;
};

TEST_F(ObstaclePhysicsComponentTest, TheRunnerKnocksItAwayOnceUntilAColliderLeaves) {
    // Confirms the inputs that the expected numbers below rest on, as the component reads them
    // through the weapon root.
    ASSERT_EQ(WeaponRoot::Instance()->GetUpdateSpeed(), 10.0f);
    ASSERT_EQ(WeaponRoot::Instance()->GetMass(), 2.0f);
    PlaceRunner({-3.0f, 0.5f, 1.0f});  // the crate is 3 to the right and 4 ahead
    knock->OnTriggerEnter(*Toucher("Untagged"));
    EXPECT_EQ(crateBody->Velocity(), glm::vec3(0.0f));

    // The offset (3, 0, 4) has length 5, so a speed of 30 splits into 18 and 24. That this entry
    // works also shows the untagged one before it did not set addForce.
    knock->OnTriggerEnter(*figureCollider);
    EXPECT_NEAR(crateBody->Velocity().x, 18.0f, 1e-3f);
    EXPECT_NEAR(crateBody->Velocity().z, 24.0f, 1e-3f);
    EXPECT_TRUE(knock->addForce);

    // Stopping the crate makes a second knock visible; without this the old velocity would hide
    // whether the entry was ignored.
    crateBody->SetVelocity(glm::vec3(0.0f));
    knock->OnTriggerEnter(*figureCollider);
    EXPECT_EQ(crateBody->Velocity(), glm::vec3(0.0f)) << "not again while the runner is inside";

    knock->OnTriggerExit(*Toucher("Untagged"));  // any collider leaving re-arms it
    EXPECT_FALSE(knock->addForce);
    knock->OnTriggerEnter(*figureCollider);
    EXPECT_NEAR(glm::length(crateBody->Velocity()), 30.0f, 1e-3f);

    EXPECT_EQ(controller->Score, 30) << "a knock-away changes no year";
    EXPECT_EQ(observer.lines, (Lines{"knock 30", "knock 30"}));
}

TEST_F(ObstaclePhysicsComponentTest, ARunnerExactlyAtTheCrateKnocksItAlongItsHeading) {
    PlaceRunner(knock->GetTransform().Position());
    // With the runner exactly on the crate there is no direction between them. Turning it by 90
    // degrees about y takes its heading from +z to +x, so the full speed of 30 must appear on x.
    runner->GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // heading +x
    knock->OnTriggerEnter(*figureCollider);
    const glm::vec3 v = crateBody->Velocity();
    ASSERT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z));
    EXPECT_NEAR(v.x, 30.0f, 1e-3f);
    EXPECT_NEAR(v.z, 0.0f, 1e-3f);
}

TEST_F(ObstaclePhysicsComponentTest, DrivingIntoTheTriggerSendsTheCrateAheadOnce) {
    eng->StepFrames(60);
    // The crate leaves at about 30 while the runner keeps to 10, so the gap grows and the runner
    // does not enter again. The bounds are loose because the simulation decides the exact step of
    // contact.
    EXPECT_GT(crateBody->Velocity().z, 25.0f);
    EXPECT_GT(crateBody->GetTransform().Position().z, runner->GetTransform().Position().z + 5.0f);
    EXPECT_EQ(observer.lines, (Lines{"knock 30"}));
}

TEST_F(ObstaclePhysicsComponentTest, AnObjectWithoutABodyIsReportedAndIgnoresTheRunner) {
    engine::SceneObject* plank = World().CreateObject("Plank");
    plank->AddComponent<engine::BoxCollider>()->isTrigger = true;
    auto* loose = plank->AddComponent<ObstaclePhysicsComponent>();
    // The error is expected before any step has run, so the missing body is noticed when the
    // component is added, not at the first touch.
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "障碍没有刚体：Plank"));
    loose->OnTriggerEnter(*figureCollider);
    EXPECT_FALSE(loose->addForce);
    EXPECT_TRUE(observer.lines.empty());
}

TEST_F(ObstaclePhysicsComponentTest, AKnockOutOfRangeIsReportedAndLeavesTheCrate) {
    knock->speedParam = 1e38f;
    knock->OnTriggerEnter(*figureCollider);
    EXPECT_EQ(crateBody->Velocity(), glm::vec3(0.0f));
    // A rejected knock must not set addForce, or the crate would ignore the next entry although it
    // never moved.
    EXPECT_FALSE(knock->addForce);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "field 'speedParam'"));
}

}  // namespace
