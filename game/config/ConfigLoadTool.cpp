/*
 * Turns the JSON table files of the content into typed row tables and checks them. CheckTables
 * walks the list from MarkedRowClasses, and CheckTable looks up one entry there by name.
 * LoadConfig then calls the entry's read pointer, a ReadTable instance that loads the text and
 * hands it to ParseTable. Problems are appended to the caller's error list, which may already hold
 * entries, so CheckTable judges success by whether the list grew.
 */
#include "game/config/ConfigLoadTool.h"

#include "engine/resources/ContentJson.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/object/FieldCodec.h"
#include "engine/resources/Resources.h"
#include "game/config/ConfigTables.h"

namespace Config {

namespace {

constexpr const char* kExtension = ".json";

// The pattern must contain "{0}": find would otherwise give npos, and replace would throw.
// "ShopData" gives "Config/ShopData"; the extension stays apart because LoadText takes it as its
// own argument.
std::string TablePath(std::string_view rowClass) {
    std::string path(Internal::ConfigConst::ConfigLoadPath);
    path.replace(path.find("{0}"), 3, rowClass);
    return path;
}

// Rules beyond the field kinds; false (the error recorded) when the row breaks one.
template <class Row>
bool CheckRow(const Row&, engine::FieldContext&) {
    return true;
}

// Overload resolution prefers this plain function to the template above, so only ShopData rows get
// the range test. ShopType is an int rather than the enum, so a value such as 3 has to be turned
// away here.
bool CheckRow(const ShopData& row, engine::FieldContext& ctx) {
    if (row.ShopType < static_cast<int>(EShopType::Free) || row.ShopType > static_cast<int>(EShopType::Other)) {
        ctx.fieldPath = {"ShopType"};
        return ctx.Error("expected 0 (Free), 1 (Coin) or 2 (Other), found " + std::to_string(row.ShopType));
    }
    return true;
}

template <class Row>
std::unique_ptr<Internal::ConfigBase<>> ReadTable(engine::Resources& resources, std::vector<std::string>& errors) {
    const std::string path = TablePath(Row::ClassName);
    const std::shared_ptr<const std::string> text = resources.LoadText(path, kExtension);
    // No error is added here: null with an unchanged error list is how CheckTable tells a missing
    // file from a broken one.
    if (!text) return nullptr;
    return ConfigLoadTool::ParseTable<Row>(*text, path + kExtension, errors);
}

template <class Row>
Internal::ConfigDataAttribute Mark() {
    // Taking the address of ReadTable<Row> hides the row type behind one common function
    // signature, which lets tables of different classes share a list.
    return {typeid(Row), Row::ClassName, &ReadTable<Row>};
}

}  // namespace

template <class Row>
std::unique_ptr<typename Row::Table> ConfigLoadTool::ParseTable(std::string_view text, const std::string& file,
                                                                std::vector<std::string>& errors) {
    nlohmann::json json;
    if (std::string error; !engine::ParseJson(text, file, json, error)) {
        errors.push_back(error);
        return nullptr;
    }
    if (!json.is_array()) {
        errors.push_back(file + ": expected a JSON array of rows");
        return nullptr;
    }
    auto table = std::make_unique<typename Row::Table>();
    // Only accepted rows are entered. If row 1 has id 5 but fails its check, row 2 with id 5 is
    // kept; a later row 4 with id 5 is then reported as already used by row 2. AddData would
    // refuse the duplicate too, but without a message.
    std::unordered_map<uint32_t, size_t> firstRow;  // id -> the row number that has it
    for (size_t i = 0; i < json.size(); ++i) {
        engine::FieldContext ctx;
        ctx.file = file;
        // Rows are counted from 1 in messages, so json[2] is "row 3".
        ctx.objectPath = "row " + std::to_string(i + 1);
        ctx.errors = &errors;
        const nlohmann::json& cell = json[i];
        if (!cell.is_object()) {
            ctx.Error("expected a row object, found " + engine::JsonKindName(cell));
            continue;
        }
        // Tested on the JSON itself, because after decoding an absent id could not be told from
        // the default 0.
        if (!cell.contains("ID")) {
            ctx.fieldPath = {"ID"};
            ctx.Error("missing: every row needs its id");
            continue;
        }
        auto row = std::make_unique<Row>();
        if (!engine::FieldCodec<Row>::Read(cell, *row, ctx)) continue;
        if (!CheckRow(*row, ctx)) continue;
        const uint32_t key = row->Key();
        if (const auto seen = firstRow.find(key); seen != firstRow.end()) {
            ctx.fieldPath = {"ID"};
            ctx.Error("id " + std::to_string(key) + " is already used by row " + std::to_string(seen->second));
            continue;
        }
        firstRow.emplace(key, i + 1);
        table->AddData(std::move(row));
    }
    // Runs once all accepted rows are stored, so callers of ParseTable receive only post-processed
    // text.
    table->DeserializeDataMember();
    return table;
}

// The template's body is in this source file, so each row class needs an explicit instantiation
// for other files to link against. A new table needs one here as well as an entry in
// MarkedRowClasses.
template std::unique_ptr<ShopDataConfig> ConfigLoadTool::ParseTable<ShopData>(std::string_view, const std::string&,
                                                                              std::vector<std::string>&);
template std::unique_ptr<ConstStringDataConfig> ConfigLoadTool::ParseTable<ConstStringData>(std::string_view,
                                                                                            const std::string&,
                                                                                            std::vector<std::string>&);
template std::unique_ptr<TestConfigDataConfig> ConfigLoadTool::ParseTable<TestConfigData>(std::string_view,
                                                                                          const std::string&,
                                                                                          std::vector<std::string>&);

std::unique_ptr<Internal::ConfigBase<>> ConfigLoadTool::LoadConfig(const Internal::ConfigDataAttribute& type,
                                                                   engine::Resources& resources,
                                                                   std::vector<std::string>& errors) {
    return type.read(resources, errors);
}

bool ConfigLoadTool::CheckTables(engine::Resources& resources, std::vector<std::string>& errors) {
    bool clean = true;
    // CheckTable stands on the left of && so that it runs even after an earlier table failed; the
    // other way round, the first failure would hide the problems of later tables.
    for (const Internal::ConfigDataAttribute& type : Internal::MarkedRowClasses())
        clean = CheckTable(type.name, resources, errors) && clean;
    return clean;
}

bool ConfigLoadTool::CheckTable(std::string_view rowClass, engine::Resources& resources,
                                std::vector<std::string>& errors) {
    const size_t before = errors.size();
    const auto& marked = Internal::MarkedRowClasses();
    const auto type = std::find_if(marked.begin(), marked.end(),
                                   [&](const Internal::ConfigDataAttribute& t) { return t.name == rowClass; });
    if (type == marked.end()) {
        // The names are written out by hand and must follow MarkedRowClasses when a table is added
        // or renamed.
        errors.push_back(TablePath(rowClass) + kExtension + ": no config table of that name (the tables are the " +
                         "row classes ConstStringData, TestConfigData and ShopData)");
        return false;
    }
    const std::unique_ptr<Internal::ConfigBase<>> table = LoadConfig(*type, resources, errors);
    // A file that is present but not a JSON array has already added its own error, so "missing" is
    // added only when nothing else explains the null table.
    if (!table && errors.size() == before)
        errors.push_back(TablePath(rowClass) + kExtension + ": missing (config table " + std::string(rowClass) + ")");
    // The cast gives null for a null table and for the other table classes, so only a loaded shop
    // table has its icons and models checked.
    if (auto* shop = dynamic_cast<ShopDataConfig*>(table.get())) shop->CheckData(resources, errors);
    return errors.size() == before;
}

}  // namespace Config

namespace Config::Internal {

// The list is built on the first call, so it does not depend on the initialisation order of other
// files. Its order is the order in which CheckTables reports.
const std::vector<ConfigDataAttribute>& MarkedRowClasses() {
    static const std::vector<ConfigDataAttribute> marked = {Mark<ConstStringData>(), Mark<TestConfigData>(),
                                                            Mark<ShopData>()};
    return marked;
}

}  // namespace Config::Internal
