#pragma once
#include <string_view>

#include "engine/object/Component.h"

class Enemy;
class LevelUnit;
struct GateInfo;

// What changed the year, as reported to level observers.
struct YearChangeCause {
    static constexpr std::string_view Gate = "gate";
    static constexpr std::string_view Pickup = "pickup";
    static constexpr std::string_view Enemy = "enemy";
    static constexpr std::string_view Obstacle = "obstacle";
    static constexpr std::string_view StartBonus = "startBonus";
    static constexpr std::string_view Runout = "runout";
    static constexpr std::string_view Upgrade = "upgrade";
    static constexpr std::string_view Unspecified = "unspecified";
};

// The level as its parts see it: what road content, the runner and level units ask of the
// level they run in. The level controller is the one implementation; it lives above the
// parts that call it, so they reach it through this class.
class LevelService : public engine::Component {
public:
    // The service of the current level scene; null when none is loaded.
    static LevelService* Current();

    virtual void AddListener(LevelUnit* unit) = 0;
    virtual void RemoveListener(LevelUnit* unit) = 0;

    // The starting weapon level of this level.
    virtual int StartWeaponLv() const = 0;
    // The year shown and dispatched.
    virtual int ShownYear() const = 0;

    // Applies the operation to the level's year (see LevelController::ChangeScore).
    virtual void ChangeScore(const GateInfo& info, std::string_view cause) = 0;
    virtual void BonusSubtraction(int num, float multiple) = 0;
    virtual void FinishLevel() = 0;
    virtual void GotCoin(int coin) = 0;
    virtual void EnemyDie(Enemy* enemy) = 0;
    virtual void ReportPickupCollected(bool lowering, const GateInfo& op) = 0;
    virtual void ReportObstacleHit(const GateInfo& op) = 0;
    virtual void ReportKnockAway(float speed) = 0;
    virtual void SkillStarted(std::string_view type, float effectTime) = 0;
    virtual void SkillEnded(std::string_view type) = 0;

protected:
    LevelService() = default;
    // The implementation makes itself current when it wakes; a later one replaces it.
    void BecomeCurrent();
};
