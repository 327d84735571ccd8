#pragma once
#include <string>
#include <vector>

#include "game/config/EnemyClothesConfig.h"
#include "game/config/UpgradeCoinConfig.h"
#include "game/core/extend/Singleton.h"

namespace engine {
class Resources;
}

// The designer-set config assets read at start-up. Each entry is read on its own: a bad one is
// left out (a bad price takes its neighbour's) and logged naming the file, the entry and the
// field; the rest is kept. An asset with nothing usable leaves its config empty: clothing then
// gives defaults and prices the built-in ones.
class ScriptConfigManager : public Extend::Singleton<ScriptConfigManager> {
public:
    static constexpr const char* kEnemyClothesPath = "EnemyClothesConfig";
    static constexpr const char* kUpgradeCoinPath = "UpgradeCoinConfig";

    // Loads both assets from the running engine's resources.
    void Initialize() override;

    ::EnemyClothesConfig EnemyClothesConfig;
    ::UpgradeCoinConfig UpgradeCoinConfig;

    // Reading one asset: false (and `out` untouched) when nothing usable was read; every problem
    // found is appended to `errors` as "<file>: ...", also when the rest loaded.
    static bool LoadEnemyClothesConfig(engine::Resources& resources, const std::string& path, ::EnemyClothesConfig& out,
                                       std::vector<std::string>& errors);
    static bool LoadUpgradeCoinConfig(engine::Resources& resources, const std::string& path, ::UpgradeCoinConfig& out,
                                      std::vector<std::string>& errors);
    // The check of every config asset the game ships at start-up (the two above, and the skin
    // packs against the skin table); true when `errors` gained nothing. The outfit indices need
    // every level scene read (CheckEnemyClothes): the content check does that, and the game checks
    // each level's enemies as the level starts (Enemy::OnLevelInit).
    static bool CheckAssets(engine::Resources& resources, std::vector<std::string>& errors);
    // The enemy outfit asset read, and every entry's ClothesIndex checked against the outfits of
    // the enemies in the build's scenes (every entry can reach every enemy, so the enemy with the
    // fewest outfits bounds them all); true when `errors` gained nothing.
    static bool CheckEnemyClothes(engine::Resources& resources, std::vector<std::string>& errors);
    // The outfit count ("EnemyClothes") of one Enemy component and where it is
    // ("Scenes/Level1.json: object 'Guard1'").
    struct EnemyOutfits {
        int count = 0;
        std::string where;
    };
    // Every Enemy of the scenes the build list names.
    static std::vector<EnemyOutfits> FindEnemyOutfits(engine::Resources& resources);
    // CheckEnemyClothes against enemies found before (a check of many files reads the scenes once).
    static bool CheckEnemyClothes(engine::Resources& resources, const std::vector<EnemyOutfits>& enemies,
                                  std::vector<std::string>& errors);
    // The skin pack asset checked against the skin table; true when `errors` gained nothing.
    static bool CheckSkinPacks(engine::Resources& resources, std::vector<std::string>& errors);
};
