#pragma once
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/extend/PrefsValue.h"
#include "game/core/extend/Singleton.h"
#include "game/flow/FakeAsyncOperation.h"
#include "game/flow/LevelFlowObserver.h"

// How the level flow opens and closes screens. The screens sit above the flow, so the
// composition root fills this when the program starts; an empty entry does nothing.
struct LevelScreenLink {
    std::function<void(const std::string& name, const std::vector<std::any>& paras)> show;
    std::function<void(const std::string& name)> close;
};

// The life of a level: the first launch behind the loading screen, the start of a run, the
// hand-over to the settlement screen and the move to the next level. The level number
// "LevelID" is persisted; the scene behind it is drawn by LoadLevelScene.
class LevelManager : public Extend::Singleton<LevelManager> {
public:
    static constexpr int FigureFrames = 5;  // frames between the figure and the first scene load
    // The last level number: far beyond any player, and the menu's next numbers stay in range.
    static constexpr int MaxLevelID = 1000000;

    static LevelScreenLink& Screens();

    void Initialize() override;
    // First launch: the loading screen with two progress holders (the figure's template, then
    // the first level scene, activated as soon as it has loaded).
    void LanuchGame();
    // Once per level: a second start before ToNextLevel (a late reward, a double tap) is refused
    // with a warning, so the preload it would queue cannot hold up the next level's.
    void StartLevel(int addtiveYear);
    bool LevelRunning() const { return running_; }
    void FinishLevel(int coinNum);
    // The settlement has paid this level: the level number moves on now, before the payout is
    // saved, so a game ended after the payout neither pays the level again nor loses it.
    // ToNextLevel then raises it no further.
    void LevelPaid();
    void ToNextLevel();
    // The player gives the run up (the pause panel's way home): no settlement, no payout, the
    // level number stays; the menu shows and the preloaded scene replaces the one left.
    void LeaveLevel();
    // A development restart after a content reload (F5 in a window): the current level scene is
    // read from disk again with the same level number and player data. During a run the level
    // ends without a settlement and the menu shows; at the menu the scene behind it is replaced.
    void RestartLevel();
    void AddLevelID();
    int GetLevelID() const;

    std::unique_ptr<Extend::PlayerPrefsValues::PrefsInt> LevelID;
    // Whether Main's start-up launches the game; tools and tests that only want the services
    // and the screens over the boot scene switch it off.
    bool LaunchOnStartUp = true;

    void AddObserver(LevelFlowObserver& observer);
    void RemoveObserver(LevelFlowObserver& observer);
    // Screens tell the observers what they did (the observers change nothing).
    template <class F>
    void Notify(F&& tell) {
        const auto copy = observers_;
        for (LevelFlowObserver* o : copy) tell(*o);
    }

private:
    void OnFigureLoaded();
    void LoadFirstScene();
    std::shared_ptr<FakeAsyncOperation> figureHolder_, sceneHolder_;
    std::vector<LevelFlowObserver*> observers_;
    bool running_ = false;  // between StartLevel and ToNextLevel
    bool paid_ = false;     // LevelPaid has raised the level number of this run
};
