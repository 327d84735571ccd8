/*
 * Checks the bending of world points, first as a function of point, pivot and settings, then
 * through the controller that supplies the pivot and settings from a scene. The bend depends on
 * how far a point lies beyond the pivot's z plus a flat stretch, and grows with the square of that
 * distance. The controller follows its pivot as it moves and leaves points alone while disabled.
 */
#include <gtest/gtest.h>

#include "engine/render/CurvedWorldController.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;

TEST(BendWorldPoint, FlatAtAndBehindThePivotCurvedBeyond) {
    const glm::vec3 pivot{2, 1, 100};
    // Drop, sideways shift and flat stretch. For z = 115 the distance is 115 - 100 - 5 = 10, so y
    // falls by 0.01 * 100 = 1 and x moves by 0.002 * 100 = 0.2.
    const BendSettings s{0.01f, 0.002f, 5.0f};
    const struct {
        const char* name;
        glm::vec3 point;
        glm::vec3 bent;
    } cases[] = {
        {"at the pivot", pivot, pivot},
        {"behind the pivot", {0, 0, 50}, {0, 0, 50}},
        {"inside the flat stretch", {3, 1, 105}, {3, 1, 105}},
        {"10 beyond the flat stretch", {3, 1, 115}, {3 + 0.002f * 100, 1 - 0.01f * 100, 115}},
        {"20 beyond, four times the drop", {-1, 4, 125}, {-1 + 0.002f * 400, 4 - 0.01f * 400, 125}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const glm::vec3 b = BendWorldPoint(c.point, pivot, s);
        EXPECT_NEAR(b.x, c.bent.x, 1e-4f);
        EXPECT_NEAR(b.y, c.bent.y, 1e-4f);
        EXPECT_NEAR(b.z, c.bent.z, 1e-4f);
    }
}

TEST(CurvedWorldController, BendsAroundItsPivotWhileEnabledAndIsFoundByTag) {
    testing_support::TestEngine eng;
    World& world = eng->World();
    EXPECT_EQ(CurvedWorldController::Find(world), nullptr);
    SceneObject* ctlObject = world.CreateObject("CurvedWorld");
    ctlObject->SetTag("CurveCtl");
    auto* ctl = ctlObject->AddComponent<CurvedWorldController>();
    ctl->bendVertical = 0.01f;
    ctl->bendHorizontal = 0;
    ctl->bendStartDistance = 0;
    EXPECT_EQ(CurvedWorldController::Find(world), ctl);

    SceneObject* runner = world.CreateObject("TransRoot");
    runner->GetTransform().SetPosition({0, 0, 30});
    ctl->SetPivot(&runner->GetTransform());
    EXPECT_EQ(ctl->PivotPosition(), glm::vec3(0, 0, 30));
    // Ten units beyond the pivot: 0.01 * 10 * 10 = 1 down.
    EXPECT_NEAR(ctl->Bend({0, 0, 40}).y, -1.0f, 1e-5f);
    runner->GetTransform().SetPosition({0, 0, 40});
    EXPECT_NEAR(ctl->Bend({0, 0, 40}).y, 0.0f, 1e-5f) << "the bend moves with the pivot";

    ctl->SetEnabled(false);
    EXPECT_EQ(ctl->Bend({0, 0, 90}), glm::vec3(0, 0, 90)) << "disabled: the world is straight";
    ctl->SetEnabled(true);

    world.Destroy(runner);
    // The step lets the destruction complete before the pivot is asked for.
    eng->Step(1 / 60.f);
    EXPECT_EQ(ctl->PivotPosition(), ctlObject->GetTransform().Position())
        << "a destroyed pivot falls back to the controller";
}
