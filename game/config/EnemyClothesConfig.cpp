/*
 * Binds outfit entries to their JSON names and picks the outfit for a year by searching the list
 * backwards.
 */
#include "game/config/EnemyClothesConfig.h"

#include "engine/object/FieldCodec.h"

void EnemyClothesData::DescribeFields(engine::FieldList<EnemyClothesData>& f) {
    f.Field("Type", &EnemyClothesData::Type)
        .Field("Year", &EnemyClothesData::Year)
        .Field("ClothesIndex", &EnemyClothesData::ClothesIndex);
}

void EnemyClothesConfig::DescribeFields(engine::FieldList<EnemyClothesConfig>& f) {
    f.Field("enemyClothesDatas", &EnemyClothesConfig::enemyClothesDatas);
}

EnemyClothesData EnemyClothesConfig::GetClothesData(int year) const {
    if (enemyClothesDatas.empty()) return {};
    // Going from the end lets the latest start win: with years 0, 10 and 20, year 15 gives the
    // entry of 10. This relies on ascending order.
    for (auto it = enemyClothesDatas.rbegin(); it != enemyClothesDatas.rend(); ++it)
        if (it->Year <= year) return *it;
    return enemyClothesDatas.front();
}
