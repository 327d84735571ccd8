#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "game/core/LevelUnit.h"
#include "game/core/GateInfo.h"
#include "engine/object/FieldFwd.h"

namespace engine {
class Animator;
class BoxCollider;
class Collider;
class SceneObject;
}  // namespace engine
class IEnemyCutBody;
class PatrolComponent;

// The parts of one enemy outfit. Item 0 is the body: it carries the outfit's animator and
// rigid body.
struct EnemyClothes {
    std::vector<engine::Ref<engine::SceneObject>> ClothesItems;

    static void DescribeFields(engine::FieldList<EnemyClothes>& f);
};

// A figure on the road, standing or patrolling (a PatrolComponent beside it). It wears the
// outfit that "EnemyClothesConfig" gives for the current year. Running into it applies `info`
// to the year (once: the trigger is switched off), shows "chongji_hong" on the runner and
// plays "BeHit"; after the road end contact only disarms it and plays the sound.
//
// Content: {"type": "Enemy", "BoxCollider": {"ref": 1, "component": "BoxCollider"},
//           "Animator": {"ref": 2, "component": "Animator"},
//           "info": {"CalculateType": "Subtraction", "TimeUnitType": "Year", "Number": 5},
//           "EnemyClothes": [{"ClothesItems": [{"ref": 2}, {"ref": 3}]}, {"ClothesItems": [{"ref": 4}]}]}
class Enemy : public LevelUnit {
public:
    // The trigger volume; switched off by the first contact for the rest of the level.
    engine::Ref<engine::BoxCollider> BoxCollider;
    // The shown outfit's animator (designer-set at first, then the body's of each outfit).
    engine::Ref<engine::Animator> Animator;
    std::vector<::EnemyClothes> EnemyClothes;
    // The outfit shown.
    int Index = 0;
    // The road end has been passed: contact changes no year.
    bool isEnd = false;
    GateInfo info;
    engine::Ref<PatrolComponent> patrol;
    // The animator's playback speed as designed (read at the first level init).
    float defaultSpeed = 1.0f;

    // The body-state component on the enemy's object, found at level init; null when none.
    IEnemyCutBody* EnemyCutBody() const;
    bool IsHit() const { return _hit; }

    void OnLevelInit() override;
    void OnLevelStart() override;
    void OnWeaponYearChange(int year) override;
    void OnRoadFinish() override;
    void OnTriggerEnter(engine::Collider& other) override;

    // Shows outfit `index` in place of the current one and restarts the walk with its animator.
    // The outfit already shown restarts nothing; an index outside the outfits is reported.
    void ChangeClothes(int index);

private:
    // Every outfit the outfit asset can ask for must be one of this enemy's: else a content error
    // (the run ends with it, as the content check would have said).
    void CheckConfiguredOutfits() const;
    // The outfit's body (item 0), or null after reporting why there is none.
    engine::SceneObject* BodyOf(int index) const;
    void SetOutfitActive(int index, bool active);
    // Takes the shown outfit's animator and body and starts the walk (the level-start steps).
    void WearOutfit();
    // Patrolling enemies walk at the designed speed; standing ones, and all after the road end, stand still.
    void ApplyAnimatorSpeed();

    engine::Ref<engine::Component> _cutBody;
    bool _speedRead = false;
    bool _hit = false;
};
