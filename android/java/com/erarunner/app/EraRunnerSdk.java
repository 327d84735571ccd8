package com.erarunner.app;

/**
 * What the game asks of the publisher's SDK through the engine's Java bridge: every method the
 * native bridge calls on the activity, by the name and with the Java types it calls it with. The
 * activity held in the engine player's static field "currentActivity" implements it (on a phone
 * the real activity over the publisher's SDK, on a desktop the simulated one).
 *
 * The SDK answers rewarded videos (and a few other calls) later, by sending a message to the
 * scene object "InlandSdk" through the engine player's sendMessage: exactly one of
 * "ShowAwardVideoCallBack" (watched to the end) or "ShowAwardVideoFailedCallBack" (closed early,
 * failed or none loaded) for every showRewardVideoAD.
 */
public interface EraRunnerSdk {
    /** The scene object the replies are addressed to. */
    String REPLY_OBJECT = "InlandSdk";

    // Start-up, account and channel.
    void Initialize();
    void login();
    boolean isSupportBindAccount();
    void BindAccount();
    /** The more-games button shows only for the channel "oppo". */
    String getChannelName();
    void showUserCenter();
    String getOndrixSdkVersionName();
    int getOndrixSdkVersionCode();
    boolean isTestEnv();
    /** True when rewarded ads may be offered under this key ("incentive_ad_2"). */
    boolean showState(String key);
    /** The exit flow; the game itself does not quit, the SDK ends it when the player confirms. */
    void exit();
    void LeisureGameSubject();
    void gotoMarket();
    boolean showMarket();
    void GameForum();
    void GameRecommend();
    void share(String content);
    void callPhone(String phoneNumber);
    boolean copyContent(String content);
    boolean skipQQChat(String number);
    void joinQQGroup(String group);
    void skipWeiChat(String content);
    String GetConfigString(String key);
    int GetConfigInt(String key);
    long GetConfigLong(String key);
    float GetConfigFloat(String key);
    double GetConfigDouble(String key);
    boolean GetConfigBoolean(String key);

    // Privacy, real-name certification and game centre.
    void showPrivacyPolicy();
    boolean isAgreePolicy();
    void setIsCustomPolicy(boolean isCustomPolicy);
    void setAgreePolicy(boolean isAgree);
    void showUserProtocolDetail();
    void showPrivacyPolicyDetail();
    String getUserProtocolUrl();
    String getPrivacyPolicyUrl();
    boolean isRealNameCertification();
    void realNameCertification();
    int getAge();
    boolean isSupportGameLaunchPrivilege();
    void addGameCenterLaunchListener();
    void launchGameCenter();

    // Level and analytics events: fire and forget.
    void startLevel(String levelId, String scene);
    void failLevel(String levelId);
    void giveUpLevel(String levelId);
    void finishLevel(String levelId);
    void OnUnlockLevel(String levelId);
    void SetPlayingGame(boolean state);
    void OnUnlockStage(String stage);
    void OnRoundNum(int num);
    void OnPlayerLevel(int level);
    void CustomEvent(String id);
    void CustomEventMap(String id, String key, String value);
    void CustomEventMapString(String id, String value);
    void CustomEventObject(String id, String valStr, String valInt, String valLong, String valFloat,
                           String valDouble, String valShort);
    void RewardBtnShow(String scene);
    void RewardBtnClick(String scene);

    // Advertising.
    /** True when the SDK allows ads at all. */
    boolean includeAD();
    boolean showADTip();
    /** True when a rewarded video is loaded and can be shown now. */
    boolean isReadyRewardVideo();
    /** Starts loading one video and returns at once. */
    void loadRewardVideo();
    /** Shows the loaded video; one reply follows (see above). */
    void showRewardVideoAD(String key);
    void loadAndShowRewardVideoAD(String key);
    boolean isReadyInterstitial();
    void loadInterstitial();
    void showInterstitialAD(String key);
    void loadAndShowInterstitialAD(String key);
    boolean isReadyInterstitialVideoAd();
    void loadInterstitialVideoAd();
    void showInterstitialVideoAd(String key);
    void loadAndShowInterstitialVideoAd(String key);
    void openBannerADBottom(String key);
    void openBannerADTop(String key);
    void closeBannerAD();
    boolean isReadyNative();
    void loadNative();
    void showNativeAd(String key, int x, int y, int w, int h);
    void hideNativeAd();
    void showSplash(String key);

    // Time and nickname check.
    /** Server time in milliseconds since 1970-01-01 00:00. */
    long getStandardTime();
    /** Answered by "sensitiveWordsCheckNickNameCallBackSuccess" or "...Failed" with the text. */
    void sensitiveWordsCheckNickName(String content);
}
