#include "app/desktop/DesktopPublisherSdk.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>

#include "app/desktop/VibratorPlugin.h"
#include "engine/bridge/BridgeSystem.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"
#include "engine/scene/World.h"
#include "game/core/Main.h"
#include "game/core/extend/Scheduler.h"
#include "game/feedback/VibratorTool.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/InlandSdkTools.h"
#include "support/TestEngine.h"

using Extend::Event::MakeCallback;

namespace {

// Passes every call to the desktop SDK and notes the method names.
class Spy : public engine::JavaSide {
public:
    // Shares ownership of the SDK, so the fixture can go on asking its own pointer about state
    // while calls arrive through the spy.
    explicit Spy(std::shared_ptr<app::DesktopPublisherSdk> inner) : inner_(std::move(inner)) {}
    engine::JavaResult Invoke(const engine::JavaCall& call) override {
        // Only calls of kind Call are noted. Other kinds, such as reading the static activity
        // field, pass through unrecorded, because the set is compared with a list of method names.
        // The name is copied into an owned string, so it does not depend on how long the call's
        // data lives.
        if (call.kind == engine::JavaCallKind::Call) called.insert(std::string(call.member));
        return inner_->Invoke(call);
    }
    // A set, so calling a method twice or in another order makes no difference to the comparison.
    std::set<std::string> called;

private:
    std::shared_ptr<app::DesktopPublisherSdk> inner_;
};

// Collects the keys handed to the two ad callbacks. The callbacks are bound to the address of a
// Waiter, so it has to stay alive for as long as a request can still be answered. Vectors rather
// than flags let a test prove that a callback came exactly once.
struct Waiter {
    std::vector<std::string> rewards, failures;
    void OnReward(const std::string& k) { rewards.push_back(k); }
    void OnFailed(const std::string& k) { failures.push_back(k); }
};

class DesktopPublisherSdkTest : public ::testing::Test {
protected:
    // Builds the SDK with the test's options and puts it in place. The exit callback only counts,
    // so a confirmed exit shows up in the exits counter and does not end the test program.
    void Attach(app::DesktopSdkOptions options = {}) {
        sdk = std::make_shared<app::DesktopPublisherSdk>(options, vibrator, [this] { ++exits; });
        engine::EnsureBridge(*eng).SetJavaSide(sdk);
        // The system holds the same object as the bridge. Without it the calls would be answered
        // but loading and playing videos would see no frames go by.
        eng->AddSystem<app::DesktopSdkSystem>(sdk);
    }
    // The scheduler is updated by hand after each engine step, so work the game has put on it also
    // moves forward. Frame counts turn into seconds by dividing by 60: Frames(61) is just over one
    // second.
    void Frames(int n) {
        for (int i = 0; i < n; ++i) {
            eng->Step(1 / 60.0f);
            Scheduler::Instance().Update();
        }
    }
    void SetUp() override {
        eng->World().CreateObject("Main");
        // Dropping any instance left from before comes first, so the one that is linked and
        // initialised next starts with no data from another test.
        PlayerData::ReleaseInstance();
        Main::LinkPlayerData(PlayerData::Instance());
        PlayerData::Instance().Initialize();
        // The hook captures the fixture, so it must not outlive it; TearDown releases the instance
        // that holds it.
        PlayerData::Instance().Links().showHint = [this](const std::string& h) { hints.push_back(h); };
    }
    void TearDown() override { PlayerData::ReleaseInstance(); }
    InlandSdkTools& Bridge() { return *InlandSdkTools::instance(); }
    GameADManager& Ads() { return *GameADManager::instance(); }
    // Both callbacks receive the placement key, so tests expect "gameover" in either rewards or
    // failures.
    void Request(Waiter& w) {
        Ads().PlayAwardVideo("gameover", MakeCallback<&Waiter::OnReward>(&w), MakeCallback<&Waiter::OnFailed>(&w));
    }
    // The texts the SDK draws over the game on a 720 x 1280 screen.
    std::vector<std::string> Painted() const {
        // A new canvas for each call means the result holds only what this one Paint drew, in
        // drawing order. Shapes and other layers are filtered out, so an empty result means no
        // text on the top layer, not that nothing at all was drawn.
        engine::Canvas2D canvas;
        sdk->Paint(canvas, 720.0f, 1280.0f);
        std::vector<std::string> texts;
        for (const auto& c : canvas.Commands(engine::CanvasLayer::Top))
            if (c.kind == engine::Canvas2D::Kind::Text) texts.emplace_back(canvas.TextOf(c));
        return texts;
    }
    static glm::vec2 Centre(const engine::Rect2D& r) { return {r.x + r.width * 0.5f, r.y + r.height * 0.5f}; }
    // Press and release fall in separate frames, so the press has been processed before the
    // release arrives.
    void Tap(glm::vec2 at) {
        eng->Input().InjectTouchDown(at);
        Frames(1);
        eng->Input().InjectTouchUp(at);
        Frames(1);
    }

    // Declared first and therefore destroyed last, after the fixture's own pointers to the SDK and
    // the plugin are gone.
    testing_support::TestEngine eng;
    // Named with the class name that VibratorTool itself uses. The test keeps its own pointer so
    // it can read the pulse count of the very object the SDK was given.
    std::shared_ptr<app::VibratorPlugin> vibrator =
        std::make_shared<app::VibratorPlugin>(std::string(VibratorTool::PluginClass));
    std::shared_ptr<app::DesktopPublisherSdk> sdk;
    std::vector<std::string> hints;
    int exits = 0;
};

// Every Java method the bridge can call is one the desktop SDK answers, with the types the bridge
// expects, and the stand-in has no method the bridge never calls.
TEST_F(DesktopPublisherSdkTest, AnswersEveryMethodTheBridgeCalls) {
    Attach();
    auto spy = std::make_shared<Spy>(sdk);
    // Replaces the side Attach installed. The calls still end in the same SDK object, so its state
    // can be checked afterwards.
    engine::EnsureBridge(*eng).SetJavaSide(spy);
    // A bridge operation added later needs an entry here, or the comparison below fails once the
    // SDK lists its method. ShowBannerAd appears with both flag values so both of its paths run.
    // ExitSDK stands last, which leaves its question open for the final check.
    const std::vector<std::function<void(InlandSdkTools&)>> operations = {
        [](auto& t) { t.Initialize(); },
        [](auto& t) { t.login(); },
        [](auto& t) { t.isSupportBindAccount(); },
        [](auto& t) { t.BindAccount(); },
        [](auto& t) { t.GetChannelName(); },
        [](auto& t) { t.showUserCenter(); },
        [](auto& t) { t.getOndrixSdkVersionName(); },
        [](auto& t) { t.getOndrixSdkVersionCode(); },
        [](auto& t) { t.isTestEnv(); },
        [](auto& t) { t.ShowState("incentive_ad_2"); },
        [](auto& t) { t.LeisureGameSubject(); },
        [](auto& t) { t.GotoMarket(); },
        [](auto& t) { t.ShowMarket(); },
        [](auto& t) { t.GameFourum(); },
        [](auto& t) { t.GameRecommend(); },
        [](auto& t) { t.Share("x"); },
        [](auto& t) { t.CallPhone("110"); },
        [](auto& t) { t.CopyContent("x"); },
        [](auto& t) { t.skipQQChat("1"); },
        [](auto& t) { t.joinQQGroup("1"); },
        [](auto& t) { t.skipWeiChat("x"); },
        [](auto& t) { t.GetConfigString("k"); },
        [](auto& t) { t.GetConfigInt("k"); },
        [](auto& t) { t.GetConfigLong("k"); },
        [](auto& t) { t.GetConfigFloat("k"); },
        [](auto& t) { t.GetConfigDouble("k"); },
        [](auto& t) { t.GetConfigBoolean("k"); },
        [](auto& t) { t.ShowPrivacyPolicy(); },
        [](auto& t) { t.isAgreePolicy(); },
        [](auto& t) { t.setIsCustomPolicy(true); },
        [](auto& t) { t.setAgreePolicy(true); },
        [](auto& t) { t.showUserProtocolDetail(); },
        [](auto& t) { t.showPrivacyPolicyDetail(); },
        [](auto& t) { t.getUserProtocolUrl(); },
        [](auto& t) { t.getPrivacyPolicyUrl(); },
        [](auto& t) { t.isRealNameCertification(); },
        [](auto& t) { t.realNameCertification(); },
        [](auto& t) { t.getAge(); },
        [](auto& t) { t.isSupportGameLaunchPrivilege(); },
        [](auto& t) { t.addGameCenterLaunchListener(); },
        [](auto& t) { t.launchGameCenter(); },
        [](auto& t) { t.LevelStart("1", "nomal"); },
        [](auto& t) { t.LevelFail("1"); },
        [](auto& t) { t.LevelGiveUp("1"); },
        [](auto& t) { t.LevelFinish("1"); },
        [](auto& t) { t.OnUnlockLevel("1"); },
        [](auto& t) { t.SetPlayingGame(true); },
        [](auto& t) { t.OnUnlockStage("1"); },
        [](auto& t) { t.OnRoundNum(1); },
        [](auto& t) { t.OnPlayerLevel(1); },
        [](auto& t) { t.CustomEvent("e"); },
        [](auto& t) { t.CustomEventMap("e", "k", "v"); },
        [](auto& t) { t.CustomEventMapString("e", "v"); },
        [](auto& t) { t.CustomEventObject("e", "a", "1", "2", "3", "4", "5"); },
        [](auto& t) { t.RewardBtnShow("gameover"); },
        [](auto& t) { t.RewardBtnClick("gameover"); },
        [](auto& t) { t.IncludeAD(); },
        [](auto& t) { t.ShowAdTip(); },
        [](auto& t) { t.isReadyRewardVideo(); },
        [](auto& t) { t.loadRewardVideo(); },
        [](auto& t) { t.ShowRewardVideoAD("gameover"); },
        [](auto& t) { t.LoadAndShowRewardVideoAD("gameover"); },
        [](auto& t) { t.isReadyInterstitial(); },
        [](auto& t) { t.loadInterstitial(); },
        [](auto& t) { t.ShowInterstitial("over"); },
        [](auto& t) { t.LoadAndShowInterstitial("over"); },
        [](auto& t) { t.isReadyInterstitialVideoAd(); },
        [](auto& t) { t.loadInterstitialVideoAd(); },
        [](auto& t) { t.ShowInterstitialVideoAd("over"); },
        [](auto& t) { t.LoadAndShowInterstitialVideoAd("over"); },
        [](auto& t) { t.ShowBannerAd("main", true); },
        [](auto& t) { t.ShowBannerAd("main", false); },
        [](auto& t) { t.HideBannerAd(); },
        [](auto& t) { t.isReadyNative(); },
        [](auto& t) { t.loadNative(); },
        [](auto& t) { t.ShowNativeAd("n", 0, 0, 10, 10); },
        [](auto& t) { t.HideNativeAd(); },
        [](auto& t) { t.showSplash("start"); },
        [](auto& t) { t.GetStandardTime(); },
        [](auto& t) { t.SensitiveWordsCheckNickName("name", {}); },
        [](auto& t) { t.ExitSDK(); },
    };
    // Capturing starts before the loop because a refused call need not throw: a wrong name or
    // argument type appears as an error in the log.
    engine::LogCapture log;
    for (size_t i = 0; i < operations.size(); ++i) EXPECT_NO_THROW(operations[i](Bridge())) << "operation " << i;
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 0u);
    const std::vector<std::string> known = sdk->Methods();
    // Equality checks both directions at once: a called method that the SDK does not list fails,
    // and so does a listed one that no operation reached.
    EXPECT_EQ(spy->called, std::set<std::string>(known.begin(), known.end()));
    EXPECT_EQ(exits, 0) << "the exit flow asks first";
    EXPECT_TRUE(sdk->ExitAsked());
}

TEST_F(DesktopPublisherSdkTest, UnknownMethodIsAnErrorTheCallerSeesNamedInTheLog) {
    Attach();
    engine::LogCapture log;
    // Fetches the activity object from the player class's static field, which allows calls that
    // InlandSdkTools has no wrapper for.
    engine::JavaObject activity = engine::JavaClass(std::string(InlandSdkTools::AndroidPlayerClass))
                                      .GetStatic<engine::JavaObject>(std::string(InlandSdkTools::ActivityField));
    ASSERT_FALSE(activity.IsNull());
    const engine::JavaResult r = activity.Call("openSecretMenu", "x");
    // The failure travels in the result and is not thrown, so the caller has to look at ok.
    EXPECT_FALSE(r.ok);
    EXPECT_NE(r.error.find("openSecretMenu"), std::string::npos);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "the activity has no method \"openSecretMenu\""));
    // Wrong argument types are refused with the signature the phone's SDK has.
    const engine::JavaResult wrong = activity.Call("showState", int32_t{2});
    EXPECT_FALSE(wrong.ok);
    EXPECT_NE(wrong.error.find("expected showState(string)"), std::string::npos) << wrong.error;
}

TEST_F(DesktopPublisherSdkTest, VideoLoadsPlaysAndRewards) {
    app::DesktopSdkOptions o;
    // Two seconds are 120 frames. The checks sit on either side of that end: after 118 frames the
    // video is still playing, after 118 + 6 = 124 it is over and the reward has come.
    o.adSeconds = 2.0;
    Attach(o);
    GameADManager::instance()->Initialize();  // preloads one video
    EXPECT_FALSE(sdk->VideoReady());
    // One frame more than 60, so rounding in the summed frame times cannot leave the load just
    // short of its second.
    Frames(61);  // a second of loading
    EXPECT_TRUE(sdk->VideoReady());
    Waiter w;
    Request(w);
    EXPECT_FALSE(sdk->VideoReady()) << "playing";
    Frames(118);
    EXPECT_TRUE(w.rewards.empty()) << "still playing";
    Frames(6);
    EXPECT_EQ(w.rewards, (std::vector<std::string>{"gameover"}));
    EXPECT_TRUE(w.failures.empty());
    // No new load is requested here. Another second is enough because the SDK starts loading the
    // next video itself.
    Frames(61);
    EXPECT_TRUE(sdk->VideoReady()) << "the next one loaded by itself";
    const auto counts = sdk->AnalyticsCounts();
    EXPECT_EQ(counts.at("ADBtnState"), 2);
}

TEST_F(DesktopPublisherSdkTest, FlagsShapeWhatTheGameGets) {
    // One set of command line flags and its outcome. The callback key is the same in all three
    // cases; the hint text is what tells an unfinished video from one that was not available.
    struct Case {
        const char* name;
        bool adsOn, adFail, adNotReady;
        const char* expectedFailure;
        const char* hint;
    };
    const Case cases[] = {
        {"--ad-fail", true, true, false, "gameover", "广告未观看完成"},
        {"--ads off", false, false, false, "gameover", "广告暂未加载，请稍后再试！"},
        {"--ad-not-ready", true, false, true, "gameover", "广告暂未加载，请稍后再试！"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own engine next to the fixture's, so no loaded video or pending
        // request carries over. Attach is not used because it would install the SDK on the
        // fixture's engine.
        testing_support::TestEngine fresh;
        fresh->World().CreateObject("Main");
        // The hint hook lives in the player data singleton, which the cases share, so hints from
        // the case before would otherwise still be in the list.
        hints.clear();
        app::DesktopSdkOptions o;
        o.adsOn = c.adsOn;
        o.adFail = c.adFail;
        o.adNotReady = c.adNotReady;
        auto side = std::make_shared<app::DesktopPublisherSdk>(o, nullptr, nullptr);
        engine::EnsureBridge(*fresh).SetJavaSide(side);
        fresh->AddSystem<app::DesktopSdkSystem>(side);
        GameADManager::instance()->Initialize();
        // Two seconds, well past the one second a load takes, so a missing video is due to the
        // flags and not to a load still running.
        for (int i = 0; i < 120; ++i) fresh->Step(1 / 60.0f);
        Waiter w;
        Request(w);
        // 400 frames are about 6.7 s, time for a video that does start to run out and report its
        // failure.
        for (int i = 0; i < 400; ++i) {
            fresh->Step(1 / 60.0f);
            Scheduler::Instance().Update();
        }
        EXPECT_TRUE(w.rewards.empty());
        // Comparing whole vectors also proves that the failure and the hint each came once and not
        // repeatedly.
        EXPECT_EQ(w.failures, (std::vector<std::string>{c.expectedFailure}));
        EXPECT_EQ(hints, (std::vector<std::string>{c.hint}));
    }
}

TEST_F(DesktopPublisherSdkTest, InterstitialsBannersAndChannelAreRecorded) {
    app::DesktopSdkOptions o;
    o.channel = "oppo";
    Attach(o);
    EXPECT_EQ(Bridge().GetChannelName(), "oppo");
    // Gives the frame stamp a value other than zero: calls made after three steps must be recorded
    // with frame 3.
    Frames(3);
    Bridge().ShowInterstitial("over");
    Bridge().ShowBannerAd("main", true);
    Bridge().HideBannerAd();
    const auto shows = sdk->Shows();
    ASSERT_EQ(shows.size(), 3u);
    // Records keep call order and carry the Java method name, which differs from the bridge's:
    // ShowBannerAd with true arrives as openBannerADBottom.
    EXPECT_EQ(shows[0].method, "showInterstitialAD");
    EXPECT_EQ(shows[0].key, "over");
    EXPECT_EQ(shows[0].frame, 3);
    EXPECT_EQ(shows[1].method, "openBannerADBottom");
    EXPECT_EQ(shows[2].method, "closeBannerAD");
}

TEST_F(DesktopPublisherSdkTest, AnalyticsCallsAreJsonLines) {
    Attach();
    std::string error;
    // The folder "nested" has not been created by the test, so opening has to create it.
    ASSERT_TRUE(sdk->OpenAnalytics(eng.Data().Path() / "nested", error)) << error;
    Frames(2);
    Bridge().CustomEventMap("Level", "LevelStart", "3");
    Bridge().LevelStart("3", "nomal");
    Bridge().CustomEvent("BoxOpen");
    Bridge().SetPlayingGame(true);
    // Read while the SDK is still alive, so every line has to be in the file by the time its call
    // returns and not only at shutdown.
    std::ifstream in(eng.Data().Path() / "nested" / "analytics.jsonl");
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(lines.size(), 4u);
    // Two frames are 2/60 = 0.0333 s, written as 0.033. The whole object is compared, so an extra
    // or missing field fails the test.
    EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"frame": 2, "time": 0.033, "method": "CustomEventMap",
        "event": "Level", "keys": ["LevelStart"], "values": ["3"]})"));
    // LevelStart has an event name of its own, and its two arguments become parallel lists:
    // keys[i] belongs to values[i].
    EXPECT_EQ(lines[1]["event"], "startLevel");
    EXPECT_EQ(lines[1]["keys"], nlohmann::json::parse(R"(["levelId", "scene"])"));
    EXPECT_EQ(lines[1]["values"], nlohmann::json::parse(R"(["3", "nomal"])"));
    EXPECT_EQ(lines[2]["keys"].size(), 0u);
    // Values are stored as text, so the flag arrives as the string "true" and not as a JSON
    // boolean.
    EXPECT_EQ(lines[3]["values"][0], "true");
    // Counts go by event name, not by method: the CustomEventMap call is found under "Level".
    EXPECT_EQ(sdk->AnalyticsCounts().at("Level"), 1);
}

TEST_F(DesktopPublisherSdkTest, UnwritableAnalyticsFileIsReportedAndCountingGoesOn) {
    Attach();
    const auto blocker = eng.Data().Path() / "a-file";
    // The temporary stream closes at the end of this statement, so a plain file stands where the
    // SDK needs a folder before it tries to open anything.
    std::ofstream(blocker) << "not a folder";
    std::string error;
    EXPECT_FALSE(sdk->OpenAnalytics(blocker, error));
    EXPECT_NE(error.find("analytics.jsonl"), std::string::npos) << error;
    // An empty path is refused with a message of its own, and the same error string is reused to
    // receive it.
    EXPECT_FALSE(sdk->OpenAnalytics({}, error));
    EXPECT_NE(error.find("no data folder"), std::string::npos) << error;
    EXPECT_NO_THROW(Bridge().CustomEvent("BoxOpen"));
    EXPECT_EQ(sdk->AnalyticsCounts().at("BoxOpen"), 1);
}

TEST_F(DesktopPublisherSdkTest, VibrationCallsReachThePluginStandIn) {
    Attach();
    VibratorTool& tool = *VibratorTool::Instance();
    EXPECT_TRUE(tool.PluginBound());
    tool.SetVibrator();
    EXPECT_EQ(vibrator->PulseCount(), 1u);
}

// A playing video covers the game with its seconds left and takes every touch and key from it;
// when it ends the game has its input back and the reward comes.
TEST_F(DesktopPublisherSdkTest, PlayingVideoCoversTheGameAndTakesItsInput) {
    app::DesktopSdkOptions o;
    // Three seconds are 180 frames. The steps after the request add up to 70 + 1 + 120 = 191,
    // which carries the test past the end.
    o.adSeconds = 3.0;
    Attach(o);
    GameADManager::instance()->Initialize();
    Frames(61);
    EXPECT_TRUE(Painted().empty()) << "nothing drawn while no video plays";
    Waiter w;
    Request(w);
    ASSERT_TRUE(sdk->VideoPlaying());
    EXPECT_TRUE(eng->Input().Blocked());
    EXPECT_EQ(Painted(), (std::vector<std::string>{"视频播放中", "剩余 3 秒", "观看完整视频即可获得奖励", "广告 3"}));
    Frames(70);
    // 70 frames are about 1.17 s, leaving 1.83 s. The display rounds up, so it reads 2 and a
    // playing video does not show 0 early.
    EXPECT_EQ(sdk->VideoSecondsLeft(eng->Time().time), 2);
    EXPECT_EQ(Painted()[1], "剩余 2 秒") << "counting down";
    eng->Input().InjectTouchDown({360.0f, 200.0f});
    eng->Input().InjectKeyDown(engine::Key::Escape);
    Frames(1);
    EXPECT_EQ(eng->Input().TouchCount(), 0) << "the touch is the video's";
    EXPECT_FALSE(eng->Input().GetKeyDown(engine::Key::Escape));
    // The releases are sent while input is still blocked, so neither the finger nor the key is
    // held when the game gets its input back.
    eng->Input().InjectTouchUp({360.0f, 200.0f});
    eng->Input().InjectKeyUp(engine::Key::Escape);
    Frames(120);
    EXPECT_FALSE(sdk->VideoPlaying());
    EXPECT_FALSE(eng->Input().Blocked());
    EXPECT_EQ(w.rewards, (std::vector<std::string>{"gameover"}));
    eng->Input().InjectTouchDown({360.0f, 200.0f});
    Frames(1);
    EXPECT_EQ(eng->Input().TouchCount(), 1) << "the game has its input back";
}

// A touch held when the video starts ends as cancelled: the game never waits for its end.
TEST_F(DesktopPublisherSdkTest, TouchHeldWhenTheVideoStartsIsCancelled) {
    Attach();
    GameADManager::instance()->Initialize();
    Frames(61);
    eng->Input().InjectTouchDown({100.0f, 100.0f});
    // This frame hands the touch to the game before the video starts. Only a touch the game has
    // already seen needs a cancelled end.
    Frames(1);
    Waiter w;
    Request(w);
    // The move arrives in the first frame after blocking. The game must see Canceled instead of a
    // move, for exactly one frame, and then no touch.
    eng->Input().InjectTouchMove({120.0f, 100.0f});
    Frames(1);
    ASSERT_EQ(eng->Input().TouchCount(), 1);
    EXPECT_EQ(eng->Input().GetTouch(0).phase, engine::TouchPhase::Canceled);
    Frames(1);
    EXPECT_EQ(eng->Input().TouchCount(), 0);
}

// The exit flow asks "退出游戏？"; cancel (its button or the back key) returns to the game, confirm
// (its button or Return) ends it at the frame's end. Taps elsewhere are swallowed and change
// nothing.
TEST_F(DesktopPublisherSdkTest, ExitAsksBeforeTheGameQuits) {
    // Painted draws at the same 720 x 1280, so the tap points match the buttons on screen.
    const auto layout = app::DesktopPublisherSdk::ExitLayoutFor(720.0f, 1280.0f);
    // stillAsked is also the expected blocking state, because input stays blocked for exactly as
    // long as the question is open.
    struct Case {
        const char* name;
        std::function<void()> answer;
        bool stillAsked;
        int exits;
    };
    const Case cases[] = {
        {"cancel button", [&] { Tap(Centre(layout.cancel)); }, false, 0},
        {"confirm button", [&] { Tap(Centre(layout.confirm)); }, false, 1},
        {"back key cancels",
         [&] {
             eng->Input().InjectKeyPress(engine::Key::Escape);
             Frames(2);
         },
         false, 0},
        {"return confirms",
         [&] {
             eng->Input().InjectKeyPress(engine::Key::Return);
             Frames(2);
         },
         false, 1},
        {"a tap beside the question",
         [&] {
             Tap({20.0f, 20.0f});
         },
         true, 0},
        {"pressed on cancel, released on confirm",
         [&] {
             // A button acts only when press and release both land on it. Here neither does, so
             // the question stays open and nothing exits.
             eng->Input().InjectTouchDown(Centre(layout.cancel));
             Frames(1);
             eng->Input().InjectTouchUp(Centre(layout.confirm));
             Frames(1);
         },
         true, 0},
    };
    Attach();
    Frames(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one SDK and one counter, so a confirm from an earlier case must not be
        // counted again.
        exits = 0;
        Bridge().ExitSDK();
        EXPECT_TRUE(sdk->ExitAsked());
        EXPECT_EQ(Painted(), (std::vector<std::string>{"退出游戏？", "取消", "确定"}));
        c.answer();
        EXPECT_EQ(sdk->ExitAsked(), c.stillAsked);
        EXPECT_EQ(exits, c.exits);
        EXPECT_EQ(eng->Input().TouchCount(), 0) << "the game saw none of it";
        EXPECT_EQ(eng->Input().Blocked(), c.stillAsked);
        eng->Input().InjectKeyPress(engine::Key::Escape);  // the next case asks afresh
        Frames(2);
    }
}

}  // namespace
