#include "game/config/RouletteConfig.h"

#include <array>

#include "engine/object/FieldCodec.h"

namespace {
constexpr std::array<engine::EnumEntry<EAwardType>, 2> kAwardTypes{{
    {"Coin", EAwardType::Coin},
    {"Skin", EAwardType::Skin},
}};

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
    f.Field("Weight", &RouletteItemInfo::Weight).Field("Type", &RouletteItemInfo::Type).Field("Num", &RouletteItemInfo::Num);
}
