/*
 * Passes level events on to the pickups and coins of a road section. OnLevelInit fills unitList
 * and coinList, which the year change and level finish handlers then walk, so it has to run first.
 * References that have gone dead in between are skipped.
 */
#include "game/gameplay/AgeUnitGroup.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "game/gameplay/Coin.h"

namespace {
const bool kRegisteredAgeUnitGroup = engine::RegisterComponent<AgeUnitGroup>(
    "AgeUnitGroup", [](engine::FieldList<AgeUnitGroup>& f) { f.Field("scoreList", &AgeUnitGroup::scoreList); });
}  // namespace

void AgeUnitGroup::OnLevelInit() {
    // Emptied first, so a repeated level init does not list a pickup or coin twice.
    unitList.clear();
    coinList.clear();
    for (engine::Transform* child : GetTransform().Children()) {
        for (AgeUnit* unit : child->GameObject().GetComponentsInChildren<AgeUnit>()) unitList.emplace_back(unit);
        for (Coin* coin : child->GameObject().GetComponentsInChildren<Coin>()) coinList.emplace_back(coin);
    }
    if (scoreList.empty() && !unitList.empty())
        engine::Log::Error("AgeUnitGroup '" + GetTransform().Path() +
                           "': field 'scoreList' is empty; its pickups show no model");
    // With no brackets the default one has Score 0 and empty paths, so the pickups are still
    // armed.
    const UnitScore first = scoreList.empty() ? UnitScore{} : scoreList.front();
    for (const engine::Ref<AgeUnit>& unit : unitList) {
        AgeUnit* u = unit.Get();
        if (!u) continue;
        u->Init(first);
        // Starts at 1 because Init has already handled entry 0.
        for (size_t i = 1; i < scoreList.size(); ++i) u->Prepare(scoreList[i]);
    }
    for (const engine::Ref<Coin>& coin : coinList)
        if (Coin* c = coin.Get()) c->Init();
}

const UnitScore* AgeUnitGroup::BracketFor(int year) const {
    const UnitScore* found = nullptr;
    // The last match wins, which is why the order must be ascending: with scores 0, 50 and 100,
    // year 60 passes 0 and 50 and yields 50.
    for (const UnitScore& bracket : scoreList)
        if (year >= bracket.Score) found = &bracket;
    return found;
}

void AgeUnitGroup::OnWeaponYearChange(int year) {
    const UnitScore* bracket = BracketFor(year);
    // A year below the lowest Score leaves the current models in place.
    if (!bracket) return;
    for (const engine::Ref<AgeUnit>& unit : unitList)
        if (AgeUnit* u = unit.Get(); u && !u->isTriggered) u->ChangeModel(*bracket);
}

void AgeUnitGroup::OnLevelFinish() {
    for (size_t i = unitList.size(); i-- > 0;)
        if (AgeUnit* u = unitList[i].Get()) u->Clear();
    for (size_t i = coinList.size(); i-- > 0;)
        if (Coin* c = coinList[i].Get()) c->Clear();
}
