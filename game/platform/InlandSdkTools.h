#pragma once
// The game's one way to the publisher's Java SDK: each operation binds to the Android activity
// on first use, makes one Java call on it by method name and returns the Java result unchanged.
// The SDK answers asynchronously with native replies addressed to the scene object "InlandSdk".
//
// Sections: error type and date-time; lookup and binding; start-up, account and channel;
// privacy, real-name and game centre; level and analytics events; advertising; time;
// nickname check; replies.
//
// The bridge catches nothing: a Java call that fails (no activity, an unknown method, a result
// of another type) throws InlandSdkError naming the method, after the engine has logged the call.
// Its callers decide what a failure means for them.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "engine/bridge/JavaClass.h"
#include "engine/bridge/JavaObject.h"
#include "engine/bridge/NativeReplyReceiver.h"
#include "engine/core/Clock.h"
#include "engine/object/Component.h"
#include "game/core/extend/Callback.h"

// A failed Java call of the bridge: the Java method and why it failed.
class InlandSdkError : public std::runtime_error {
public:
    InlandSdkError(std::string method, const std::string& reason);
    const std::string& Method() const { return method_; }

private:
    std::string method_;
};

// A plain date-time with milliseconds, as the SDK's server time gives it (no time zone).
struct SdkDateTime {
    engine::DateTime dateTime;
    int millisecond = 0;
};

class InlandSdkTools : public engine::Component, public engine::NativeReplyReceiver {
public:
    // The engine's player class, whose static field "currentActivity" holds the activity.
    static constexpr std::string_view AndroidPlayerClass = "org.erarunner.engine.GamePlayer";
    static constexpr std::string_view ActivityField = "currentActivity";
    // The object name the Java side addresses its replies to.
    static constexpr std::string_view ObjectName = "InlandSdk";

    using NickNameCallback = Extend::Event::Callback<std::string, bool>;

    InlandSdkTools();

    // The registered bridge, else one found in the loaded scenes, else a new object "InlandSdk"
    // under "Main" (or, without "Main", a root object kept across scene loads).
    static InlandSdkTools* instance();

    void Awake() override;

    // Binds the activity unless already bound.
    void IniAnroid();
    bool IsBound() const { return !jo.IsNull(); }

    // Start-up, account and channel.
    void Initialize();
    void login();
    bool isSupportBindAccount();
    void BindAccount();
    std::string GetChannelName();
    void showUserCenter();
    std::string getOndrixSdkVersionName();
    int32_t getOndrixSdkVersionCode();
    bool isTestEnv();
    bool ShowState(const std::string& key);
    void ExitSDK();
    void LeisureGameSubject();
    void GotoMarket();
    bool ShowMarket();
    void GameFourum();
    void GameRecommend();
    void Share(const std::string& content);
    void CallPhone(const std::string& phoneNumber);
    bool CopyContent(const std::string& content);
    bool skipQQChat(const std::string& number);
    // Calls "joinQQGroup"; the answer is always false.
    bool joinQQGroup(const std::string& group);
    void skipWeiChat(const std::string& content);
    std::string GetConfigString(const std::string& key);
    int32_t GetConfigInt(const std::string& key);
    int64_t GetConfigLong(const std::string& key);
    float GetConfigFloat(const std::string& key);
    double GetConfigDouble(const std::string& key);
    bool GetConfigBoolean(const std::string& key);

    // Privacy, real-name certification and game centre.
    void ShowPrivacyPolicy();
    bool isAgreePolicy();
    void setIsCustomPolicy(bool isCustomPolicy);
    void setAgreePolicy(bool isAgree);
    void showUserProtocolDetail();
    void showPrivacyPolicyDetail();
    std::string getUserProtocolUrl();
    std::string getPrivacyPolicyUrl();
    bool isRealNameCertification();
    void realNameCertification();
    int32_t getAge();
    void updateRealNameInfo() {}  // no Java call
    bool isSupportGameLaunchPrivilege();
    void addGameCenterLaunchListener();
    void launchGameCenter();

    // Level and analytics events (fire and forget).
    void LevelStart(const std::string& levelId, const std::string& scene);
    void LevelFail(const std::string& levelId);
    void LevelGiveUp(const std::string& levelId);
    void LevelFinish(const std::string& levelId);
    void OnUnlockLevel(const std::string& levelId);
    void SetPlayingGame(bool state);
    void OnUnlockStage(const std::string& stage);
    void OnRoundNum(int32_t num);
    void OnPlayerLevel(int32_t level);
    void CustomEvent(const std::string& eventId);
    void CustomEventMap(const std::string& eventId, const std::string& key, const std::string& value);
    void CustomEventMapString(const std::string& eventId, const std::string& value);
    void CustomEventObject(const std::string& eventId, const std::string& val_str, const std::string& val_int,
                           const std::string& val_long, const std::string& val_float, const std::string& val_double,
                           const std::string& val_short);
    void RewardBtnShow(const std::string& scene);
    void RewardBtnClick(const std::string& scene);
    void logCustomEventJson(const std::string&) {}       // no Java call
    void logCustomEventJsonValue(const std::string&) {}  // no Java call

    // Advertising.
    void InitAdSdk() {}       // no Java call
    void InitBanner(bool) {}  // no Java call
    bool IncludeAD();
    bool ShowAdTip();
    bool isReadyRewardVideo();
    void loadRewardVideo();
    void ShowRewardVideoAD(const std::string& scene);
    void LoadAndShowRewardVideoAD(const std::string& scene);
    bool isReadyInterstitial();
    void loadInterstitial();
    void ShowInterstitial(const std::string& key);
    void LoadAndShowInterstitial(const std::string& key);
    bool isReadyInterstitialVideoAd();
    void loadInterstitialVideoAd();
    void ShowInterstitialVideoAd(const std::string& key);
    void LoadAndShowInterstitialVideoAd(const std::string& key);
    // "openBannerADBottom" with the bottom flag, else "openBannerADTop".
    void ShowBannerAd(const std::string& key, bool bottom);
    void HideBannerAd();
    bool isReadyNative();
    void loadNative();
    void ShowNativeAd(const std::string& key, int32_t x, int32_t y, int32_t w, int32_t h);
    void HideNativeAd();
    void showSplash(const std::string& key);
    void onRVButtonShow(const std::string&) {}   // no Java call
    void onRVButtonClick(const std::string&) {}  // no Java call

    // Time.
    void GetStandardTime();
    SdkDateTime NowTime() const { return curdateTime; }
    // Whole seconds since 1970-01-01 00:00, the fraction cut off; 0 (logged) for a time before
    // 1970 or an impossible date.
    static uint64_t GetDateTime(const SdkDateTime& dt);
    static SdkDateTime dtVal2Bcd(int64_t dtVal);

    // Nickname check: keeps the first callback of a text until the success reply for it.
    void SensitiveWordsCheckNickName(const std::string& content, const NickNameCallback& func);
    size_t PendingNickNameChecks() const { return CheckNickNameDic.size(); }

    // Replies from the Java side (also reachable by name through the engine's bridge).
    void ShowAwardVideoCallBack(const std::string& message);
    void ShowAwardVideoFailedCallBack(const std::string& message);
    // The share's answer: "true" (or "1") when the share went through, anything else when not.
    // It goes to the share listener, set by the screen waiting for it (none: ignored).
    void ShareCallBack(const std::string& text);
    void SetShareListener(std::function<void(bool)> listener) { shareListener_ = std::move(listener); }
    void GotoMarketCallBack(const std::string& text);
    void sensitiveWordsCheckNickNameCallBackSuccess(const std::string& text);
    void sensitiveWordsCheckNickNameCallBackFailed(const std::string& text);

private:
    // One Java call on the activity; throws InlandSdkError when it fails.
    template <class T = void, class... A>
    T CallJava(const char* method, const A&... args);

    std::optional<engine::JavaClass> jc;
    engine::JavaObject jo;
    SdkDateTime curdateTime;
    std::map<std::string, NickNameCallback> CheckNickNameDic;
    std::function<void(bool)> shareListener_;
};
