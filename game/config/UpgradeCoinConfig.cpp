/*
 * Prices an upgrade from a level number, choosing on each call between the loaded price table and
 * a built-in one, so the lookup has at least one price to index.
 */
#include "game/config/UpgradeCoinConfig.h"

#include <algorithm>

#include "engine/object/FieldCodec.h"

void UpgradeCoinConfig::DescribeFields(engine::FieldList<UpgradeCoinConfig>& f) {
    f.Field("UpgradCoins", &UpgradeCoinConfig::UpgradCoins);
}

const std::vector<int>& UpgradeCoinConfig::FallbackUpgradCoins() {
    static const std::vector<int> prices = {100, 150, 220, 320, 450, 620, 850, 1150, 1500, 2000, 2600, 3400, 4400};
    return prices;
}

int UpgradeCoinConfig::GetUpgradeCost(int curLv) const {
    const std::vector<int>& prices = UpgradCoins.empty() ? FallbackUpgradCoins() : UpgradCoins;
    // In 64 bits: curLv - 1 must not wrap for the lowest int.
    const int64_t last = static_cast<int64_t>(prices.size()) - 1;
    // Level 3 reads index 2 (220 in the built-in table); level 0 gives -1, clamped to 0.
    const int64_t index = std::clamp<int64_t>(int64_t{curLv} - 1, 0, last);
    return prices[static_cast<size_t>(index)];
}
