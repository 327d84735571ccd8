/*
 * Drives a physical runner into a wall carrying an ObstacleComponent and checks the year penalty,
 * the events and sound it causes, and the vibration. A contact travels from the physics step to
 * the component, from there to the level controller's score, and on to the observer that records
 * it as text. The component's `colliderEnter` flag latches after the first counted hit, so tests
 * that want another hit clear it themselves.
 */
#include "game/gameplay/ObstacleComponent.h"

#include <gtest/gtest.h>

#include <string>

#include "RoadContentKit.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

using T = ECalculateType;
using U = ETimeUnitType;
using level_test::Lines;

// A solid wall across the road at z = 3 and a runner (a body with a figure collider below it)
// driven into it with real physics.
class ObstacleComponentTest : public road_test::RoadContentFixture {
protected:
    void SetUp() override {
        RoadContentFixture::SetUp();
        engine::EnsurePhysics(*eng);
        controller = MakeController();
        controller->Score = 30;
        controller->AddObserver(observer);
        engine::SceneObject* wall = World().CreateObject("Wall");
        wall->GetTransform().SetPosition({0.0f, 0.5f, 3.0f});
        // The collider has to be there before the component, which looks for it while being added
        // and reports an error if it finds none.
        wall->AddComponent<engine::BoxCollider>()->size = {4.0f, 1.0f, 0.5f};
        obstacle = wall->AddComponent<ObstacleComponent>();
        obstacle->unitInfo = {T::Subtraction, U::Year, 12};
    }
    void TearDown() override {
        // The observer belongs to the fixture and is taken off the controller before the base
        // class tears its content down.
        controller->RemoveObserver(observer);
        RoadContentFixture::TearDown();
    }

    engine::Rigidbody* Runner(const std::string& tag, bool triggerOnly) {
        engine::SceneObject* runner = World().CreateObject("Runner");
        runner->GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
        auto* body = runner->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        body->mass = 2.0f;
        // The body sits on the parent and the tag on the child with the collider, so the player is
        // recognised by the collider that touches, not by the body's object.
        engine::SceneObject* figure = World().CreateObject("Figure", &runner->GetTransform());
        figure->SetTag(tag);
        figure->AddComponent<engine::BoxCollider>()->isTrigger = triggerOnly;
        return body;
    }
    void Drive(engine::Rigidbody* body, float speed, int frames) {
        body->SetVelocity({0.0f, 0.0f, speed});
        eng->StepFrames(frames);
    }

    LevelController* controller = nullptr;
    ObstacleComponent* obstacle = nullptr;
    road_test::RoadObserver observer;
};

struct BumpCase {
    const char* what;
    const char* tag;
    bool triggerOnly;
    int expectedScore;  // from 30
    bool blocked;       // the runner ends up in front of the wall
};

TEST_F(ObstacleComponentTest, OnlyTheFirstSolidContactOfThePlayerCounts) {
    // One counted hit takes 12 years from 30 and leaves 18; counting the second bump as well would
    // leave 6.
    const BumpCase cases[] = {
        {"a solid runner bumps twice", "Player", false, 18, true},
        {"a trigger-only runner passes through", "Player", true, 30, false},
        {"another body bumps", "Untagged", false, 30, true},
    };
    for (const BumpCase& c : cases) {
        SCOPED_TRACE(c.what);
        controller->Score = 30;
        // The wall is shared by the cases, and a latch left from the previous one would swallow
        // this case's hit.
        obstacle->colliderEnter = false;
        observer.lines.clear();
        Sounds().Clear();
        engine::Rigidbody* body = Runner(c.tag, c.triggerOnly);
        // Thirty frames at speed 10 are 5 units, enough to reach the wall at z = 3 or, for the
        // trigger, to pass it.
        Drive(body, 10.0f, 30);
        Drive(body, -10.0f, 10);  // back off
        Drive(body, 10.0f, 30);   // and into it again
        EXPECT_EQ(controller->Score, c.expectedScore);
        EXPECT_EQ(body->GetTransform().Position().z < 3.0f, c.blocked);
        const bool hit = c.expectedScore != 30;
        EXPECT_EQ(obstacle->colliderEnter, hit);
        EXPECT_EQ(Sounds().CountOf("BeHit"), hit ? 1u : 0u);
        if (hit) {
            const std::string op = obstacle->unitInfo.ToString();
            EXPECT_EQ(observer.lines, (Lines{"obstacle 30->18 " + op, "obstacle " + op}));
        } else {
            EXPECT_TRUE(observer.lines.empty());
        }
        // The old runner must be gone before the next case puts a new one at the same start.
        World().Destroy(&body->GameObject());
        eng->Step(1.0f / 60.0f);
    }
}

TEST_F(ObstacleComponentTest, AHitVibrates) {
    engine::Rigidbody* body = Runner("Player", false);
    Drive(body, 10.0f, 30);
    ASSERT_TRUE(obstacle->colliderEnter);
    // The vibration window opened at the hit and runs for ten frames; ask again right away.
    obstacle->colliderEnter = false;
    // Five frames back are about 0.8 units and ten forward up to 1.7, so the second contact falls
    // in the last ten frames and its vibration window is still open at the check.
    Drive(body, -10.0f, 5);
    Drive(body, 10.0f, 10);
    EXPECT_TRUE(Vibrating());
}

TEST_F(ObstacleComponentTest, AnObstacleWithoutAColliderIsReportedByName) {
    engine::SceneObject* bare = World().CreateObject("Rock");
    ObstacleComponent* rock = bare->AddComponent<ObstacleComponent>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "障碍没有碰撞：Rock"));
    // The reference stays empty after the error, while the wall's component holds the box added
    // before it.
    EXPECT_EQ(rock->collider.Get(), nullptr);
    EXPECT_FALSE(log.Contains(engine::LogLevel::Error, "障碍没有碰撞：Wall"));
    EXPECT_EQ(obstacle->collider.Get(), obstacle->GameObject().GetComponent<engine::BoxCollider>());
}

}  // namespace
