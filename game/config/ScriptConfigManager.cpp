/*
 * Reads the clothing and upgrade price assets into the manager, and runs the content checks on
 * them and on the skin packs. Both loaders follow the same path: read the JSON object, read its
 * entries one by one, drop or repair the bad ones, and assign the result only at the end.
 * Initialize loads into the manager's members and reports the problems found, while CheckAssets
 * loads into locals and leaves the members alone. Success of a load and absence of errors are
 * separate things: a load can succeed and still add messages.
 */
#include "game/config/ScriptConfigManager.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/config/ConfigAssetReader.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/SkinPackConfig.h"

bool ScriptConfigManager::LoadEnemyClothesConfig(engine::Resources& resources, const std::string& path,
                                                 ::EnemyClothesConfig& out, std::vector<std::string>& errors) {
    constexpr const char* kType = "EnemyClothesConfig";
    constexpr const char* kMember = "enemyClothesDatas";
    const std::optional<nlohmann::json> asset = config_asset::ReadObject(resources, path, kType, {kMember}, errors);
    if (!asset) return false;
    ::EnemyClothesConfig read;
    const auto entries = config_asset::ReadEntries<EnemyClothesData>(*asset, path, kType, kMember, errors);
    // A bad entry stays in this list as an empty optional, so i is still its position in the file
    // and messages name the right entry.
    for (size_t i = 0; i < entries.size(); ++i) {
        if (!entries[i]) continue;
        // An entry earlier than the one before it would hide the entries between them.
        if (!read.enemyClothesDatas.empty() && entries[i]->Year < read.enemyClothesDatas.back().Year) {
            // The comparison is with the last entry kept, not the last one read. Years 0, 10, 5,
            // 8, 12 keep 0, 10 and 12: both 5 and 8 are measured against 10. Equal years pass.
            config_asset::EntryContext(path, kType, config_asset::EntryName(kMember, i, ".Year"), errors)
                .Error("years must not decrease; the entry is left out");
            continue;
        }
        read.enemyClothesDatas.push_back(*entries[i]);
    }
    if (read.enemyClothesDatas.empty()) {
        // An asset that lacks the member gets no message from this step, just the false result.
        if (asset->contains(kMember))
            config_asset::EntryContext(path, kType, kMember, errors).Error("needs at least one entry");
        return false;
    }
    // Assigned only once everything has been read, so a failed load leaves the caller's config as
    // it was.
    out = std::move(read);
    return true;
}

bool ScriptConfigManager::LoadUpgradeCoinConfig(engine::Resources& resources, const std::string& path,
                                                ::UpgradeCoinConfig& out, std::vector<std::string>& errors) {
    constexpr const char* kType = "UpgradeCoinConfig";
    constexpr const char* kMember = "UpgradCoins";
    const std::optional<nlohmann::json> asset = config_asset::ReadObject(resources, path, kType, {kMember}, errors);
    if (!asset) return false;
    std::vector<std::optional<int>> prices = config_asset::ReadEntries<int>(*asset, path, kType, kMember, errors);
    // A negative price is turned into an empty one, so the filling step below treats it like a
    // price that could not be read. Zero is allowed.
    for (size_t i = 0; i < prices.size(); ++i)
        if (prices[i] && *prices[i] < 0) {
            config_asset::EntryContext(path, kType, config_asset::EntryName(kMember, i), errors)
                .Error("a price cannot be negative");
            prices[i].reset();
        }
    // A bad price takes its neighbour's (the one before, else the next good one), so every other
    // level keeps the price it was given.
    const auto firstGood = std::find_if(prices.begin(), prices.end(), [](const auto& p) { return p.has_value(); });
    if (firstGood == prices.end()) {
        if (asset->contains(kMember))
            config_asset::EntryContext(path, kType, kMember, errors).Error("needs at least one price");
        return false;
    }
    ::UpgradeCoinConfig read;
    // Starting from the first good price covers bad ones at the front. The list -5, 100,
    // unreadable, 300 becomes 100, 100, 100, 300.
    int last = **firstGood;
    for (const std::optional<int>& price : prices) {
        if (price) last = *price;
        // One price goes out for each one read, so the list keeps its length and a price its
        // position.
        read.UpgradCoins.push_back(last);
    }
    out = std::move(read);
    return true;
}

void ScriptConfigManager::Initialize() {
    engine::Resources& resources = engine::Engine::Current().Resources();
    std::vector<std::string> errors;
    // A failed load does not touch the member, so it is cleared here to remove values from an
    // earlier call. Inside this class the plain name means the member; the type needs the leading
    // ::.
    if (!LoadEnemyClothesConfig(resources, kEnemyClothesPath, EnemyClothesConfig, errors))
        EnemyClothesConfig = {};
    // Without prices every upgrade would be free: the built-in prices stand in.
    if (!LoadUpgradeCoinConfig(resources, kUpgradeCoinPath, UpgradeCoinConfig, errors)) {
        UpgradeCoinConfig = {};
        errors.emplace_back("UpgradeCoinConfig.json: no price could be read; the built-in prices are used");
    }
    // Reported after both loads, so a problem in one asset does not keep the other from being
    // read.
    for (const std::string& e : errors) resources.ReportContentError(e);
}

bool ScriptConfigManager::CheckAssets(engine::Resources& resources, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    ::EnemyClothesConfig clothes;
    // The returned bool is ignored on purpose: partly bad assets still load, and it is the growth
    // of errors that decides the outcome.
    LoadEnemyClothesConfig(resources, kEnemyClothesPath, clothes, errors);
    ::UpgradeCoinConfig prices;
    LoadUpgradeCoinConfig(resources, kUpgradeCoinPath, prices, errors);
    CheckSkinPacks(resources, errors);
    return errors.size() == before;
}

bool ScriptConfigManager::CheckSkinPacks(engine::Resources& resources, std::vector<std::string>& errors) {
    const size_t before = errors.size();
    std::vector<std::string> tableErrors;  // the table's own problems are the table check's
    const std::shared_ptr<const std::string> table = resources.LoadText("Config/ShopData", ".json");
    // A missing table file is parsed as an empty array. Messages about the table itself end up in
    // tableErrors and do not affect this result.
    const auto catalogue = Config::ConfigLoadTool::ParseTable<Config::ShopData>(table ? *table : std::string("[]"),
                                                                                 "Config/ShopData.json", tableErrors);
    ::SkinPackConfig packs;
    // Check runs only on packs that loaded; when Load fails, there is nothing to compare with the
    // table.
    if (SkinPackConfig::Load(resources, SkinPackConfig::kPath, packs, errors))
        packs.Check(resources, catalogue.get(), errors);
    return errors.size() == before;
}
