package com.erarunner.desktop;

import com.erarunner.app.EraRunnerSdk;
import java.io.IOException;
import java.nio.file.Files;
import java.nio.file.Path;
import java.nio.file.Paths;
import java.util.ArrayList;
import java.util.List;
import java.util.Map;
import java.util.TreeMap;
import org.erarunner.engine.GamePlayer;

/**
 * The publisher's SDK on a desktop, in Java: the activity the engine player's "currentActivity"
 * holds when the game runs in a JVM on a computer. It behaves as the native desktop SDK does:
 * rewarded videos that load after a short delay and "play" for some seconds of game time before
 * the reply, recorded interstitials and banners, an ad switch, failure and not-ready modes, a
 * channel name, analytics as JSON lines in analytics.jsonl, and an exit flow that asks first.
 *
 * Sections: the native side's hooks (static); set-up; account and channel; advertising;
 * analytics; videos by time.
 *
 * Game time comes from the native side: tick at the start of a frame (before any call of that
 * frame), endFrame at its end. The cover a video or the exit question puts over the game is drawn
 * natively from overlay(); the question's answer comes back through answerExit.
 */
public final class DesktopActivity implements EraRunnerSdk {
    public static final String ANALYTICS_FILE = "analytics.jsonl";

    private enum Video { IDLE, LOADING, READY, PLAYING }

    private static DesktopActivity current;

    private final boolean adsOn;
    private final boolean adFail;
    private final boolean adNotReady;
    private final double adSeconds;
    private final double loadSeconds;
    private final String channel;

    private long frame;
    private double now;
    private Video video = Video.IDLE;
    private double videoAt;  // LOADING: when it is ready; PLAYING: when it ends
    private double videoLength;
    private String videoKey = "";
    private boolean showWhenLoaded;
    private boolean exitAsked;
    private boolean exitConfirmed;  // the game ends at the frame's end, not inside the input pass
    private boolean coverChanged;   // since overlay() was last read
    private final List<String> shows = new ArrayList<>();
    private final Map<String, Integer> analyticsCounts = new TreeMap<>();
    private AnalyticsFile analytics;
    private boolean analyticsFailureTold;

    public DesktopActivity(boolean adsOn, boolean adFail, boolean adNotReady, double adSeconds, double loadSeconds,
                           String channel) {
        this.adsOn = adsOn;
        this.adFail = adFail;
        this.adNotReady = adNotReady;
        this.adSeconds = adSeconds;
        this.loadSeconds = loadSeconds;
        this.channel = channel == null ? "" : channel;
    }

    // ---- the native side's hooks ----

    /** Makes the desktop activity the engine player's current activity. */
    public static synchronized DesktopActivity install(boolean adsOn, boolean adFail, boolean adNotReady,
                                                       double adSeconds, double loadSeconds, String channel) {
        current = new DesktopActivity(adsOn, adFail, adNotReady, adSeconds, loadSeconds, channel);
        GamePlayer.currentActivity = current;
        return current;
    }

    /** Analytics to dataDir/analytics.jsonl; "" when open, else why not (then counted only). */
    public static String openAnalytics(String dataDir) {
        DesktopActivity a = installed();
        if (dataDir == null || dataDir.isEmpty())
            return "there is no data folder, so " + ANALYTICS_FILE + " is not written";
        Path folder = Paths.get(dataDir);
        String folderProblem = "";
        try {
            Files.createDirectories(folder);
        } catch (IOException | RuntimeException e) {
            folderProblem = " (the folder: " + e.getMessage() + ")";
        }
        synchronized (a) {
            if (a.analytics != null) a.analytics.close();
            a.analytics = null;
            try {
                a.analytics = AnalyticsFile.open(folder.resolve(ANALYTICS_FILE));
            } catch (IOException e) {
                return e.getMessage() + folderProblem;
            }
        }
        return "";
    }

    /** The frame starting: every call until the next tick sees this frame and game time. */
    public static void tick(long frame, double gameTime) {
        DesktopActivity a = installed();
        synchronized (a) {
            a.frame = frame;
            a.now = gameTime;
        }
    }

    /** endFrame's answer: the player confirmed the exit (the game then saves and quits). */
    public static final int QUIT = 1;
    /** endFrame's answer: what covers the game changed since overlay() was read. */
    public static final int COVER_CHANGED = 2;

    /**
     * The frame's end: loads that completed and videos that ended by this game time; a video's
     * end sends its reply. QUIT and COVER_CHANGED as they apply (a number, so that a frame with
     * nothing new crosses the bridge without a text).
     */
    public static int endFrame(long frame, double gameTime) {
        DesktopActivity a = installed();
        synchronized (a) {
            a.frame = frame;
            a.now = gameTime;
            a.refresh(gameTime);
            int answer = (a.exitConfirmed ? QUIT : 0) | (a.coverChanged ? COVER_CHANGED : 0);
            a.exitConfirmed = false;
            return answer;
        }
    }

    /**
     * What covers the game now: "" (nothing), "video:END:LENGTH" (a video plays until game time
     * END, LENGTH seconds in all), "exit" (the exit question), or both joined by ';'.
     */
    public static String overlay() {
        DesktopActivity a = installed();
        synchronized (a) {
            a.coverChanged = false;
            StringBuilder s = new StringBuilder();
            if (a.video == Video.PLAYING)
                s.append("video:").append(a.videoAt).append(':').append(a.videoLength);
            if (a.exitAsked) s.append(s.length() > 0 ? ";" : "").append("exit");
            return s.toString();
        }
    }

    /** The player's answer to the exit question: confirm ends the game at the frame's end. */
    public static void answerExit(boolean confirm) {
        DesktopActivity a = installed();
        synchronized (a) {
            if (!a.exitAsked) return;
            a.exitAsked = false;
            a.exitConfirmed = confirm;
            a.coverChanged = true;
        }
    }

    /** Analytics calls by event id (level calls by method name), as a JSON object. */
    public static String analyticsCounts() {
        DesktopActivity a = installed();
        synchronized (a) {
            StringBuilder out = new StringBuilder("{");
            for (Map.Entry<String, Integer> e : a.analyticsCounts.entrySet()) {
                if (out.length() > 1) out.append(',');
                AnalyticsFile.quote(out, e.getKey());
                out.append(':').append(e.getValue());
            }
            return out.append('}').toString();
        }
    }

    /** Ads shown so far, one "frame method key" a line. */
    public static String shows() {
        DesktopActivity a = installed();
        synchronized (a) {
            return String.join("\n", a.shows);
        }
    }

    private static synchronized DesktopActivity installed() {
        if (current == null) throw new IllegalStateException("the desktop activity is not installed");
        return current;
    }

    private static void reply(String method, String text) {
        GamePlayer.sendMessage(REPLY_OBJECT, method, text);
    }

    // ---- account and channel ----

    @Override public void Initialize() {}
    @Override public void login() {}
    @Override public boolean isSupportBindAccount() { return false; }
    @Override public void BindAccount() {}
    @Override public String getChannelName() { return channel; }
    @Override public void showUserCenter() {}
    @Override public String getOndrixSdkVersionName() { return "desktop-1.0"; }
    @Override public int getOndrixSdkVersionCode() { return 1; }
    @Override public boolean isTestEnv() { return true; }
    @Override public boolean showState(String key) { return true; }

    /** The exit flow asks first, as publishers' flows do; the answer comes from the player. */
    @Override
    public synchronized void exit() {
        exitAsked = true;
        coverChanged = true;
    }

    @Override public void LeisureGameSubject() {}
    @Override public void gotoMarket() {}
    @Override public boolean showMarket() { return false; }
    @Override public void GameForum() {}
    @Override public void GameRecommend() {}

    /** A desktop has no share sheet: every share goes through, answered in the next frame. */
    @Override
    public void share(String content) {
        reply("ShareCallBack", "true");
    }

    @Override public void callPhone(String phoneNumber) {}
    @Override public boolean copyContent(String content) { return true; }
    @Override public boolean skipQQChat(String number) { return false; }
    @Override public void joinQQGroup(String group) {}
    @Override public void skipWeiChat(String content) {}
    // Remote configuration: the desktop has none, so every key gives its type's empty value.
    @Override public String GetConfigString(String key) { return ""; }
    @Override public int GetConfigInt(String key) { return 0; }
    @Override public long GetConfigLong(String key) { return 0L; }
    @Override public float GetConfigFloat(String key) { return 0.0f; }
    @Override public double GetConfigDouble(String key) { return 0.0; }
    @Override public boolean GetConfigBoolean(String key) { return false; }

    @Override public void showPrivacyPolicy() {}
    @Override public boolean isAgreePolicy() { return true; }
    @Override public void setIsCustomPolicy(boolean isCustomPolicy) {}
    @Override public void setAgreePolicy(boolean isAgree) {}
    @Override public void showUserProtocolDetail() {}
    @Override public void showPrivacyPolicyDetail() {}
    @Override public String getUserProtocolUrl() { return ""; }
    @Override public String getPrivacyPolicyUrl() { return ""; }
    @Override public boolean isRealNameCertification() { return true; }
    @Override public void realNameCertification() {}
    @Override public int getAge() { return 18; }
    @Override public boolean isSupportGameLaunchPrivilege() { return false; }
    @Override public void addGameCenterLaunchListener() {}
    @Override public void launchGameCenter() {}

    @Override public long getStandardTime() { return System.currentTimeMillis(); }

    /** Every nickname passes: the success reply comes in the next frame. */
    @Override
    public void sensitiveWordsCheckNickName(String content) {
        reply("sensitiveWordsCheckNickNameCallBackSuccess", content == null ? "" : content);
    }

    // ---- advertising ----

    @Override public boolean includeAD() { return adsOn; }
    @Override public boolean showADTip() { return false; }

    @Override
    public synchronized boolean isReadyRewardVideo() {
        return video == Video.READY || (video == Video.LOADING && now >= videoAt && !showWhenLoaded);
    }

    @Override
    public synchronized void loadRewardVideo() {
        loadVideo(now);
    }

    @Override
    public synchronized void showRewardVideoAD(String key) {
        record("showRewardVideoAD", key);
        showVideo(key == null ? "" : key, now);
    }

    @Override
    public synchronized void loadAndShowRewardVideoAD(String key) {
        record("loadAndShowRewardVideoAD", key);
        refresh(now);
        if (video == Video.READY) {
            showVideo(key == null ? "" : key, now);
        } else if (video != Video.PLAYING) {
            loadVideo(now);
            videoKey = key == null ? "" : key;
            showWhenLoaded = true;
        }
    }

    @Override public boolean isReadyInterstitial() { return true; }
    @Override public void loadInterstitial() {}
    @Override public void showInterstitialAD(String key) { record("showInterstitialAD", key); }
    @Override public void loadAndShowInterstitialAD(String key) { record("loadAndShowInterstitialAD", key); }
    @Override public boolean isReadyInterstitialVideoAd() { return true; }
    @Override public void loadInterstitialVideoAd() {}
    @Override public void showInterstitialVideoAd(String key) { record("showInterstitialVideoAd", key); }
    @Override public void loadAndShowInterstitialVideoAd(String key) { record("loadAndShowInterstitialVideoAd", key); }
    @Override public void openBannerADBottom(String key) { record("openBannerADBottom", key); }
    @Override public void openBannerADTop(String key) { record("openBannerADTop", key); }
    @Override public void closeBannerAD() { record("closeBannerAD", ""); }
    @Override public boolean isReadyNative() { return false; }
    @Override public void loadNative() {}
    @Override public void showNativeAd(String key, int x, int y, int w, int h) { record("showNativeAd", key); }
    @Override public void hideNativeAd() {}
    @Override public void showSplash(String key) { record("showSplash", key); }

    private synchronized void record(String method, String key) {
        shows.add(frame + " " + method + " " + (key == null ? "" : key));
    }

    // ---- analytics ----

    private static final String[] NONE = {};
    private static final String[] OBJECT_KEYS = {"val_str", "val_int", "val_long", "val_float", "val_double",
                                                 "val_short"};

    @Override public void CustomEvent(String id) { analytics("CustomEvent", id, NONE); }
    @Override public void CustomEventMap(String id, String key, String value) {
        analytics("CustomEventMap", id, new String[] {key}, value);
    }
    @Override public void CustomEventMapString(String id, String value) {
        analytics("CustomEventMapString", id, NONE, value);
    }
    @Override public void CustomEventObject(String id, String valStr, String valInt, String valLong, String valFloat,
                                            String valDouble, String valShort) {
        analytics("CustomEventObject", id, OBJECT_KEYS, valStr, valInt, valLong, valFloat, valDouble, valShort);
    }
    @Override public void startLevel(String levelId, String scene) {
        analytics("startLevel", "startLevel", new String[] {"levelId", "scene"}, levelId, scene);
    }
    @Override public void failLevel(String levelId) { level("failLevel", levelId); }
    @Override public void giveUpLevel(String levelId) { level("giveUpLevel", levelId); }
    @Override public void finishLevel(String levelId) { level("finishLevel", levelId); }
    @Override public void OnUnlockLevel(String levelId) { level("OnUnlockLevel", levelId); }
    @Override public void OnUnlockStage(String stage) {
        analytics("OnUnlockStage", "OnUnlockStage", new String[] {"stage"}, stage);
    }
    // Numbers and booleans as Java prints them.
    @Override public void OnRoundNum(int num) {
        analytics("OnRoundNum", "OnRoundNum", new String[] {"num"}, Integer.toString(num));
    }
    @Override public void OnPlayerLevel(int level) {
        analytics("OnPlayerLevel", "OnPlayerLevel", new String[] {"level"}, Integer.toString(level));
    }
    @Override public void SetPlayingGame(boolean state) {
        analytics("SetPlayingGame", "SetPlayingGame", new String[] {"state"}, Boolean.toString(state));
    }
    @Override public void RewardBtnShow(String scene) {
        analytics("RewardBtnShow", "RewardBtnShow", new String[] {"scene"}, scene);
    }
    @Override public void RewardBtnClick(String scene) {
        analytics("RewardBtnClick", "RewardBtnClick", new String[] {"scene"}, scene);
    }

    private void level(String method, String levelId) {
        analytics(method, method, new String[] {"levelId"}, levelId);
    }

    private synchronized void analytics(String method, String event, String[] keys, String... values) {
        String id = event == null ? "" : event;
        analyticsCounts.merge(id, 1, Integer::sum);
        if (analytics == null) return;
        // One write per line, straight to the file: on disk even if the run ends abruptly.
        try {
            analytics.append(AnalyticsFile.line(frame, now, method, id, keys, values));
        } catch (IOException e) {
            if (!analyticsFailureTold) {
                analyticsFailureTold = true;
                System.err.println("desktop SDK: " + e.getMessage()
                                   + "; events that cannot be written are left out whole");
            }
        }
    }

    // ---- videos by time ----

    private void loadVideo(double at) {
        if (video != Video.IDLE) return;  // one video at a time: loading, loaded or playing
        video = Video.LOADING;
        videoAt = adNotReady ? Double.POSITIVE_INFINITY : at + loadSeconds;
    }

    private void showVideo(String key, double at) {
        refresh(at);
        if (video != Video.READY) {
            // The SDK owes exactly one reply for every show; each reply names the key it answers.
            reply("ShowAwardVideoFailedCallBack", key);
            return;
        }
        video = Video.PLAYING;
        coverChanged = true;
        videoAt = at + adSeconds;
        videoLength = adSeconds;
        videoKey = key;
    }

    private void refresh(double at) {
        if (video == Video.LOADING && at >= videoAt) {
            video = Video.READY;
            if (showWhenLoaded) {
                showWhenLoaded = false;
                showVideo(videoKey, at);
            }
        }
        if (video == Video.PLAYING && at >= videoAt) {
            video = Video.IDLE;
            coverChanged = true;
            reply(adFail ? "ShowAwardVideoFailedCallBack" : "ShowAwardVideoCallBack", videoKey);
            loadVideo(at);  // the next one starts loading at once
        }
    }
}
