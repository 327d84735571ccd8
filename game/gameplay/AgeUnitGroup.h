#pragma once
#include <vector>

#include "engine/object/Object.h"
#include "game/core/LevelUnit.h"
#include "game/gameplay/AgeUnit.h"

class Coin;

// The pickups and coins of one road section. At level init it collects the active pickups and
// coins below its direct children (in child order) and arms them, every pickup with the first
// bracket's model whatever the starting year; each year change then gives the pickups not yet
// collected the model of the last bracket whose Score the year reaches. At level finish the
// pickups forget their models and the coins show again.
//
// Content: {"type": "AgeUnitGroup", "scoreList": [
//             {"Score": 0, "obj_AddUnit": "Prefabs/Units/AddStone", "obj_DecUnit": "Prefabs/Units/DecStone"},
//             {"Score": 50, "obj_AddUnit": "Prefabs/Units/AddBronze", "obj_DecUnit": "Prefabs/Units/DecBronze"}]}
class AgeUnitGroup : public LevelUnit {
public:
    // Year brackets in ascending Score; entry 0 is used at level start.
    std::vector<UnitScore> scoreList;
    std::vector<engine::Ref<AgeUnit>> unitList;
    std::vector<engine::Ref<Coin>> coinList;

    void OnLevelInit() override;
    void OnWeaponYearChange(int year) override;
    void OnLevelFinish() override;

    // The last bracket with year >= Score, or null.
    const UnitScore* BracketFor(int year) const;
};
