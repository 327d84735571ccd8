#include "game/platform/InlandSdkTools.h"

#include <gtest/gtest.h>

#include <functional>

#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "PlatformFixture.h"

using engine::JavaType;
using Extend::Event::MakeCallback;

namespace {

class InlandSdkToolsTest : public platform_test::PlatformFixture {
protected:
    // Asks for the instance at every use instead of storing it, so the bridge is not touched until
    // the fixture's constructor has made "Main", the parent the first test expects.
    InlandSdkTools& Sdk() { return *InlandSdkTools::instance(); }
};

TEST_F(InlandSdkToolsTest, BindsOnceAndLivesUnderMainAsInlandSdk) {
    InlandSdkTools& bridge = Sdk();
    EXPECT_EQ(bridge.GameObject().Name(), "InlandSdk");
    EXPECT_EQ(bridge.GameObject().GetTransform().Parent(), &main->GetTransform());
    EXPECT_FALSE(bridge.IsBound()) << "binding waits for the first Java call";
    // Three operations run before the count below, so a lookup repeated per call would show up as
    // more than one "currentActivity".
    bridge.Initialize();
    bridge.loadRewardVideo();
    bridge.IncludeAD();
    EXPECT_TRUE(bridge.IsBound());
    EXPECT_EQ(sdk->Count("currentActivity"), 1u) << "later calls reuse the binding";
    EXPECT_EQ(sdk->CallsOf("Initialize").at(0).objectId, sdk.activity.id) << "calls go to the activity";
    EXPECT_EQ(InlandSdkTools::instance(), &bridge);
}

TEST_F(InlandSdkToolsTest, WithoutMainItIsARootKeptAcrossLoads) {
    // A second engine whose world has no "Main" object. The bridge must then be a root in this
    // world's kept scene, not a child of the fixture's "Main".
    testing_support::TestEngine bare;
    InlandSdkTools* bridge = InlandSdkTools::instance();
    ASSERT_NE(bridge, nullptr);
    EXPECT_EQ(bridge->GameObject().Name(), "InlandSdk");
    EXPECT_EQ(bridge->GameObject().GetTransform().Parent(), nullptr);
    EXPECT_EQ(bridge->GameObject().GetScene(), &bare->World().KeptScene());
}

// Each operation, the Java method it calls and the Java types of its arguments.
TEST_F(InlandSdkToolsTest, OperationsCallTheirJavaMethodsWithExactTypes) {
    struct Case {
        std::function<void(InlandSdkTools&)> call;
        const char* method;
        std::vector<JavaType> args;
        // Left empty for operations that expect no result. It is compared too, so a row without it
        // also demands that the bridge asks Java for none.
        std::optional<JavaType> returns = std::nullopt;
    };
    const JavaType S = JavaType::String, B = JavaType::Boolean, I = JavaType::Int;
    // The Java names are matched exactly and may differ from the C++ ones, as with GameFourum and
    // "GameForum". The flag of ShowBannerAd is not passed on: it picks the bottom or top method,
    // and the name is the single argument. CustomEventObject sends its numbers as text, hence
    // seven strings.
    const Case cases[] = {
        {[](InlandSdkTools& t) { t.GetChannelName(); }, "getChannelName", {}, JavaType::String},
        {[](InlandSdkTools& t) { t.ShowState("incentive_ad_2"); }, "showState", {S}, B},
        {[](InlandSdkTools& t) { t.ExitSDK(); }, "exit", {}},
        {[](InlandSdkTools& t) { t.GameFourum(); }, "GameForum", {}},
        {[](InlandSdkTools& t) { t.setAgreePolicy(true); }, "setAgreePolicy", {B}},
        {[](InlandSdkTools& t) { t.LevelStart("12", "nomal"); }, "startLevel", {S, S}},
        {[](InlandSdkTools& t) { t.LevelGiveUp("3"); }, "giveUpLevel", {S}},
        {[](InlandSdkTools& t) { t.OnRoundNum(4); }, "OnRoundNum", {I}},
        {[](InlandSdkTools& t) { t.SetPlayingGame(false); }, "SetPlayingGame", {B}},
        {[](InlandSdkTools& t) { t.CustomEventObject("e", "a", "1", "2", "3.5", "4.5", "6"); },
         "CustomEventObject",
         {S, S, S, S, S, S, S}},
        {[](InlandSdkTools& t) { t.ShowInterstitial("over"); }, "showInterstitialAD", {S}},
        {[](InlandSdkTools& t) { t.ShowBannerAd("main", true); }, "openBannerADBottom", {S}},
        {[](InlandSdkTools& t) { t.ShowBannerAd("main", false); }, "openBannerADTop", {S}},
        {[](InlandSdkTools& t) { t.HideBannerAd(); }, "closeBannerAD", {}},
        {[](InlandSdkTools& t) { t.ShowNativeAd("n", 1, 2, 3, 4); }, "showNativeAd", {S, I, I, I, I}},
        {[](InlandSdkTools& t) { t.ShowRewardVideoAD("gameover"); }, "showRewardVideoAD", {S}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.method);
        // The answer must fit the type the operation expects, since a mismatch raises
        // InlandSdkError. So the string and boolean operations get real values and the others an
        // empty one.
        sdk.Returns(c.method, c.method == std::string("getChannelName") ? engine::JavaValue("oppo")
                              : c.method == std::string("showState")    ? engine::JavaValue(true)
                                                                        : engine::JavaValue());
        sdk->ClearCalls();
        c.call(Sdk());
        const auto calls = sdk->CallsOf(c.method);
        // Must stop the test here, because calls[0] is read below and would be out of range if
        // nothing was recorded.
        ASSERT_EQ(calls.size(), 1u);
        std::vector<JavaType> types;
        for (const auto& a : calls[0].args) types.push_back(a.Type());
        EXPECT_EQ(types, c.args);
        EXPECT_EQ(calls[0].kind, engine::JavaCallKind::Call) << "instance calls, never static";
        EXPECT_EQ(calls[0].returns, c.returns);
    }
}

TEST_F(InlandSdkToolsTest, ResultsComeBackUnchangedExceptJoinQQGroup) {
    sdk.Returns("getChannelName", "oppo");
    // 2^40 does not fit in 32 bits, so narrowing anywhere on the way back would change the value.
    sdk.Returns("GetConfigLong", int64_t{1} << 40);
    sdk.Returns("GetConfigFloat", 2.5f);
    sdk.Returns("getAge", int32_t{17});
    // Java is set to answer true so that the false expected below can't simply be its answer
    // passed through. The count then shows that the call is still made.
    sdk.Returns("joinQQGroup", true);
    EXPECT_EQ(Sdk().GetChannelName(), "oppo");
    EXPECT_EQ(Sdk().GetConfigLong("k"), int64_t{1} << 40);
    EXPECT_FLOAT_EQ(Sdk().GetConfigFloat("k"), 2.5f);
    EXPECT_EQ(Sdk().getAge(), 17);
    EXPECT_FALSE(Sdk().joinQQGroup("123")) << "false whatever the Java side answers";
    EXPECT_EQ(sdk->Count("joinQQGroup"), 1u);
}

TEST_F(InlandSdkToolsTest, OperationsWithoutAJavaCallMakeNone) {
    // Binds first and then clears the record, so calls made by Initialize or by binding are not
    // mistaken for calls of the operations below.
    Sdk().Initialize();
    sdk->ClearCalls();
    Sdk().InitAdSdk();
    Sdk().InitBanner(true);
    Sdk().updateRealNameInfo();
    Sdk().logCustomEventJson("{}");
    Sdk().logCustomEventJsonValue("{}");
    Sdk().onRVButtonShow("gameover");
    Sdk().onRVButtonClick("gameover");
    EXPECT_TRUE(sdk->Calls().empty());
}

// The bridge catches nothing: a failed call reaches the caller as an error naming the method.
TEST_F(InlandSdkToolsTest, FailedJavaCallsReachTheCaller) {
    engine::LogCapture log;
    EXPECT_THROW(Sdk().showSplash("start"), InlandSdkError);  // the stand-in has no "showSplash"
    // A try block instead of EXPECT_THROW, because the method name carried by the error is checked
    // as well.
    try {
        Sdk().getOndrixSdkVersionName();
        FAIL() << "no error";
    } catch (const InlandSdkError& e) {
        EXPECT_EQ(e.Method(), "getOndrixSdkVersionName");
    }
    sdk.Returns("isTestEnv", "yes");  // a string where a boolean is owed
    EXPECT_THROW(Sdk().isTestEnv(), InlandSdkError);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "showSplash"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "returned string, expected boolean"));
}

TEST_F(InlandSdkToolsTest, DateTimes) {
    // 1900 ms after the epoch splits into 00:00:01 and 900 ms. Converting back gives 1, where
    // rounding would give 2.
    const SdkDateTime t = InlandSdkTools::dtVal2Bcd(1900);
    EXPECT_EQ(t.dateTime, (engine::DateTime{1970, 1, 1, 0, 0, 1}));
    EXPECT_EQ(t.millisecond, 900);
    EXPECT_EQ(InlandSdkTools::GetDateTime(t), 1u) << "the fraction is cut off";
    // The fields are read as UTC: 20811 days of 86400 s make 1798070400, and 10:30:05 adds 37805.
    EXPECT_EQ(InlandSdkTools::GetDateTime({engine::DateTime{2026, 12, 24, 10, 30, 5}, 0}), 1798108205u);
    // Starts capturing after the valid conversions, so the two errors counted below belong to the
    // two bad inputs: a time before 1970 and 30 February. Both give 0, which is also the epoch's
    // own value, so the log is what tells them apart.
    engine::LogCapture log;
    EXPECT_EQ(InlandSdkTools::GetDateTime(InlandSdkTools::dtVal2Bcd(-1500)), 0u);
    EXPECT_EQ(InlandSdkTools::GetDateTime({engine::DateTime{2026, 2, 30, 0, 0, 0}, 0}), 0u);
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 2u);

    // One full day in milliseconds plus 250, which must land on midnight of 2 January with the
    // remainder kept as milliseconds.
    sdk.Returns("getStandardTime", int64_t{86'400'000} + 250);
    Sdk().GetStandardTime();
    EXPECT_EQ(Sdk().NowTime().dateTime, (engine::DateTime{1970, 1, 2, 0, 0, 0}));
    EXPECT_EQ(Sdk().NowTime().millisecond, 250);
}

// Records which callback ran, with what text, and adds " ok" when the flag was true, so one list
// shows receiver, order and result.
struct NickNames {
    std::vector<std::string> seen;
    void First(const std::string& text, const bool& ok) { seen.push_back("first " + text + (ok ? " ok" : "")); }
    void Second(const std::string& text, const bool& ok) { seen.push_back("second " + text + (ok ? " ok" : "")); }
};

TEST_F(InlandSdkToolsTest, NicknameChecksKeepTheirFirstCallbackUntilSuccess) {
    NickNames n;
    Sdk().SensitiveWordsCheckNickName("小明", MakeCallback<&NickNames::First>(&n));
    EXPECT_EQ(Sdk().PendingNickNameChecks(), 1u);
    sdk->SendMessage("InlandSdk", "sensitiveWordsCheckNickNameCallBackFailed", "小明");
    Frame();
    EXPECT_TRUE(n.seen.empty());
    EXPECT_EQ(Sdk().PendingNickNameChecks(), 1u) << "a failed check stays pending";
    // The same name is still pending, so Java is asked again but the second callback does not
    // replace the first. One success then yields a single "first" entry, and the reply for
    // "unknown" adds nothing.
    Sdk().SensitiveWordsCheckNickName("小明", MakeCallback<&NickNames::Second>(&n));
    EXPECT_EQ(sdk->Count("sensitiveWordsCheckNickName"), 2u) << "asked again";
    sdk->SendMessage("InlandSdk", "sensitiveWordsCheckNickNameCallBackSuccess", "小明");
    sdk->SendMessage("InlandSdk", "sensitiveWordsCheckNickNameCallBackSuccess", "unknown");
    Frame();
    EXPECT_EQ(n.seen, (std::vector<std::string>{"first 小明 ok"}));
    EXPECT_EQ(Sdk().PendingNickNameChecks(), 0u);
}

TEST_F(InlandSdkToolsTest, RepliesByNameAndUnknownOnesAreLoggedAndIgnored) {
    // Makes sure the bridge exists before messages are sent to its object by name.
    Sdk();
    engine::LogCapture log;
    sdk->SendMessage("InlandSdk", "ShareCallBack", "done");
    sdk->SendMessage("InlandSdk", "GotoMarketCallBack", "back");
    sdk->SendMessage("InlandSdk", "NoSuchReply", "x");
    Frame();
    // Three replies but one error: the two known names must pass without logging any.
    EXPECT_EQ(log.Count(engine::LogLevel::Error), 1u);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "NoSuchReply"));
    Frame();  // and the game goes on
}

}  // namespace
