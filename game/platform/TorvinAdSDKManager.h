#pragma once
// A second advertising back end, present but dormant: nothing creates or calls it. Only its two
// reward callbacks act; every other operation does nothing.
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/object/Component.h"
#include "game/core/extend/MonoSingleton.h"

class TorvinAdSDKManager : public Extend::MonoSingleton<TorvinAdSDKManager> {
public:
    static constexpr std::string_view TipNotLoaded = "广告尚未加载完成，请稍后再试";

    void InitSDK() {}
    void ShowBanner() {}
    void HideBanner() {}
    void ShowInterstitialAd() {}
    void DestoryInterstitial() {}
    void ShowAwardVideo() {}

    void BannerErrorCallback(int32_t /*code*/, const std::string& /*msg*/) {}
    void BannerLoadedCallback() {}
    void BannerResizeCallback(int32_t /*width*/, int32_t /*height*/) {}
    void InterstitialErrorCallback(int32_t /*errCode*/, const std::string& /*errMsg*/) {}
    void InterstitialCloseCallback() {}
    void InterstitialLoadedCallback() {}

    // Complete: the facade's success report; otherwise its failure report.
    void RewardAdCloseCallback(bool IsComplete);
    void RewardAdErrorCallback(int32_t errCode, const std::string& errMsg);
};

// The dormant back end's holder on "Main"; it has no behaviour.
class TorvinSDKManager : public engine::Component {
public:
    static TorvinSDKManager* instance();
    void Awake() override;
};
