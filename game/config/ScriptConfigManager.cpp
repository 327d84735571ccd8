#include "game/config/ScriptConfigManager.h"

#include "engine/resources/ContentJson.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/resources/Resources.h"

namespace {

constexpr const char* kExtension = ".json";

// Reads one config asset file into a record; every problem goes to `errors`.
template <class Config>
bool ReadAsset(engine::Resources& resources, const std::string& path, const char* typeName, Config& out,
               std::vector<std::string>& errors) {
    const std::string file = path + kExtension;
    const std::shared_ptr<const std::string> text = resources.LoadText(path, kExtension);
    if (!text) {
        errors.push_back(file + ": missing (config asset " + typeName + ")");
        return false;
    }
    nlohmann::json json;
    if (std::string error; !engine::ParseJson(*text, file, json, error)) {
        errors.push_back(error);
        return false;
    }
    engine::FieldContext ctx;
    ctx.file = file;
    ctx.objectPath = typeName;
    ctx.errors = &errors;
    Config read{};
    if (!engine::FieldCodec<Config>::Read(json, read, ctx)) return false;
    out = std::move(read);
    return true;
}

std::string Where(const std::string& path, const char* typeName, const std::string& field) {
    return path + kExtension + ": object '" + typeName + "': field '" + field + "'";
}

}  // namespace

bool ScriptConfigManager::LoadEnemyClothesConfig(engine::Resources& resources, const std::string& path,
                                                 ::EnemyClothesConfig& out, std::vector<std::string>& errors) {
    constexpr const char* kType = "EnemyClothesConfig";
    ::EnemyClothesConfig read;
    if (!ReadAsset(resources, path, kType, read, errors)) return false;
    if (read.enemyClothesDatas.empty()) {
        errors.push_back(Where(path, kType, "enemyClothesDatas") + ": needs at least one entry");
        return false;
    }
    for (size_t i = 1; i < read.enemyClothesDatas.size(); ++i)
        if (read.enemyClothesDatas[i].Year < read.enemyClothesDatas[i - 1].Year) {
            errors.push_back(Where(path, kType, "enemyClothesDatas[" + std::to_string(i) + "].Year") +
                             ": years must not decrease");
            return false;
        }
    out = std::move(read);
    return true;
}

bool ScriptConfigManager::LoadUpgradeCoinConfig(engine::Resources& resources, const std::string& path,
                                                ::UpgradeCoinConfig& out, std::vector<std::string>& errors) {
    constexpr const char* kType = "UpgradeCoinConfig";
    ::UpgradeCoinConfig read;
    if (!ReadAsset(resources, path, kType, read, errors)) return false;
    if (read.UpgradCoins.empty()) {
        errors.push_back(Where(path, kType, "UpgradCoins") + ": needs at least one price");
        return false;
    }
    for (size_t i = 0; i < read.UpgradCoins.size(); ++i)
        if (read.UpgradCoins[i] < 0) {
            errors.push_back(Where(path, kType, "UpgradCoins[" + std::to_string(i) + "]") +
                             ": a price cannot be negative");
            return false;
        }
    out = std::move(read);
    return true;
}

void ScriptConfigManager::Initialize() {
    engine::Resources& resources = engine::Engine::Current().Resources();
    std::vector<std::string> errors;
    if (!LoadEnemyClothesConfig(resources, kEnemyClothesPath, EnemyClothesConfig, errors))
        EnemyClothesConfig = {};
    if (!LoadUpgradeCoinConfig(resources, kUpgradeCoinPath, UpgradeCoinConfig, errors)) UpgradeCoinConfig = {};
    for (const std::string& e : errors) resources.ReportContentError(e);
}
