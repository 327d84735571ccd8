/*
 * Reads a config asset as one JSON object and prepares the error context under which its entries
 * are read. ReadObject gives up at the first problem that leaves no object to read. ReadEntries in
 * the header joins EntryName and EntryContext for each array entry, so the errors of both stages
 * land in the caller's one list.
 */
#include "game/config/ConfigAssetReader.h"

#include <algorithm>

#include "engine/resources/ContentJson.h"
#include "engine/resources/Resources.h"

namespace config_asset {

namespace {
constexpr const char* kExtension = ".json";
}

std::optional<nlohmann::json> ReadObject(engine::Resources& resources, const std::string& path, const char* typeName,
                                         const std::vector<std::string>& known, std::vector<std::string>& errors) {
    const std::string file = path + kExtension;
    const std::shared_ptr<const std::string> text = resources.LoadText(path, kExtension);
    if (!text) {
        errors.push_back(file + ": missing (config asset " + typeName + ")");
        return std::nullopt;
    }
    nlohmann::json json;
    if (std::string error; !engine::ParseJson(*text, file, json, error)) {
        errors.push_back(error);
        return std::nullopt;
    }
    if (!json.is_object()) {
        errors.push_back(file + ": expected a JSON object");
        return std::nullopt;
    }
    // An unknown member costs an error but stays in the returned object, so a filled error list
    // does not imply a null result.
    for (auto it = json.begin(); it != json.end(); ++it)
        if (std::find(known.begin(), known.end(), it.key()) == known.end())
            EntryContext(path, typeName, it.key(), errors).Error("unknown field");
    return json;
}

// EntryName("Items", 2, ".Id") gives "Items[2].Id"; the index counts from 0.
std::string EntryName(std::string_view member, size_t i, std::string_view suffix) {
    std::string name(member);
    name += '[';
    name += std::to_string(i);
    name += ']';
    name += suffix;
    return name;
}

engine::FieldContext EntryContext(const std::string& path, const char* typeName, const std::string& field,
                                  std::vector<std::string>& errors) {
    engine::FieldContext ctx;
    ctx.file = path + kExtension;
    ctx.objectPath = typeName;
    ctx.fieldPath = {field};
    // Only the address is kept, so the caller's list must outlive the context.
    ctx.errors = &errors;
    return ctx;
}

}  // namespace config_asset
