/*
 * Stands between the game and the ad back end: it forwards requests, spaces interstitials by the
 * game clock and turns replies into callbacks and observer events. PlayAwardVideo stores the
 * callback and, once a video is ready, its key; a reply arrives later in one of the two
 * ShowAwardVideo...CallBack pairs, which work from that stored key. A success is queued and handed
 * out by DeliverAward through the Scheduler, while a failure is told at once. Each of these
 * outcomes finishes in EndRequest, which informs the observers.
 */
#include "game/platform/GameADManager.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "game/core/Const.h"
#include "game/core/Scheduler.h"
#include "game/flow/PlayerData.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/platform/MelkaAdSDKManager.h"
#include "game/platform/PlatformSupport.h"

namespace {

engine::Ref<GameADManager> registeredAds;

// Interstitials wait for this long after start and after the last one (or a rewarded video).
constexpr double kInterstitialStart = 30.0;
constexpr double kInterstitialVideoStart = 60.0;
constexpr double kInterstitialGap = 60.0;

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
    return "?";
}

GameADManager* GameADManager::instance() { return platform_detail::OnMain(registeredAds); }

double GameADManager::GameClock() { return engine::CurrentTime().time; }

void GameADManager::Awake() {
    // The first live instance stays registered; a later one does not replace it.
    if (!registeredAds.IsAlive()) registeredAds = this;
}

// ShowAwardVideoCallBack schedules one frame callback per queued award, hence one removal for each
// entry before the queue is cleared.
void GameADManager::OnDestroy() {
    // Rewards still waiting would call a facade that is gone.
    for (size_t i = 0; i < awardsDue_.size(); ++i)
        Scheduler::Instance().RemoveFrame(Extend::Event::MakeCallback<&GameADManager::DeliverAward>(this));
    awardsDue_.clear();
}

void GameADManager::Initialize() {
    if (MelkaAdSDKManager* back = BackEnd()) back->Initialize();
}

// ---- rewarded videos ----

void GameADManager::PlayAwardVideo(const std::string& key, const AwardCallback& callback) {
    // The request itself restarts the interstitial gap, even if no video can be shown.
    lastInterstitialTime = static_cast<float>(GameClock());
    eventAwardVideoCallBack = callback;
    // Indexed so that an observer adding another one while being told does not invalidate the
    // loop.
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnAwardVideoRequested(key);
    if (HasAwardVideoAD(key)) {
        ReportButton(EADBtnState::Click_Ready, key);
        // Stored before the show call, so that a reply arriving during that call already finds the
        // right key.
        curShowRewardVideoScene = key;
        if (!ShowAwardVideo(key)) {
            // Nothing was shown (the SDK's ad switch is off), so no reply will ever come: the
            // request ends here as a failure, or the screen waiting for it would wait for good.
            ShowHint(Const::TipNoAd);
            RaiseAwardVideoFailed(key);
            EndRequest(key, AwardVideoResult::Failed);
        }
        return;
    }
    ReportButton(EADBtnState::Click_NoReady, key);
    platform_detail::CallSdk("rewarded video reload", [](InlandSdkTools& sdk) { sdk.loadRewardVideo(); });
    ShowHint(Const::TipNoAd);
    RaiseAwardVideoFailed(key);
    EndRequest(key, AwardVideoResult::Unavailable);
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

void GameADManager::AddAwardVideoFailed(const AwardCallback& callback) {
    // Empty callbacks are kept out here, so RaiseAwardVideoFailed can call each subscriber without
    // a test.
    if (callback) eventAwardVideoFailed.push_back(callback);
}

void GameADManager::RemoveAwardVideoFailed(const AwardCallback& callback) {
    // The latest subscription of the callback goes, as an event's removal takes it.
    const auto it = std::find(eventAwardVideoFailed.rbegin(), eventAwardVideoFailed.rend(), callback);
    // The base of a reverse iterator lies one element past it, so stepping on once gives the match
    // itself: in A, B, A, removing A erases index 2.
    if (it != eventAwardVideoFailed.rend()) eventAwardVideoFailed.erase(std::next(it).base());
}

void GameADManager::RaiseAwardVideoFailed(const std::string& key) {
    if (eventAwardVideoFailed.empty()) return;
    // A copy: subscribers unsubscribe themselves while being told.
    const std::vector<AwardCallback> subscribers = eventAwardVideoFailed;
    for (const AwardCallback& subscriber : subscribers) subscriber(key);
}

void GameADManager::ShowAwardVideoCallBack() { ShowAwardVideoCallBack(std::string()); }

void GameADManager::ShowAwardVideoCallBack(const std::string&) {
    lastInterstitialTime = static_cast<float>(GameClock());
    // The key is queued by value because another request may overwrite curShowRewardVideoScene
    // before DeliverAward runs. The string argument is ignored.
    const std::string key = curShowRewardVideoScene;
    awardsDue_.push_back(key);
    Scheduler::Instance().AddFrame(2, false, Extend::Event::MakeCallback<&GameADManager::DeliverAward>(this));
    ReportButton(EADBtnState::Success, key);
}

// Hands out one award per call, oldest first, matching the one scheduled callback per reward.
void GameADManager::DeliverAward() {
    if (awardsDue_.empty()) return;
    const std::string key = std::move(awardsDue_.front());
    awardsDue_.pop_front();
    // The callback of the latest request, whichever request this reward answers.
    const AwardCallback callback = eventAwardVideoCallBack;
    // Works on a local copy because the callback may start another video, and PlayAwardVideo would
    // then assign the stored callback while it is still running.
    if (callback) callback(key);
    EndRequest(key, AwardVideoResult::Rewarded);
}

void GameADManager::ShowAwardVideoFailedCallBack() { ShowAwardVideoFailedCallBack(std::string()); }

void GameADManager::ShowAwardVideoFailedCallBack(const std::string&) {
    // Copied for the same reason: a subscriber told of the failure may request again and change
    // the stored key before EndRequest uses it.
    const std::string key = curShowRewardVideoScene;
    ReportButton(EADBtnState::Cancel, key);
    RaiseAwardVideoFailed(key);
    ShowHint(TipNotWatched);
    EndRequest(key, AwardVideoResult::Failed);
}

void GameADManager::EndRequest(const std::string& key, AwardVideoResult result) {
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnAwardVideoEnded(key, result);
}

// ---- interstitials and banners ----

void GameADManager::ShowInterstitialAd(const std::string& key) {
    const double now = GameClock();
    // Both comparisons are strict: with the last one at 100 s, a request at 160 is refused and one
    // at 160.5 passes.
    const bool allowed = now > kInterstitialStart && now > double{lastInterstitialTime} + kInterstitialGap;
    if (allowed) {
        // The gap restarts before the back end is asked, so an allowed request uses up its turn
        // even if there is no back end.
        lastInterstitialTime = static_cast<float>(now);
        if (MelkaAdSDKManager* back = BackEnd()) back->ShowInterstitial(key);
    }
    // Observers hear of refused requests too; the second argument tells plain (false) from video
    // (true).
    for (size_t i = 0; i < observers_.size(); ++i) observers_[i]->OnInterstitial(key, false, allowed);
}

void GameADManager::ShowInterstitialVideoAd(const std::string& key) {
    const double now = GameClock();
    // Measured against a time of its own, which neither plain interstitials nor rewarded videos
    // move.
    const bool allowed =
        now > kInterstitialVideoStart && now > double{lastInterstitialVideoTime} + kInterstitialGap;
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

void GameADManager::ShowBannerAd(const std::string&, bool) { ShowBanner(); }

void GameADManager::HideBannerAd() { HideBanner(); }

// ---- observers and hints ----

void GameADManager::AddObserver(AdObserver& observer) {
    // A second registration is ignored. The list holds plain pointers, so an observer has to call
    // RemoveObserver before it is destroyed.
    if (std::find(observers_.begin(), observers_.end(), &observer) == observers_.end())
        observers_.push_back(&observer);
}

void GameADManager::RemoveObserver(AdObserver& observer) {
    observers_.erase(std::remove(observers_.begin(), observers_.end(), &observer), observers_.end());
}

void GameADManager::ShowHint(std::string_view text) {
    // With no hint display linked, the text goes to the log instead.
    const auto& show = PlayerData::Instance().Links().showHint;
    if (show) show(std::string(text));
    else engine::Log::Info("hint: " + std::string(text));
}

namespace {
const bool kRegisteredGameADManager = engine::RegisterComponent<GameADManager>("GameADManager");
}  // namespace
