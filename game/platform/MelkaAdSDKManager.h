#pragma once
// The advertising back end: asks the SDK's switches at the moment of use and forwards to the
// bridge. It keeps nothing that any operation reads.
#include <string>
#include <string_view>

#include "engine/object/Component.h"

class MelkaAdSDKManager : public engine::Component {
public:
    static constexpr std::string_view IncentiveKey = "incentive_ad_2";
    static constexpr std::string_view BannerKey = "main";

    // On "Main", added there on first use; none without "Main".
    static MelkaAdSDKManager* instance();
    void Awake() override;

    // The SDK's ad switch; false when the bridge call fails.
    bool IncludeAD();
    // The SDK's rewarded-ad switch ("showState" of "incentive_ad_2").
    bool IncentiveAd();
    bool AwardVideoBtnState(const std::string& key = {});
    bool HasAwardVideoAD(const std::string& key = {});
    void Initialize();
    // False when nothing was shown: the ad switch is off or the bridge call failed.
    bool ShowAwardVideo(const std::string& key);
    void ShowInterstitial(const std::string& key);
    void ShowInterstitialVideoAd(const std::string& key);
    void ShowBanner();
    void HideBanner();
    void SelfHideBanner();
    void SelfShowBanner();
};
