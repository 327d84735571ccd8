/*
 * Makes the roulette components and their fields known to the engine's content reader and checks
 * that a list of wheel slots can be drawn from. Registration happens during static initialisation,
 * so nothing here has to be called for it. CheckRouletteWeights keeps no state and returns its
 * verdict as text, empty meaning usable.
 */
#include "game/config/RouletteConfig.h"

#include <array>
#include <cstdint>

#include "engine/object/FieldCodec.h"

namespace {
constexpr std::array<engine::EnumEntry<EAwardType>, 2> kAwardTypes{{
    {"Coin", EAwardType::Coin},
    {"Skin", EAwardType::Skin},
}};

// The bool exists so that its initialiser makes the registration call. The strings in the lambda
// are the member names used in content.
const bool kRouletteRegistered =
    engine::RegisterComponent<RouletteConfig>("RouletteConfig", [](engine::FieldList<RouletteConfig>& f) {
        f.Field("DeleteAfterSpin", &RouletteConfig::DeleteAfterSpin)
            .Field("AwardSkinCount", &RouletteConfig::AwardSkinCount)
            .Field("RouletteItems", &RouletteConfig::RouletteItems)
            .Field("Color", &RouletteConfig::Color);
    });
const bool kColorRegistered = engine::RegisterComponent<RouletteColorConfig>(
    "RouletteColorConfig",
    [](engine::FieldList<RouletteColorConfig>& f) { f.Field("Color", &RouletteColorConfig::Color); });
}  // namespace

std::span<const engine::EnumEntry<EAwardType>> EnumEntries(EAwardType) { return kAwardTypes; }

void RouletteItemInfo::DescribeFields(engine::FieldList<RouletteItemInfo>& f) {
    f.Field("Weight", &RouletteItemInfo::Weight)
        .Field("Type", &RouletteItemInfo::Type)
        .Field("Num", &RouletteItemInfo::Num);
}

std::string CheckRouletteWeights(const std::vector<RouletteItemInfo>& items) {
    if (items.empty()) return "RouletteItems is empty: the wheel has no sector";
    // Summed in 64 bits because two int weights of 2000000000 already exceed the int range.
    int64_t sum = 0;
    for (size_t i = 0; i < items.size(); ++i) {
        // Rejected before summing, since 10 and -3 would otherwise pass with a sum of 7. Only the
        // first bad entry is named.
        if (items[i].Weight < 0)
            return "RouletteItems[" + std::to_string(i) + "].Weight is " + std::to_string(items[i].Weight) +
                   ": a weight is 0 or more";
        sum += items[i].Weight;
    }
    // With negatives ruled out, a sum of 0 means that every weight is 0. Weights 10, 0 and 5 sum
    // to 15 and pass, so single zeros are allowed.
    if (sum == 0) return "the weights of RouletteItems sum to 0: no entry can win by weight";
    return {};
}
