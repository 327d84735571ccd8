// The skins a player owns and switches on outlive the game: start it on a data folder, change
// the skins, quit, start again.
#include <gtest/gtest.h>

#include <memory>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "engine/store/KeyValueStore.h"
#include "game/config/ConfigManger.h"
#include "game/config/ScriptConfigManager.h"
#include "game/core/PlayerData.h"
#include "game/skins/SkinManager.h"
#include "support/TestEngine.h"

namespace {

void ReleaseServices() {
    SkinManager::ReleaseInstance();
    PlayerData::ReleaseInstance();
    ScriptConfigManager::ReleaseInstance();
    Config::ConfigManger::ReleaseInstance();
}

// One run of the game: the boot scene's start-up on its first frame, then `play`, then quit.
template <class Play>
void RunGame(const std::filesystem::path& dataDir, Play play) {
    ReleaseServices();
    engine::EngineOptions options;
    options.contentRoot = testing_support::ProjectContent();
    options.dataDir = dataDir;
    options.headless = true;
    auto game = std::make_unique<engine::Engine>(options);
    std::vector<std::string> errors;
    ASSERT_TRUE(game->Scenes().ReadBuildList(errors));
    ASSERT_TRUE(game->LoadSceneNow(0));
    engine::LogCapture log;  // keeps the filter Main sets from leaking into other tests
    game->Step(1 / 60.0f);
    play(*game);
    game->NotifyQuit();
    game.reset();
    ReleaseServices();
}

TEST(SkinRestart, AnOwnedSkinSwitchedOnIsStillOwnedAndOnAfterARestart) {
    testing_support::TempDir data;
    RunGame(data.Path(), [](engine::Engine&) {
        SkinManager& skins = SkinManager::Instance();
        ASSERT_NE(skins.GetSkinData(201), nullptr) << "the shipped catalogue is loaded at start-up";
        EXPECT_FALSE(skins.IsSkinUnlock(201));
        skins.SetSkinUnlock(201);
        skins.SetSkinEquip(201);
    });
    RunGame(data.Path(), [](engine::Engine& game) {
        SkinManager& skins = SkinManager::Instance();
        EXPECT_TRUE(skins.IsSkinUnlock(201));
        EXPECT_TRUE(skins.IsSkinEquip(201));
        EXPECT_EQ(skins.GetCurSkinID(), 201u);
        EXPECT_EQ(game.Store().GetString("key_skin"),
                  "{\n    \"SkinUnlcok\": [\n        201\n    ],\n    \"SkinEquip\": [\n        201\n    ],\n"
                  "    \"CoinSkinCount\": 0\n}");
    });
    // What reached the disk, read without the game.
    engine::KeyValueStore store(data.Path() / "prefs.sqlite");
    EXPECT_NE(store.GetString("key_skin").find("201"), std::string::npos);
}

}  // namespace
