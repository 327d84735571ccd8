/*
 * Stands between the game's screens and the ad back end. A rewarded video becomes an entry in
 * requests_ until a reply arrives: a failure is answered at once, while a success is queued in
 * awardsDue_ and paid by DeliverAward through the scheduler. Replies carry at most a key, so
 * AwaitingReply decides which request they belong to. Observers hear of each request's start and
 * of its end when it is answered. Interstitials are limited by two separate clocks, and a polling
 * timer runs while there are listeners for video availability.
 */
#include "game/platform/GameADManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "game/core/Const.h"
#include "game/core/extend/Scheduler.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/platform/MelkaAdSDKManager.h"
#include "game/platform/PlatformSupport.h"

namespace {

engine::Ref<GameADManager> registeredAds;

// Interstitials wait for this long after start and after the last one (or a rewarded video).
constexpr double kInterstitialStart = 30.0;
constexpr double kInterstitialVideoStart = 60.0;
constexpr double kInterstitialGap = 60.0;
// How often the video buttons' look is brought up to date while a screen shows them.
constexpr float kAvailabilityPoll = 0.5f;

void ReportButton(EADBtnState state, const std::string& key) {
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance()) analytics->ADBtnState(state, key);
}

MelkaAdSDKManager* BackEnd() { return MelkaAdSDKManager::instance(); }

}  // namespace

const char* ToString(AwardVideoResult result) {
    switch (result) {
        case AwardVideoResult::Rewarded: return "rewarded";
        case AwardVideoResult::Failed: return "failed";
        case AwardVideoResult::Unavailable: return "unavailable";
    }
    // Reached only by a value outside the enum.
    return "?";
}

GameADManager* GameADManager::instance() { return platform_detail::OnMain(registeredAds); }

GameADManager* GameADManager::Registered() {
    // The engine first: at program exit the file-scope registration may be gone already.
    if (!engine::Engine::TryCurrent()) return nullptr;
    GameADManager* ads = registeredAds.Get();
    return ads && !ads->IsDestroying() ? ads : nullptr;
}

double GameADManager::GameClock() { return engine::CurrentTime().time; }

void GameADManager::Awake() {
    // The first live instance keeps the registration; a later one takes over only once that one is
    // gone.
    if (!registeredAds.IsAlive()) registeredAds = this;
}

void GameADManager::OnDestroy() {
    // Rewards still waiting would call a facade that is gone.
    for (size_t i = 0; i < awardsDue_.size(); ++i)
        Scheduler::Instance().RemoveFrame(Extend::Event::MakeCallback<&GameADManager::DeliverAward>(this));
    awardsDue_.clear();
    requests_.clear();
    // The timer exists only while there are listeners, so there is nothing to remove otherwise.
    if (!availabilityListeners_.empty())
        Scheduler::Instance().RemoveTimer(Extend::Event::MakeCallback<&GameADManager::PollAvailability>(this));
    availabilityListeners_.clear();
}

void GameADManager::Initialize() {
    if (MelkaAdSDKManager* back = BackEnd()) back->Initialize();
}

// ---- rewarded videos ----

AwardRequestId GameADManager::PlayAwardVideo(const std::string& key, const AwardCallback& onReward,
                                             const AwardCallback& onFailed) {
    // Asking for a rewarded video holds back plain interstitials, even if no video turns out to be
    // ready. Asked at 100, the next one is allowed only after 160. Interstitial videos keep their
    // own clock and are not delayed.
    lastInterstitialTime = static_cast<float>(GameClock());
    const AwardRequestId id = ++lastRequestId_;
    // Walked by index because an observer may add another during the call, and a growing vector
    // would invalidate iterators.
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnAwardVideoRequested(id, key);
    if (HasAwardVideoAD(key)) {
        ReportButton(EADBtnState::Click_Ready, key);
        curShowRewardVideoScene = key;
        // Waiting before the show: a back end may answer within the call.
        requests_.push_back({id, key, onReward, onFailed, false});
        if (!ShowAwardVideo(key)) {
            // Nothing was shown (the SDK's ad switch is off), so no reply will ever come: the
            // request ends here as a failure, or the screen waiting for it would wait for good.
            const auto it =
                std::find_if(requests_.begin(), requests_.end(), [id](const AwardRequest& r) { return r.id == id; });
            // Found again by id, since the back end may have changed the list during the show
            // call.
            if (it != requests_.end()) requests_.erase(it);
            ShowHint(Const::TipNoAd);
            Answer(id, onFailed, key);
            EndRequest(id, key, AwardVideoResult::Failed);
        }
        return id;
    }
    ReportButton(EADBtnState::Click_NoReady, key);
    // Asks for a new video so that a later press may find one ready.
    CallSdk("rewarded video reload", [](InlandSdkTools& sdk) { sdk.loadRewardVideo(); });
    ShowHint(Const::TipNoAd);
    // The callback runs before this method returns, so the caller does not have the id yet; Answer
    // keeps it in answering_ meanwhile.
    Answer(id, onFailed, key);
    EndRequest(id, key, AwardVideoResult::Unavailable);
    return id;
}

bool GameADManager::HasAwardVideoAD(const std::string& key) {
    MelkaAdSDKManager* back = BackEnd();
    return back && back->HasAwardVideoAD(key);
}

bool GameADManager::ShowAwardVideo(const std::string& key) {
    MelkaAdSDKManager* back = BackEnd();
    return back && back->ShowAwardVideo(key);
}

bool GameADManager::AwardVideoBtnState(const std::string& key) {
    MelkaAdSDKManager* back = BackEnd();
    return back && back->AwardVideoBtnState(key);
}

bool GameADManager::AwardVideoAvailable() { return AwardVideoBtnState() && HasAwardVideoAD({}); }

// Empty and duplicate listeners are ignored. The first one records the current state and starts
// the timer. Nothing is called on subscribing: if a video is available now, the first call comes
// when a poll finds it no longer is.
void GameADManager::AddAvailabilityListener(const Extend::Event::Callback<bool>& listener) {
    if (!listener || std::find(availabilityListeners_.begin(), availabilityListeners_.end(), listener) !=
                         availabilityListeners_.end())
        return;
    if (availabilityListeners_.empty()) {
        lastAvailable_ = AwardVideoAvailable();
        Scheduler::Instance().AddTimer(kAvailabilityPoll, true,
                                       Extend::Event::MakeCallback<&GameADManager::PollAvailability>(this));
    }
    availabilityListeners_.push_back(listener);
}

void GameADManager::RemoveAvailabilityListener(const Extend::Event::Callback<bool>& listener) {
    const auto it = std::find(availabilityListeners_.begin(), availabilityListeners_.end(), listener);
    if (it == availabilityListeners_.end()) return;
    availabilityListeners_.erase(it);
    // The last listener to leave stops the polling; the next one to arrive takes a fresh starting
    // state.
    if (availabilityListeners_.empty())
        Scheduler::Instance().RemoveTimer(Extend::Event::MakeCallback<&GameADManager::PollAvailability>(this));
}

void GameADManager::PollAvailability() {
    const bool available = AwardVideoAvailable();
    // Listeners hear of changes only, not of each poll.
    if (available == lastAvailable_) return;
    lastAvailable_ = available;
    // A copy: a listener may close its screen, which unsubscribes it.
    const std::vector<Extend::Event::Callback<bool>> listeners = availabilityListeners_;
    for (const auto& listener : listeners) listener(available);
}

// Empties the callbacks that point at the target but keeps the requests, so a late reply still
// finds its own request and observers still get its end. Answer skips an empty callback.
void GameADManager::ForgetRequestsOf(const void* target) {
    for (AwardRequest& r : requests_) {
        if (r.onReward.Target() == target) r.onReward = {};
        if (r.onFailed.Target() == target) r.onFailed = {};
    }
}

// Prefers the earliest waiting request whose key equals the message, else takes the oldest waiting
// one. With "a" and "b" waiting, "b" picks the second, while an unknown key picks "a". The pointer
// goes into requests_ and is good only until that list changes.
GameADManager::AwardRequest* GameADManager::AwaitingReply(const std::string& message) {
    AwardRequest* oldest = nullptr;
    for (AwardRequest& r : requests_) {
        // A request already due its reward has had its reply; skipping it keeps a second success
        // from paying it twice and a late failure from cancelling it.
        if (r.rewardDue) continue;
        if (!message.empty() && r.key == message) return &r;
        if (!oldest) oldest = &r;
    }
    return oldest;
}

void GameADManager::ShowAwardVideoCallBack() { ShowAwardVideoCallBack(std::string()); }

void GameADManager::ShowAwardVideoCallBack(const std::string& message) {
    // Restarts the interstitial gap at the end of the video, even when the reply matches no
    // request.
    lastInterstitialTime = static_cast<float>(GameClock());
    AwardRequest* request = AwaitingReply(message);
    if (!request) {
        engine::Log::Warning("GameADManager", "a rewarded-video success reply (\"" + message +
                                                  "\") answers no request waiting for one: ignored");
        return;
    }
    request->rewardDue = true;
    // The scheduled call carries no id, so this queue tells DeliverAward which request to pay, in
    // the order the successes came.
    awardsDue_.push_back(request->id);
    const std::string key = request->key;
    Scheduler::Instance().AddFrame(2, false, Extend::Event::MakeCallback<&GameADManager::DeliverAward>(this));
    ReportButton(EADBtnState::Success, key);
}

void GameADManager::DeliverAward() {
    if (awardsDue_.empty()) return;
    const AwardRequestId id = awardsDue_.front();
    awardsDue_.pop_front();
    const auto it =
        std::find_if(requests_.begin(), requests_.end(), [id](const AwardRequest& r) { return r.id == id; });
    // The request may have left the list since it was queued; there is then nothing to pay.
    if (it == requests_.end()) return;
    // Out of the list before the payout: it may ask for the next video.
    const AwardRequest request = std::move(*it);
    requests_.erase(it);
    Answer(request.id, request.onReward, request.key);
    EndRequest(request.id, request.key, AwardVideoResult::Rewarded);
}

void GameADManager::ShowAwardVideoFailedCallBack() { ShowAwardVideoFailedCallBack(std::string()); }

void GameADManager::ShowAwardVideoFailedCallBack(const std::string& message) {
    AwardRequest* found = AwaitingReply(message);
    if (!found) {
        engine::Log::Warning("GameADManager", "a rewarded-video failure reply (\"" + message +
                                                  "\") answers no request waiting for one: ignored");
        return;
    }
    // Moved out and erased before the callback runs, because the callback may request another
    // video and so change requests_ under the pointer.
    const AwardRequest request = std::move(*found);
    requests_.erase(requests_.begin() + (found - requests_.data()));
    ReportButton(EADBtnState::Cancel, request.key);
    Answer(request.id, request.onFailed, request.key);
    ShowHint(TipNotWatched);
    EndRequest(request.id, request.key, AwardVideoResult::Failed);
}

// Marks which request is being answered while its callback runs. Calls can nest: if the callback
// of request 1 asks for a video that fails at once as request 2, answering_ goes 1, 2 and back to
// 1.
void GameADManager::Answer(AwardRequestId id, const AwardCallback& callback, const std::string& key) {
    if (!callback) return;
    const AwardRequestId outer = answering_;
    answering_ = id;
    callback(key);
    answering_ = outer;
}

void GameADManager::EndRequest(AwardRequestId id, const std::string& key, AwardVideoResult result) {
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnAwardVideoEnded(id, key, result);
}

// ---- interstitials and banners ----

void GameADManager::ShowInterstitialAd(const std::string& key) {
    const double now = GameClock();
    // Both limits are strict: at exactly 30 the ad is still refused, and after one shown at 40 the
    // next needs a time past 100.
    const bool allowed = now > kInterstitialStart && now > double{lastInterstitialTime} + kInterstitialGap;
    if (allowed) {
        // The gap restarts when a show is allowed, whether or not there is a back end to show it.
        lastInterstitialTime = static_cast<float>(now);
        if (MelkaAdSDKManager* back = BackEnd()) back->ShowInterstitial(key);
    }
    // Observers are told of refused attempts too, with allowed set to false.
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnInterstitial(key, false, allowed);
}

void GameADManager::ShowInterstitialVideoAd(const std::string& key) {
    const double now = GameClock();
    // Measured against its own last time, so a plain interstitial shown a moment ago does not hold
    // this one back.
    const bool allowed = now > kInterstitialVideoStart && now > double{lastInterstitialVideoTime} + kInterstitialGap;
    if (allowed) {
        lastInterstitialVideoTime = static_cast<float>(now);
        if (MelkaAdSDKManager* back = BackEnd()) back->ShowInterstitialVideoAd(key);
    }
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnInterstitial(key, true, allowed);
}

void GameADManager::ShowBanner() {
    if (MelkaAdSDKManager* back = BackEnd()) back->ShowBanner();
}

void GameADManager::HideBanner() {
    if (MelkaAdSDKManager* back = BackEnd()) back->HideBanner();
}

// Both arguments are ignored; the call is the same as ShowBanner.
void GameADManager::ShowBannerAd(const std::string&, bool) { ShowBanner(); }

void GameADManager::HideBannerAd() { HideBanner(); }

// ---- observers and hints ----

void GameADManager::AddObserver(AdObserver& observer) {
    // Adding an observer twice has no effect, so each is notified once per event. The list holds
    // plain pointers, so an observer must remove itself before it is destroyed.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end()) observers_.push_back(&observer);
}

void GameADManager::RemoveObserver(AdObserver& observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

void GameADManager::ShowHint(std::string_view text) {
    const auto& show = PlayerData::Instance().Links().showHint;
    // Without a linked hint display the text goes to the log instead.
    if (show) show(std::string(text));
    else engine::Log::Info("hint: " + std::string(text));
}

namespace {
const bool kRegisteredGameADManager = engine::RegisterComponent<GameADManager>("GameADManager");
}  // namespace
