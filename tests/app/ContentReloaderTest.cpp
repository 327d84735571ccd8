#include "app/ContentReloader.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "engine/audio/AudioSystem.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/core/PlayerData.h"
#include "game/gameplay/Gate.h"
#include "game/ui/UITestKit.h"
#include "game/ui/screens/HintManager.h"
#include "support/RunCommand.h"
#include "support/TestEngine.h"

using testing_support::ReadText;

namespace {

// An engine on a copy of the project's content, so the test can edit it.
struct ReloadFixture : testing::Test {
    testing_support::TempDir dir;
    std::filesystem::path content = dir.Path() / "content";
    std::unique_ptr<engine::Engine> engine;
    int restarts = 0;
    std::unique_ptr<app::ContentReloader> reloader;

    void SetUp() override {
        std::filesystem::copy(testing_support::ProjectContent(), content, std::filesystem::copy_options::recursive);
        engine::EngineOptions o;
        o.contentRoot = content;
        engine = std::make_unique<engine::Engine>(o);
        std::vector<std::string> errors;
        ASSERT_TRUE(engine->Scenes().ReadBuildList(errors));
        reloader = std::make_unique<app::ContentReloader>(*engine, [this] { ++restarts; });
    }
    void TearDown() override {
        reloader.reset();
        engine.reset();
    }
    std::string Cached(const std::string& path) { return *engine->Resources().LoadText(path); }
    void Edit(const std::string& relative, const std::string& from, const std::string& to) {
        std::string text = ReadText(content / relative);
        const size_t at = text.find(from);
        ASSERT_NE(at, std::string::npos) << from;
        std::ofstream(content / relative, std::ios::binary | std::ios::trunc) << text.replace(at, from.size(), to);
    }
};

}  // namespace

TEST_F(ReloadFixture, AValidEditIsTakenAndTheLevelRestarts) {
    const std::string before = Cached("Scenes/Level1");
    Edit("Scenes/Level1.json", "\"Number\": 2", "\"Number\": 3");
    EXPECT_EQ(Cached("Scenes/Level1"), before) << "nothing reads the disk before the reload";
    std::vector<std::string> errors;
    ASSERT_TRUE(reloader->Reload(errors)) << (errors.empty() ? "" : errors.front());
    EXPECT_EQ(restarts, 1);
    EXPECT_NE(Cached("Scenes/Level1"), before);
    EXPECT_EQ(Cached("Scenes/Level1"), ReadText(content / "Scenes/Level1.json"));
}

TEST_F(ReloadFixture, AnInvalidEditKeepsTheOldContentAndNamesTheFile) {
    const std::string before = Cached("Scenes/Level2");
    const std::vector<std::string> layers = engine->World().LayerNames();
    std::ofstream(content / "Scenes/Level2.json", std::ios::binary | std::ios::trunc) << "{ \"objects\": [ {";
    Edit("build.json", "\"Default\"", "\"Ground\"");  // a layer renamed: taken only with the rest
    std::vector<std::string> errors;
    EXPECT_FALSE(reloader->Reload(errors));
    ASSERT_FALSE(errors.empty());
    bool named = false;
    for (const auto& e : errors) named = named || e.find("Level2") != std::string::npos;
    EXPECT_TRUE(named) << errors.front();
    EXPECT_EQ(restarts, 0);
    EXPECT_EQ(Cached("Scenes/Level2"), before) << "the old content keeps running";
    EXPECT_EQ(engine->World().LayerNames(), layers);
    EXPECT_EQ(reloader->Reloads(), 0);
}

TEST_F(ReloadFixture, F5AsksForTheReload) {
    engine->Input().InjectKeyPress(engine::Key::F5);
    engine->StepFrames(1);
    reloader->EndFrame();  // the frame loop would call it: the reloader is not one of this engine's systems
    EXPECT_EQ(reloader->Reloads(), 1);
    EXPECT_EQ(restarts, 1);
    engine->StepFrames(1);
    reloader->EndFrame();
    EXPECT_EQ(reloader->Reloads(), 1) << "one press, one reload";
}

namespace {

// The whole game on a copy of the project's content, F5 wired to the level flow as the
// executable wires it: what a designer sees after editing the scene being played.
class ReloadInGame : public ui_game_test::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        std::filesystem::copy(testing_support::ProjectContent(), eng.Content().Path(),
                              std::filesystem::copy_options::recursive);
        LevelManager::Instance().LaunchOnStartUp = true;
        LoadLevelScene::Instance().ForcedScene = 0;
        engine::EnsureAudio(*eng);
        std::vector<std::string> errors;
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        ASSERT_TRUE(eng->LoadSceneNow(0));
        reloader = std::make_unique<app::ContentReloader>(*eng, [] { LevelManager::Instance().RestartLevel(); });
        // Past the loading screen to the menu, the first level scene behind it.
        for (int i = 0; i < 600 && !(UI().IsTheUIShowing("MenuUI") && LevelController::Instance()); ++i)
            eng->StepFrames(1);
        ASSERT_TRUE(UI().IsTheUIShowing("MenuUI"));
        ASSERT_NE(LevelController::Instance(), nullptr);
    }
    void TearDown() override {
        reloader.reset();
        UIFixture::TearDown();
    }
    // Steps until a level controller other than the one of instance id `oldId` runs; false after
    // ten seconds. By id: a new controller may take the old one's address.
    bool StepUntilNewLevel(uint64_t oldId) {
        for (int i = 0; i < 600; ++i) {
            const LevelController* now = LevelController::Instance();
            if (now && now->InstanceId() != oldId && !now->IsDestroying()) return true;
            eng->StepFrames(1);
        }
        return false;
    }
    int CurrentScene() { return eng->Scenes().ActiveScene()->BuildIndex(); }
    std::filesystem::path SceneFile(int index) {
        return eng.Content().Path() / "Scenes" / (eng->Scenes().SceneName(index) + ".json");
    }
    // The first gate of the scene file gets `value` (one no level scene has).
    void EditFirstGate(int index, int value) {
        const std::filesystem::path file = SceneFile(index);
        std::string text = ReadText(file);
        const size_t gate = text.find("\"type\": \"Gate\"");
        ASSERT_NE(gate, std::string::npos) << file;
        const size_t number = text.find("\"Number\": ", gate) + 10;
        const size_t end = text.find_first_not_of("0123456789", number);
        text.replace(number, end - number, std::to_string(value));
        std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    }
    bool Shows(int value) {
        for (const Gate* g : eng->World().FindObjectsOfType<Gate>())
            if (g->GateInfo.Number == value) return true;
        return false;
    }
    void PressF5() {
        eng->Input().InjectKeyPress(engine::Key::F5);
        eng->StepFrames(1);
        reloader->EndFrame();  // the frame loop would call it: the reloader is not one of this engine's systems
    }

    std::unique_ptr<app::ContentReloader> reloader;
};

}  // namespace

// During a run (the next scene already preloaded from the old files) and at the menu, F5 after
// a good edit brings back the same level scene, read from the edited file, with the same level
// number and coins, and the menu in front of it.
TEST_F(ReloadInGame, AGoodEditRestartsTheCurrentSceneFromTheNewFile) {
    for (const bool duringRun : {true, false}) {
        SCOPED_TRACE(duringRun ? "during a run" : "at the menu");
        const int scene = CurrentScene();
        const int level = LevelManager::Instance().GetLevelID();
        const int coins = PlayerData::Instance().Coin->GetValue();
        if (duringRun) {
            LevelManager::Instance().StartLevel(0);
            eng->StepFrames(30);  // the next scene's preload has read its file
            ASSERT_TRUE(LevelManager::Instance().LevelRunning());
        }
        const uint64_t before = LevelController::Instance()->InstanceId();
        const int edited = duringRun ? 777 : 778;
        EditFirstGate(scene, edited);
        ASSERT_FALSE(Shows(edited));
        PressF5();
        EXPECT_EQ(reloader->Reloads(), duringRun ? 1 : 2);
        ASSERT_TRUE(StepUntilNewLevel(before));
        eng->StepFrames(5);
        EXPECT_EQ(CurrentScene(), scene) << "the scene being played, not the preloaded next one";
        EXPECT_TRUE(Shows(edited)) << "the scene was read from disk again";
        EXPECT_EQ(LevelManager::Instance().GetLevelID(), level);
        EXPECT_EQ(PlayerData::Instance().Coin->GetValue(), coins);
        EXPECT_FALSE(LevelManager::Instance().LevelRunning());
        EXPECT_TRUE(UI().IsTheUIShowing("MenuUI"));
        EXPECT_FALSE(UI().IsTheUIShowing("GameUI"));
        EXPECT_FALSE(eng->Scenes().HasPendingLoads()) << "the old preload is gone";
    }
    // The restarted level plays and preloads its successor as any level does.
    LevelManager::Instance().StartLevel(0);
    EXPECT_TRUE(LevelManager::Instance().LevelRunning());
    EXPECT_TRUE(eng->Scenes().HasPendingLoads());
}

// A broken scene file during a run: the error is shown and the run goes on in the old content.
TEST_F(ReloadInGame, ABadEditIsShownAndTheRunGoesOn) {
    LevelManager::Instance().StartLevel(0);
    eng->StepFrames(30);
    const LevelController* playing = LevelController::Instance();
    const int scene = CurrentScene();
    std::ofstream(SceneFile(scene), std::ios::binary | std::ios::trunc) << "{ \"objects\": [ {";
    PressF5();
    EXPECT_EQ(reloader->Reloads(), 0);
    const auto& hints = HintManager::Instance().ShownHints();
    ASSERT_FALSE(hints.empty());
    EXPECT_EQ(hints.back(), "content reload failed");
    // The problem in full, over the screens, in lines that fit the screen's width.
    engine::SceneObject* panel = reloader->ErrorPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->GetTransform().Parent(), &eng->World().Find("UIRoot/TopCanvas")->GetTransform());
    const auto* shown = panel->GetTransform().Find("Text")->GameObject().GetComponent<engine::Text>();
    ASSERT_NE(shown, nullptr);
    EXPECT_NE(shown->text.find(eng->Scenes().SceneName(scene) + ".json"), std::string::npos) << shown->text;
    EXPECT_LE(shown->PreferredWidth(), 680.0f) << shown->text;
    eng->StepFrames(60);
    EXPECT_EQ(LevelController::Instance(), playing);
    EXPECT_TRUE(LevelManager::Instance().LevelRunning());
    EXPECT_TRUE(UI().IsTheUIShowing("GameUI"));
    EXPECT_NE(reloader->ErrorPanel(), nullptr) << "time to read it";
    for (int i = 0; i < 60 * 12; ++i) {
        eng->StepFrames(1);
        reloader->EndFrame();
    }
    EXPECT_EQ(reloader->ErrorPanel(), nullptr);
}

TEST(ContentReloadErrors, LinesBreakAtSpacesWithinTheWidth) {
    struct Case {
        std::string text;
        float width;  // canvas units at font size 20: 11 a narrow character, 20 a wide one
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"short", 200, {"short"}},
        {"field 'Number': expected a whole number", 160, {"field", "'Number':", "expected a", "whole number"}},
        {"Scenes/Level3.json:x", 110, {"Scenes/Lev", "el3.json:x"}},  // no space: broken where full
        {"对象 '门' 不存在", 90, {"对象", "'门'", "不存在"}},
        {"abcde fghij", 55, {"abcde", "fghij"}},  // the space at the break starts no line
        {"", 100, {}},
    };
    for (const Case& c : cases) EXPECT_EQ(app::WrapLines(c.text, 20, c.width), c.lines) << c.text;
}
