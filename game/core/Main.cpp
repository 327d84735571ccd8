#include "game/core/Main.h"

#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/flow/LoadLevelScene.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/extend/Scheduler.h"
#include "game/config/ConfigManger.h"
#include "game/config/ScriptConfigManager.h"
#include "game/feedback/SoundManager.h"
#include "game/core/PlayerData.h"
#include "game/skins/SkinManager.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/SdkCall.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/BackKey.h"
#include "game/ui/screens/HintManager.h"
#include "game/ui/screens/RewardPopups.h"

void Main::Start() {
    if (!startedUp_) StartUp();
}

void Main::StartUp() {
    startedUp_ = true;
    engine::Log::SetFilter(engine::LogLevel::Error);
    engine::Engine::Current().Time().targetFrameRate = 60;
    // The services in their fixed order. Services of subsystems not built yet
    // join this list in their place (LevelManager, LoadLevelScene and
    // SkillManager after SkinManager): ConfigManger, SoundManager, UIManager,
    // ScriptConfigManager, PlayerData, SkinManager, LevelManager,
    // LoadLevelScene, SkillManager, InlandSdkTools, GameADManager,
    // GameAnalyticManager.
    Config::ConfigManger::Instance().Initialize();
    Initialized("ConfigManger");
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->Initialize();
        Initialized("SoundManager");
    }
    UIManager::Instance().Initialize();
    Initialized("UIManager");
    ScriptConfigManager::Instance().Initialize();
    Initialized("ScriptConfigManager");
    LinkPlayerData(PlayerData::Instance());
    PlayerData::Instance().Initialize();
    Initialized("PlayerData");
    SkinManager::Instance().Initialize();
    Initialized("SkinManager");
    if (InlandSdkTools::instance()) {
        // The game runs on without the SDK's set-up; each later call reports its own failure.
        CallSdk("the publisher SDK's start-up", [](InlandSdkTools& sdk) { sdk.Initialize(); });
        Initialized("InlandSdkTools");
    }
    if (GameADManager* ads = GameADManager::instance()) {
        ads->Initialize();
        Initialized("GameADManager");
    }
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance()) {
        analytics->Initialize();
        Initialized("GameAnalyticManager");
    }
    LaunchGame();
}

void Main::LinkPlayerData(PlayerData& data) {
    PlayerDataLinks& links = data.Links();
    if (!links.showHint) links.showHint = [](const std::string& text) { HintManager::Instance().ShowHint(text); };
    if (!links.analyticsEvent)
        links.analyticsEvent = [](const std::string& event, const std::string& key, const std::string& value) {
            if (GameAnalyticManager* analytics = GameAnalyticManager::Instance())
                analytics->CustomEventMap(event, key, value);
        };
    if (!links.anySkinLocked) links.anySkinLocked = [] { return SkinManager::Instance().HasSkinLock(); };
    if (!links.isSkinUnlocked)
        links.isSkinUnlocked = [](uint32_t id) { return SkinManager::Instance().IsSkinUnlock(id); };
    if (!links.unlockSkin) links.unlockSkin = [](uint32_t id) { SkinManager::Instance().SetSkinUnlock(id); };
    if (!links.showRewardSkin)
        links.showRewardSkin = [](uint32_t id) {
            RewardUI::SkinID = id;
            UIManager::Instance().ShowGameUI(RewardUI::NAME);
        };
}

void Main::Initialized(const char* service) { engine::Log::Info("Main", std::string("initialised ") + service); }

void Main::LaunchGame() {
    LoadLevelScene::Instance().Initialize();
    LevelManager& flow = LevelManager::Instance();
    flow.Initialize();
    // Set before the launch below, so a level started by it finds the link in place. The lambda
    // captures nothing and looks the manager up on each call.
    LevelController::FlowLink().finishLevel = [](int coin) { LevelManager::Instance().FinishLevel(coin); };
    if (flow.LaunchOnStartUp) flow.LanuchGame();
}

void Main::Update() {
    Scheduler::Instance().Update();
    if (engine::Engine::Current().Input().GetKeyDown(engine::Key::Escape)) {
        FlushStore();
        // A pop-up, the HUD or the pause panel may take the press; otherwise the publisher SDK
        // runs its exit flow (the game does not quit itself).
        if (BackKey::Handle().outcome != BackKey::Outcome::Exit) return;
        CallSdk("the SDK's exit flow", [](InlandSdkTools& sdk) { sdk.ExitSDK(); });
    }
}

void Main::OnApplicationPause(bool) { FlushStore(); }

void Main::OnApplicationQuit() {
    // The last chance to save: a flush blocked for a moment is retried (a few seconds in all).
    if (engine::Engine* e = engine::Engine::TryCurrent()) e->Store().FlushBeforeExit();
}

void Main::FlushStore() {
    // Without a running engine there is no store to reach, and the call does nothing.
    if (engine::Engine* e = engine::Engine::TryCurrent()) e->Store().Flush();
}

namespace {
const bool kRegisteredMain = engine::RegisterComponent<Main>("Main");

// The level flow sits below the screens: it opens them through this link, set once when the
// program starts so that every program built from the game (tests and tools too) has it.
const bool kLevelScreensLinked = [] {
    LevelScreenLink& screens = LevelManager::Screens();
    screens.show = [](const std::string& name, const std::vector<std::any>& paras) {
        UIManager::Instance().ShowGameUIWith(name, paras);
    };
    screens.close = [](const std::string& name) { UIManager::Instance().CloseGameUI(name); };
    return true;
}();
}  // namespace
