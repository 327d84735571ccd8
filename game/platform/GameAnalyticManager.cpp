/*
 * Turns game moments into analytics calls on the SDK bridge. Plain and key/value events pass
 * through CustomEvent and CustomEventMap, which hand CallSdk a label and a lambda to run against
 * the bridge. The level methods taking an int first send a "Level" map event, then forward the id
 * as text to the overload of the same name, which makes the SDK's own level call. FirstOpenApp
 * also uses the engine's store, to remember across runs that its event was sent.
 */
#include "game/platform/GameAnalyticManager.h"

#include "engine/object/FieldCodec.h"
#include "engine/store/KeyValueStore.h"
#include "game/platform/PlatformSupport.h"

const char* ToString(EADBtnState state) {
    switch (state) {
        case EADBtnState::Show: return "Show";
        case EADBtnState::Close: return "Close";
        case EADBtnState::Click_Ready: return "Click_Ready";
        case EADBtnState::Click_NoReady: return "Click_NoReady";
        case EADBtnState::Success: return "Success";
        case EADBtnState::Cancel: return "Cancel";
    }
    // Reached by a value outside the six enumerators, such as a cast 6. With no default case, a
    // compiler can still warn when a new enumerator is left out above.
    return "?";
}

void GameAnalyticManager::Initialize() { FirstOpenApp(); }

void GameAnalyticManager::FirstOpenApp() {
    engine::Engine* running = engine::Engine::TryCurrent();
    // Without an engine there is no store to ask, so nothing is sent or marked and a later call
    // can still report.
    if (!running) return;
    const std::string key(str_FirstOpenApp);
    if (running->Store().HasKey(key)) return;
    CustomEvent(key);
    // Marked after the send: an exception leaving CustomEvent would leave the key unset. The check
    // above tests presence, so the value 1 carries no meaning here.
    running->Store().SetInt(key, 1);
}

void GameAnalyticManager::CustomEvent(const std::string& eventId) {
    CallSdk("analytics " + eventId, [&](InlandSdkTools& sdk) { sdk.CustomEvent(eventId); });
}

void GameAnalyticManager::CustomEventMap(const std::string& eventId, const std::string& key, const std::string& value) {
    CallSdk("analytics " + eventId, [&](InlandSdkTools& sdk) { sdk.CustomEventMap(eventId, key, value); });
}

void GameAnalyticManager::LevelStart(int levelId, const std::string& state) {
    const std::string id = std::to_string(levelId);
    CustomEventMap(strLevel, strLevelStart, id);
    // The text id selects the string overload; passing the int would call this method again
    // without end. LevelStart(5, "nomal") sends "Level"/"LevelStart"/"5", then the SDK call with
    // "5" and "nomal".
    LevelStart(id, state);
}

void GameAnalyticManager::LevelFinish(int levelId) {
    const std::string id = std::to_string(levelId);
    CustomEventMap(strLevel, strLevelFinish, id);
    LevelFinish(id);
}

void GameAnalyticManager::LevelFail(int levelId) {
    const std::string id = std::to_string(levelId);
    CustomEventMap(strLevel, strLevelFail, id);
    LevelFail(id);
}

void GameAnalyticManager::LevelGiveUp(int levelId) {
    const std::string id = std::to_string(levelId);
    CustomEventMap(strLevel, strLevelGiveUp, id);
    LevelGiveUp(id);
}

void GameAnalyticManager::LevelStart(const std::string& levelId, const std::string& scene) {
    CallSdk("analytics level start", [&](InlandSdkTools& sdk) { sdk.LevelStart(levelId, scene); });
}

void GameAnalyticManager::LevelFinish(const std::string& levelId) {
    CallSdk("analytics level finish", [&](InlandSdkTools& sdk) { sdk.LevelFinish(levelId); });
}

void GameAnalyticManager::LevelFail(const std::string& levelId) {
    CallSdk("analytics level fail", [&](InlandSdkTools& sdk) { sdk.LevelFail(levelId); });
}

void GameAnalyticManager::LevelGiveUp(const std::string& levelId) {
    CallSdk("analytics level give-up", [&](InlandSdkTools& sdk) { sdk.LevelGiveUp(levelId); });
}

// Unlike start, finish, fail and give-up, an unlock sends no "Level" map event beside the SDK
// call.
void GameAnalyticManager::OnUnlockLevel(int levelId) {
    CallSdk("analytics level unlock", [&](InlandSdkTools& sdk) { sdk.OnUnlockLevel(std::to_string(levelId)); });
}

void GameAnalyticManager::SetPlayingGame(bool state) {
    CallSdk("analytics playing state", [&](InlandSdkTools& sdk) { sdk.SetPlayingGame(state); });
}

void GameAnalyticManager::ADBtnState(EADBtnState state, const std::string& key) {
    // The button's key fills the key slot and the state's name the value. The leading :: picks the
    // free function even if class scope holds a ToString.
    CustomEventMap(std::string(eventADBtnState), key, ::ToString(state));
}

void GameAnalyticManager::GuideStep(int guideId, int step) {
    CustomEventMap(std::string(str_GuideStep), std::to_string(guideId), std::to_string(step));
}

// Shares its event with the int overload: GuideStep("3", 2) and GuideStep(3, 2) both send key "3"
// with value "2".
void GameAnalyticManager::GuideStep(const std::string& guideKey, int step) {
    CustomEventMap(std::string(str_GuideStep), guideKey, std::to_string(step));
}

namespace {
// The constant exists for its initialiser, which registers the class during static initialisation.
const bool kRegisteredGameAnalyticManager = engine::RegisterComponent<GameAnalyticManager>("GameAnalyticManager");
}  // namespace
