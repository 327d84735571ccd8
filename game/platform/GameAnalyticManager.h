#pragma once
// The game's one vocabulary of analytics events: which event id, key and value each game moment
// produces. Every event goes to the publisher SDK through the bridge at once; nothing is queued.
#include <cstdint>
#include <string>
#include <string_view>

#include "game/core/extend/MonoSingleton.h"

// The state of a rewarded-ad button; its value travels as the enumerator's name.
enum class EADBtnState : int32_t { Show = 0, Close = 1, Click_Ready = 2, Click_NoReady = 3, Success = 4, Cancel = 5 };
const char* ToString(EADBtnState state);

class GameAnalyticManager : public Extend::MonoSingleton<GameAnalyticManager> {
public:
    static constexpr std::string_view eventADBtnState = "ADBtnState";
    static constexpr std::string_view str_FirstOpenApp = "FirstOpenApp";
    static constexpr std::string_view str_GuideStep = "GuideStep";
    // The mode text the level flow reports with a level start.
    static constexpr std::string_view NormalMode = "nomal";

    std::string strLevel = "Level";
    std::string strLevelStart = "LevelStart";
    std::string strLevelFail = "LevelFail";
    std::string strLevelGiveUp = "LevelGiveUp";
    std::string strLevelFinish = "LevelFinish";

    void Initialize() override;

    // The plain event "FirstOpenApp" once per install (the key "FirstOpenApp" in the store).
    static void FirstOpenApp();
    static void CustomEvent(const std::string& eventId);
    void CustomEventMap(const std::string& eventId, const std::string& key, const std::string& value);

    // The map event ("Level", ...) and then the SDK's own level call.
    void LevelStart(int levelId, const std::string& state);
    void LevelFinish(int levelId);
    void LevelFail(int levelId);
    void LevelGiveUp(int levelId);
    // The SDK's level call alone.
    void LevelStart(const std::string& levelId, const std::string& scene);
    void LevelFinish(const std::string& levelId);
    void LevelFail(const std::string& levelId);
    void LevelGiveUp(const std::string& levelId);

    void OnUnlockLevel(int levelId);
    void SetPlayingGame(bool state);
    void ADBtnState(EADBtnState state, const std::string& key);
    void GuideStep(int guideId, int step);
    void GuideStep(const std::string& guideKey, int step);
};
