#pragma once
#include <glm/vec3.hpp>
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "game/core/extend/MonoSingleton.h"
#include "game/weapons/WeaponSkillSeam.h"

class WeaponUnit;
class WeaponParentNode;
class MoveControl;

// The top of the runner, on the persistent player figure. It owns no gameplay rule: it
// fans the level phases out to the units below it (per-frame updates only while a level
// runs), forwards speed, collider and effect requests to the unit that handles them and
// keeps the year thresholds of the carried models.
//
// Content: {"type": "WeaponRoot", "TransRoot": {"ref": 3}, "OriginalPos": [0, 0, 0]}
class WeaponRoot : public Extend::MonoSingleton<WeaponRoot> {
public:
    // The node that others follow (camera, world bend pivot, sleeper); none: the root itself.
    engine::Ref<engine::SceneObject> TransRoot;
    // Local position the root is put back to when it starts and when it is cleared.
    glm::vec3 OriginalPos{0.0f};

    engine::Transform& GetTransRoot() const;

    void Start() override;
    void Update() override;

    // Lifecycle, called by the level controller before its own level units.
    void OnLoaded();
    void OnLevelInit();
    void OnLevelStart();
    void OnLevelFinish();
    void OnRoadFinish();
    void OnWeaponYearChange(int year);
    // Called when the player moves on to the next level.
    void Clear();

    bool IsLevelStart() const { return _levelStart; }

    // Year thresholds of the carried models, in the holder's order (expected ascending).
    void SetYearList(const std::vector<int>& yearList);
    const std::vector<int>& GetYearList() const { return personYearList; }
    // The first threshold strictly above `year`; past the last one, the first threshold.
    // An empty list (no holder loaded) gives 0.
    int GetNextYear(int year) const;

    // Forwarding to the movement unit.
    void BonusUseUpYear();
    void ChangeCarToSetSpeed(float speed);
    // While boosted the runner passes through solid obstacles.
    void ChangeSpeedBySkill(float speed, bool isAdd);
    // Colliders go solid again unless invincibility still runs.
    void EndSpeedSkill();
    void Invincible(bool state);
    float GetUpdateSpeed() const;
    float GetMass() const;
    void RoadStateCheck(bool isGround);
    // Shows the effect point of that name on the current model for activeRecycleTime
    // seconds (0: its own particle duration).
    void PlayEffect(std::string_view name, float activeRecycleTime);

    WeaponParentNode* GetWeaponParentNode() const;
    const std::vector<engine::Ref<WeaponUnit>>& WeaponUnits() const { return _weaponUnits; }

    // Where level start/end and the invincibility query reach the skill service. The seam is
    // not owned; its owner sets nullptr before it goes. nullptr (the default): the
    // SkillManager service.
    void SetSkillSeam(WeaponSkillSeam* seam) { skillSeam_ = seam; }
    // How the root finds the skill service when no seam is set. The service sits above the
    // runner and registers its finder when the program starts.
    using SkillSeamFinder = WeaponSkillSeam* (*)();
    static void SetDefaultSkillSeam(SkillSeamFinder finder);

private:
    // Collects the units on the first frame, or at the first lifecycle call if that comes earlier.
    void EnsureLoaded();
    // The seam set, else the SkillManager service (null only when there is none to be had).
    WeaponSkillSeam* SkillSeam() const;

    std::vector<engine::Ref<WeaponUnit>> _weaponUnits;
    engine::Ref<WeaponParentNode> mWeaponParentNode;
    engine::Ref<MoveControl> _moveControl;
    bool _levelStart = false;
    bool loaded_ = false;
    std::vector<int> personYearList;
    WeaponSkillSeam* skillSeam_ = nullptr;
};
