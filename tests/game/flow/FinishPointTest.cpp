/*
 * Sends bodies through a finish trigger with real physics and counts how often the road is
 * reported as finished. SetUp builds the controller, a recording unit and the trigger; Mover
 * places a body before the line and Drive carries it across. The result is read from the journal,
 * where the unit writes "unit road" for a road finish, and from HasFinished, which holds until the
 * next InitLevel.
 */
#include "game/flow/FinishPoint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "LevelTestKit.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"

namespace {

// A finish trigger across the road at z = 100 and bodies sent through it with real physics.
class FinishPointTest : public level_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        engine::EnsurePhysics(*eng);
        controller = MakeController(false);
        // Made after the controller, because a unit registers with the one that exists when it
        // wakes.
        MakeUnit("unit");
        engine::SceneObject* line = World().CreateObject("Finish");
        line->GetTransform().SetPosition({0.0f, 0.0f, 100.0f});
        auto* box = line->AddComponent<engine::BoxCollider>();
        box->size = {10.0f, 4.0f, 1.0f};
        box->isTrigger = true;
        finish = line->AddComponent<FinishPoint>();
        eng->Step(1.0f / 60.0f);  // InitLevel
        journal.clear();
    }

    // Each on its own lane, so that they never meet.
    engine::Rigidbody* Mover(const std::string& name, const std::string& tag, float z) {
        engine::SceneObject* o = World().CreateObject(name);
        o->SetTag(tag);
        // Lanes run from x = -4 in steps of 2. A sixth body would have its centre at 6, outside
        // the trigger, whose width of 10 ends at 5.
        o->GetTransform().SetPosition({-4.0f + 2.0f * static_cast<float>(lanes++), 0.0f, z});
        o->AddComponent<engine::BoxCollider>();
        auto* body = o->AddComponent<engine::Rigidbody>();
        body->useGravity = false;
        return body;
    }
    // Sends the body along z at `speed` for `seconds`, then stops it.
    void Drive(engine::Rigidbody* body, float speed, float seconds) {
        body->SetVelocity({0.0f, 0.0f, speed});
        // At speed 20 a step moves the body 0.4, less than the trigger's depth of 1, so it cannot
        // jump over the line; 0.6 seconds carry it about 12 units, from 95 to 107.
        for (float t = 0.0f; t < seconds; t += 0.02f) eng->Step(0.02f);
        body->SetVelocity(glm::vec3(0.0f));
    }
    long RoadFinishes() const { return std::count(journal.begin(), journal.end(), "unit road"); }

    LevelController* controller = nullptr;
    FinishPoint* finish = nullptr;
    int lanes = 0;
};

TEST_F(FinishPointTest, TellsTheControllerWhereTheRoadEnds) { EXPECT_EQ(controller->FinishPosZ, 100.0f); }

TEST_F(FinishPointTest, OnlyThePlayerEndsTheRoad) {
    Drive(Mover("Crate", "Untagged", 95.0f), 20.0f, 0.6f);
    EXPECT_EQ(RoadFinishes(), 0) << "another collider passes through";
    Drive(Mover("Enemy", "Enemy", 95.0f), 20.0f, 0.6f);
    EXPECT_EQ(RoadFinishes(), 0);
    EXPECT_FALSE(finish->HasFinished());

    Drive(Mover("Runner", "Player", 95.0f), 20.0f, 0.6f);
    EXPECT_EQ(RoadFinishes(), 1);
    EXPECT_TRUE(finish->HasFinished());
}

TEST_F(FinishPointTest, RoadEndsOncePerLevel) {
    engine::Rigidbody* runner = Mover("Runner", "Player", 95.0f);
    Drive(runner, 20.0f, 0.6f);
    Drive(runner, -20.0f, 0.6f);  // back through the line
    Drive(runner, 20.0f, 0.6f);
    Drive(Mover("Second", "Player", 95.0f), 20.0f, 0.6f);
    EXPECT_EQ(RoadFinishes(), 1);

    controller->InitLevel(1);  // the next run
    EXPECT_FALSE(finish->HasFinished());
    Drive(runner, -20.0f, 0.6f);
    // The journal is not cleared in between, so this is the one finish from before plus one for
    // the new run.
    EXPECT_EQ(RoadFinishes(), 2);
}

}  // namespace
