#pragma once
#include <string>
#include <vector>

#include "engine/object/FieldFwd.h"

namespace engine {}

// One outfit entry: from `Year` on, enemies wear variant `ClothesIndex`.
struct EnemyClothesData {
    int Type = 0;  // an EShopType value
    int Year = 0;
    int ClothesIndex = 0;

    static void DescribeFields(engine::FieldList<EnemyClothesData>& f);
};

// Enemy outfits by year, ordered by ascending Year. Content file "EnemyClothesConfig.json":
// {"enemyClothesDatas": [{"Type": 0, "Year": 0, "ClothesIndex": 0}, ...]}
struct EnemyClothesConfig {
    std::vector<EnemyClothesData> enemyClothesDatas;

    // The last entry whose Year <= year; the first entry when none is. A default entry when
    // the config is empty (not loaded).
    EnemyClothesData GetClothesData(int year) const;

    static void DescribeFields(engine::FieldList<EnemyClothesConfig>& f);
};
