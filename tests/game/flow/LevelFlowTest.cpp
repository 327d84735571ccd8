// The level flow over the project's content: launch behind the loading screen, the start of a
// run, the settlement's hand-over and the move to the next level, and the scene choice.
#include <gtest/gtest.h>

#include <map>

#include "engine/audio/AudioSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/FakeAsyncOperation.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIManager.h"
#include "support/TestEngine.h"
#include "../ui/UITestKit.h"

namespace {

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

// Boots the project's content from scene 0 in a test engine, so each test starts at launch and
// drives the flow by stepping frames and calling the singletons.
class LevelFlow : public ui_game_test::UIFixture {
protected:
    LevelFlow() : UIFixture(true) {}
    void SetUp() override {
        UIFixture::SetUp();
        // Both switches live on singletons, where a value left by another test would carry over.
        // They are set before scene 0 loads, because that load starts the launch.
        LevelManager::Instance().LaunchOnStartUp = true;
        LoadLevelScene::Instance().ForcedScene = 0;
        engine::EnsureAudio(*eng);
        std::vector<std::string> errors;
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs on an engine
        // without its build list or boot scene.
        ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
        ASSERT_TRUE(eng->LoadSceneNow(0));
    }
    // Main runs the scheduler itself; frames here are plain engine frames.
    void Step(int n) { eng->StepFrames(n); }
    bool Showing(const char* name) { return UI().IsTheUIShowing(name); }
    // Polls for at most 600 frames and steps none when the goal is already met. Both conditions
    // matter: callers use the controller right after this returns.
    void ToMenu() {
        for (int i = 0; i < 600 && !(Showing("MenuUI") && LevelController::Instance()); ++i) Step(1);
        ASSERT_TRUE(Showing("MenuUI"));
        ASSERT_NE(LevelController::Instance(), nullptr);
    }

public:
    // Public because the tests form &LevelFlow::OnYear in classes derived from this one, and C++
    // refuses a pointer to a protected member named through its base.
    void OnYear(int year) { years.push_back(year); }
    std::vector<int> years;
};

TEST_F(LevelFlow, LaunchShowsTheLoadingScreenForASecondThenTheMenuWithTheLevelBehindIt) {
    Step(2);
    EXPECT_TRUE(Showing("LoadingUI"));
    Step(40);
    EXPECT_TRUE(Showing("LoadingUI")) << "the loads finish early, the screen stays up a second";
    ToMenu();
    EXPECT_FALSE(Showing("LoadingUI"));
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), 1) << "a fresh install shows level 1";
    const auto& shown = UI().ShownHistory();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "LoadingUI"), 1);
}

TEST_F(LevelFlow, StartLevelAddsTheBonusYearsOnceAndPreloadsTheNextScene) {
    struct Case {
        int bonus;
        int dispatches;  // year changes the bonus adds
    };
    // Both cases run in one engine, so the second starts in the level the first moved on to. That
    // is why the score is compared with a fresh reading and the recorded years are cleared each
    // time.
    for (const Case c : {Case{0, 0}, Case{50, 1}}) {
        SCOPED_TRACE(c.bonus);
        ToMenu();
        LevelController* level = LevelController::Instance();
        const int before = level->Score;
        years.clear();
        // Listening only around StartLevel keeps year changes from launch and scene loading out of
        // the count. Removal is given a callback rebuilt from the same method and object.
        MessageCenter::AddListener(MessageID::YEAR_CHANGE_IN_LEVEL, MakeCallback<&LevelFlow::OnYear>(this));
        LevelManager::Instance().StartLevel(c.bonus);
        MessageCenter::RemoveListener(MessageID::YEAR_CHANGE_IN_LEVEL, MakeCallback<&LevelFlow::OnYear>(this));
        EXPECT_EQ(level->Score, c.bonus > 0 ? before + c.bonus : before);
        EXPECT_EQ(static_cast<int>(years.size()), c.dispatches);
        EXPECT_TRUE(Showing("GameUI"));
        const auto& preload = LoadLevelScene::Instance().AsyncOperation;
        ASSERT_TRUE(preload);
        EXPECT_FALSE(preload->allowSceneActivation) << "the next scene waits for the player to move on";
        // Gives the preload frames in which it could wrongly take over; the unchanged controller
        // shows that it is held back.
        Step(5);
        EXPECT_EQ(LevelController::Instance(), level) << "the run goes on in its own scene";
        UI().CloseAllGameUI();
        LevelManager::Instance().ToNextLevel();
        Step(5);
    }
}

TEST_F(LevelFlow, ToNextLevelRaisesTheStoredLevelShowsTheMenuAtOnceAndActivatesThePreload) {
    ToMenu();
    LevelController* first = LevelController::Instance();
    const uint64_t firstId = first->InstanceId();  // a new controller may take the old one's address
    LevelManager::Instance().StartLevel(0);
    // At once, before the preload has finished loading.
    LevelManager::Instance().ToNextLevel();
    // The menu and the level number change inside the call itself, while the scene swap needs
    // frames to pass.
    EXPECT_TRUE(Showing("MenuUI"));
    EXPECT_FALSE(Showing("GameUI"));
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), 2);
    EXPECT_EQ(LevelController::Instance()->InstanceId(), firstId) << "the old scene stays until the new one has loaded";
    Step(10);
    ASSERT_NE(LevelController::Instance(), nullptr);
    EXPECT_NE(LevelController::Instance()->InstanceId(), firstId) << "the next scene replaced it";

    // A restart reads the stored number.
    eng->Store().Flush();
    // With the old instance gone, the 2 checked below has to come from the store and not from
    // memory.
    LevelManager::ReleaseInstance();
    LevelManager::Instance().Initialize();
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), 2);
}

// A second start before the player moves on (a reward arriving after a decline) changes nothing:
// its preload would hold up the next level's scene.
TEST_F(LevelFlow, ASecondStartOfTheSameLevelIsRefused) {
    ToMenu();
    LevelController* first = LevelController::Instance();
    const uint64_t firstId = first->InstanceId();
    LevelManager::Instance().StartLevel(0);
    // Copied, not bound by reference, because the loader's member is replaced by the next level's
    // preload and the last check compares against this first one.
    const auto preload = LoadLevelScene::Instance().AsyncOperation;
    const int score = first->Score;
    // A bonus above zero is needed here: with 0 the score would stay the same even if the second
    // start were accepted.
    LevelManager::Instance().StartLevel(30);
    EXPECT_EQ(LoadLevelScene::Instance().AsyncOperation, preload) << "no second preload";
    EXPECT_EQ(first->Score, score) << "no second bonus";
    Step(5);
    UI().CloseAllGameUI();
    LevelManager::Instance().ToNextLevel();
    Step(10);
    ASSERT_NE(LevelController::Instance(), nullptr);
    EXPECT_NE(LevelController::Instance()->InstanceId(), firstId) << "the next scene came in";
    // The refusal must end with the level, so a start after moving on has to produce a new
    // preload.
    LevelManager::Instance().StartLevel(0);
    EXPECT_NE(LoadLevelScene::Instance().AsyncOperation, preload) << "the next level starts as usual";
}

TEST(LevelSceneChoice, EveryLevelSceneIsDrawnEvenlyAndMovesToTheEnd) {
    testing_support::TestEngine eng(true);
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    const int levels = eng->Scenes().SceneCount() - 1;  // every scene but the boot scene
    ASSERT_GE(levels, 3) << "the shipped build holds several level scenes";
    LoadLevelScene& loader = LoadLevelScene::Instance();
    loader.ForcedScene = 0;
    loader.Initialize();
    // Index 0 is the boot scene, so the level scenes are 1 to levels, in build order after
    // Initialize.
    std::vector<int> all(levels);
    for (int i = 0; i < levels; ++i) all[i] = i + 1;
    EXPECT_EQ(loader.SceneIndexList(), all);
    std::map<int, int> counts;
    // No draw can return 0, so the first one never counts as a repeat.
    int repeats = 0, previous = 0;
    const int draws = 1000 * levels;
    for (int i = 0; i < draws; ++i) {
        const int chosen = loader.GetLevelSceneName();
        ASSERT_GE(chosen, 1);
        ASSERT_LE(chosen, levels);
        EXPECT_EQ(loader.SceneIndexList().back(), chosen) << "the chosen scene moves to the end";
        ++counts[chosen];
        repeats += chosen == previous;
        previous = chosen;
    }
    // With 3 level scenes there are 3000 draws, about 1000 for each scene. The standard deviation
    // is below 32, so a margin of 200 is over six deviations and an even draw practically never
    // fails.
    for (int scene = 1; scene <= levels; ++scene) EXPECT_NEAR(counts[scene], 1000, 200) << scene;
    // An independent draw matches the one before it with chance 1/levels, which over 1000 * levels
    // draws again gives about 1000. A rule against repeats would give 0.
    EXPECT_NEAR(repeats, 1000, 200) << "a scene may come twice in a row, by chance only";
}

TEST(LevelSceneChoice, ABuildWithoutLevelScenesChoosesNothing) {
    testing_support::TestEngine eng;
    eng.Content().Write("build.json", R"({"scenes": ["Boot"], "layers": ["Default"]})");
    eng.Content().Write("Scenes/Boot.json", R"({"objects": []})");
    std::vector<std::string> errors;
    ASSERT_TRUE(eng->Scenes().ReadBuildList(errors));
    LoadLevelScene& loader = LoadLevelScene::Instance();
    loader.Initialize();
    // 0 stands for no choice here. It is also the boot scene's index, so LoadLevelAsync must not
    // treat it as a scene to load.
    EXPECT_EQ(loader.GetLevelSceneName(), 0);
    loader.LoadLevelAsync();
    EXPECT_FALSE(loader.AsyncOperation);
}

TEST(FakeAsyncOperationTest, ReportsNothingUntilItHoldsALoad) {
    FakeAsyncOperation holder;
    EXPECT_FALSE(holder.isDone());
    EXPECT_EQ(holder.progress(), 0.0f);
    auto op = std::make_shared<engine::AsyncOperation>();
    op->progress = 0.9f;
    holder.SetAsyncOperation(op);
    EXPECT_FALSE(holder.isDone());
    EXPECT_FLOAT_EQ(holder.progress(), 0.9f);
    // Changed after the hand-over on purpose: the holder has to read the shared operation live,
    // not a snapshot taken in SetAsyncOperation.
    op->isDone = true;
    EXPECT_TRUE(holder.isDone());
}

}  // namespace
