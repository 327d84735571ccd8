/*
 * Exercises the ad facade against a recorded SDK: requests go out as Java calls, replies come back
 * as bridge messages, and the tests look at what reached the waiting screen, the player's hints,
 * the analytics events and the observers. A reply is delivered on a later frame and a reward is
 * paid two frames after that, so tests send a message and then run frames before they check.
 * Requests that cannot show a video are answered inside the call instead. Interstitials are paced
 * by the game clock, which the tests set by hand.
 */
#include "game/platform/GameADManager.h"

#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/core/Const.h"
#include "game/platform/MelkaAdSDKManager.h"
#include "game/platform/TorvinAdSDKManager.h"
#include "PlatformFixture.h"

using Extend::Event::MakeCallback;
using platform_test::MapEvent;

namespace {

// A screen waiting for a reward: what it got and when (the map events sent before it).
struct Screen {
    std::vector<std::string> rewards, failures;
    size_t eventsAtReward = 0;
    // Optional: when set, OnReward samples it at the moment of payment, which lets a test prove
    // what had already been sent by then.
    std::function<size_t()> countEvents;
    void OnReward(const std::string& key) {
        rewards.push_back(key);
        if (countEvents) eventsAtReward = countEvents();
    }
    void OnFailed(const std::string& key) { failures.push_back(key); }
};

class GameADManagerTest : public platform_test::PlatformFixture {
protected:
    GameADManager& Ads() { return *GameADManager::instance(); }
    // Sets the clock directly without running a frame, so no reply or delayed reward moves forward
    // because of it.
    void At(double seconds) { eng->Time().time = seconds; }
    AwardRequestId Request(const std::string& key, Screen& by) {
        // The callbacks are bound to the screen's address, so the screen has to outlive the
        // request or be dropped with ForgetRequestsOf.
        return Ads().PlayAwardVideo(key, MakeCallback<&Screen::OnReward>(&by), MakeCallback<&Screen::OnFailed>(&by));
    }
    AwardRequestId Request(const std::string& key) { return Request(key, screen); }
    Screen screen;
};

TEST_F(GameADManagerTest, LivesOnMainAndPreloadsAVideoAndAnInterstitial) {
    GameADManager* ads = GameADManager::instance();
    ASSERT_NE(ads, nullptr);
    EXPECT_EQ(&ads->GameObject(), main);
    EXPECT_EQ(GameADManager::instance(), ads);
    ads->Initialize();
    EXPECT_EQ(sdk->Count("loadRewardVideo"), 1u);
    EXPECT_EQ(sdk->Count("loadInterstitial"), 1u);
    ASSERT_NE(MelkaAdSDKManager::instance(), nullptr);
    EXPECT_EQ(&MelkaAdSDKManager::instance()->GameObject(), main);
    // The starting values lie before time zero, which shortens the first wait instead of removing
    // it. An interstitial asked for at 46 s is 61 s after -15 and is shown, while one at 40 s is
    // only 55 s after it and is refused.
    EXPECT_FLOAT_EQ(ads->lastInterstitialTime, -15.0f);
    EXPECT_FLOAT_EQ(ads->lastInterstitialVideoTime, -60.0f);
}

TEST_F(GameADManagerTest, WithoutMainThereIsNoFacade) {
    // The newest engine is the one that instance() looks in. It has no Main object, so the lookups
    // return null although the fixture's own engine does have one.
    testing_support::TestEngine bare;
    EXPECT_EQ(GameADManager::instance(), nullptr);
    EXPECT_EQ(MelkaAdSDKManager::instance(), nullptr);
    EXPECT_EQ(TorvinSDKManager::instance(), nullptr);
}

// Each step sets the clock, optionally makes a rewarded request first, then asks for an
// interstitial (or an interstitial video) and expects it shown or refused.
TEST_F(GameADManagerTest, InterstitialPacingOnTheGameClock) {
    struct Step {
        double at;
        bool rewardedFirst;
        bool video;
        bool shown;
    };
    struct Case {
        const char* name;
        std::vector<Step> steps;
    };
    // In the third case the rewarded request is what causes the refusal at 100 s: without it, 100
    // s would be 115 s after the starting value of -15. It restarts the wait at 100, so 110 is too
    // early and 160.5 is late enough. The last two cases show that interstitial videos keep a
    // separate clock, which neither an interstitial one second earlier nor a rewarded request
    // moves.
    const Case cases[] = {
        {"no ad before: 40 s refused, 46 s shown", {{40, false, false, false}, {46, false, false, true}}},
        {"50 s after a shown one refused, 61 s after shown",
         {{46, false, false, true}, {96, false, false, false}, {107, false, false, true}}},
        {"10 s after a rewarded request refused, 60 s after it shown",
         {{100, true, false, false}, {110, false, false, false}, {160.5, false, false, true}}},
        {"interstitial video: 59 s refused, 61 s shown a second after an interstitial",
         {{59, false, true, false}, {60, false, false, true}, {61, false, true, true}}},
        {"a rewarded request does not postpone an interstitial video",
         {{70, true, false, false}, {71, false, true, true}, {100, false, true, false}, {131.5, false, true, true}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::TestEngine fresh;  // a new launch: both clocks start again
        fresh->World().CreateObject("Main");
        const auto side = testing_support::AttachRecordingSdk(*fresh);
        size_t shownSoFar = 0;
        for (const Step& s : c.steps) {
            fresh->Time().time = s.at;
            // Looked up again on each step, after the fresh engine has been given its Main, so the
            // manager belongs to this launch and not to the fixture's.
            GameADManager& ads = *GameADManager::instance();
            if (s.rewardedFirst) ads.PlayAwardVideo(Const::AD_ROULETTE.data(), {});
            if (s.video) ads.ShowInterstitialVideoAd("gift");
            else ads.ShowInterstitialAd("over");
            // The recorded counts grow over the whole case, so the difference from the last step
            // tells whether this step showed something. Both kinds are added together because a
            // step asks for just one of them.
            const size_t shown = side->Count("showInterstitialAD") + side->Count("showInterstitialVideoAd");
            EXPECT_EQ(shown - shownSoFar, s.shown ? 1u : 0u) << "at " << s.at << " s";
            shownSoFar = shown;
        }
    }
}

TEST_F(GameADManagerTest, CompletedVideoRewardsTwoFramesAfterTheSuccessReport) {
    screen.countEvents = [this] { return MapEvents().size(); };
    // The request at 20 s and the reply after 25 s are set apart so that the check on
    // lastInterstitialTime can tell them apart: the completed video restarts the interstitial wait
    // from the reply, not from the request.
    At(20);
    Request("gameover");
    EXPECT_EQ(sdk->Count("showRewardVideoAD"), 1u);
    EXPECT_EQ(sdk->CallsOf("showRewardVideoAD")[0].args[0], engine::JavaValue("gameover"));
    EXPECT_EQ(Ads().curShowRewardVideoScene, "gameover");
    At(25);
    sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "whatever the SDK says");
    eng->Step(1 / 60.0f);  // the reply arrives
    EXPECT_FLOAT_EQ(Ads().lastInterstitialTime, static_cast<float>(eng->Time().time));
    EXPECT_TRUE(screen.rewards.empty()) << "never within the reply itself";
    // The scheduler is updated by hand from here, one update at a time, so that the reward can be
    // pinned to the second update and not merely to some later frame.
    Scheduler::Instance().Update();
    EXPECT_TRUE(screen.rewards.empty()) << "one frame later: not yet";
    Scheduler::Instance().Update();
    EXPECT_EQ(screen.rewards, (std::vector<std::string>{"gameover"}));
    EXPECT_EQ(MapEvents(), (std::vector<MapEvent>{{"ADBtnState", "gameover", "Click_Ready"},
                                                  {"ADBtnState", "gameover", "Success"}}));
    EXPECT_EQ(screen.eventsAtReward, 2u) << "the Success report goes out first";
    EXPECT_TRUE(screen.failures.empty());
    EXPECT_TRUE(hints.empty());
}

TEST_F(GameADManagerTest, SuccessRepliesWithAndWithoutTextAreAlike) {
    for (const char* text : {"", "any other text"}) {
        // The same screen serves both rounds, so the first reward has to go before the second is
        // compared with a list of one.
        screen.rewards.clear();
        Request("signin");
        sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", text);
        // Three frames cover the delivery of the reply and the two-frame delay before the reward.
        for (int i = 0; i < 3; ++i) Frame();
        EXPECT_EQ(screen.rewards, (std::vector<std::string>{"signin"})) << '"' << text << '"';
    }
}

// Two screens wait for their videos; each reply reaches only the request it answers, by the key
// it names, else in the order the videos were shown. The earlier request's reward is paid
// although a later request was made (and its screen may have closed meanwhile).
TEST_F(GameADManagerTest, EachReplyReachesOnlyItsOwnRequest) {
    struct Reply {
        const char* method;
        const char* text;
    };
    struct Case {
        const char* name;
        std::vector<Reply> replies;
        std::vector<std::string> boxRewards, boxFailures, startRewards, startFailures;
    };
    const char* win = "ShowAwardVideoCallBack";
    const char* fail = "ShowAwardVideoFailedCallBack";
    // In the last case neither text names a waiting key. The empty success therefore goes to the
    // video shown first, boxone, and the failure "no video loaded" goes to the next one still
    // waiting, startreward. In the second case the keys decide, so startreward is paid first
    // although it was shown second.
    const Case cases[] = {
        {"a late failure of the box leaves the start bonus waiting, then pays it",
         {{fail, "boxone"}, {win, "startreward"}},
         {},
         {"boxone"},
         {"startreward"},
         {}},
        {"replies out of order, each naming its key",
         {{win, "startreward"}, {win, "boxone"}},
         {"boxone"},
         {},
         {"startreward"},
         {}},
        {"replies without a key answer the shows in order",
         {{win, ""}, {fail, "no video loaded"}},
         {"boxone"},
         {},
         {},
         {"startreward"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen box, start;
        const AwardRequestId first = Request("boxone", box);
        const AwardRequestId second = Request("startreward", start);
        EXPECT_NE(first, second);
        for (const Reply& r : c.replies) sdk->SendMessage("InlandSdk", r.method, r.text);
        for (int i = 0; i < 4; ++i) Frame();
        EXPECT_EQ(box.rewards, c.boxRewards);
        EXPECT_EQ(box.failures, c.boxFailures);
        EXPECT_EQ(start.rewards, c.startRewards);
        EXPECT_EQ(start.failures, c.startFailures);
        // Nothing may stay pending here, since both screens end with this pass of the loop and a
        // request left over would hold callbacks to dead objects.
        EXPECT_EQ(Ads().PendingAwardRequests(), 0u);
    }
}

// The request a reply answers is named while its callback runs, so a screen that asked twice
// tells its current request from an older one.
TEST_F(GameADManagerTest, TheAnsweredRequestIsKnownInsideItsCallback) {
    struct Asker {
        GameADManager* ads = nullptr;
        std::vector<AwardRequestId> answered;
        void OnReward(const std::string&) { answered.push_back(ads->AnsweringRequest()); }
        void OnFailed(const std::string&) { answered.push_back(ads->AnsweringRequest()); }
    } asker{&Ads()};
    const auto ask = [&](const std::string& key) {
        return Ads().PlayAwardVideo(key, MakeCallback<&Asker::OnReward>(&asker),
                                    MakeCallback<&Asker::OnFailed>(&asker));
    };
    const AwardRequestId shown = ask("gameover");
    sdk.Returns("isReadyRewardVideo", false);
    // Read before asking, because an unavailable request calls back before PlayAwardVideo returns.
    // A screen that wants to recognise its request inside the callback cannot wait for the return
    // value and has to take the id from here.
    const AwardRequestId expected = Ads().NextRequestId();
    const AwardRequestId unavailable = ask("gameover");
    EXPECT_EQ(unavailable, expected) << "an unavailable request is answered within the call, under the id it returns";
    sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "gameover");
    for (int i = 0; i < 3; ++i) Frame();
    // The newer request comes first because it was answered inside its own call, while the older
    // one waited for the reply and the frames. Both used the key "gameover", so only the ids tell
    // them apart.
    EXPECT_EQ(asker.answered, (std::vector<AwardRequestId>{unavailable, shown}));
    EXPECT_EQ(Ads().AnsweringRequest(), 0u) << "outside a reply";
}

// A reply that no shown request waits for (a second reply, or one after the facade was reset)
// is logged and changes nothing: no reward, no failure, no hint, no analytics.
TEST_F(GameADManagerTest, ReplyForNoWaitingRequestIsLoggedAndIgnored) {
    engine::LogCapture log;
    Request("signin");
    sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "signin");
    for (int i = 0; i < 3; ++i) Frame();
    ASSERT_EQ(screen.rewards, (std::vector<std::string>{"signin"}));
    // The count is taken after the genuine reward, so its own events are not mistaken for
    // something the two stray replies caused.
    const size_t events = MapEvents().size();
    sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "signin");
    sdk->SendMessage("InlandSdk", "ShowAwardVideoFailedCallBack", "roulette");
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(screen.rewards, (std::vector<std::string>{"signin"})) << "paid once";
    EXPECT_TRUE(screen.failures.empty());
    EXPECT_TRUE(hints.empty());
    EXPECT_EQ(MapEvents().size(), events);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "success reply (\"signin\") answers no request"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, "failure reply (\"roulette\") answers no request"));
}

// A screen that goes away is not called back; the request still ends for observers.
TEST_F(GameADManagerTest, ForgottenScreenIsNotCalledBack) {
    Request("gameover");
    // Requests are matched by the address of the object their callbacks belong to, so a screen
    // needs no request ids to withdraw. The request itself stays open until its reply arrives, and
    // the pending count drops to 0 below.
    Ads().ForgetRequestsOf(&screen);
    sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "gameover");
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(screen.rewards.empty());
    EXPECT_EQ(Ads().PendingAwardRequests(), 0u);
}

TEST_F(GameADManagerTest, FailureReplyReachesTheRequestWithItsOwnKey) {
    Request("shopskin");
    // No waiting request has the key "roulette", so the reply falls back to the oldest shown
    // video, shopskin. With nothing waiting at all, the same text would be logged and dropped.
    sdk->SendMessage("InlandSdk", "ShowAwardVideoFailedCallBack", "roulette");
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_EQ(screen.failures, (std::vector<std::string>{"shopskin"})) << "the request's key, not the reply's text";
    EXPECT_TRUE(screen.rewards.empty());
    EXPECT_EQ(hints, (std::vector<std::string>{"广告未观看完成"}));
    EXPECT_EQ(MapEvents().back(), (MapEvent{"ADBtnState", "shopskin", "Cancel"}));
}

TEST_F(GameADManagerTest, NoVideoLoadedAsksForOneAndTellsThePlayer) {
    sdk.Returns("isReadyRewardVideo", false);
    // A marker value: the scene name changes when a video is shown, so it has to survive a request
    // that shows none.
    Ads().curShowRewardVideoScene = "earlier";
    At(12);
    Request("signin");
    EXPECT_EQ(MapEvents(), (std::vector<MapEvent>{{"ADBtnState", "signin", "Click_NoReady"}}));
    EXPECT_EQ(sdk->Count("loadRewardVideo"), 1u);
    EXPECT_EQ(sdk->Count("showRewardVideoAD"), 0u);
    EXPECT_EQ(hints, (std::vector<std::string>{"广告暂未加载，请稍后再试！"}));
    // No frame has run since the request, so the screen hears of the failure inside the call. A
    // caller must be ready for its failure callback before PlayAwardVideo returns.
    EXPECT_EQ(screen.failures, (std::vector<std::string>{"signin"}));
    EXPECT_EQ(Ads().curShowRewardVideoScene, "earlier");
    EXPECT_FLOAT_EQ(Ads().lastInterstitialTime, 12.0f) << "even an unavailable request postpones interstitials";
}

// With the SDK's ad switch off the back end shows nothing and no reply will come: the request
// ends at once as a failure, so a screen waiting for it is released.
TEST_F(GameADManagerTest, AdSwitchOffEndsTheRequestAsAFailure) {
    sdk.Returns("includeAD", false);
    Request("gameover");
    EXPECT_EQ(sdk->Count("showRewardVideoAD"), 0u);
    // The event still says Click_Ready because a video is loaded. The switch stops the request
    // only after the click has been reported, so this event alone does not mean that a video was
    // shown.
    EXPECT_EQ(MapEvents(), (std::vector<MapEvent>{{"ADBtnState", "gameover", "Click_Ready"}}));
    EXPECT_EQ(screen.failures, (std::vector<std::string>{"gameover"}));
    EXPECT_EQ(hints, (std::vector<std::string>{"广告暂未加载，请稍后再试！"}));
    for (int i = 0; i < 3; ++i) Frame();
    EXPECT_TRUE(screen.rewards.empty());
    // Nor is anything else shown while the switch is off.
    At(500);
    // At 500 s the pacing would let an interstitial through, so the switch is what holds it back.
    Ads().ShowInterstitialAd("over");
    Ads().ShowBanner();
    EXPECT_EQ(sdk->Count("showInterstitialAD") + sdk->Count("openBannerADBottom"), 0u);
    Ads().HideBanner();
    EXPECT_EQ(sdk->Count("closeBannerAD"), 1u) << "hiding asks no switch";
}

TEST_F(GameADManagerTest, ButtonStateNeedsBothSwitches) {
    const struct {
        bool includeAd, incentive, expected;
    } cases[] = {{true, true, true}, {true, false, false}, {false, true, false}};
    // The two switches are asked in order, and the second only if the first is on. In the third
    // case showState would answer true, yet it must not be called. The calls are cleared on each
    // pass so that its count concerns this case alone.
    for (const auto& c : cases) {
        sdk.Returns("includeAD", c.includeAd);
        sdk.Returns("showState", c.incentive);
        sdk->ClearCalls();
        EXPECT_EQ(Ads().AwardVideoBtnState(), c.expected);
        if (c.includeAd) EXPECT_EQ(sdk->CallsOf("showState").at(0).args[0], engine::JavaValue("incentive_ad_2"));
        else EXPECT_EQ(sdk->Count("showState"), 0u) << "asked only when ads are on";
    }
}

// The look of video buttons follows whether a tap would show a video: both switches on and a
// video loaded; listeners hear of changes (polled while anyone listens), not of every poll.
TEST_F(GameADManagerTest, AvailabilityFollowsSwitchesAndLoadedVideo) {
    struct Look {
        std::vector<bool> seen;
        void OnChange(bool available) { seen.push_back(available); }
    } look;
    EXPECT_TRUE(Ads().AwardVideoAvailable());
    // Each answer is turned off alone and then restored, which proves that any one of the three is
    // enough to make the video unavailable.
    for (const char* off : {"includeAD", "showState", "isReadyRewardVideo"}) {
        sdk.Returns(off, false);
        EXPECT_FALSE(Ads().AwardVideoAvailable()) << off;
        sdk.Returns(off, true);
    }
    Ads().AddAvailabilityListener(MakeCallback<&Look::OnChange>(&look));
    // Moves the clock as well as the frame, since Frame by itself is not relied on to advance the
    // time that polling may wait for. Forty frames make about 0.67 s, enough for at least one poll
    // to notice a change.
    const auto frames = [&](int n) {
        for (int i = 0; i < n; ++i) {
            eng->Time().time += 1 / 60.0;
            Frame();
        }
    };
    frames(40);
    EXPECT_TRUE(look.seen.empty()) << "no change, nothing told";
    sdk.Returns("isReadyRewardVideo", false);
    frames(40);
    sdk.Returns("isReadyRewardVideo", true);
    frames(40);
    EXPECT_EQ(look.seen, (std::vector<bool>{false, true}));
    // This callback is built anew, so removal works by comparing the method and the object and the
    // caller need not keep the callback it registered.
    Ads().RemoveAvailabilityListener(MakeCallback<&Look::OnChange>(&look));
    sdk->ClearCalls();
    frames(40);
    EXPECT_EQ(sdk->Count("isReadyRewardVideo"), 0u) << "nobody listens: no polling";
}

TEST_F(GameADManagerTest, BridgeFailuresLeaveTheGameRunning) {
    engine::LogCapture log;
    // A Java side that knows nothing: every call fails; the facade goes on and says why.
    engine::EnsureBridge(*eng).SetJavaSide(std::make_shared<engine::RecordingJavaSide>());
    // The readiness question cannot be answered, so the request ends as a failure inside the call,
    // and a screen is not left waiting for a reply from a broken bridge.
    Request("coinfree");
    EXPECT_EQ(screen.failures, (std::vector<std::string>{"coinfree"}));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "isReadyRewardVideo"));
}

TEST_F(GameADManagerTest, DormantBackEndsTwoActingCallbacks) {
    Request("giftopen");
    TorvinAdSDKManager& torvin = *TorvinAdSDKManager::Instance();
    // Called directly and not sent over the bridge, so no frame is needed for delivery and two
    // frames are enough for the reward. Closing with false, further down, fails the request at
    // once with no frame in between.
    torvin.RewardAdCloseCallback(true);
    for (int i = 0; i < 2; ++i) Frame();
    EXPECT_EQ(screen.rewards, (std::vector<std::string>{"giftopen"}));
    Request("giftopen");
    torvin.RewardAdCloseCallback(false);
    EXPECT_EQ(screen.failures, (std::vector<std::string>{"giftopen"}));
    hints.clear();
    // No request is waiting by now, yet the player is still told. The hints were cleared just
    // before, so that the earlier failure's own hint does not count.
    torvin.RewardAdErrorCallback(3, "timeout");
    EXPECT_EQ(hints, (std::vector<std::string>{"广告尚未加载完成，请稍后再试"}));
    torvin.InitSDK();
    torvin.ShowAwardVideo();
    EXPECT_EQ(sdk->Count("showRewardVideoAD"), 2u) << "the facade's two shows: the dormant back end calls nothing";
    ASSERT_NE(TorvinSDKManager::instance(), nullptr);
    EXPECT_EQ(&TorvinSDKManager::instance()->GameObject(), main);
}

TEST_F(GameADManagerTest, ObserversSeeEachOutcome) {
    // Writes each outcome as one line of text, so a single comparison checks the order, the ids
    // and the results together. Ids start at 1, and the unavailable signin request uses up id 2
    // just as a shown one would.
    struct Watch : AdObserver {
        std::vector<std::string> seen;
        void OnAwardVideoRequested(AwardRequestId id, const std::string& key) override {
            seen.push_back("request " + std::to_string(id) + " " + key);
        }
        void OnAwardVideoEnded(AwardRequestId id, const std::string& key, AwardVideoResult r) override {
            seen.push_back(std::to_string(id) + " " + key + " " + ToString(r));
        }
        void OnInterstitial(const std::string& key, bool video, bool shown) override {
            seen.push_back(key + (video ? " video " : " ") + (shown ? "shown" : "refused"));
        }
    } watch;
    Ads().AddObserver(watch);
    Request("gameover");
    sdk->SendMessage("InlandSdk", "ShowAwardVideoCallBack", "");
    for (int i = 0; i < 3; ++i) Frame();
    sdk.Returns("isReadyRewardVideo", false);
    Request("signin");
    At(5);
    Ads().ShowInterstitialAd("over");
    // Taken off while it is still alive, as the facade would otherwise keep an observer that ends
    // with the test. The signin request that follows must leave no line in the list.
    Ads().RemoveObserver(watch);
    Request("signin");
    EXPECT_EQ(watch.seen, (std::vector<std::string>{"request 1 gameover", "1 gameover rewarded", "request 2 signin",
                                                    "2 signin unavailable", "over refused"}));
}

}  // namespace
