#pragma once
#include <string>
#include <vector>

#include "game/config/EnemyClothesConfig.h"
#include "game/config/UpgradeCoinConfig.h"
#include "game/core/Singleton.h"

namespace engine {
class Resources;
}

// The designer-set config assets read at start-up. A file that is missing or bad leaves its
// config empty and logs an error naming the file and the field; lookups on an empty config
// give defaults instead of failing.
class ScriptConfigManager : public Extend::Singleton<ScriptConfigManager> {
public:
    static constexpr const char* kEnemyClothesPath = "EnemyClothesConfig";
    static constexpr const char* kUpgradeCoinPath = "UpgradeCoinConfig";

    // Loads both assets from the running engine's resources.
    void Initialize() override;

    ::EnemyClothesConfig EnemyClothesConfig;
    ::UpgradeCoinConfig UpgradeCoinConfig;

    // Reading one asset: false (and `out` untouched) on any error; every problem found is
    // appended to `errors` as "<file>: ...".
    static bool LoadEnemyClothesConfig(engine::Resources& resources, const std::string& path,
                                       ::EnemyClothesConfig& out, std::vector<std::string>& errors);
    static bool LoadUpgradeCoinConfig(engine::Resources& resources, const std::string& path,
                                      ::UpgradeCoinConfig& out, std::vector<std::string>& errors);
};
