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
#include "game/core/extend/Callback.h"

// How a rewarded request ended, for observers (run reports).
enum class AwardVideoResult { Rewarded, Failed, Unavailable };
const char* ToString(AwardVideoResult result);

// Names one rewarded request for its whole life; 0 is "no request". The asking screen keeps it
// to tell its own reply from another's.
using AwardRequestId = uint64_t;

// Watches the facade without changing it.
class AdObserver {
public:
    virtual ~AdObserver() = default;
    virtual void OnAwardVideoRequested(AwardRequestId /*request*/, const std::string& /*key*/) {}
    virtual void OnAwardVideoEnded(AwardRequestId /*request*/, const std::string& /*key*/,
                                   AwardVideoResult /*result*/) {}
    // `shown`: the pacing let it through to the back end; false: refused by pacing.
    virtual void OnInterstitial(const std::string& /*key*/, bool /*video*/, bool /*shown*/) {}
};

class GameADManager : public engine::Component {
public:
    using AwardCallback = Extend::Event::Callback<std::string>;

    static constexpr std::string_view TipNotWatched = "广告未观看完成";

    // The facade on "Main" (added there on first use); none without "Main".
    static GameADManager* instance();
    // The facade if one is registered, without making one (for screens going away).
    static GameADManager* Registered();
    // Seconds of game time since start, read each time it is needed.
    static double GameClock();

    void Awake() override;
    void OnDestroy() override;

    void Initialize();
    // Asks for a rewarded video. Its reply (reward, failure or unavailable) goes to this
    // request's own callbacks and to no other: `onReward` two frames after the success reply,
    // `onFailed` when the video is unavailable or not watched to the end. A reward is paid
    // whether or not the asking screen still shows, so `onReward` must pay without it.
    AwardRequestId PlayAwardVideo(const std::string& key, const AwardCallback& onReward,
                                  const AwardCallback& onFailed = {});
    bool HasAwardVideoAD(const std::string& key);
    // False when the back end showed nothing (its ad switch is off).
    bool ShowAwardVideo(const std::string& key);
    bool AwardVideoBtnState(const std::string& key = {});
    // Whether a tap on a video button would show a video now: ads and rewarded ads are on and
    // a video is loaded. Screens grey their video buttons when not.
    bool AwardVideoAvailable();
    // Told when AwardVideoAvailable changes (polled twice a second while anyone listens).
    void AddAvailabilityListener(const Extend::Event::Callback<bool>& listener);
    void RemoveAvailabilityListener(const Extend::Event::Callback<bool>& listener);

    // The request whose reply is being handed out right now (0 outside a reply): a screen
    // that asked more than once tells its current request from an older one.
    AwardRequestId AnsweringRequest() const { return answering_; }
    // The id the next PlayAwardVideo will issue (an unavailable video is answered within it).
    AwardRequestId NextRequestId() const { return lastRequestId_ + 1; }
    // Requests whose reply has not come yet (shown, or waiting for their two frames).
    size_t PendingAwardRequests() const { return requests_.size(); }
    // A screen going away: its requests' replies are dropped rather than call into it.
    void ForgetRequestsOf(const void* target);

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

private:
    struct AwardRequest {
        AwardRequestId id = 0;
        std::string key;
        AwardCallback onReward;
        AwardCallback onFailed;
        bool rewardDue = false;  // the success reply came; the reward waits for its two frames
    };

    // The shown request a reply answers: the one whose key the reply names, else the oldest
    // one still waiting for its reply (the SDK answers every show once, in order). None: null.
    AwardRequest* AwaitingReply(const std::string& message);
    // The scheduler's two-frame task: hands the oldest due reward to its own request.
    void DeliverAward();
    void PollAvailability();
    // Runs a request's callback with its id as AnsweringRequest.
    void Answer(AwardRequestId id, const AwardCallback& callback, const std::string& key);
    void EndRequest(AwardRequestId id, const std::string& key, AwardVideoResult result);
    static void ShowHint(std::string_view text);

    std::vector<AwardRequest> requests_;    // shown and not yet answered, oldest first
    std::deque<AwardRequestId> awardsDue_;  // rewards waiting for their two frames
    AwardRequestId lastRequestId_ = 0;
    AwardRequestId answering_ = 0;
    std::vector<Extend::Event::Callback<bool>> availabilityListeners_;
    bool lastAvailable_ = false;
    std::vector<AdObserver*> observers_;
};
