/*
 * Passes ad requests on to the SDK bridge and asks the SDK's ad switch again for each request
 * instead of caching the answer. Calls go through CallSdk or TryCallSdk, which log an
 * InlandSdkError and return, so a failed query leaves its local at false and reads as off or not
 * ready. The Self banner methods and Initialize do not consult the switch.
 */
#include "game/platform/MelkaAdSDKManager.h"

#include "engine/object/FieldCodec.h"
#include "game/platform/PlatformSupport.h"

namespace {
engine::Ref<MelkaAdSDKManager> registeredMelka;
}  // namespace

MelkaAdSDKManager* MelkaAdSDKManager::instance() { return platform_detail::OnMain(registeredMelka); }

void MelkaAdSDKManager::Awake() {
    // While the first registered component is alive, a second copy does not replace it.
    if (!registeredMelka.IsAlive()) registeredMelka = this;
}

bool MelkaAdSDKManager::IncludeAD() {
    bool on = false;
    CallSdk("ad switch", [&](InlandSdkTools& sdk) { on = sdk.IncludeAD(); });
    return on;
}

bool MelkaAdSDKManager::IncentiveAd() {
    bool on = false;
    CallSdk("rewarded-ad switch", [&](InlandSdkTools& sdk) { on = sdk.ShowState(std::string(IncentiveKey)); });
    return on;
}

// The key plays no part; with the ad switch off, the second bridge call is not made.
bool MelkaAdSDKManager::AwardVideoBtnState(const std::string&) { return IncludeAD() && IncentiveAd(); }

bool MelkaAdSDKManager::HasAwardVideoAD(const std::string&) {
    bool ready = false;
    CallSdk("rewarded video ready", [&](InlandSdkTools& sdk) { ready = sdk.isReadyRewardVideo(); });
    return ready;
}

void MelkaAdSDKManager::Initialize() {
    // All four steps share one guarded call, so an InlandSdkError from one skips those after it
    // and is logged once.
    CallSdk("ad start-up", [](InlandSdkTools& sdk) {
        sdk.InitAdSdk();
        sdk.InitBanner(true);
        sdk.loadRewardVideo();
        sdk.loadInterstitial();
    });
    // Called for its side effect: it adds the component to "Main" if none is registered yet.
    instance();
}

// True means the bridge call returned without an InlandSdkError, not that a video was watched.
bool MelkaAdSDKManager::ShowAwardVideo(const std::string& key) {
    if (!IncludeAD()) return false;
    return TryCallSdk("rewarded video " + key, [&](InlandSdkTools& sdk) { sdk.ShowRewardVideoAD(key); });
}

void MelkaAdSDKManager::ShowInterstitial(const std::string& key) {
    if (IncludeAD()) CallSdk("interstitial " + key, [&](InlandSdkTools& sdk) { sdk.ShowInterstitial(key); });
}

void MelkaAdSDKManager::ShowInterstitialVideoAd(const std::string& key) {
    if (IncludeAD())
        CallSdk("interstitial video " + key, [&](InlandSdkTools& sdk) { sdk.ShowInterstitialVideoAd(key); });
}

void MelkaAdSDKManager::ShowBanner() {
    if (IncludeAD()) SelfShowBanner();
}

void MelkaAdSDKManager::HideBanner() { SelfHideBanner(); }

void MelkaAdSDKManager::SelfHideBanner() {
    CallSdk("banner hide", [](InlandSdkTools& sdk) { sdk.HideBannerAd(); });
}

void MelkaAdSDKManager::SelfShowBanner() {
    CallSdk("banner show", [](InlandSdkTools& sdk) { sdk.ShowBannerAd(std::string(BannerKey), true); });
}

namespace {
const bool kRegisteredMelkaAdSDKManager = engine::RegisterComponent<MelkaAdSDKManager>("MelkaAdSDKManager");
}  // namespace
