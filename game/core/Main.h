#pragma once
#include "game/core/extend/MonoSingleton.h"

class PlayerData;

// The application's entry point on the boot scene's "Main" object: start-up on
// its first frame, then the scheduler each frame, the back key, and flushing
// the store when the application pauses, resumes or quits.
class Main : public Extend::MonoSingleton<Main> {
public:
    void Start() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    // Its own quit handling: flush only (the instance stays registered).
    void OnApplicationQuit() override;

    void LaunchGame();
    // Points the player data's empty links at the screens, skins and analytics that serve
    // them: the player data sits below those subsystems and cannot name them itself.
    static void LinkPlayerData(PlayerData& data);
    bool StartedUp() const { return startedUp_; }

private:
    void StartUp();
    static void FlushStore();
    static void Initialized(const char* service);
    bool startedUp_ = false;
};
