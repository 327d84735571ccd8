#pragma once
// Reading designer-set config assets entry by entry, so that one bad entry costs only itself.
// Heavy (JSON and the field codecs): include from .cpp files only.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object/FieldCodec.h"

namespace engine {
class Resources;
}

namespace config_asset {

// An asset file "<path>.json" as a JSON object; null (the reason in `errors`) when it is missing,
// not JSON or not an object. Top-level members other than `known` are reported and ignored.
std::optional<nlohmann::json> ReadObject(engine::Resources& resources, const std::string& path, const char* typeName,
                                         const std::vector<std::string>& known, std::vector<std::string>& errors);

// The "<file>: object '<type>': field '<member>[i]...'" prefix of an entry's errors.
engine::FieldContext EntryContext(const std::string& path, const char* typeName, const std::string& field,
                                  std::vector<std::string>& errors);

// "member[i]suffix": the name of one entry (or of a field of it) in errors.
std::string EntryName(std::string_view member, size_t i, std::string_view suffix = {});

// Each entry of the array member, read on its own: an entry that does not parse is an empty slot
// and named in `errors` (asset, entry, field). A missing member gives no slots and an error.
template <class E>
std::vector<std::optional<E>> ReadEntries(const nlohmann::json& asset, const std::string& path, const char* typeName,
                                          const char* member, std::vector<std::string>& errors) {
    std::vector<std::optional<E>> entries;
    if (!asset.contains(member) || !asset[member].is_array()) {
        EntryContext(path, typeName, member, errors)
            .Error(asset.contains(member) ? "expected an array, found " + engine::JsonKindName(asset[member])
                                          : std::string("missing"));
        return entries;
    }
    const nlohmann::json& list = asset[member];
    for (size_t i = 0; i < list.size(); ++i) {
        engine::FieldContext ctx = EntryContext(path, typeName, EntryName(member, i), errors);
        E entry{};
        if (engine::FieldCodec<E>::Read(list[i], entry, ctx)) entries.emplace_back(std::move(entry));
        else entries.emplace_back(std::nullopt);
    }
    return entries;
}

}  // namespace config_asset
