#pragma once
#include <vector>

#include "engine/object/FieldFwd.h"

// Upgrade prices: UpgradCoins[k - 1] is the price of upgrading from level k.
// Content file "UpgradeCoinConfig.json": {"UpgradCoins": [100, 200, 300]}
struct UpgradeCoinConfig {
    std::vector<int> UpgradCoins;

    // The price for curLv, clamped to the table: levels beyond it cost the last price, levels
    // below 1 the first. An empty config (the asset could not be read) uses the built-in prices,
    // so an upgrade never becomes free by a content fault.
    int GetUpgradeCost(int curLv) const;
    static const std::vector<int>& FallbackUpgradCoins();

    static void DescribeFields(engine::FieldList<UpgradeCoinConfig>& f);
};
