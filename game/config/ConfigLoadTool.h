#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "game/config/ConfigBase.h"

namespace engine {
class Resources;
}

namespace Config::Internal {

// Marks a row class whose table is loaded at start-up: the row type, its class name (the table's
// file name) and how to read its table.
struct ConfigDataAttribute {
    std::type_index rowType;
    std::string_view name;
    std::unique_ptr<ConfigBase<>> (*read)(engine::Resources& resources, std::vector<std::string>& errors);
};

// The marked row classes in declaration order: ConstStringData, TestConfigData, ShopData.
const std::vector<ConfigDataAttribute>& MarkedRowClasses();

}  // namespace Config::Internal

namespace Config {

// Reads one table "Config/<row class>.json": a JSON array of row objects. A row that does not
// parse (not an object, a field of the wrong kind, an unknown field, no "ID", an id already used,
// a value out of range) is left out and named in `errors` as
// "Config/ShopData.json: object 'row 3': field 'ShopType': ..."; the other rows are kept.
// Null when the file is missing (no error: the row class then has no table) or is not a JSON
// array (an error). Every row's DeserializeMember() has run on what is returned.
class ConfigLoadTool {
public:
    ConfigLoadTool() = delete;

    static std::unique_ptr<Internal::ConfigBase<>> LoadConfig(const Internal::ConfigDataAttribute& type,
                                                              engine::Resources& resources,
                                                              std::vector<std::string>& errors);
    // Table from a text, for the content check and tests; `file` names it in errors.
    template <class Row>
    static std::unique_ptr<typename Row::Table> ParseTable(std::string_view text, const std::string& file,
                                                           std::vector<std::string>& errors);

    // Every problem of every marked table in `resources` (a missing table included): the
    // content check run before the game starts. True when there is none.
    static bool CheckTables(engine::Resources& resources, std::vector<std::string>& errors);
    // One marked table by its row class name ("ShopData"), checked as CheckTables checks it; a
    // name that is no marked row class is an error too.
    static bool CheckTable(std::string_view rowClass, engine::Resources& resources, std::vector<std::string>& errors);
};

}  // namespace Config
