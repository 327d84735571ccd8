#include "game/config/UpgradeCoinConfig.h"

#include <algorithm>

#include "engine/object/FieldCodec.h"

void UpgradeCoinConfig::DescribeFields(engine::FieldList<UpgradeCoinConfig>& f) {
    f.Field("UpgradCoins", &UpgradeCoinConfig::UpgradCoins);
}

int UpgradeCoinConfig::GetUpgradeCost(int curLv) const {
    if (UpgradCoins.empty()) return 0;
    // In 64 bits: curLv - 1 must not wrap for the lowest int.
    const int64_t last = static_cast<int64_t>(UpgradCoins.size()) - 1;
    const int64_t index = std::clamp<int64_t>(int64_t{curLv} - 1, 0, last);
    return UpgradCoins[static_cast<size_t>(index)];
}
