/*
 * Turns the reward callbacks of this back end into game actions: a closed ad becomes a success or
 * failure report to GameADManager, and a load error becomes a hint to the player. The separate
 * holder component registers itself in Awake and is looked up, or created, through
 * platform_detail::OnMain.
 */
#include "game/platform/TorvinAdSDKManager.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/PlatformSupport.h"

void TorvinAdSDKManager::RewardAdCloseCallback(bool IsComplete) {
    engine::Log::Info("TorvinAd", std::string("RewardAdCloseCallback IsComplete=") + (IsComplete ? "true" : "false"));
    GameADManager* ads = GameADManager::instance();
    // Without a GameADManager the log line above is the only trace of the result.
    if (!ads) return;
    if (IsComplete) ads->ShowAwardVideoCallBack();
    else ads->ShowAwardVideoFailedCallBack();
}

void TorvinAdSDKManager::RewardAdErrorCallback(int32_t errCode, const std::string& errMsg) {
    engine::Log::Info("TorvinAd", "RewardAdErrorCallback errCode=" + std::to_string(errCode) + " errMsg=" + errMsg);
    const auto& show = PlayerData::Instance().Links().showHint;
    // The link may be unset, so it is tested before the call.
    if (show) show(std::string(TipNotLoaded));
}

namespace {
engine::Ref<TorvinSDKManager> registeredHolder;
}  // namespace

TorvinSDKManager* TorvinSDKManager::instance() { return platform_detail::OnMain(registeredHolder); }

void TorvinSDKManager::Awake() {
    // The first live holder stays registered; a later copy does not take its place.
    if (!registeredHolder.IsAlive()) registeredHolder = this;
}

namespace {
const bool kRegisteredAd = engine::RegisterComponent<TorvinAdSDKManager>("TorvinAdSDKManager");
const bool kRegisteredHolder = engine::RegisterComponent<TorvinSDKManager>("TorvinSDKManager");
}  // namespace
