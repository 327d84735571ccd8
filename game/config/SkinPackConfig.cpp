/*
 * Reads the skin pack asset into structs and checks what they refer to. The DescribeFields
 * functions pair members with their field names, and Load fills the three lists entry by entry,
 * leaving out what cannot be read. Check then works on the filled struct, looking up sprites as
 * files and skin ids in a catalogue the caller supplies. Both append their problems to the
 * caller's list.
 */
#include "game/config/SkinPackConfig.h"

#include <algorithm>

#include "engine/render/RenderFields.h"
#include "engine/resources/Resources.h"
#include "game/config/ConfigAssetReader.h"

void WeaponPackMat::DescribeFields(engine::FieldList<WeaponPackMat>& f) {
    f.Field("PackID", &WeaponPackMat::PackID).Field("Materials", &WeaponPackMat::Materials);
}

void SkinData::DescribeFields(engine::FieldList<SkinData>& f) {
    f.Field("ID", &SkinData::ID)
        .Field("PreviewIcon", &SkinData::PreviewIcon)
        .Field("BtnIcon", &SkinData::BtnIcon)
        .Field("MatTexture", &SkinData::MatTexture)
        .Field("MatColor", &SkinData::MatColor);
}

void SkinPackData::DescribeFields(engine::FieldList<SkinPackData>& f) {
    f.Field("ID", &SkinPackData::ID)
        .Field("DefaultID", &SkinPackData::DefaultID)
        .Field("PackName", &SkinPackData::PackName)
        .Field("PackIcon", &SkinPackData::PackIcon)
        .Field("SkinDatas", &SkinPackData::SkinDatas);
}

void EpicSkinData::DescribeFields(engine::FieldList<EpicSkinData>& f) {
    f.Field("ID", &EpicSkinData::ID)
        .Field("mType", &EpicSkinData::mType)
        .Field("PreviewIcon", &EpicSkinData::PreviewIcon)
        .Field("Des", &EpicSkinData::Des);
}

void SkinPackConfig::DescribeFields(engine::FieldList<SkinPackConfig>& f) {
    f.Field("SkinMats", &SkinPackConfig::SkinMats)
        .Field("SkinPacks", &SkinPackConfig::SkinPacks)
        .Field("EpicSkinDatas", &SkinPackConfig::EpicSkinDatas);
}

// The first pack wins if two share an id. The pointer leads into SkinPacks itself, so it holds
// only until that vector is changed.
const SkinPackData* SkinPackConfig::GetPack(int id) const {
    const auto it =
        std::find_if(SkinPacks.begin(), SkinPacks.end(), [id](const SkinPackData& p) { return p.ID == id; });
    return it == SkinPacks.end() ? nullptr : &*it;
}

namespace {

// ReadEntries gives one optional per entry, empty where the entry could not be read. The filled
// ones are moved out in order: of three entries with a bad second, two are kept and the third
// moves up to index 1.
template <class E>
std::vector<E> GoodEntries(const nlohmann::json& asset, const std::string& path, const char* member,
                           std::vector<std::string>& errors) {
    std::vector<E> kept;
    for (std::optional<E>& entry : config_asset::ReadEntries<E>(asset, path, "SkinPackConfig", member, errors))
        if (entry) kept.push_back(std::move(*entry));
    return kept;
}

}  // namespace

bool SkinPackConfig::Load(engine::Resources& resources, const std::string& path, SkinPackConfig& out,
                          std::vector<std::string>& errors) {
    const std::optional<nlohmann::json> asset =
        config_asset::ReadObject(resources, path, "SkinPackConfig", {"SkinMats", "SkinPacks", "EpicSkinDatas"}, errors);
    if (!asset) return false;
    // Filled aside and moved over at the end, so the lists already in out are replaced, not added
    // to. The result is true even when all three come out empty.
    SkinPackConfig read;
    read.SkinMats = GoodEntries<WeaponPackMat>(*asset, path, "SkinMats", errors);
    read.SkinPacks = GoodEntries<SkinPackData>(*asset, path, "SkinPacks", errors);
    read.EpicSkinDatas = GoodEntries<EpicSkinData>(*asset, path, "EpicSkinDatas", errors);
    out = std::move(read);
    return true;
}

bool SkinPackConfig::Check(engine::Resources& resources, const Config::ShopDataConfig* catalogue,
                           std::vector<std::string>& errors) const {
    // The list may already hold problems from Load, so the result compares its length before and
    // after instead of asking whether it is empty.
    const size_t before = errors.size();
    const std::string file = std::string(kPath) + ".json";
    const auto problem = [&](const std::string& entry, const std::string& message) {
        errors.push_back(file + ": object 'SkinPackConfig': field '" + entry + "': " + message);
    };
    const auto sprite = [&](const std::string& entry, const std::string& name) {
        if (name.empty() || !resources.Resolve("Image/" + name, ".png")) problem(entry, "no sprite Image/" + name);
    };
    const auto skin = [&](const std::string& entry, int id) {
        // The sign is tested before the cast: -1 would turn into 4294967295 and be looked up as an
        // ordinary id.
        if (catalogue && (id <= 0 || !catalogue->GetData(static_cast<uint32_t>(id))))
            problem(entry, "skin " + std::to_string(id) + " is not in the ShopData table");
    };
    for (size_t p = 0; p < SkinPacks.size(); ++p) {
        const SkinPackData& pack = SkinPacks[p];
        const std::string at = "SkinPacks[" + std::to_string(p) + "]";
        sprite(at + ".PackIcon", pack.PackIcon);
        bool hasDefault = false;
        for (size_t s = 0; s < pack.SkinDatas.size(); ++s) {
            const SkinData& data = pack.SkinDatas[s];
            const std::string skinAt = at + ".SkinDatas[" + std::to_string(s) + "]";
            skin(skinAt + ".ID", data.ID);
            sprite(skinAt + ".PreviewIcon", data.PreviewIcon);
            sprite(skinAt + ".BtnIcon", data.BtnIcon);
            hasDefault = hasDefault || data.ID == pack.DefaultID;
        }
        // A pack without skins is reported here too, since nothing in it can match DefaultID.
        if (!hasDefault) problem(at + ".DefaultID", "skin " + std::to_string(pack.DefaultID) + " is not in the pack");
    }
    for (size_t e = 0; e < EpicSkinDatas.size(); ++e) {
        const std::string at = "EpicSkinDatas[" + std::to_string(e) + "]";
        skin(at + ".ID", EpicSkinDatas[e].ID);
        sprite(at + ".PreviewIcon", EpicSkinDatas[e].PreviewIcon);
    }
    return errors.size() == before;
}
