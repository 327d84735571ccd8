// The launch, the pause panel and the back key over the project's content, through the real
// start-up (Main, the loading screen, the first level scene) and the engine's input: the
// calendar that opens by itself only on a day with a claim open, the loading bar, pausing and
// leaving a run, and what the back key does on each kind of screen.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Input.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/routine/RoutineRunner.h"
#include "engine/tween/TweenSystem.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/ui/Text.h"
#include "game/flow/FakeAsyncOperation.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/LoadingUI.h"
#include "game/weapons/WeaponRoot.h"
#include "support/SdkTestKit.h"
#include "UITestKit.h"

namespace {

using engine::DateTime;

const DateTime kLaunchDay{2026, 12, 22, 10, 0, 0};

// Launching is a step of its own, apart from SetUp, so a test can store a sign-in record for the
// game to find. ToMenu, ToQuietMenu and StartRun each go on from the one before and all need
// Launch first. Their fatal assertions return only from the helper itself, which is why callers
// check HasFatalFailure after each.
class LaunchedGame : public ui_game_test::UIFixture {
protected:
    LaunchedGame() : UIFixture(true) {}
    void SetUp() override {
        // Fixed ahead of the base set-up, so a date read during it is already the launch day that
        // StoreClaims counts back from.
        eng->Clock().SetFixed(kLaunchDay);
        UIFixture::SetUp();
        LevelManager::Instance().LaunchOnStartUp = true;
        LoadLevelScene::Instance().ForcedScene = 0;
        sdk = testing_support::AttachRecordingSdk(*eng);
        // The frame-loop systems a level uses, added up front as the application does.
        engine::EnsurePhysics(*eng);
        engine::EnsureTweens(*eng);
        engine::EnsureRoutines(*eng);
        engine::EnsureAudio(*eng);
    }
    void TearDown() override {
        // A test may end while paused, with the time scale at 0, so the run is resumed while its
        // controller still exists. The pointer is null when no level was loaded.
        if (LevelController* level = LevelController::Instance()) level->Resume();
        UIFixture::TearDown();
    }
    // The sign-in record as stored before the game starts (days claimed, days ago each).
    void StoreClaims(const std::vector<int>& daysAgo) {
        // Call this before Launch. With {3, 2, 1} the record holds 19, 20 and 21 December and
        // starts on 22 November. An empty list still stores a record, which is a different case
        // from storing none.
        SignJD record;
        record.StartTime = kLaunchDay.AddDays(-30).ToShortDateText();
        for (int ago : daysAgo) record.CurSignIn.push_back(kLaunchDay.AddDays(-ago).ToShortDateText());
        PlayerData::Instance().SignIn->SetValue(PlayerData::ToJson(record));
    }
    void Launch() { LoadBootScene(); }
    void Step(int n) { eng->StepFrames(n); }
    bool Showing(const char* name) { return UI().IsTheUIShowing(name); }
    void ToMenu() {
        // Polls for up to 600 frames, about ten seconds, instead of waiting a fixed time. Both the
        // menu and the level controller have to be there, since a test that goes on to start a run
        // needs the two of them.
        for (int i = 0; i < 600 && !(Showing("MenuUI") && LevelController::Instance()); ++i) Step(1);
        ASSERT_TRUE(Showing("MenuUI"));
        ASSERT_NE(LevelController::Instance(), nullptr);
        Step(2);
    }
    // At the menu with nothing over it (the calendar, when it opened, claimed plainly).
    void ToQuietMenu() {
        ToMenu();
        if (HasFatalFailure()) return;
        // The plain claim changes the coins, so a test that compares coins has to take its
        // starting amount after this helper. The waits on either side give the calendar time to
        // open fully and then to close.
        if (Showing("SignInUI")) {
            Step(30);
            TapAt("SignInUI", "Content/BtnOne");
            Step(30);
        }
        ASSERT_FALSE(Showing("SignInUI"));
    }
    void StartRun() {
        ToQuietMenu();
        if (HasFatalFailure()) return;
        LevelManager::Instance().StartLevel(0);
        Step(40);  // running, past the pause button's first cool-down
    }
    void Back() {
        // The press goes through the engine's input and takes effect in the frame stepped next, so
        // the game's own handling of the key is what gets tested.
        eng->Input().InjectKeyPress(engine::Key::Escape);
        Step(1);
    }
    float RunnerZ() { return WeaponRoot::Instance()->GetTransform().LocalPosition().z; }
    float TimeScale() { return eng->Time().timeScale; }
    int Coins() { return PlayerData::Instance().Coin->GetValue(); }
    size_t Count(const std::vector<std::string>& names, const std::string& name) {
        return static_cast<size_t>(std::count(names.begin(), names.end(), name));
    }

    // Attached anew in SetUp for each test. It counts the calls the game makes to the SDK, such as
    // "exit" and "giveUpLevel", so the expected counts start from zero.
    testing_support::RecordingSdk sdk;
};

// ---- the calendar at launch ----------------------------------------------------------

struct SignCase {
    const char* what;
    // When false, daysAgo is not used and no record is written, unlike a stored record with no
    // days in it.
    bool stored;               // a record exists (false: the first launch ever)
    std::vector<int> daysAgo;  // claimed days, days before today
    bool opens;
};

class SignInAtLaunch : public LaunchedGame, public ::testing::WithParamInterface<SignCase> {};

TEST_P(SignInAtLaunch, OpensByItselfOnlyWhenTodaysClaimIsOpen) {
    const SignCase& c = GetParam();
    if (c.stored) StoreClaims(c.daysAgo);
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ToMenu();
    ASSERT_FALSE(HasFatalFailure());
    Step(30);
    EXPECT_EQ(Showing("SignInUI"), c.opens) << c.what;
    // The history also catches a calendar that opened twice, or that opened and closed again
    // before the check above, which looks only at the present state.
    const auto& shown = UI().ShownHistory();
    EXPECT_EQ(std::count(shown.begin(), shown.end(), "SignInUI"), c.opens ? 1 : 0) << c.what;
}

// A 0 in the list means today is claimed, which keeps the calendar shut. The last case has no 0
// and stays shut as well, because all seven days are used up, while {3, 2, 1} leaves today's claim
// open.
INSTANTIATE_TEST_SUITE_P(Dates, SignInAtLaunch,
                         ::testing::Values(SignCase{"first launch", false, {}, true},
                                           SignCase{"nothing claimed yet", true, {}, true},
                                           SignCase{"claimed up to yesterday", true, {3, 2, 1}, true},
                                           SignCase{"claimed today", true, {2, 1, 0}, false},
                                           SignCase{"claimed today, the first day", true, {0}, false},
                                           SignCase{"all seven claimed", true, {7, 6, 5, 4, 3, 2, 1}, false}),
                         [](const auto& info) {
                             // A gtest parameter name may hold only letters, digits and
                             // underscores, so every other character is replaced: "claimed today,
                             // the first day" becomes "claimed_today__the_first_day". The names
                             // must also stay distinct after that. The cast is needed because
                             // isalnum is undefined for negative char values.
                             std::string name = info.param.what;
                             for (char& ch : name)
                                 if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// ---- the loading bar -----------------------------------------------------------------

TEST_F(LaunchedGame, LoadingBarFollowsTheLoadsAndShowsFullBeforeTheMenu) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    Step(1);
    ASSERT_TRUE(Showing("LoadingUI"));
    auto& loading = static_cast<LoadingUI&>(*UI().GetGameUI("LoadingUI"));
    engine::Text* percent =
        UI().ViewOf("LoadingUI")->GetTransform().Find("Progress/Percent")->GameObject().GetComponent<engine::Text>();
    ASSERT_NE(percent, nullptr);
    std::vector<float> seen;
    std::string lastText;
    bool fullBeforeDone = false;
    // Progress and text are read before each step, so the last entries belong to the last frame on
    // which the loading screen was still up. The limit of 600 ends the loop if the screen never
    // closes, and the menu check below then fails.
    for (int i = 0; i < 600 && Showing("LoadingUI"); ++i) {
        // Remembered across the whole loop, since a bar that showed full too early could look
        // right again by the last frame.
        if (loading.ShownProgress() >= 1.0f && !loading.AllDone()) fullBeforeDone = true;
        seen.push_back(loading.ShownProgress());
        lastText = percent->text;
        Step(1);
    }
    ASSERT_TRUE(Showing("MenuUI"));
    ASSERT_GT(seen.size(), 30u) << "the screen stays up about a second";
    EXPECT_FALSE(fullBeforeDone);
    EXPECT_LT(seen.front(), 0.2f);
    // Equal neighbours are allowed: the bar may stand still while a load makes no progress, but it
    // may not go back.
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]) << "frame " << i;
    // Some steps in between, not a jump from nothing to full.
    EXPECT_GE(std::count_if(seen.begin(), seen.end(), [](float p) { return p > 0.2f && p < 0.9f; }), 10);
    EXPECT_EQ(seen.back(), 1.0f) << "the last frame drawn under the loading screen shows it full";
    EXPECT_EQ(lastText, "100%");
}

TEST_F(LaunchedGame, LoadingBarWaitsBelowFullForALoadThatHasNotStarted) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    // The launch's own loading screen has to be gone first, so that the one shown below follows
    // only the operation handed to it.
    ToQuietMenu();
    ASSERT_FALSE(HasFatalFailure());
    // Stands in for a load whose real operation does not exist yet. Until SetAsyncOperation gives
    // it one, it cannot report that it is done.
    auto waiting = std::make_shared<FakeAsyncOperation>();
    UI().ShowGameUI("LoadingUI", waiting);
    // Two seconds, longer than the screen stays up at launch, so passing time alone is shown not
    // to close it.
    Step(120);
    auto& loading = static_cast<LoadingUI&>(*UI().GetGameUI("LoadingUI"));
    EXPECT_TRUE(Showing("LoadingUI"));
    EXPECT_LT(loading.ShownProgress(), 1.0f);
    auto op = std::make_shared<engine::AsyncOperation>();
    op->isDone = true;
    op->progress = 1.0f;
    // The operation handed over is already finished, so the screen has nothing left to wait for
    // and should close within a few frames.
    waiting->SetAsyncOperation(op);
    Step(3);
    EXPECT_FALSE(Showing("LoadingUI"));
}

// ---- pause ---------------------------------------------------------------------------

TEST_F(LaunchedGame, PauseButtonStopsTheRunAndResumeGoesOnWithoutAJump) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    StartRun();
    ASSERT_FALSE(HasFatalFailure());
    ASSERT_TRUE(Showing("GameUI"));
    // The distance covered in 20 frames is measured first, so the limits after the pause follow
    // the runner's actual speed and not a fixed number.
    const float z0 = RunnerZ();
    Step(20);
    const float runPer20 = RunnerZ() - z0;
    ASSERT_GT(runPer20, 0.5f) << "the runner drives";

    TapAt("GameUI", "Pause");
    ASSERT_TRUE(Showing("PauseUI"));
    EXPECT_TRUE(LevelController::Instance()->IsPaused());
    EXPECT_EQ(TimeScale(), 0.0f);
    const float held = RunnerZ();
    const float progress = LevelController::Instance()->GetLevelProgress();
    Step(120);
    // Compared exactly, without a tolerance: even a tiny drift over the 120 frames would mean that
    // something still moves the runner.
    EXPECT_EQ(RunnerZ(), held) << "nothing moves while paused";
    EXPECT_EQ(LevelController::Instance()->GetLevelProgress(), progress);

    TapAt("PauseUI", "Content/BtnResume");
    EXPECT_FALSE(Showing("PauseUI"));
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(LevelController::Instance()->IsPaused());
    const float z1 = RunnerZ();
    Step(20);
    // The limits are half and double the distance measured before the pause. Had the 120 paused
    // frames been made up for on resuming, the runner would have jumped about six times that
    // distance, far past the upper one.
    const float after = RunnerZ() - z1;
    EXPECT_GT(after, 0.5f * runPer20) << "the run goes on";
    EXPECT_LT(after, 2.0f * runPer20) << "no push saved up during the pause";
    EXPECT_TRUE(LevelManager::Instance().LevelRunning());
}

TEST_F(LaunchedGame, BackToTheMenuEndsTheRunWithoutASettlement) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    StartRun();
    ASSERT_FALSE(HasFatalFailure());
    const int level = LevelManager::Instance().GetLevelID();
    // The id is kept instead of the pointer, because the old controller may be destroyed by the
    // time of the comparison and a new one could be given the same address.
    const uint64_t left = LevelController::Instance()->InstanceId();
    TapAt("GameUI", "Pause");
    ASSERT_TRUE(Showing("PauseUI"));
    // Taken after StartRun, so coins from a calendar claim on the way to the menu are already
    // included.
    const int coins = Coins();
    TapAt("PauseUI", "Content/BtnHome");
    EXPECT_FALSE(Showing("PauseUI"));
    EXPECT_FALSE(Showing("GameUI"));
    EXPECT_TRUE(Showing("MenuUI"));
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_FALSE(LevelManager::Instance().LevelRunning());
    // Gives a settlement that would open with a delay the time to appear before the history is
    // searched for it.
    Step(30);
    EXPECT_EQ(Count(UI().ShownHistory(), "GameOverUI"), 0u) << "no settlement";
    EXPECT_EQ(Coins(), coins) << "nothing paid";
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), level) << "the level is played again";
    EXPECT_EQ(sdk->Count("giveUpLevel"), 1u);
    ASSERT_NE(LevelController::Instance(), nullptr);
    EXPECT_NE(LevelController::Instance()->InstanceId(), left) << "a fresh scene replaced the one left";
    EXPECT_FALSE(WeaponRoot::Instance()->IsLevelStart());

    // The next run starts as any other.
    LevelManager::Instance().StartLevel(0);
    Step(20);
    EXPECT_TRUE(Showing("GameUI"));
    EXPECT_GT(RunnerZ(), 0.0f);
}

// ---- the back key --------------------------------------------------------------------

TEST_F(LaunchedGame, BackInARunPausesAndBackAgainResumes) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    StartRun();
    ASSERT_FALSE(HasFatalFailure());
    Back();
    EXPECT_TRUE(Showing("PauseUI"));
    EXPECT_EQ(TimeScale(), 0.0f);
    // Frames are still stepped and input is still read at a time scale of 0, which is what lets
    // the second press reach the paused game.
    Step(5);
    Back();
    EXPECT_FALSE(Showing("PauseUI"));
    EXPECT_EQ(TimeScale(), 1.0f);
    EXPECT_EQ(sdk->Count("exit"), 0u) << "a run is never left by the exit flow";
}

TEST_F(LaunchedGame, BackClosesTheTopPopUpAndAtTheBareMenuAsksTheExitFlow) {
    StoreClaims({2, 1, 0});  // claimed today: the calendar stays shut
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    ToQuietMenu();
    ASSERT_FALSE(HasFatalFailure());
    // The shop through the menu's button (on the menu's canvas, drawn over the menu), and the
    // settings over the shop (the shop covers the menu's own button).
    TapAt("MenuUI", "Right/Shop");
    Step(30);
    ASSERT_TRUE(Showing("ShopUI"));
    UI().ShowGameUI("SettingUI");
    Step(5);
    ASSERT_TRUE(Showing("SettingUI"));

    // Each press may take away one layer only: the settings, then the shop, and only the third
    // reaches the exit flow. The 30 frames after the first two let the closing screen go before
    // the next press.
    Back();
    Step(30);
    EXPECT_FALSE(Showing("SettingUI"));
    EXPECT_TRUE(Showing("ShopUI"));
    Back();
    Step(30);
    EXPECT_FALSE(Showing("ShopUI"));
    EXPECT_TRUE(Showing("MenuUI"));
    EXPECT_EQ(sdk->Count("exit"), 0u);
    Back();
    // The recording SDK only counts the request, so the game keeps running and the menu is still
    // there to check.
    EXPECT_EQ(sdk->Count("exit"), 1u) << "the bare menu hands the press to the publisher's exit flow";
    EXPECT_TRUE(Showing("MenuUI"));
}

TEST_F(LaunchedGame, BackOnACalendarThatMustBeClaimedKeepsItOpen) {
    Launch();  // first launch: a claim is open and the calendar offers only the claim
    ASSERT_FALSE(HasFatalFailure());
    // ToMenu and not ToQuietMenu, which would claim the day and close the calendar this test needs
    // open.
    ToMenu();
    ASSERT_FALSE(HasFatalFailure());
    Step(30);
    ASSERT_TRUE(Showing("SignInUI"));
    const int coins = Coins();
    Back();
    Step(30);
    EXPECT_TRUE(Showing("SignInUI"));
    EXPECT_EQ(Coins(), coins) << "the back key claims nothing";
    EXPECT_EQ(sdk->Count("exit"), 0u);
}

TEST_F(LaunchedGame, BackAtTheSettlementNeverLosesTheCoins) {
    Launch();
    ASSERT_FALSE(HasFatalFailure());
    StartRun();
    ASSERT_FALSE(HasFatalFailure());
    const int level = LevelManager::Instance().GetLevelID();
    // Ends the run directly, so the test does not depend on the runner reaching the finish.
    LevelController::Instance()->FinishLevel();
    Step(30);
    ASSERT_TRUE(Showing("GameOverUI"));
    const int coins = Coins();
    // Pressed three times with frames in between, so a press that changes something only on a
    // repeat is noticed too.
    for (int i = 0; i < 3; ++i) {
        Back();
        Step(10);
    }
    EXPECT_TRUE(Showing("GameOverUI")) << "the settlement waits for the player's choice";
    EXPECT_FALSE(Showing("PauseUI"));
    EXPECT_EQ(Coins(), coins);
    // The level number moves on together with the payout, so an unchanged number and unchanged
    // coins show that the settlement has been neither paid nor skipped.
    EXPECT_EQ(LevelManager::Instance().GetLevelID(), level);
    EXPECT_EQ(sdk->Count("exit"), 0u);
}

}  // namespace
