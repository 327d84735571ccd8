#include "game/core/Main.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Scheduler.h"
#include "game/config/ScriptConfigManager.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/PlayerData.h"
#include "game/ui/framework/UIManager.h"

void Main::Start() {
    if (!startedUp_) StartUp();
}

void Main::StartUp() {
    startedUp_ = true;
    engine::Log::SetFilter(engine::LogLevel::Error);
    engine::Engine::Current().Time().targetFrameRate = 60;
    // The services in their fixed order. Services of subsystems not built yet
    // join this list in their place: ConfigManger, SoundManager, UIManager,
    // ScriptConfigManager, PlayerData, SkinManager, LevelManager,
    // LoadLevelScene, SkillManager, InlandSdkTools, GameADManager,
    // GameAnalyticManager.
    if (SoundManager* sound = SoundManager::Instance()) {
        sound->Initialize();
        Initialized("SoundManager");
    }
    UIManager::Instance().Initialize();
    Initialized("UIManager");
    ScriptConfigManager::Instance().Initialize();
    Initialized("ScriptConfigManager");
    PlayerData::Instance().Initialize();
    Initialized("PlayerData");
    LaunchGame();
}

void Main::Initialized(const char* service) { engine::Log::Info("Main", std::string("initialised ") + service); }

void Main::LaunchGame() {
    // The level flow takes over here once it exists.
}

void Main::Update() {
    Scheduler::Instance().Update();
    if (engine::Engine::Current().Input().GetKeyDown(engine::Key::Escape)) {
        FlushStore();
        // The publisher SDK's exit flow is asked here once the bridge exists; the game does not quit itself.
    }
}

void Main::OnApplicationPause(bool) { FlushStore(); }

void Main::OnApplicationQuit() { FlushStore(); }

void Main::FlushStore() {
    if (engine::Engine* e = engine::Engine::TryCurrent()) e->Store().Flush();
}

namespace {
const bool kRegistered = engine::RegisterComponent<Main>("Main");
}  // namespace
