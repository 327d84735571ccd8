#pragma once
// The one facade every screen asks for rewarded videos and interstitials: pacing of
// interstitials, the bookkeeping of the rewarded request in flight, the two-frame delay of the
// reward, the player's hints and the analytics trail of each rewarded-ad button press.
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

#include "engine/object/Component.h"
#include "game/core/Callback.h"

// How a rewarded request ended, for observers (run reports).
enum class AwardVideoResult { Rewarded, Failed, Unavailable };
const char* ToString(AwardVideoResult result);

// Watches the facade without changing it.
class AdObserver {
public:
    virtual ~AdObserver() = default;
    virtual void OnAwardVideoRequested(const std::string& /*key*/) {}
    virtual void OnAwardVideoEnded(const std::string& /*key*/, AwardVideoResult /*result*/) {}
    // `shown`: the pacing let it through to the back end; false: refused by pacing.
    virtual void OnInterstitial(const std::string& /*key*/, bool /*video*/, bool /*shown*/) {}
};

class GameADManager : public engine::Component {
public:
    using AwardCallback = Extend::Event::Callback<std::string>;

    static constexpr std::string_view TipNotWatched = "广告未观看完成";

    // The facade on "Main" (added there on first use); none without "Main".
    static GameADManager* instance();
    // Seconds of game time since start, read each time it is needed.
    static double GameClock();

    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    void PlayAwardVideo(const std::string& key, const AwardCallback& callback);
    bool HasAwardVideoAD(const std::string& key);
    // False when the back end showed nothing (its ad switch is off).
    bool ShowAwardVideo(const std::string& key);
    bool AwardVideoBtnState(const std::string& key = {});

    void AddAwardVideoFailed(const AwardCallback& callback);
    void RemoveAwardVideoFailed(const AwardCallback& callback);

    void ShowAwardVideoCallBack();
    void ShowAwardVideoCallBack(const std::string& message);
    void ShowAwardVideoFailedCallBack();
    void ShowAwardVideoFailedCallBack(const std::string& message);

    void ShowInterstitialAd(const std::string& key);
    void ShowInterstitialVideoAd(const std::string& key);
    void ShowBanner();
    void HideBanner();
    void ShowBannerAd(const std::string& key, bool bottom);
    void HideBannerAd();

    void AddObserver(AdObserver& observer);
    void RemoveObserver(AdObserver& observer);

    float lastInterstitialTime = -15.0f;
    float lastInterstitialVideoTime = -60.0f;
    std::string curShowRewardVideoScene;
    AwardCallback eventAwardVideoCallBack;

private:
    // The scheduler's two-frame task: hands the oldest waiting reward to the stored callback.
    void DeliverAward();
    void RaiseAwardVideoFailed(const std::string& key);
    void EndRequest(const std::string& key, AwardVideoResult result);
    static void ShowHint(std::string_view text);

    std::vector<AwardCallback> eventAwardVideoFailed;
    std::deque<std::string> awardsDue_;  // keys of rewards waiting for their two frames
    std::vector<AdObserver*> observers_;
};
