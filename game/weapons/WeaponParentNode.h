#pragma once
#include <string_view>
#include <vector>

#include "engine/object/Object.h"
#include "game/feedback/EffectPoint.h"
#include "game/weapons/WeaponModelObserver.h"
#include "game/weapons/WeaponUnit.h"

class GunScoreConfig;
class WeaponNode;

// The model holder: shows the model that matches the year, plays the level-up or
// level-down effect when the model changes (not after the road end), mounts effects on the
// current model's effect points and switches the models' colliders between solid and
// trigger-only. The models are prepared in the scene and never created at run time.
//
// Content: {"type": "WeaponParentNode", "Config": {"ref": id, "component": "GunScoreConfig"}}
class WeaponParentNode : public WeaponUnit {
public:
    engine::Ref<GunScoreConfig> Config;
    // The model now shown.
    engine::Ref<WeaponNode> CurWeapon;
    // The holder follows the year only while true.
    bool IsActive = false;

    void OnLoaded() override;
    void OnLevelInit() override;
    void OnLevelStart() override;
    void OnLevelFinish() override;
    void OnRoadFinish() override;
    void OnWeaponYearChange(int year) override;
    void FrameUpdate(float deltaTime) override;

    // Shows the model of the level's current year (true) or of year 0 (false).
    void SetActive(bool state);
    // Swaps to the model of `year` when active and different; true when it swapped.
    bool CheckWeaponYearChange(int year);
    void SetCurWeapon(WeaponNode* weapon);
    // Takes the new model's effect points; a running effect moves onto the point of its name.
    void ReflashEffectList(const std::vector<EffectPoint>& effectPoints);
    // Nothing when the current model has no point of that name.
    void PlayEffect(std::string_view name, float activeRecycleTime, bool isReflash);
    // true: trigger-only (passes through solid obstacles); false: solid.
    void SetColliderState(bool state);

    int DefaultYear() const { return defaultYear; }
    bool IsRoadFinish() const { return mIsRoadFinish; }
    const std::vector<EffectPoint>& EffectPoints() const { return effectPointList; }
    const std::vector<engine::Ref<WeaponNode>>& WeaponNodes() const { return _weaponNodes; }

    // Observers are not owned; an observer removes itself before it goes.
    void AddModelObserver(WeaponModelObserver* observer);
    void RemoveModelObserver(WeaponModelObserver* observer);

private:
    WeaponNode* ModelForYear(int year) const;
    void HideCurrent();
    void NotifyModelChange(const WeaponNode* from, int year, std::string_view effect);

    std::vector<engine::Ref<WeaponNode>> _weaponNodes;
    int defaultYear = 0;
    bool mIsRoadFinish = false;
    std::vector<EffectPoint> effectPointList;
    std::vector<WeaponModelObserver*> observers_;
    bool notifying_ = false;
};
