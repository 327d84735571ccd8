package com.erarunner.app;

import android.os.Bundle;
import com.erarunner.vibrator.AndroidHaptics;
import com.erarunner.vibrator.VibratorActivity;
import org.erarunner.engine.GamePlayer;
import org.libsdl.app.SDLActivity;

/**
 * The game's activity on a phone: SDL's activity (window, GLES surface, input, audio, the game's
 * main thread) that the engine player's "currentActivity" points at. Every SDK method the game
 * calls on it goes to the publisher-backed implementation; the vibration plug-in pulses the
 * phone's vibrator. Pause, resume, focus and the back key reach the game through SDL's own
 * lifecycle handling (see docs/android.md); nothing else is done here.
 */
public class EraRunnerActivity extends SDLActivity implements EraRunnerSdk {
    private EraRunnerSdk sdk;

    @Override
    protected void onCreate(Bundle savedInstanceState) {
        // Before SDL starts the game's thread: the first bridge call finds both.
        GamePlayer.currentActivity = this;
        sdk = PublisherSdk.create(this);
        VibratorActivity.setHaptics(new AndroidHaptics(this));
        super.onCreate(savedInstanceState);
    }

    @Override
    protected String[] getLibraries() {
        return new String[] {"SDL2", "main"};
    }

    @Override public void Initialize() { sdk.Initialize(); }
    @Override public void login() { sdk.login(); }
    @Override public boolean isSupportBindAccount() { return sdk.isSupportBindAccount(); }
    @Override public void BindAccount() { sdk.BindAccount(); }
    @Override public String getChannelName() { return sdk.getChannelName(); }
    @Override public void showUserCenter() { sdk.showUserCenter(); }
    @Override public String getOndrixSdkVersionName() { return sdk.getOndrixSdkVersionName(); }
    @Override public int getOndrixSdkVersionCode() { return sdk.getOndrixSdkVersionCode(); }
    @Override public boolean isTestEnv() { return sdk.isTestEnv(); }
    @Override public boolean showState(String key) { return sdk.showState(key); }
    @Override public void exit() { sdk.exit(); }
    @Override public void LeisureGameSubject() { sdk.LeisureGameSubject(); }
    @Override public void gotoMarket() { sdk.gotoMarket(); }
    @Override public boolean showMarket() { return sdk.showMarket(); }
    @Override public void GameForum() { sdk.GameForum(); }
    @Override public void GameRecommend() { sdk.GameRecommend(); }
    @Override public void share(String content) { sdk.share(content); }
    @Override public void callPhone(String phoneNumber) { sdk.callPhone(phoneNumber); }
    @Override public boolean copyContent(String content) { return sdk.copyContent(content); }
    @Override public boolean skipQQChat(String number) { return sdk.skipQQChat(number); }
    @Override public void joinQQGroup(String group) { sdk.joinQQGroup(group); }
    @Override public void skipWeiChat(String content) { sdk.skipWeiChat(content); }
    @Override public String GetConfigString(String key) { return sdk.GetConfigString(key); }
    @Override public int GetConfigInt(String key) { return sdk.GetConfigInt(key); }
    @Override public long GetConfigLong(String key) { return sdk.GetConfigLong(key); }
    @Override public float GetConfigFloat(String key) { return sdk.GetConfigFloat(key); }
    @Override public double GetConfigDouble(String key) { return sdk.GetConfigDouble(key); }
    @Override public boolean GetConfigBoolean(String key) { return sdk.GetConfigBoolean(key); }
    @Override public void showPrivacyPolicy() { sdk.showPrivacyPolicy(); }
    @Override public boolean isAgreePolicy() { return sdk.isAgreePolicy(); }
    @Override public void setIsCustomPolicy(boolean isCustomPolicy) { sdk.setIsCustomPolicy(isCustomPolicy); }
    @Override public void setAgreePolicy(boolean isAgree) { sdk.setAgreePolicy(isAgree); }
    @Override public void showUserProtocolDetail() { sdk.showUserProtocolDetail(); }
    @Override public void showPrivacyPolicyDetail() { sdk.showPrivacyPolicyDetail(); }
    @Override public String getUserProtocolUrl() { return sdk.getUserProtocolUrl(); }
    @Override public String getPrivacyPolicyUrl() { return sdk.getPrivacyPolicyUrl(); }
    @Override public boolean isRealNameCertification() { return sdk.isRealNameCertification(); }
    @Override public void realNameCertification() { sdk.realNameCertification(); }
    @Override public int getAge() { return sdk.getAge(); }
    @Override public boolean isSupportGameLaunchPrivilege() { return sdk.isSupportGameLaunchPrivilege(); }
    @Override public void addGameCenterLaunchListener() { sdk.addGameCenterLaunchListener(); }
    @Override public void launchGameCenter() { sdk.launchGameCenter(); }
    @Override public void startLevel(String levelId, String scene) { sdk.startLevel(levelId, scene); }
    @Override public void failLevel(String levelId) { sdk.failLevel(levelId); }
    @Override public void giveUpLevel(String levelId) { sdk.giveUpLevel(levelId); }
    @Override public void finishLevel(String levelId) { sdk.finishLevel(levelId); }
    @Override public void OnUnlockLevel(String levelId) { sdk.OnUnlockLevel(levelId); }
    @Override public void SetPlayingGame(boolean state) { sdk.SetPlayingGame(state); }
    @Override public void OnUnlockStage(String stage) { sdk.OnUnlockStage(stage); }
    @Override public void OnRoundNum(int num) { sdk.OnRoundNum(num); }
    @Override public void OnPlayerLevel(int level) { sdk.OnPlayerLevel(level); }
    @Override public void CustomEvent(String id) { sdk.CustomEvent(id); }
    @Override
    public void CustomEventMap(String id, String key, String value) {
        sdk.CustomEventMap(id, key, value);
    }
    @Override public void CustomEventMapString(String id, String value) { sdk.CustomEventMapString(id, value); }
    @Override
    public void CustomEventObject(String id, String valStr, String valInt, String valLong, String valFloat,
                                  String valDouble, String valShort) {
        sdk.CustomEventObject(id, valStr, valInt, valLong, valFloat, valDouble, valShort);
    }
    @Override public void RewardBtnShow(String scene) { sdk.RewardBtnShow(scene); }
    @Override public void RewardBtnClick(String scene) { sdk.RewardBtnClick(scene); }
    @Override public boolean includeAD() { return sdk.includeAD(); }
    @Override public boolean showADTip() { return sdk.showADTip(); }
    @Override public boolean isReadyRewardVideo() { return sdk.isReadyRewardVideo(); }
    @Override public void loadRewardVideo() { sdk.loadRewardVideo(); }
    @Override public void showRewardVideoAD(String key) { sdk.showRewardVideoAD(key); }
    @Override public void loadAndShowRewardVideoAD(String key) { sdk.loadAndShowRewardVideoAD(key); }
    @Override public boolean isReadyInterstitial() { return sdk.isReadyInterstitial(); }
    @Override public void loadInterstitial() { sdk.loadInterstitial(); }
    @Override public void showInterstitialAD(String key) { sdk.showInterstitialAD(key); }
    @Override public void loadAndShowInterstitialAD(String key) { sdk.loadAndShowInterstitialAD(key); }
    @Override public boolean isReadyInterstitialVideoAd() { return sdk.isReadyInterstitialVideoAd(); }
    @Override public void loadInterstitialVideoAd() { sdk.loadInterstitialVideoAd(); }
    @Override public void showInterstitialVideoAd(String key) { sdk.showInterstitialVideoAd(key); }
    @Override public void loadAndShowInterstitialVideoAd(String key) { sdk.loadAndShowInterstitialVideoAd(key); }
    @Override public void openBannerADBottom(String key) { sdk.openBannerADBottom(key); }
    @Override public void openBannerADTop(String key) { sdk.openBannerADTop(key); }
    @Override public void closeBannerAD() { sdk.closeBannerAD(); }
    @Override public boolean isReadyNative() { return sdk.isReadyNative(); }
    @Override public void loadNative() { sdk.loadNative(); }
    @Override
    public void showNativeAd(String key, int x, int y, int w, int h) {
        sdk.showNativeAd(key, x, y, w, h);
    }
    @Override public void hideNativeAd() { sdk.hideNativeAd(); }
    @Override public void showSplash(String key) { sdk.showSplash(key); }
    @Override public long getStandardTime() { return sdk.getStandardTime(); }
    @Override public void sensitiveWordsCheckNickName(String content) { sdk.sensitiveWordsCheckNickName(content); }
}
