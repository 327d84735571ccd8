#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/ContentCheck.h"
#include "engine/anim/Animator.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/render/RenderSystem.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/LoadLevelScene.h"
#include "game/gameplay/Coin.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/PatrolComponent.h"
#include "game/flow/LevelController.h"
#include "game/weapons/WeaponNode.h"
#include "game/weapons/WeaponParentNode.h"
#include "game/ui/framework/UIManager.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

namespace {

bool LevelRunning() {
    const UIManager& ui = UIManager::Instance();
    return ui.IsTheUIShowing("GameUI") && !ui.IsTheUIShowing("GameOverUI");
}

// A local pose, to see whether anything moved.
struct Pose {
    glm::vec3 position, euler, scale;
    explicit Pose(const engine::Transform& t)
        : position(t.LocalPosition()), euler(t.LocalEulerAngles()), scale(t.LocalScale()) {}
    float DistanceTo(const Pose& o) const {
        return glm::distance(position, o.position) + glm::distance(euler, o.euler) + glm::distance(scale, o.scale);
    }
};

// The shipped game, started by the bot into the second level.
class AnimatedLevel : public ::testing::Test {
protected:
    void SetUp() override {
        engine::EnsurePhysics(*eng);
        engine::EnsureTweens(*eng);
        engine::EnsureRoutines(*eng);
        engine::EnsureBridge(*eng);
        engine::EnsureAudio(*eng);
        engine::EnsureRender(*eng);
        Extend::Event::MessageCenter::Clear();
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors) && eng->LoadSceneNow(0));
        LoadLevelScene::Instance().ForcedScene = 2;  // a standing and a walking enemy
        eng->AddSystem<app::Bot>(*eng);
        for (int i = 0; i < 1200 && !LevelRunning(); ++i) eng->StepFrames(1);
        LoadLevelScene::Instance().ForcedScene = 0;
        ASSERT_TRUE(LevelRunning());
    }
    void TearDown() override {
        UIManager::Instance().CloseAllGameUI();
        Extend::Event::MessageCenter::Clear();
    }
    testing_support::TestEngine eng{true};
};

}  // namespace

TEST_F(AnimatedLevel, CoinsTurnWalkersBobAndAHitEnemyIsKnockedBack) {
    std::vector<Coin*> coins = eng->World().FindObjectsOfType<Coin>();
    std::vector<Enemy*> enemies = eng->World().FindObjectsOfType<Enemy>();
    ASSERT_FALSE(coins.empty());
    // Road content animates near the camera only; how far an object is from where it is seen.
    const glm::vec3* view = eng->World().ViewPoint();
    ASSERT_NE(view, nullptr) << "the level's camera gives the view point";
    auto distance = [&](const engine::Component* c) { return glm::length(c->GetTransform().Position() - *view); };
    // The farthest coin in range (the runner does not reach it in these frames) and one beyond it.
    Coin* coin = nullptr;
    Coin* beyond = nullptr;
    for (Coin* c : coins) {
        if (distance(c) < 140.0f && (!coin || distance(c) > distance(coin))) coin = c;
        if (distance(c) > 160.0f) beyond = c;  // past the content's 150
    }
    ASSERT_NE(coin, nullptr);
    ASSERT_NE(beyond, nullptr);
    // The coin turns its picture; its trigger at the root stays still.
    const engine::Transform* spin = coin->GetTransform().Find("Spin");
    const engine::Transform* farSpin = beyond->GetTransform().Find("Spin");
    ASSERT_NE(spin, nullptr);
    ASSERT_NE(farSpin, nullptr);
    const Pose farStart(*farSpin);
    const auto walker = std::find_if(enemies.begin(), enemies.end(), [](Enemy* e) { return e->patrol; });
    const auto stander = std::find_if(enemies.begin(), enemies.end(), [](Enemy* e) { return !e->patrol; });
    ASSERT_NE(walker, enemies.end());
    ASSERT_NE(stander, enemies.end());
    engine::Animator* walk = (*walker)->Animator.Get();
    engine::Animator* stand = (*stander)->Animator.Get();
    ASSERT_NE(walk, nullptr);
    ASSERT_NE(stand, nullptr);
    ASSERT_NE(walk->CurrentClip(), nullptr) << "a walking enemy plays its walk";
    // The enemies may stand beyond the camera's animation range when the run starts (the engine's
    // clip tests cover that range): these two animate wherever they are.
    walk->cullDistance = 0.0f;
    stand->cullDistance = 0.0f;

    // Sampled over a little under a second, at a step that is no multiple of the loops' lengths.
    std::vector<Pose> coinPoses, walkPoses, standPoses;
    for (int i = 0; i < 5; ++i) {
        eng->StepFrames(11);
        coinPoses.emplace_back(*spin);
        walkPoses.emplace_back(walk->GetTransform());
        standPoses.emplace_back(stand->GetTransform());
    }
    for (int i = 1; i < 5; ++i) {
        SCOPED_TRACE("sample " + std::to_string(i));
        EXPECT_GT(coinPoses[i].DistanceTo(coinPoses[i - 1]), 1.0f) << "the coin turns";
        EXPECT_FLOAT_EQ(coinPoses[i].position.y, coinPoses[0].position.y) << "about its upright axis only";
        EXPECT_GT(walkPoses[i].DistanceTo(walkPoses[i - 1]), 1e-3f) << "the walker's rig bobs and sways";
        EXPECT_FLOAT_EQ(standPoses[i].DistanceTo(standPoses[0]), 0.0f) << "a standing enemy stands still";
    }
    EXPECT_FLOAT_EQ(Pose(*farSpin).DistanceTo(farStart), 0.0f) << "a coin far beyond the camera is not turned";

    // Running into the standing enemy knocks it back, then it stands again in its own pose.
    const Pose rest(stand->GetTransform());
    engine::Collider* runner =
        WeaponRoot::Instance()->GetTransform().GameObject().GetComponentInChildren<engine::Collider>();
    ASSERT_NE(runner, nullptr);
    (*stander)->OnTriggerEnter(*runner);
    EXPECT_TRUE((*stander)->IsHit());
    EXPECT_TRUE(stand->IsInState("hit"));
    eng->StepFrames(6);
    EXPECT_GT(Pose(stand->GetTransform()).DistanceTo(rest), 1.0f) << "tipped back and squashed";
    eng->StepFrames(40);
    EXPECT_TRUE(stand->IsInState("idle"));
    EXPECT_LT(Pose(stand->GetTransform()).DistanceTo(rest), 1e-3f);

    // After the road end every enemy is frozen: a contact there moves nothing.
    LevelController::Instance()->FinishRoad();
    eng->StepFrames(1);
    const Pose frozen(walk->GetTransform());
    (*walker)->OnTriggerEnter(*runner);
    EXPECT_TRUE((*walker)->IsHit());
    EXPECT_FALSE(walk->IsInState("hit"));
    eng->StepFrames(20);
    EXPECT_FLOAT_EQ(Pose(walk->GetTransform()).DistanceTo(frozen), 0.0f);
}

// A year that reaches a later era pops the new model up to size; one that falls back does not.
TEST_F(AnimatedLevel, ALaterEraModelPopsUpToSize) {
    WeaponParentNode* holder = WeaponRoot::Instance()->GetWeaponParentNode();
    ASSERT_NE(holder, nullptr);
    WeaponNode* first = holder->CurWeapon.Get();
    ASSERT_NE(first, nullptr);
    LevelController::Instance()->ChangeScore(GateInfo{ECalculateType::Addition, ETimeUnitType::Year, 400});
    WeaponNode* later = holder->CurWeapon.Get();
    ASSERT_NE(later, first);
    auto* pop = later->GameObject().GetComponent<engine::Animator>();
    ASSERT_NE(pop, nullptr);
    EXPECT_TRUE(pop->IsInState("pop"));
    eng->StepFrames(7);
    EXPECT_GT(later->GetTransform().LocalScale().y, 1.1f) << "popping";
    eng->StepFrames(20);
    EXPECT_FLOAT_EQ(later->GetTransform().LocalScale().y, 1.0f) << "and back to size";

    LevelController::Instance()->ChangeScore(GateInfo{ECalculateType::Subtraction, ETimeUnitType::Year, 400});
    WeaponNode* earlier = holder->CurWeapon.Get();
    ASSERT_NE(earlier, later);
    auto* still = earlier->GameObject().GetComponent<engine::Animator>();
    ASSERT_NE(still, nullptr);
    // (It may have popped when it was reached earlier in the run: that pop is long over.)
    EXPECT_FALSE(still->IsInState("pop") && still->StateTime() < 0.1f) << "a lower era does not pop";
    eng->StepFrames(7);
    EXPECT_FLOAT_EQ(earlier->GetTransform().LocalScale().y, 1.0f);
}

// The content check reads every clip file and every animator's clips against its tree.
TEST(AnimatedContent, TheContentCheckNamesBadClipsAndTheirUsers) {
    testing_support::TempDir dir;
    dir.Write(
        "Animations/Spin.json",
        R"({"length": 1, "loop": true, "curves": [{"path": "Disc", "property": "localEulerAngles.y", "curve": [[0, 0], [1, 360]]}]})");
    dir.Write("Animations/Unsorted.json",
              R"({"length": 1, "curves": [{"path": "", "property": "localScale.x", "curve": [[0.5, 1], [0.2, 2]]}]})");
    const std::string coin = R"({"objects": [{"id": 1, "name": "Coin", "components": [
        {"type": "Animator", "states": [{"name": "turn", "clip": "Spin"}]}]}]})";
    app::ContentChecker checker(dir.Path());
    std::vector<std::string> errors;
    checker.CheckFile("Animations/Spin.json", R"({"length": 1, "curves": []})", errors);
    EXPECT_TRUE(errors.empty()) << errors.front();
    checker.CheckFile(
        "Animations/Unsorted.json",
        R"({"length": 1, "curves": [{"path": "", "property": "localScale.x", "curve": [[0.5, 1], [0.2, 2]]}]})",
        errors);
    checker.CheckFile("Prefabs/Coin.json", coin, errors);
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("Animations/Unsorted.json: object 'Unsorted': field 'curves[0].curve[1]': keys must be "
                             "in ascending time order"),
              std::string::npos)
        << errors[0];
    EXPECT_NE(errors[1].find("Prefabs/Coin.json: object 'Coin': field 'Animator.states[0].clip': \"Spin\" "
                             "(Animations/Spin.json, curves[0]): the path \"Disc\" names no child of 'Coin'"),
              std::string::npos)
        << errors[1];
}
