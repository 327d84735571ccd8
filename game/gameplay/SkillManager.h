#pragma once
#include <functional>
#include <glm/vec2.hpp>
#include <initializer_list>
#include <map>
#include <mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "game/core/extend/MonoSingleton.h"
#include "game/gameplay/ESkillType.h"
#include "game/weapons/WeaponSkillSeam.h"

class Coin;
class WeaponRoot;

// Run when a skill ends.
using SkillEnd = std::function<void()>;

// One running skill: its type, the game time at which it ends and what ending it does.
struct Skill {
    ESkillType eSkillType = ESkillType::none;
    float endTime = 0.0f;
    SkillEnd callBack;

    Skill() = default;
    // Ends `effectTime` seconds of game time from now.
    Skill(ESkillType type, float effectTime, SkillEnd callback);
};

// Starts the timed skills the runner picks up (speed, added speed, invincibility, coin magnet),
// shows their effects on the runner, keeps the running skills with their end times (one per
// type) and ends them on the level frames at or after those times. The weapon root reaches it
// through WeaponSkillSeam at level start and end.
//
// The skill list and the magnet's coin list are each guarded by a monitor and a walking flag:
// a skill start attempted while the skill list is being walked (from an end action) is dropped
// whole, and candidates gathered while the coin list is being walked are skipped.
//
// Content (optional; the service is otherwise created under "Main"): {"type": "SkillManager"}
class SkillManager : public Extend::MonoSingleton<SkillManager>, public WeaponSkillSeam {
public:
    // The tag whose objects the magnet may pull.
    static constexpr std::string_view kCoinTag = "Coin";

    // --- WeaponSkillSeam: called by the weapon root ---
    // A level runs: the runner's transform is taken and the objects tagged "Coin" are listed.
    void OnLevelStart() override;
    // The level is over: skills stop ending until the next level (they stay listed).
    void OnLevelEnd() override;
    bool HasInvincibleSkill() const override { return HasSkill(ESkillType::Invincible); }

    // A pickup (or a speed circle) hands over its skill: `target` is the object that entered
    // it, `values` the item's numbers: speed or radius, then effect time (invincibility: the
    // effect time only). Too few values are reported and start nothing.
    void ItemTrigger(ESkillType eSkillType, engine::SceneObject* target, std::span<const float> values);
    void ItemTrigger(ESkillType eSkillType, engine::SceneObject* target, std::initializer_list<float> values) {
        ItemTrigger(eSkillType, target, std::span<const float>(values.begin(), values.size()));
    }
    bool HasSkill(ESkillType type) const;
    // What a skill item does when `entering` comes into it: only an object tagged "Player"
    // picks it up; the skill is handed over and the item leaves the road.
    static void PickUpItem(engine::SceneObject& item, engine::SceneObject& entering, ESkillType type,
                           std::initializer_list<float> values);

    // The skill starts; each does nothing unless `target` is tagged "Player". A skill of a
    // type already running starts again (new speed, effects for the new duration) and only
    // moves its end to the new end time, even an earlier one.
    // Target speed = `speed`; colliders trigger-only while it runs.
    void SpeedChange(engine::SceneObject* target, float speed, float effectTime);
    // Target speed = the model's speed + `speed`; colliders trigger-only while it runs.
    void AcceleratedSpeedChange(engine::SceneObject* target, float speed, float effectTime);
    // Colliders trigger-only; solid again at its end unless a speed skill still runs.
    void InvincibleObj(engine::SceneObject* target, float effectTime);
    // Pulls the coins of `tag` that are within `radius` on the horizontal plane, each frame
    // until it ends. The candidates are fixed now: objects listed at level start that are
    // still active.
    void Magnet(engine::SceneObject* target, std::string_view tag, float radius, float effectTime);

    // Each frame while a level runs: ends due skills, then pulls coins while the magnet runs.
    void Update() override;

    // --- read-only state (tests and reports) ---
    const std::vector<Skill>& Skills() const { return skillList; }
    const std::vector<engine::Ref<Coin>>& MagnetCandidates() const { return coinList; }
    bool LevelStarted() const { return levelStart; }
    bool IsMagnet() const { return isMagnet; }
    float MagnetRadius() const { return magnetRadius; }
    float EndMagnetTime() const { return endMagnetTime; }
    // The runner's horizontal position (x, z) as last taken.
    glm::vec2 RootPos() const { return mRootPos; }

private:
    // Records the skill, or moves the end of the running one of its type; dropped while the
    // list is being walked.
    void PasteSkillItem(Skill item);
    void EndSkillItem();
    void CheckMagnetObjs();
    // The start may go ahead: the target is the player and the skill list is not being walked
    // (a start whose record would be dropped must not change the runner either).
    bool MayStart(ESkillType type, const engine::SceneObject* target) const;
    // The start actions shared by both speed skills.
    void StartSpeedSkill(ESkillType type, float speed, bool isAdd, float effectTime);
    static float Now();

    bool levelStart = false;
    std::vector<Skill> skillList;
    bool mIslock = false;
    bool isMagnet = false;
    engine::Ref<engine::SceneObject> mCarRoot;  // the weapon root's object
    glm::vec2 mRootPos{0.0f};
    float magnetRadius = 0.0f;
    float endMagnetTime = 0.0f;
    std::map<std::string, std::vector<engine::Ref<engine::SceneObject>>, std::less<>> tagObjs;
    std::vector<engine::Ref<Coin>> coinList;
    bool mCoinIslock = false;
    mutable std::recursive_mutex skillLock_;
    mutable std::recursive_mutex coinLock_;
};
