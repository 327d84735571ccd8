#pragma once
// A UI root made in code (or the project's boot scene), the manager started on it, and
// frames that also advance the game's scheduler as Main does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/audio/AudioSystem.h"
#include "engine/render/Camera.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/tween/TweenSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"
#include "game/core/Main.h"
#include "game/core/extend/Scheduler.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/HintManager.h"
#include "support/TestEngine.h"

namespace ui_game_test {

class UIFixture : public ::testing::Test {
protected:
    explicit UIFixture(bool projectContent = false) : eng(projectContent) {}

    void SetUp() override {
        // The screens over the boot scene, without the game launching behind them.
        LevelManager::Instance().LaunchOnStartUp = false;
        UIManager::ReleaseInstance();
        HintManager::ReleaseInstance();
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
    }
    void TearDown() override {
        LevelManager::Instance().LaunchOnStartUp = true;
        // Screens stop their listeners as they close; a manager dropped with screens showing
        // would leave them with the message center.
        UIManager::Instance().CloseAllGameUI();
        UIManager::ReleaseInstance();
        HintManager::ReleaseInstance();
        PlayerData::ReleaseInstance();
    }

    // The project's boot scene (the real "/UIRoot", templates and sprites), with sound.
    void LoadBootScene() {
        // The frame-loop systems the screens use, added up front as the application does: one
        // added lazily while the engine walks its systems would move the list under that walk.
        engine::EnsureTweens(*eng);
        engine::EnsureRoutines(*eng);
        engine::EnsureAudio(*eng);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        ASSERT_TRUE(eng->LoadSceneNow(0));
    }

    // "/UIRoot" with the three canvases and the UI camera, as the boot scene has it.
    void BuildRoot() {
        engine::World& w = eng->World();
        engine::SceneObject* root = w.CreateObject("UIRoot");
        int order = 0;
        for (const char* name : {"BottomCanvas", "MiddleCanvas", "TopCanvas"}) {
            engine::SceneObject* c = w.CreateObject(name, &root->GetTransform());
            c->AddComponent<engine::RectTransform>();
            c->AddComponent<engine::Canvas>()->sortingOrder = order++;
        }
        w.CreateObject("UICamera", &root->GetTransform())->AddComponent<engine::Camera>()->cullingMask = 0;
        UIManager::Instance().Initialize();
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            Scheduler::Instance().Update();
            eng->StepFrames(1);
        }
    }
    void Seconds(float s) { Frames(static_cast<int>(s * 60.0f + 0.5f)); }

    void Tap(glm::vec2 p) {
        eng->Input().InjectTouchDown(p);
        Frames(1);
        eng->Input().InjectTouchUp(p);
        Frames(1);
    }

    // Taps the centre of a node of a screen's view, by its path below the view root.
    void TapAt(const std::string& screen, const std::string& path) {
        engine::SceneObject* view = UI().ViewOf(screen);
        engine::Transform* t = view ? view->GetTransform().Find(path) : nullptr;
        ASSERT_NE(t, nullptr) << screen << "/" << path;
        const engine::Rect2D r = t->GameObject().GetComponent<engine::RectTransform>()->ScreenRect();
        const glm::vec2 at{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
        eng->Input().InjectTouchDown(at);
        eng->StepFrames(1);
        eng->Input().InjectTouchUp(at);
        eng->StepFrames(1);
    }

    UIManager& UI() { return UIManager::Instance(); }

    // A graphic over the whole of `canvas` that takes touches.
    engine::SceneObject* AddCover(engine::Transform* canvas) {
        engine::SceneObject* cover = eng->World().CreateObject("Cover", canvas);
        auto* r = cover->AddComponent<engine::RectTransform>();
        r->anchorMin = {0, 0};
        r->anchorMax = {1, 1};
        r->sizeDelta = {0, 0};
        cover->AddComponent<engine::Image>();
        return cover;
    }

    testing_support::TestEngine eng;
};

}  // namespace ui_game_test
