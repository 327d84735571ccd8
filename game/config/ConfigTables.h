#pragma once
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/FieldFwd.h"
#include "game/config/ConfigBase.h"

namespace engine {
class Resources;
}

// The config tables: one row class and one table class per table. A table is the file
// "Config/<row class>.json" under the content root: a JSON array of row objects whose members are
// the row's fields (see docs/content.md).
namespace Config {

// How a skin is obtained: by a rewarded video, with coins, or by other means (sign-in, start
// bonus, treasure box, roulette).
enum class EShopType : int { Free = 0, Coin = 1, Other = 2 };
// Content names: "Free", "Coin", "Other".
std::span<const engine::EnumEntry<EShopType>> EnumEntries(EShopType);

// The skin catalogue.
class ShopData : public Internal::ConfigDataBase {
public:
    static constexpr std::string_view ClassName = "ShopData";
    using Table = class ShopDataConfig;

    uint32_t ID = 0;
    int ShopType = 0;   // an EShopType value
    std::string Icon;   // sprite name under "Image/"
    std::string Model;  // template name under "Prefabs/Car/{0}"
    std::string Des;    // description

    uint32_t Key() const override { return ID; }
    static void DescribeFields(engine::FieldList<ShopData>& f);
};

class ConstStringData : public Internal::ConfigDataBase {
public:
    static constexpr std::string_view ClassName = "ConstStringData";
    using Table = class ConstStringDataConfig;

    uint32_t ID = 0;
    std::string Content;

    uint32_t Key() const override { return ID; }
    void DeserializeMember() override;
    static void DescribeFields(engine::FieldList<ConstStringData>& f);
};

class TestConfigData : public Internal::ConfigDataBase {
public:
    static constexpr std::string_view ClassName = "TestConfigData";
    using Table = class TestConfigDataConfig;

    uint32_t ID = 0;
    std::string Name;
    std::string Content;

    uint32_t Key() const override { return ID; }
    void DeserializeMember() override;
    static void DescribeFields(engine::FieldList<TestConfigData>& f);
};

class ShopDataConfig : public Internal::ConfigBase<ShopData> {
public:
    // The rows of one shop type, in table order (a new list each call).
    std::vector<const ShopData*> GetListByType(EShopType shoptype) const;
    // Content check: every row's icon sprite "Image/<Icon>" and preview model
    // "Prefabs/Car/<Model>" must load. Each miss is logged and added to `errors` naming the row.
    // True when nothing is missing.
    bool CheckData(engine::Resources& resources, std::vector<std::string>& errors) const;
    bool CheckData() const;
};

class ConstStringDataConfig : public Internal::ConfigBase<ConstStringData> {};
class TestConfigDataConfig : public Internal::ConfigBase<TestConfigData> {};

}  // namespace Config
