/*
 * Binds the members of the JSON rows to the row classes' fields, and holds the text clean-up and
 * the shop table's queries. ParseTable fills a row through the codec, stores it and then has
 * DeserializeMember run on it. For the shop table, CheckTable goes on to CheckData, which builds
 * resource paths from the row's names and tries to load them.
 */
#include "game/config/ConfigTables.h"

#include <array>

#include "engine/core/Log.h"
#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/resources/ImageFile.h"
#include "engine/resources/Resources.h"
#include "game/config/ConfigParse.h"
#include "game/core/Const.h"

namespace Config {

namespace {
constexpr std::array<engine::EnumEntry<EShopType>, 3> kShopTypes{{
    {"Free", EShopType::Free},
    {"Coin", EShopType::Coin},
    {"Other", EShopType::Other},
}};

// "Image/{0}" or "Prefabs/Car/{0}" with the name put in.
std::string PathOf(std::string_view pattern, const std::string& name) {
    // The pattern must contain "{0}", or replace throws on the npos that find returns.
    std::string path(pattern);
    path.replace(path.find("{0}"), 3, name);
    return path;
}
}  // namespace

// The argument's value is not used; its type alone picks the overload. The span views a constant
// with static storage, so it stays valid.
std::span<const engine::EnumEntry<EShopType>> EnumEntries(EShopType) { return kShopTypes; }

// The strings are the member names in the content file. ParseTable looks for "ID" by this same
// spelling before it decodes a row, so the two must change together.
void ShopData::DescribeFields(engine::FieldList<ShopData>& f) {
    f.Field("ID", &ShopData::ID)
        .Field("ShopType", &ShopData::ShopType)
        .Field("Icon", &ShopData::Icon)
        .Field("Model", &ShopData::Model)
        .Field("Des", &ShopData::Des);
}

void ConstStringData::DescribeFields(engine::FieldList<ConstStringData>& f) {
    f.Field("ID", &ConstStringData::ID).Field("Content", &ConstStringData::Content);
}

// The row is already stored under its ID when this runs, so the ID must not be changed here.
void ConstStringData::DeserializeMember() { Content = ConfigParse::ReplaceNewLineSymbol(Content); }

void TestConfigData::DescribeFields(engine::FieldList<TestConfigData>& f) {
    f.Field("ID", &TestConfigData::ID).Field("Name", &TestConfigData::Name).Field("Content", &TestConfigData::Content);
}

void TestConfigData::DeserializeMember() { Content = ConfigParse::ReplaceNewLineSymbol(Content); }

// The pointers refer to rows owned by this table and are valid only while it lives. No match gives
// an empty list.
std::vector<const ShopData*> ShopDataConfig::GetListByType(EShopType shoptype) const {
    std::vector<const ShopData*> rows;
    for (const ShopData* row : GetDataList())
        if (row->ShopType == static_cast<int>(shoptype)) rows.push_back(row);
    return rows;
}

bool ShopDataConfig::CheckData(engine::Resources& resources, std::vector<std::string>& errors) const {
    const size_t before = errors.size();
    const auto report = [&](const ShopData& row, const char* field, const std::string& path,
                            const std::string& why = {}) {
        const std::string text = "Config/ShopData.json: skin " + std::to_string(row.ID) + ": field '" + field +
                                 "': " + path + " cannot be loaded" + (why.empty() ? "" : " (" + why + ")");
        engine::Log::Error(text);
        errors.push_back(text);
    };
    for (const ShopData* row : GetDataList()) {
        // The path is built even for an empty name, since the report needs it.
        const std::string sprite = PathOf(Const::Path::Image, row->Icon);
        // The shop and the reward pop-ups draw the icon: a file that does not decode is as bad as none.
        const auto icon = row->Icon.empty() ? std::nullopt : resources.Resolve(sprite, ".png");
        std::string why;
        // Icon and model are tested independently, so one row can add two errors, but an icon adds
        // at most one: either not found or, with the reason, not decodable.
        if (!icon) report(*row, "Icon", sprite);
        else if (!engine::CheckImageFile(*icon, why)) report(*row, "Icon", sprite, sprite + ".png: " + why);
        const std::string model = PathOf(Const::Path::SkinModelShow, row->Model);
        if (row->Model.empty() || !resources.LoadTemplate(model)) report(*row, "Model", model);
    }
    return errors.size() == before;
}

// The collected messages are dropped on return, but each has been logged by then. This form needs
// a running engine, whose resources it uses.
bool ShopDataConfig::CheckData() const {
    std::vector<std::string> errors;
    return CheckData(engine::Engine::Current().Resources(), errors);
}

}  // namespace Config
