/*
 * Checks that initialising the level makes the runner's TransRoot the pivot of the world's bend.
 * SetUp provides the controller and the runner, each test adds the InitCurvedController, and the
 * first frame does the linking. The CurvedWorldController may sit on the same object or on another
 * one carrying the tag; with neither, an error is logged instead.
 */
#include "game/flow/InitCurvedController.h"

#include <gtest/gtest.h>

#include "LevelTestKit.h"
#include "engine/render/CurvedWorldController.h"

namespace {

class InitCurvedControllerTest : public level_test::LevelFixture {
protected:
    // A controller and a runner whose TransRoot is a child.
    void SetUp() override {
        LevelFixture::SetUp();
        // Initialisation is left to the first Step, so that objects a test adds after SetUp still
        // take part in it.
        MakeController(false);
        WeaponRoot* root = MakeRunner();
        followed = World().CreateObject("TransRoot", &root->GetTransform());
        root->TransRoot = followed;
    }
    engine::CurvedWorldController* Curve(engine::SceneObject* on) {
        on->SetTag("CurveCtl");
        return on->AddComponent<engine::CurvedWorldController>();
    }

    engine::SceneObject* followed = nullptr;
};

TEST_F(InitCurvedControllerTest, BendsTheWorldAroundTheRunner) {
    engine::SceneObject* o = World().CreateObject("CurvedWorld");
    engine::CurvedWorldController* curve = Curve(o);
    o->AddComponent<InitCurvedController>();
    eng->Step(1.0f / 60.0f);  // InitLevel
    EXPECT_EQ(curve->bendPivot.Get(), followed);
}

TEST_F(InitCurvedControllerTest, FindsTheTaggedControllerElsewhere) {
    engine::CurvedWorldController* curve = Curve(World().CreateObject("CurvedWorld"));
    World().CreateObject("Setup")->AddComponent<InitCurvedController>();
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(curve->bendPivot.Get(), followed);
}

TEST_F(InitCurvedControllerTest, MissingControllerIsReported) {
    World().CreateObject("Setup")->AddComponent<InitCurvedController>();
    eng->Step(1.0f / 60.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no CurvedWorldController"));
}

}  // namespace
