// The run's watch over a level and a player's pause: frames spent on the pause panel are not
// the level's, so a long pause never ends the level for the player as a stuck one would be.
#include <gtest/gtest.h>

#include "app/RunControl.h"
#include "engine/audio/AudioSystem.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/core/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/tween/TweenSystem.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/ui/UITestKit.h"

namespace {

class RunControlPause : public ui_game_test::UIFixture {
protected:
    RunControlPause() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        LevelManager::Instance().LaunchOnStartUp = true;
        LoadLevelScene::Instance().ForcedScene = 0;
        // Up front, as the application adds them.
        engine::EnsurePhysics(*eng);
        engine::EnsureTweens(*eng);
        engine::EnsureRoutines(*eng);
        engine::EnsureBridge(*eng);
        engine::EnsureAudio(*eng);
        eng->AddSystem<app::RunControl>(*eng, app::RunControlOptions{}, nullptr, nullptr);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        ASSERT_TRUE(eng->LoadSceneNow(0));
    }
    void TearDown() override {
        if (LevelController* level = LevelController::Instance()) level->Resume();
        UIFixture::TearDown();
    }
    void Back() {
        eng->Input().InjectKeyPress(engine::Key::Escape);
        eng->StepFrames(1);
    }
};

TEST_F(RunControlPause, ALongPauseDoesNotEndTheLevel) {
    for (int i = 0; i < 600 && !(UI().IsTheUIShowing("MenuUI") && LevelController::Instance()); ++i) eng->StepFrames(1);
    ASSERT_NE(LevelController::Instance(), nullptr);
    UI().CloseAllGameUI();
    eng->StepFrames(30);
    LevelManager::Instance().StartLevel(0);
    eng->StepFrames(40);
    Back();
    ASSERT_TRUE(UI().IsTheUIShowing("PauseUI"));
    eng->StepFrames(app::RunControl::kLevelFrameLimit + 60);
    EXPECT_TRUE(UI().IsTheUIShowing("PauseUI"));
    EXPECT_FALSE(UI().IsTheUIShowing("GameOverUI")) << "the pause is the player's: the level waits";
    EXPECT_TRUE(LevelManager::Instance().LevelRunning());
    Back();
    EXPECT_FALSE(UI().IsTheUIShowing("PauseUI"));
    eng->StepFrames(60);
    EXPECT_FALSE(UI().IsTheUIShowing("GameOverUI")) << "and goes on where it was";
}

}  // namespace
