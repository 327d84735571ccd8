/*
 * Picks the weapon model for a score from a list in ascending order and lists the scores at which
 * models change.
 */
#include "game/weapons/GunScoreConfig.h"

#include "engine/object/FieldCodec.h"
#include "game/weapons/WeaponNode.h"

namespace {
const bool kRegisteredGunScoreConfig = engine::RegisterComponent<GunScoreConfig>(
    "GunScoreConfig",
    [](engine::FieldList<GunScoreConfig>& f) { f.Field("WeaponObjList", &GunScoreConfig::WeaponObjList); });
}  // namespace

void WeaponScore::DescribeFields(engine::FieldList<WeaponScore>& f) {
    f.Field("Score", &WeaponScore::Score).Field("Node", &WeaponScore::Node);
}

WeaponNode* GunScoreConfig::GetWeaponObj(int score) const {
    if (WeaponObjList.empty()) return nullptr;
    // Searches from the end: with scores 0, 1900 and 1950, a score of 1920 gives the 1900 entry.
    // The empty check above keeps size() - 1 from wrapping.
    for (size_t i = WeaponObjList.size() - 1; i >= 1; --i)
        if (WeaponObjList[i].Score <= score) return WeaponObjList[i].Node.Get();
    return WeaponObjList.front().Node.Get();
}

std::vector<int> GunScoreConfig::GetWeaponYearList() const {
    std::vector<int> years;
    years.reserve(WeaponObjList.size());
    for (const WeaponScore& entry : WeaponObjList) years.push_back(entry.Score);
    return years;
}
