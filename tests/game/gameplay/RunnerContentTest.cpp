// The movement units, the figure and the level's view pieces as designers write them.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "game/flow/CameraFollow.h"
#include "game/flow/DisableOutSightRig.h"
#include "game/flow/FinishPoint.h"
#include "game/flow/InitCurvedController.h"
#include "game/flow/PlayerPerson.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/MoveInput.h"
#include "game/weapons/RotateControl.h"
#include "support/TestEngine.h"

namespace {

// The numbers are repeated in RunnerUnitsReadTheirFields, so a change here needs the same change
// there. The layer "Player" is declared by the build.json that SetUp writes.
constexpr const char* kRunner = R"({"objects": [
  {"id": 1, "name": "Runner", "tag": "Player", "layer": "Player", "components": [
    {"type": "Rigidbody", "mass": 2},
    {"type": "MoveInput", "InputRatio": 0.25},
    {"type": "MoveControl", "MoveSpeed": 6, "RoadWidth": 5, "MoveWidthSpeed": 12,
     "normalIncreaseDuration": 1.5, "skillIncreaseDuration": 0.4, "reduceIncreaseDuration": 0.8,
     "defaultStartSpeed": 3, "trans_bottom": {"ref": 2}, "distance": 0.6},
    {"type": "RotateControl", "MaxRotation": 12, "RecoverSpeed": 30, "RotateFactor": 2, "Speed": 8}]},
  {"id": 2, "parent": 1, "name": "Bottom"},
  {"id": 3, "parent": 1, "name": "Figure", "components": [
    {"type": "BoxCollider"}, {"type": "PlayerPerson", "speed": 9}]}
]})";

// The pieces hang under one root, so a single Instantiate makes them together. Crate's reference
// names its own id plus a component, and so must resolve to the Rigidbody and not to the object.
constexpr const char* kLevel = R"({"objects": [
  {"id": 10, "name": "LevelView"},
  {"id": 1, "parent": 10, "name": "Camera", "components": [{"type": "CameraFollow", "xFollow": true}]},
  {"id": 2, "parent": 10, "name": "Finish", "components": [{"type": "BoxCollider", "isTrigger": true}, {"type": "FinishPoint"}]},
  {"id": 3, "parent": 10, "name": "CurvedWorld", "tag": "CurveCtl", "components": [
    {"type": "CurvedWorldController"}, {"type": "InitCurvedController"}]},
  {"id": 4, "parent": 10, "name": "Crate", "components": [
    {"type": "Rigidbody"}, {"type": "DisableOutSightRig", "Rigid": {"ref": 4, "component": "Rigidbody"}}]}
]})";

class RunnerContentTest : public ::testing::Test {
protected:
    // The build list is read before a test loads a template, because it supplies the layer names
    // the runner uses. A failed assertion here makes the test framework skip the test body.
    void SetUp() override {
        eng.Content().Write("build.json", R"({"scenes": ["Boot"], "layers": ["Default", "Level", "Player"]})");
        eng.Content().Write("Prefabs/Runner.json", kRunner);
        eng.Content().Write("Prefabs/LevelView.json", kLevel);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    }
    // Returns null after reporting a failed load. ASSERT macros can't be used in a function that
    // returns a value, so callers have to check the pointer before they use it.
    engine::SceneObject* Make(const std::string& path) {
        std::shared_ptr<const engine::Template> tmpl = eng->Resources().LoadTemplate(path);
        EXPECT_NE(tmpl, nullptr) << path;
        return tmpl ? eng->World().Instantiate(*tmpl) : nullptr;
    }

    // Declared before the engine, so it is built first and destroyed last, and its lifetime covers
    // messages logged while the engine starts up or shuts down.
    engine::LogCapture log;
    testing_support::TestEngine eng;
};

TEST_F(RunnerContentTest, RunnerUnitsReadTheirFields) {
    engine::SceneObject* runner = Make("Prefabs/Runner");
    ASSERT_NE(runner, nullptr);
    auto* input = runner->GetComponent<MoveInput>();
    auto* move = runner->GetComponent<MoveControl>();
    auto* rotate = runner->GetComponent<RotateControl>();
    auto* figure = runner->GetComponentInChildren<PlayerPerson>();
    // Stops the test before the checks below would dereference a missing unit.
    ASSERT_TRUE(input && move && rotate && figure);
    EXPECT_EQ(input->InputRatio, 0.25f);
    EXPECT_EQ(move->MoveSpeed, 6.0f);
    EXPECT_EQ(move->RoadWidth, 5.0f);
    EXPECT_EQ(move->MoveWidthSpeed, 12.0f);
    EXPECT_EQ(move->normalIncreaseDuration, 1.5f);
    EXPECT_EQ(move->skillIncreaseDuration, 0.4f);
    EXPECT_EQ(move->reduceIncreaseDuration, 0.8f);
    EXPECT_EQ(move->defaultStartSpeed, 3.0f);
    // The reference must point to the Bottom created with this runner, so the addresses are
    // compared, not the names.
    EXPECT_EQ(move->trans_bottom.Get(), &runner->GetTransform().Find("Bottom")->GameObject());
    EXPECT_EQ(move->distance, 0.6f);
    EXPECT_EQ(rotate->MaxRotation, 12.0f);
    EXPECT_EQ(rotate->RecoverSpeed, 30.0f);
    EXPECT_EQ(rotate->RotateFactor, 2.0f);
    EXPECT_EQ(rotate->Speed, 8.0f);
    EXPECT_EQ(figure->speed, 9.0f);
    EXPECT_TRUE(figure->mCollider) << "the figure's collider is found when it wakes";

    // This runner has no WeaponRoot to load its units, so the test makes the call itself before it
    // asks for the factor. The expected value is 5 / 0.25 = 20, then 20 / 720, about 0.0278; the 5
    // equals the RoadWidth written for MoveControl and 0.25 the InputRatio.
    input->OnLoaded();
    EXPECT_FLOAT_EQ(input->MoveFactor(), 5.0f / 0.25f / 720.0f);
}

TEST_F(RunnerContentTest, LevelPiecesReadTheirFields) {
    ASSERT_NE(Make("Prefabs/LevelView"), nullptr);
    engine::World& w = eng->World();
    ASSERT_NE(w.FindObjectOfType<CameraFollow>(), nullptr);
    EXPECT_TRUE(w.FindObjectOfType<CameraFollow>()->xFollow);
    EXPECT_NE(w.FindObjectOfType<FinishPoint>(), nullptr);
    EXPECT_NE(w.FindObjectOfType<InitCurvedController>(), nullptr);
    auto* rig = w.FindObjectOfType<DisableOutSightRig>();
    ASSERT_NE(rig, nullptr);
    // Compares addresses: the reference has to lead to the body on the same crate.
    EXPECT_EQ(rig->Rigid.Get(), rig->GameObject().GetComponent<engine::Rigidbody>());
}

// One wrong value makes the whole template fail to load, with no fallback to a default for that
// field. The log has to name the component with its field and also the template's path, so a
// designer can find the spot.
TEST_F(RunnerContentTest, WrongFieldTypeNamesTheFileObjectAndField) {
    eng.Content().Write("Prefabs/BadRunner.json", R"({"objects": [
      {"id": 1, "name": "Runner", "components": [{"type": "MoveControl", "RoadWidth": "wide"}]}]})");
    EXPECT_EQ(eng->Resources().LoadTemplate("Prefabs/BadRunner"), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "MoveControl.RoadWidth"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Prefabs/BadRunner"));
}

}  // namespace
