/*
 * Drives the game from the loading screen through one run after another. LanuchGame creates the
 * player figure, waits a few frames and then lets the first level scene in. StartLevel opens a run
 * and queues the following scene with its activation held; ToNextLevel or LeaveLevel closes the
 * run and releases that scene. Two flags keep the order: running_ refuses a second start and an
 * idle leave, and paid_ lets a run raise the level number only once, whether LevelPaid or
 * ToNextLevel comes first. Observers hear of each step through Notify, and screens are reached
 * only through the link in Screens.
 */
#include "game/flow/LevelManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/core/extend/Scheduler.h"
#include "game/flow/LevelController.h"
#include "game/flow/LoadLevelScene.h"
#include "game/core/PlayerData.h"
#include "game/core/Calculator.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/weapons/WeaponRoot.h"

namespace {

// Each argument is stored in a std::any under its decayed type, so the receiving screen must cast
// to exactly that type: FinishLevel's coins arrive as int, the progress holders as
// std::shared_ptr<FakeAsyncOperation>.
template <class... Args>
void ShowScreen(const std::string& name, Args&&... args) {
    if (const LevelScreenLink& screens = LevelManager::Screens(); screens.show)
        screens.show(name, std::vector<std::any>{std::any(std::forward<Args>(args))...});
}

void CloseScreen(const std::string& name) {
    if (const LevelScreenLink& screens = LevelManager::Screens(); screens.close) screens.close(name);
}

}  // namespace

LevelScreenLink& LevelManager::Screens() {
    // Built on the first call, so the link can be filled at any point of start-up without
    // depending on static initialisation order.
    static LevelScreenLink link;
    return link;
}

void LevelManager::Initialize() {
    // A stored number outside 1..MaxLevelID (or of another type) is reported and kept aside.
    LevelID = std::make_unique<Extend::PlayerPrefsValues::PrefsInt>("LevelID", 1,
                                                                    Extend::PlayerPrefsValues::IntRange{1, MaxLevelID});
}

// Before Initialize there is no stored value yet; 1 matches the default the stored value starts
// with.
int LevelManager::GetLevelID() const { return LevelID ? LevelID->GetValue() : 1; }

void LevelManager::AddLevelID() {
    if (!LevelID) Initialize();
    // The cap keeps the value inside the range given to PrefsInt: at 1000000 the sum 1000001 is
    // cut back to 1000000, so the last level repeats.
    LevelID->SetValue(std::min(*LevelID + 1, MaxLevelID));
}

void LevelManager::LanuchGame() {
    running_ = false;
    figureHolder_ = std::make_shared<FakeAsyncOperation>();
    sceneHolder_ = std::make_shared<FakeAsyncOperation>();
    // The screen receives both holders while they are still empty. The figure's operation is
    // attached just below, the scene's only in LoadFirstScene, so the same two objects must be
    // kept until then.
    ShowScreen("LoadingUI", figureHolder_, sceneHolder_);
    // The template request has no engine operation of its own: one stands for it.
    auto request = std::make_shared<engine::AsyncOperation>();
    figureHolder_->SetAsyncOperation(request);
    // The callback shares ownership of the request, which therefore outlives this function; the
    // manager itself is captured as a plain pointer and has to outlive the load.
    engine::Engine::Current().Resources().LoadTemplateAsync(
        "PersonParent", [this, request](std::shared_ptr<const engine::Template> figure) {
            // Marked done before the result is checked, because it reports the end of the request
            // and not its success. The scene load is scheduled only once the figure exists.
            request->progress = 1.0f;
            request->isDone = true;
            if (!figure || !engine::Engine::Current().World().Instantiate(*figure)) {
                engine::Log::Error("LevelManager", "the player figure \"PersonParent\" cannot be created");
                return;
            }
            OnFigureLoaded();
        });
}

void LevelManager::OnFigureLoaded() {
    Scheduler::Instance().AddFrame(FigureFrames, false,
                                   Extend::Event::MakeCallback<&LevelManager::LoadFirstScene>(this));
}

void LevelManager::LoadFirstScene() {
    LoadLevelScene& loader = LoadLevelScene::Instance();
    loader.LoadLevelAsync();
    // A null operation means no scene load was started, so there is nothing to follow or release.
    if (!loader.AsyncOperation) return;
    sceneHolder_->SetAsyncOperation(loader.AsyncOperation);
    // LoadLevelAsync holds the activation back for scenes preloaded during a run; the first scene
    // has no run to wait for and is released at once.
    loader.AsyncOperation->allowSceneActivation = true;
}

void LevelManager::StartLevel(int addtiveYear) {
    if (running_) {
        engine::Log::Warning("LevelManager", "the level has started already; a second start is ignored");
        return;
    }
    // Set before any screen, controller or observer is called, so a start triggered from inside
    // one of them is already refused.
    running_ = true;
    paid_ = false;
    const int level = GetLevelID();
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance())
        analytics->LevelStart(level, std::string(GameAnalyticManager::NormalMode));
    ShowScreen("GameUI");
    LevelController* controller = LevelController::Instance();
    if (controller) controller->StartLevel();
    else engine::Log::Error("LevelManager", "no level controller to start");
    // The bonus changes the year of a level that the controller has already started. A grant of 10
    // goes in as a single addition of 10 with the cause StartBonus; 0 or less changes nothing.
    if (addtiveYear > 0 && controller) {
        Cal_Addition add;
        add.Init(addtiveYear);
        controller->ChangeScore(add, YearChangeCause::StartBonus);
    }
    // Loads the next scene while this one is played. It stays held until ToNextLevel or LeaveLevel
    // sets allowSceneActivation.
    LoadLevelScene::Instance().LoadLevelAsync();
    Notify([&](LevelFlowObserver& o) { o.OnLevelStarting(level, addtiveYear); });
}

// Leaves running_ set, so StartLevel stays refused while the settlement shows. The number reported
// is still that of the level just played.
void LevelManager::FinishLevel(int coinNum) {
    const int level = GetLevelID();
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance()) analytics->LevelFinish(level);
    Notify([&](LevelFlowObserver& o) { o.OnLevelFinishing(level, coinNum); });
    ShowScreen("GameOverUI", coinNum);
}

void LevelManager::LevelPaid() {
    // A repeated call changes nothing. Level 7 becomes 8 on the first call, and ToNextLevel then
    // finds paid_ set and keeps 8.
    if (paid_) return;
    paid_ = true;
    AddLevelID();
}

void LevelManager::ToNextLevel() {
    running_ = false;
    // Moving on without a payout raises the number here, and saves it at once.
    if (!paid_) {
        AddLevelID();
        PlayerData::Instance().SaveProgress();
    }
    paid_ = false;
    CloseScreen("GameUI");
    ShowScreen("MenuUI");
    if (WeaponRoot* root = WeaponRoot::Instance()) root->Clear();
    if (auto& op = LoadLevelScene::Instance().AsyncOperation) op->allowSceneActivation = true;
    // Read after the raise above, so observers receive the number of the level to come.
    const int level = GetLevelID();
    Notify([&](LevelFlowObserver& o) { o.OnNextLevel(level); });
}

// Does nothing outside a run. Unlike ToNextLevel it never calls AddLevelID, so OnNextLevel reports
// the same number again.
void LevelManager::LeaveLevel() {
    if (!running_) return;
    running_ = false;
    paid_ = false;
    const int level = GetLevelID();
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance()) analytics->LevelGiveUp(level);
    if (LevelController* controller = LevelController::Instance()) controller->LeaveLevel();
    CloseScreen("GameUI");
    ShowScreen("MenuUI");
    if (WeaponRoot* root = WeaponRoot::Instance()) root->Clear();
    if (auto& op = LoadLevelScene::Instance().AsyncOperation) op->allowSceneActivation = true;
    Notify([&](LevelFlowObserver& o) { o.OnNextLevel(level); });
}

void LevelManager::RestartLevel() {
    LoadLevelScene& loader = LoadLevelScene::Instance();
    const engine::Scene* active = engine::Engine::Current().Scenes().ActiveScene();
    // Level scenes have build indices from 1, so 0 stands for the boot scene and also for no
    // active scene.
    const int current = active ? active->BuildIndex() : 0;
    if (current <= 0) {
        // Still behind the loading screen: the first level scene is read again.
        const auto& first = loader.AsyncOperation;
        if (!first || first->isDone || !sceneHolder_) return;
        loader.ReloadLevelAsync(first->BuildIndex());
        // The reload replaces the loader's operation, so the holder must be pointed at the new one
        // or the loading screen would go on following the dropped load.
        sceneHolder_->SetAsyncOperation(loader.AsyncOperation);
        return;
    }
    // The scene being played (or shown behind the menu) is read from disk again; a preload of
    // the next scene was read before the reload and goes.
    loader.ReloadLevelAsync(current);
    // At the menu only the scene behind it changes; screens and observers are left alone.
    if (!running_) return;
    running_ = false;
    CloseScreen("GameUI");
    CloseScreen("GameOverUI");
    ShowScreen("MenuUI");
    if (WeaponRoot* root = WeaponRoot::Instance()) root->Clear();
    const int level = GetLevelID();
    Notify([&](LevelFlowObserver& o) { o.OnNextLevel(level); });
}

void LevelManager::AddObserver(LevelFlowObserver& observer) {
    // Observers are not owned and must be removed before they are destroyed. Adding one twice
    // keeps a single entry, so it hears each event once.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

// Notify walks a copy of the list, so an observer removed during a round may still be called in
// that round and must stay alive until it ends.
void LevelManager::RemoveObserver(LevelFlowObserver& observer) { std::erase(observers_, &observer); }
