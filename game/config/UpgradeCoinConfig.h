#pragma once
#include <vector>

#include "engine/object/FieldFwd.h"

namespace engine {
}

// Upgrade prices: UpgradCoins[k - 1] is the price of upgrading from level k.
// Content file "UpgradeCoinConfig.json": {"UpgradCoins": [100, 200, 300]}
struct UpgradeCoinConfig {
    std::vector<int> UpgradCoins;

    // The price for curLv, clamped to the table: levels beyond it cost the last price, levels
    // below 1 the first. 0 when the config is empty (not loaded).
    int GetUpgradeCost(int curLv) const;

    static void DescribeFields(engine::FieldList<UpgradeCoinConfig>& f);
};
