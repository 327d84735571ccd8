#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"

enum class EAwardType : int32_t {
    Coin = 0,
    Skin = 1,
};
std::span<const engine::EnumEntry<EAwardType>> EnumEntries(EAwardType);

// One slot of the wheel: `Num` coins or the skin with id `Num`; the largest `Weight` wins the draw.
struct RouletteItemInfo {
    int Weight = 0;
    EAwardType Type = EAwardType::Coin;
    int Num = 0;

    bool operator==(const RouletteItemInfo&) const = default;
    static void DescribeFields(engine::FieldList<RouletteItemInfo>& f);
};

// The roulette screen's contents.
// Content: {"type": "RouletteConfig", "DeleteAfterSpin": false, "AwardSkinCount": 1,
//           "RouletteItems": [{"Weight": 10, "Type": "Coin", "Num": 200}], "Color": ["#FF0000"]}
class RouletteConfig : public engine::Component {
public:
    bool DeleteAfterSpin = false;
    // How many skin slots the wheel gets when a skin can be offered.
    int AwardSkinCount = 1;
    // The wheel's default slots.
    std::vector<RouletteItemInfo> RouletteItems;
    // Slot colours.
    std::vector<engine::Color> Color;
};

// Empty when the wheel can draw from `items`; otherwise what is wrong with their weights (a list
// whose weights sum to 0 has no winner by weight), for a message that names the field.
std::string CheckRouletteWeights(const std::vector<RouletteItemInfo>& items);

// Slot colours on their own. Content: {"type": "RouletteColorConfig", "Color": ["#FF0000", "#00FF00"]}
class RouletteColorConfig : public engine::Component {
public:
    std::vector<engine::Color> Color;
};
