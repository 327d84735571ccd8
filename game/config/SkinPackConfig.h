#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/FieldFwd.h"
#include "game/config/ConfigTables.h"

namespace engine {
struct Material;
class Resources;
}  // namespace engine

// Skin packs: groups of skins the shop can show as one item, with the materials each weapon
// pack uses. The skin catalogue in use is the ShopData table; a pack refers to its rows by id.
// Content file "SkinPackConfig.json"; sprites are names under "Image/" as the table's icons are,
// materials and textures are resource paths.

struct WeaponPackMat {
    int PackID = 0;
    std::vector<std::shared_ptr<engine::Material>> Materials;
    static void DescribeFields(engine::FieldList<WeaponPackMat>& f);
};

struct SkinData {
    int ID = 0;
    std::string PreviewIcon;              // sprite name
    std::string BtnIcon;                  // sprite name
    std::vector<std::string> MatTexture;  // texture paths
    engine::Color MatColor{1.0f, 1.0f, 1.0f, 1.0f};
    static void DescribeFields(engine::FieldList<SkinData>& f);
};

// The value type of the shop's pack item.
struct SkinPackData {
    int ID = 0;
    int DefaultID = 0;  // the skin shown first
    std::string PackName;
    std::string PackIcon;  // sprite name
    std::vector<SkinData> SkinDatas;
    static void DescribeFields(engine::FieldList<SkinPackData>& f);
};

struct EpicSkinData {
    int ID = 0;
    Config::EShopType mType = Config::EShopType::Free;
    std::string PreviewIcon;  // sprite name
    std::string Des;
    static void DescribeFields(engine::FieldList<EpicSkinData>& f);
};

struct SkinPackConfig {
    static constexpr const char* kPath = "SkinPackConfig";

    std::vector<WeaponPackMat> SkinMats;
    std::vector<SkinPackData> SkinPacks;
    std::vector<EpicSkinData> EpicSkinDatas;

    // The pack with that id, or null.
    const SkinPackData* GetPack(int id) const;

    static void DescribeFields(engine::FieldList<SkinPackConfig>& f);

    // Reads the asset at `path`; an entry that does not parse is left out and named (asset,
    // entry, field) in `errors`, the others are kept. False when the file is missing or is not
    // a JSON object.
    static bool Load(engine::Resources& resources, const std::string& path, SkinPackConfig& out,
                     std::vector<std::string>& errors);
    // Content check: every sprite the asset names exists, every skin id is a catalogue row
    // (`catalogue` may be null: then ids are not checked), and each pack's DefaultID is one of
    // its skins. Problems are appended to `errors`; true when there is none.
    bool Check(engine::Resources& resources, const Config::ShopDataConfig* catalogue,
               std::vector<std::string>& errors) const;
};
