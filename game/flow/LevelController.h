#pragma once
#include <functional>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "game/core/GateInfo.h"
#include "game/core/LevelService.h"

class CalculatorBase;
class Enemy;
class LevelUnit;

// Watches one level without taking part in it (run reports, tools). Every hook is called after
// the controller has done the work it reports, and does nothing by default.
class LevelObserver {
public:
    virtual ~LevelObserver() = default;
    virtual void OnLevelInit(int /*weaponLv*/, int /*year*/) {}
    virtual void OnLevelStarted(int /*year*/) {}
    // `yearBefore` is the year `op` was applied to (Score; the shown year in the run-out).
    // For an upgrade before the start, `op` is the addition from the old starting year to the new.
    virtual void OnYearChanged(int /*yearBefore*/, int /*yearAfter*/, const GateInfo& /*op*/,
                               std::string_view /*cause*/) {}
    virtual void OnRoadFinished() {}
    // One bonus block (or speed circle, or the end block with 0, 0) of the run-out.
    virtual void OnBonusBlock(int /*num*/, float /*multiple*/, float /*bestMultiple*/, int /*coin*/) {}
    virtual void OnCoinPicked(int /*coin*/, int /*defaultCoin*/) {}
    // An enemy was hit (each enemy once); `enemiesHit` counts the hits of this level so far.
    virtual void OnEnemyHit(int /*enemiesHit*/) {}
    virtual void OnLevelFinished(int /*coin*/) {}
    // The player paused the level (from the HUD or the back key), resumed it, or left it for
    // the menu without a settlement.
    virtual void OnLevelPaused(bool /*paused*/) {}
    virtual void OnLevelLeft() {}
    // Road content, each after its own work (a pickup's or obstacle's year change is reported
    // before, through OnYearChanged). `lowering`: the pickup's operation lowers the year.
    virtual void OnPickupCollected(bool /*lowering*/, const GateInfo& /*op*/) {}
    virtual void OnObstacleHit(const GateInfo& /*op*/) {}
    // A loose object knocked away at `speed` (units per second).
    virtual void OnKnockAway(float /*speed*/) {}
    // A timed skill started (a pickup of a running one starts it again) or ended; `type` is
    // the skill's name ("Speed", "Magnet", "Invincible", "AcceleratedSpeed").
    virtual void OnSkillStarted(std::string_view /*type*/, float /*effectTime*/) {}
    virtual void OnSkillEnded(std::string_view /*type*/) {}
};

// Where the level's result goes when the level ends. The level flow sets it; without it the
// result is only logged.
struct LevelFlowLink {
    std::function<void(int coinNum)> finishLevel;
};

// One per level scene: owns the level's year and settlement coins and fans the level phases
// out, first to the weapon root, then to every registered level unit in registration order.
// It is created (and woken) before the scene's level units so that they find it.
//
// Content: {"type": "LevelController", "WeaponLv": 1}
class LevelController : public LevelService {
public:
    static constexpr int kExecutionOrder = -100;

    // The controller of the current level scene; null when none is loaded.
    static LevelController* Instance();
    static LevelFlowLink& FlowLink();

    int WeaponLv = 1;
    // The level's score in years; at least 1 after any change.
    int Score = 0;
    // The year shown and dispatched: Score, except in the run-out where it drops on its own.
    int WeaponYear = 0;
    // Forward position of the finish point, for the progress bar.
    float FinishPosZ = 0.0f;
    // The settlement base: BASE_COIN plus every coin picked up in this level.
    int default_coin = 0;
    // The largest bonus multiple reached in the run-out.
    float tempMultiple = 1.0f;

    void Awake() override;
    void Start() override;
    void OnDestroy() override;

    void AddListener(LevelUnit* unit) override;
    void RemoveListener(LevelUnit* unit) override;
    int StartWeaponLv() const override { return WeaponLv; }
    int ShownYear() const override { return WeaponYear; }

    void InitLevel(int weaponLv);
    // Before the run starts, an upgrade bought in the menu resets the starting year (no dispatch).
    void OnWeaponLvChange(int weaponLv);
    void StartLevel();
    // Applies the calculator to Score, clamps to at least 1 and dispatches the year.
    void ChangeScore(const CalculatorBase& calculator, std::string_view cause = YearChangeCause::Unspecified);
    // The same through CommonFunction::CalculateResult; observers see `info` as given.
    void ChangeScore(const GateInfo& info, std::string_view cause = YearChangeCause::Unspecified) override;
    void DispatchYearChange();
    void FinishRoad();
    void BonusSubtraction(int num, float multiple) override;
    void FinishLevel() override;
    // Pausing stops game time for the whole game (physics, timers, tweens, animations); the UI
    // still takes taps, and audio runs on. Resuming restores the time scale the pause found.
    // Both are no-ops when already in that state.
    void Pause();
    void Resume();
    bool IsPaused() const { return _paused; }
    // The player gives the level up: it resumes if paused, and the runner and the units end the
    // level as at its finish, but nothing is paid and no settlement opens.
    void LeaveLevel();
    void GotCoin(int coin) override;
    void EnemyDie(Enemy* enemy) override;
    // Road content tells observers what it did; nothing in the level changes.
    void ReportPickupCollected(bool lowering, const GateInfo& op) override;
    void ReportObstacleHit(const GateInfo& op) override;
    void ReportKnockAway(float speed) override;
    // The skill service tells observers about skills; nothing in the level changes.
    void SkillStarted(std::string_view type, float effectTime) override;
    void SkillEnded(std::string_view type) override;
    // 0 at the start, 1 at the finish point; 0 while the finish position is unknown.
    float GetLevelProgress() const;
    // Shows the named effect on the weapon root for `duration` seconds.
    void PlayEffect(std::string_view effectName, float duration);

    int Coin() const { return _coin; }
    int DieEnemyCount() const { return _dieEnemyCount; }
    // The registered units in registration order (entries of destroyed units read as empty).
    const std::vector<engine::Ref<LevelUnit>>& LevelUnits() const { return _levelUnits; }

    // Observers are not owned; remove one before it goes.
    void AddObserver(LevelObserver& observer);
    void RemoveObserver(LevelObserver& observer);

private:
    void SetWeaponLv(int weaponLv);
    void ApplyScore(int newScore, const GateInfo& op, std::string_view cause);
    void SetCoinFromMultiple();
    void FollowUpgrades(bool follow);
    template <class F>
    void ForEachUnit(F&& f);
    template <class F>
    void Notify(F&& f);

    std::vector<engine::Ref<LevelUnit>> _levelUnits;
    std::vector<LevelObserver*> _observers;
    int _dieEnemyCount = 0;
    int _coin = 0;
    int _notifying = 0;  // depth of observer walks in progress
    bool _followingUpgrades = false;
    bool _paused = false;
    float _timeScaleBeforePause = 1.0f;
};
