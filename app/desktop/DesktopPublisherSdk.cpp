/*
 * Plays the part of the phone's publisher SDK on a desktop. Calls enter through Invoke, which
 * finds their handler in a table the constructor fills; handlers give fixed values, record shows,
 * log analytics or move the one rewarded video along. Later replies go to the game through
 * SendMessage. The video has no timer: Refresh compares the game time with a deadline, so
 * DesktopSdkSystem calls Tick each frame. The same video and exit state, guarded by one mutex,
 * decides what Paint draws and which input TakesInput keeps from the game.
 */
#include "app/desktop/DesktopPublisherSdk.h"

// Sections: set-up and the activity's methods; calls; advertising; analytics; videos by time;
// what the SDK shows over the game (the video's cover, the exit question) and its input.

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/desktop/VibratorPlugin.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/FrameRenderer.h"
#include "game/platform/InlandSdkTools.h"

namespace app {

namespace {

using engine::JavaCall;
using engine::JavaResult;
using engine::JavaType;
using engine::JavaValue;

// Id of the activity object Invoke hands out; calls on the activity must carry it back.
constexpr uint64_t kActivityId = 1;
// The activity-side class, as on the phone.
constexpr std::string_view kActivityClass = "com.erarunner.app.EraRunnerActivity";
constexpr JavaType S = JavaType::String;
constexpr JavaType B = JavaType::Boolean;
constexpr JavaType I = JavaType::Int;

// A missing argument or one that is not a string gives an empty text. Record relies on this for
// closeBannerAD, which has no arguments.
std::string Text(const JavaCall& call, size_t i) {
    const std::string* s = i < call.args.size() ? call.args[i].TryGet<std::string>() : nullptr;
    return s ? *s : std::string();
}

// Builds the "name(type, type)" text that Invoke puts in its error when the arguments do not
// match.
std::string Signature(const std::string& name, const std::vector<JavaType>& args) {
    std::string s = name + "(";
    for (size_t i = 0; i < args.size(); ++i) s += (i ? ", " : "") + std::string(engine::JavaTypeName(args[i]));
    return s + ")";
}

// A handler answering with a fixed value.
auto Value(JavaValue v) {
    return [v = std::move(v)](const JavaCall&) { return JavaResult::Ok(v); };
}
auto None() {
    return [](const JavaCall&) { return JavaResult::Ok(); };
}

}  // namespace

// ---- set-up and the activity's methods ----

DesktopPublisherSdk::DesktopPublisherSdk(DesktopSdkOptions options, std::shared_ptr<VibratorPlugin> vibrator,
                                         std::function<void()> exitApp)
    : options_(std::move(options)), vibrator_(std::move(vibrator)), exitApp_(std::move(exitApp)) {
    // Many handlers capture this, so the object must stay at its address once the table is filled.
    DefineMethods();
    DefineAdvertising();
    DefineAnalytics();
}

DesktopPublisherSdk::~DesktopPublisherSdk() = default;

void DesktopPublisherSdk::Define(const std::string& name, std::vector<JavaType> args, Handler handler) {
    // Defining a name again replaces the earlier entry; overloads by argument type are not
    // possible here.
    methods_[name] = Method{std::move(args), std::move(handler)};
}

void DesktopPublisherSdk::DefineMethods() {
    // Accepted without effect, so game code that calls them on a phone gets a plain success here
    // too.
    for (const char* m :
         {"Initialize", "login", "BindAccount", "showUserCenter", "LeisureGameSubject", "gotoMarket", "GameForum",
          "GameRecommend", "showPrivacyPolicy", "showUserProtocolDetail", "showPrivacyPolicyDetail",
          "realNameCertification", "addGameCenterLaunchListener", "launchGameCenter"})
        Define(m, {}, None());
    // The exit flow asks first, as publishers' flows do; the answer comes from the player.
    Define("exit", {}, [this](const JavaCall&) {
        engine::Log::Info("desktop SDK", "exit: asking the player");
        exitAsked_ = true;
        // Forgets an earlier press: (-1, -1) lies outside both buttons, so a touch that began
        // before the question cannot answer it when it lifts.
        pressAt_ = glm::vec2(-1.0f);
        return JavaResult::Ok();
    });
    Define("getChannelName", {}, [this](const JavaCall&) { return JavaResult::Ok(options_.channel); });
    Define("getOndrixSdkVersionName", {}, Value("desktop-1.0"));
    Define("getOndrixSdkVersionCode", {}, Value(int32_t{1}));
    Define("isSupportBindAccount", {}, Value(false));
    Define("isTestEnv", {}, Value(true));
    Define("showMarket", {}, Value(false));
    Define("isAgreePolicy", {}, Value(true));
    Define("isRealNameCertification", {}, Value(true));
    Define("isSupportGameLaunchPrivilege", {}, Value(false));
    Define("getUserProtocolUrl", {}, Value(""));
    Define("getPrivacyPolicyUrl", {}, Value(""));
    Define("getAge", {}, Value(int32_t{18}));
    // Milliseconds since the system clock's epoch, as a 64-bit value; a 32-bit one would overflow.
    Define("getStandardTime", {}, [](const JavaCall&) {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        return JavaResult::Ok(int64_t{std::chrono::duration_cast<std::chrono::milliseconds>(now).count()});
    });
    Define("setIsCustomPolicy", {B}, None());
    Define("setAgreePolicy", {B}, None());
    for (const char* m : {"callPhone", "joinQQGroup", "skipWeiChat"}) Define(m, {S}, None());
    // A desktop has no share sheet: every share goes through, answered in the next frame.
    Define("share", {S}, [this](const JavaCall& call) {
        engine::Log::Info("desktop SDK", "share \"" + Text(call, 0) + "\": shared");
        SendMessage(std::string(InlandSdkTools::ObjectName), "ShareCallBack", "true");
        return JavaResult::Ok();
    });
    Define("copyContent", {S}, Value(true));
    Define("skipQQChat", {S}, Value(false));
    // Remote configuration: the desktop has none, so every key gives its type's empty value.
    Define("GetConfigString", {S}, Value(""));
    // The C++ type of each literal is the type of the reply, so int32_t, int64_t, float and double
    // zeros must not be swapped for one another.
    Define("GetConfigInt", {S}, Value(int32_t{0}));
    Define("GetConfigLong", {S}, Value(int64_t{0}));
    Define("GetConfigFloat", {S}, Value(0.0f));
    Define("GetConfigDouble", {S}, Value(0.0));
    Define("GetConfigBoolean", {S}, Value(false));
    // Every nickname passes: the success reply comes in the next frame.
    Define("sensitiveWordsCheckNickName", {S}, [this](const JavaCall& call) {
        SendMessage(std::string(InlandSdkTools::ObjectName), "sensitiveWordsCheckNickNameCallBackSuccess",
                    Text(call, 0));
        return JavaResult::Ok();
    });
}

bool DesktopPublisherSdk::Knows(std::string_view method) const { return methods_.find(method) != methods_.end(); }

std::vector<std::string> DesktopPublisherSdk::Methods() const {
    std::vector<std::string> out;
    for (const auto& [name, m] : methods_) out.push_back(name);
    return out;
}

// ---- calls ----

JavaResult DesktopPublisherSdk::Invoke(const JavaCall& call) {
    // The vibrator gets the first look at each call and answers before mutex_ is taken.
    if (vibrator_ && vibrator_->Handles(call)) return vibrator_->Invoke(call);
    const std::string_view playerClass = InlandSdkTools::AndroidPlayerClass;
    // Names for the errors only: a call that is answered copies nothing.
    const auto member = [&call] { return std::string(call.member); };
    // The engine's player class holds the activity; the activity's methods are the SDK.
    if (call.className == playerClass) {
        // The one static field that exists. The object returned holds the id and class name that
        // later calls are checked against.
        if (call.kind == engine::JavaCallKind::GetStatic && call.member == InlandSdkTools::ActivityField)
            return JavaResult::OfObject({kActivityId, std::string(kActivityClass)});
        return JavaResult::Error("no static " +
                                 std::string(call.kind == engine::JavaCallKind::GetStatic ? "field" : "method") + " '" +
                                 member() + "' in class " + std::string(playerClass));
    }
    if (call.className != kActivityClass)
        return JavaResult::Error("class " + std::string(call.className) + " not found");
    if (call.kind != engine::JavaCallKind::Call || call.objectId != kActivityId)
        return JavaResult::Error("no static method '" + member() + "' in class " + std::string(kActivityClass));
    const auto it = methods_.find(call.member);
    // An unknown method is logged as well as returned, so it shows up even when the caller drops
    // the error.
    if (it == methods_.end()) {
        engine::Log::Error("desktop SDK", "the activity has no method \"" + member() + "\"");
        return JavaResult::Error("the desktop publisher SDK has no method \"" + member() + "\"");
    }
    const Method& method = it->second;
    // Count and types must match exactly, with no conversion. When the counts differ the loop is
    // not entered, which keeps method.args[i] in range.
    bool matches = call.args.size() == method.args.size();
    for (size_t i = 0; matches && i < call.args.size(); ++i) matches = call.args[i].Type() == method.args[i];
    if (!matches) return JavaResult::Error("expected " + Signature(member(), method.args));
    // The handler runs with mutex_ held, so the helpers it calls, such as Refresh, ShowVideo,
    // Record and Analytics, do not lock for themselves.
    std::lock_guard lock(mutex_);
    return method.handler(call);
}

// ---- advertising ----

void DesktopPublisherSdk::DefineAdvertising() {
    Define("includeAD", {}, [this](const JavaCall&) { return JavaResult::Ok(options_.adsOn); });
    Define("showState", {S}, Value(true));
    Define("showADTip", {}, Value(false));
    Define("isReadyRewardVideo", {}, [this](const JavaCall&) { return JavaResult::Ok(VideoReady()); });
    Define("loadRewardVideo", {}, [this](const JavaCall&) {
        LoadVideo(engine::CurrentTime().time);
        return JavaResult::Ok();
    });
    Define("showRewardVideoAD", {S}, [this](const JavaCall& call) {
        // Recorded before the attempt, so Shows lists the request even if no video is ready and
        // the game gets the failure reply.
        Record(call);
        ShowVideo(Text(call, 0), engine::CurrentTime().time);
        return JavaResult::Ok();
    });
    Define("loadAndShowRewardVideoAD", {S}, [this](const JavaCall& call) {
        Record(call);
        const double now = engine::CurrentTime().time;
        // Brings the state up to date first: a load whose time has passed becomes Ready, and a
        // video whose time is up has ended.
        Refresh(now);
        if (video_ == Video::Ready) {
            ShowVideo(Text(call, 0), now);
        } else if (video_ != Video::Playing) {
            // Does nothing when a load is already running, so that load keeps its deadline. The
            // key and the flag then let Refresh start the video as soon as it is loaded.
            LoadVideo(now);
            videoKey_ = Text(call, 0);
            showWhenLoaded_ = true;
        }
        return JavaResult::Ok();
    });
    // Interstitials always count as ready, but showing one only records the call: no cover is
    // drawn and no input is held back for it.
    for (const char* m : {"isReadyInterstitial", "isReadyInterstitialVideoAd"}) Define(m, {}, Value(true));
    Define("isReadyNative", {}, Value(false));
    for (const char* m : {"loadInterstitial", "loadInterstitialVideoAd", "loadNative", "hideNativeAd"})
        Define(m, {}, None());
    for (const char* m : {"showInterstitialAD", "loadAndShowInterstitialAD", "showInterstitialVideoAd",
                          "loadAndShowInterstitialVideoAd", "openBannerADBottom", "openBannerADTop", "showSplash"})
        Define(m, {S}, [this](const JavaCall& call) { return Record(call); });
    Define("closeBannerAD", {}, [this](const JavaCall& call) { return Record(call); });
    Define("showNativeAd", {S, I, I, I, I}, [this](const JavaCall& call) { return Record(call); });
}

JavaResult DesktopPublisherSdk::Record(const JavaCall& call) {
    // Keeps the frame, the method and the first argument as the key, which is empty for a call
    // without a string there.
    shows_.push_back({engine::CurrentTime().frameCount, std::string(call.member), Text(call, 0)});
    engine::Log::Info("desktop SDK", call.Describe());
    return JavaResult::Ok();
}

std::vector<DesktopPublisherSdk::AdShow> DesktopPublisherSdk::Shows() const {
    std::lock_guard lock(mutex_);
    // Returns a copy made under the lock, so the caller can go through it while new shows are
    // added.
    return shows_;
}

// ---- analytics ----

void DesktopPublisherSdk::DefineAnalytics() {
    // The last argument is the index of the first call argument that goes into "values". Here
    // argument 0 is the event name, so values start at 1.
    Define("CustomEvent", {S}, [this](const JavaCall& c) { return Analytics(c, Text(c, 0), {}, 1); });
    Define("CustomEventMap", {S, S, S},
           [this](const JavaCall& c) { return Analytics(c, Text(c, 0), {Text(c, 1)}, 2); });
    // The second string is logged whole as a single value, with no keys of its own.
    Define("CustomEventMapString", {S, S}, [this](const JavaCall& c) { return Analytics(c, Text(c, 0), {}, 1); });
    // Six fixed keys for the six arguments after the event name; keys and values pair up by
    // position, so their order must stay as it is.
    Define("CustomEventObject", {S, S, S, S, S, S, S}, [this](const JavaCall& c) {
        return Analytics(c, Text(c, 0), {"val_str", "val_int", "val_long", "val_float", "val_double", "val_short"}, 1);
    });
    // The method name itself is the event, so the values start at argument 0: startLevel("3", "1")
    // gives the keys levelId and scene with the values "3" and "1".
    Define("startLevel", {S, S}, [this](const JavaCall& c) {
        return Analytics(c, std::string(c.member), {"levelId", "scene"}, 0);
    });
    for (const char* m : {"failLevel", "giveUpLevel", "finishLevel", "OnUnlockLevel"})
        Define(m, {S}, [this](const JavaCall& c) { return Analytics(c, std::string(c.member), {"levelId"}, 0); });
    Define("OnUnlockStage", {S},
           [this](const JavaCall& c) { return Analytics(c, std::string(c.member), {"stage"}, 0); });
    Define("OnRoundNum", {I}, [this](const JavaCall& c) { return Analytics(c, std::string(c.member), {"num"}, 0); });
    Define("OnPlayerLevel", {I},
           [this](const JavaCall& c) { return Analytics(c, std::string(c.member), {"level"}, 0); });
    Define("SetPlayingGame", {B},
           [this](const JavaCall& c) { return Analytics(c, std::string(c.member), {"state"}, 0); });
    for (const char* m : {"RewardBtnShow", "RewardBtnClick"})
        Define(m, {S}, [this](const JavaCall& c) { return Analytics(c, std::string(c.member), {"scene"}, 0); });
}

bool DesktopPublisherSdk::OpenAnalytics(const std::filesystem::path& dataDir, std::string& error,
                                        AnalyticsLog::WriteFunction write) {
    if (dataDir.empty()) {
        error = "there is no data folder, so " + std::string(AnalyticsFileName) + " is not written";
        return false;
    }
    std::error_code ec;
    // A failure here is not decisive, since only opening the file tells whether logging works. ec
    // is kept to explain a failed Open.
    std::filesystem::create_directories(dataDir, ec);
    const std::filesystem::path file = dataDir / std::string(AnalyticsFileName);
    std::lock_guard lock(mutex_);
    analytics_ = std::make_unique<AnalyticsLog>(std::move(write));
    if (!analytics_->Open(file, error)) {
        // Without a log object, Analytics still counts events and only skips the writing.
        analytics_.reset();
        if (ec) error += " (the folder: " + ec.message() + ")";
        return false;
    }
    return true;
}

JavaResult DesktopPublisherSdk::Analytics(const JavaCall& call, std::string event, std::vector<std::string> keys,
                                          size_t firstValue) {
    // Counted before anything can fail or return, so the counts include events that never reach
    // the file. It also has to come before event is moved from below.
    ++analyticsCounts_[event];
    if (!analytics_) return JavaResult::Ok();
    nlohmann::json values = nlohmann::json::array();
    for (size_t i = firstValue; i < call.args.size(); ++i) {
        const JavaValue& v = call.args[i];
        if (const auto* s = v.TryGet<std::string>()) values.push_back(*s);
        else values.push_back(v.ToString());  // numbers and booleans as Java prints them
    }
    const engine::GameTime& time = engine::CurrentTime();
    // The ordered type keeps the fields in this sequence on each line. The time is rounded to
    // milliseconds, so 12.34567 is written as 12.346.
    const nlohmann::ordered_json line = {{"frame", time.frameCount},
                                         {"time", std::round(time.time * 1000.0) / 1000.0},
                                         {"method", std::string(call.member)},
                                         {"event", std::move(event)},
                                         {"keys", std::move(keys)},
                                         {"values", std::move(values)}};
    // One write per line, straight to the file: on disk even if the run ends abruptly. A text
    // that is not UTF-8 becomes U+FFFD; the event still counts.
    std::string error;
    // An indent of -1 gives compact output, and line breaks inside strings are escaped, so one
    // event is exactly one line. The append is tried for each event, but only the first failure is
    // logged.
    if (!analytics_->Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace), error) &&
        !analyticsFailureTold_) {
        analyticsFailureTold_ = true;
        engine::Log::Error("desktop SDK", error + "; events that cannot be written are left out whole");
    }
    return JavaResult::Ok();
}

std::map<std::string, int> DesktopPublisherSdk::AnalyticsCounts() const {
    std::lock_guard lock(mutex_);
    return analyticsCounts_;
}

// ---- videos by time ----

void DesktopPublisherSdk::LoadVideo(double now) {
    if (video_ != Video::Idle) return;  // one video at a time: loading, loaded or playing
    video_ = Video::Loading;
    // videoAt_ is the moment the current state ends: the end of loading here, the end of playing
    // in ShowVideo. With adNotReady it is infinity, which no game time reaches, so the video stays
    // in Loading.
    videoAt_ = options_.adNotReady ? std::numeric_limits<double>::infinity() : now + options_.loadSeconds;
}

void DesktopPublisherSdk::ShowVideo(const std::string& key, double now) {
    // Lets a load that has run out since the last Tick count, so the show does not fail for want
    // of a frame.
    Refresh(now);
    // This also refuses a show while another video plays; that video keeps its own key and
    // deadline.
    if (video_ != Video::Ready) {
        // The SDK owes exactly one reply for every show; each reply names the key it answers.
        engine::Log::Info("desktop SDK", "rewarded video " + key + ": no video loaded");
        SendMessage(std::string(InlandSdkTools::ObjectName), "ShowAwardVideoFailedCallBack", key);
        return;
    }
    video_ = Video::Playing;
    videoAt_ = now + options_.adSeconds;
    videoLength_ = options_.adSeconds;
    videoKey_ = key;
}

// Moves the video from Loading to Ready to Playing to Idle as deadlines pass, and does nothing
// when called again at the same state and time. With a load at 10 s and loadSeconds of 2, it turns
// Ready at the first call from 12 s on.
void DesktopPublisherSdk::Refresh(double now) {
    if (video_ == Video::Loading && now >= videoAt_) {
        video_ = Video::Ready;
        if (showWhenLoaded_) {
            // Cleared before ShowVideo, which calls Refresh again; that inner call finds the state
            // Ready and changes nothing.
            showWhenLoaded_ = false;
            ShowVideo(videoKey_, now);
        }
    }
    // A separate if rather than an else, so a video of zero length started just above also ends in
    // this call.
    if (video_ == Video::Playing && now >= videoAt_) {
        // Idle must be set before LoadVideo below, which returns at once in any other state.
        video_ = Video::Idle;
        SendMessage(std::string(InlandSdkTools::ObjectName),
                    options_.adFail ? "ShowAwardVideoFailedCallBack" : "ShowAwardVideoCallBack", videoKey_);
        LoadVideo(now);  // the next one starts loading at once
    }
}

bool DesktopPublisherSdk::VideoReady() const {
    std::lock_guard lock(mutex_);
    // Being const, it cannot call Refresh, so it judges a finished load by the deadline itself. A
    // load that is to be shown at once does not count as ready, because it is already promised to
    // a waiting request.
    return video_ == Video::Ready ||
           (video_ == Video::Loading && engine::CurrentTime().time >= videoAt_ && !showWhenLoaded_);
}

bool DesktopPublisherSdk::VideoPlaying() const {
    std::lock_guard lock(mutex_);
    return video_ == Video::Playing;
}

int DesktopPublisherSdk::VideoSecondsLeft(double now) const {
    std::lock_guard lock(mutex_);
    if (video_ != Video::Playing) return 0;
    // Rounds up, so 2.5 s left reads 3 and the count reaches 0 only at the end. The 1e-9 keeps a
    // rounding error from turning an exact 3 into 4.
    return static_cast<int>(std::max(0.0, std::ceil(videoAt_ - now - 1e-9)));
}

bool DesktopPublisherSdk::ExitAsked() const {
    std::lock_guard lock(mutex_);
    return exitAsked_;
}

void DesktopPublisherSdk::Tick(double gameTime) {
    std::function<void()> exitNow;
    {
        // The lock ends with this block, so exitApp_ runs without it and may call back into the
        // SDK.
        std::lock_guard lock(mutex_);
        Refresh(gameTime);
        if (exitConfirmed_) {
            // Cleared as it is taken, so one confirmation quits once. An empty exitApp_ leaves
            // exitNow empty, and nothing is run.
            exitConfirmed_ = false;
            exitNow = exitApp_;
        }
    }
    if (exitNow) {
        engine::Log::Info("desktop SDK", "exit: confirmed, the game quits");
        exitNow();
    }
}

// ---- what the SDK shows over the game, and its input ----

namespace {

// Edges count as inside.
bool Inside(const engine::Rect2D& r, glm::vec2 p) {
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

void Label(engine::Canvas2D& canvas, std::string_view text, const engine::Rect2D& rect, int size,
           const engine::Color& color) {
    engine::TextStyle style;
    style.size = size;
    style.color = color;
    style.hAlign = engine::TextHAlign::Center;
    style.vAlign = engine::TextVAlign::Middle;
    canvas.DrawText(text, rect, style);
}

}  // namespace

// Shared by PaintExit and ReadExitTap, so the buttons answer where they are drawn. At 720 x 1280
// the panel is 576 wide and min(307.2, 345.6) = 307.2 high, the gap is 34.56 and each button is
// 236.16 x 92.16. Two buttons and three gaps fill the panel's width exactly. Heights are measured
// upwards, so the buttons sit at the panel's lower edge.
DesktopPublisherSdk::ExitLayout DesktopPublisherSdk::ExitLayoutFor(float width, float height) {
    const float panelW = width * 0.8f;
    const float panelH = std::min(height * 0.24f, panelW * 0.6f);
    const engine::Rect2D panel{(width - panelW) * 0.5f, (height - panelH) * 0.5f, panelW, panelH};
    const float gap = panelW * 0.06f;
    const float buttonW = (panelW - gap * 3.0f) * 0.5f;
    const float buttonH = panelH * 0.3f;
    const float buttonY = panel.y + gap;
    return {
        panel, {panel.x + gap, buttonY, buttonW, buttonH}, {panel.x + gap * 2.0f + buttonW, buttonY, buttonW, buttonH}};
}

bool DesktopPublisherSdk::TakingAll() const {
    std::lock_guard lock(mutex_);
    // The same two states in which TakesInput returns true.
    return exitAsked_ || video_ == Video::Playing;
}

// Turns one event into an answer to the exit question. pressAt is the caller's memory between the
// touch going down and coming up; the keys Escape and Return answer at once, without it.
ExitTap ReadExitTap(const engine::InputEvent& event, glm::vec2& pressAt) {
    using Kind = engine::InputEventKind;
    if (event.kind == Kind::KeyDown) {
        if (event.key == engine::Key::Escape) return ExitTap::Cancel;
        if (event.key == engine::Key::Return) return ExitTap::Confirm;
        return ExitTap::None;
    }
    if (event.kind == Kind::TouchDown) {
        pressAt = event.position;
        return ExitTap::None;
    }
    if (event.kind != Kind::TouchUp) return ExitTap::None;
    engine::Engine* running = engine::Engine::TryCurrent();
    // With no engine running, a 720 x 1280 screen is assumed.
    const float w = running ? static_cast<float>(running->Input().ScreenWidth()) : 720.0f;
    const float h = running ? static_cast<float>(running->Input().ScreenHeight()) : 1280.0f;
    const DesktopPublisherSdk::ExitLayout layout = DesktopPublisherSdk::ExitLayoutFor(w, h);
    // A button answers when the touch went down and up on it.
    const glm::vec2 down = pressAt;
    // Used up by this release, so a second release without a new press answers nothing.
    pressAt = glm::vec2(-1.0f);
    if (Inside(layout.cancel, event.position) && Inside(layout.cancel, down)) return ExitTap::Cancel;
    if (Inside(layout.confirm, event.position) && Inside(layout.confirm, down)) return ExitTap::Confirm;
    return ExitTap::None;
}

bool DesktopPublisherSdk::TakesInput(const engine::InputEvent& event) {
    std::lock_guard lock(mutex_);
    // With the question open as well, events go to the question instead, because it is painted
    // over the video.
    if (video_ == Video::Playing && !exitAsked_) return true;  // a video cannot be skipped
    if (!exitAsked_) return false;
    const ExitTap tap = ReadExitTap(event, pressAt_);
    if (tap == ExitTap::Cancel) {
        engine::Log::Info("desktop SDK", "exit: cancelled, back to the game");
        exitAsked_ = false;
    } else if (tap == ExitTap::Confirm) {
        exitAsked_ = false;
        // Only noted here; the next Tick quits, after this event is dealt with and the lock is
        // released.
        exitConfirmed_ = true;
    }
    // Events that answer nothing are taken too, so the game does not react behind the question.
    return true;
}

void DesktopPublisherSdk::Paint(engine::Canvas2D& canvas, float width, float height) const {
    std::lock_guard lock(mutex_);
    // Passes plain values to PaintSdkCover, which therefore needs neither the SDK object nor its
    // lock.
    PaintSdkCover(canvas, {video_ == Video::Playing, videoAt_, videoLength_, exitAsked_}, engine::CurrentTime().time,
                  width, height);
}

namespace {

void PaintVideo(engine::Canvas2D& canvas, const SdkCover& cover, double now, float w, float h) {
    const double left = std::max(0.0, cover.videoEndsAt - now);
    const double length = cover.videoLength;
    // The share already played: with a length of 15 s and 3.75 s left it is 0.75. A zero length
    // counts as finished, which avoids dividing by zero.
    const float played = length > 0.0 ? static_cast<float>(1.0 - left / length) : 1.0f;
    // Text and margins scale with the width of a 9:16 screen that fits the height, so a wide
    // window of 1920 x 1080 uses 607.5 rather than 1920.
    const float unit = std::min(w, h * 0.5625f);
    // The whole screen is the video's: nothing of the game shows through.
    canvas.FillRect({0.0f, 0.0f, w, h}, {0.03f, 0.03f, 0.05f, 1.0f});
    // The picture: a 16:9 frame with a slow light sweep standing in for the film.
    const engine::Rect2D frame{w * 0.06f, h * 0.5f - w * 0.88f * 0.28f, w * 0.88f, w * 0.88f * 0.5625f};
    canvas.FillRect(frame, {0.13f, 0.16f, 0.24f, 1.0f});
    const float sweep = frame.width * 0.25f;
    // The strip starts at the frame's left edge and touches the right one when played reaches 1,
    // without leaving the frame.
    canvas.FillRect({frame.x + (frame.width - sweep) * played, frame.y, sweep, frame.height},
                    {0.22f, 0.28f, 0.42f, 1.0f});
    Label(canvas, DesktopPublisherSdk::VideoTitle, {0.0f, frame.y + frame.height + unit * 0.04f, w, unit * 0.12f},
          static_cast<int>(unit * 0.075f), engine::Color::White());
    char line[48];
    // Rounded as in VideoSecondsLeft, so the number on screen and the reported one agree.
    std::snprintf(line, sizeof line, "剩余 %d 秒", static_cast<int>(std::ceil(left - 1e-9)));
    Label(canvas, line, {0.0f, frame.y - unit * 0.16f, w, unit * 0.1f}, static_cast<int>(unit * 0.055f),
          {1.0f, 0.82f, 0.3f, 1.0f});
    // The progress bar under the picture.
    const engine::Rect2D bar{frame.x, frame.y - unit * 0.035f, frame.width, unit * 0.014f};
    canvas.FillRect(bar, {0.25f, 0.25f, 0.3f, 1.0f});
    canvas.FillRect({bar.x, bar.y, bar.width * std::clamp(played, 0.0f, 1.0f), bar.height}, {1.0f, 0.82f, 0.3f, 1.0f});
    Label(canvas, "观看完整视频即可获得奖励", {0.0f, frame.y - unit * 0.3f, w, unit * 0.08f},
          static_cast<int>(unit * 0.042f), {0.7f, 0.7f, 0.75f, 1.0f});
    // The corner tag every publisher's video carries.
    char tag[48];
    std::snprintf(tag, sizeof tag, "广告 %d", static_cast<int>(std::ceil(left - 1e-9)));
    const engine::Rect2D corner{w - unit * 0.26f, h - unit * 0.13f, unit * 0.22f, unit * 0.08f};
    canvas.FillRect(corner, {0.0f, 0.0f, 0.0f, 0.6f});
    Label(canvas, tag, corner, static_cast<int>(unit * 0.04f), {0.85f, 0.85f, 0.85f, 1.0f});
}

void PaintExit(engine::Canvas2D& canvas, float w, float h) {
    using Sdk = DesktopPublisherSdk;
    const Sdk::ExitLayout layout = Sdk::ExitLayoutFor(w, h);
    const float unit = std::min(w, h * 0.5625f);
    // Partly transparent, so the game or the video stays visible, dimmed, behind the question.
    canvas.FillRect({0.0f, 0.0f, w, h}, {0.0f, 0.0f, 0.0f, 0.65f});
    canvas.FillRect(layout.panel, {0.98f, 0.97f, 0.95f, 1.0f});
    const engine::Rect2D& p = layout.panel;
    Label(canvas, Sdk::ExitQuestion, {p.x, p.y + p.height * 0.5f, p.width, p.height * 0.4f},
          static_cast<int>(unit * 0.07f), {0.15f, 0.15f, 0.18f, 1.0f});
    canvas.FillRect(layout.cancel, {0.82f, 0.82f, 0.84f, 1.0f});
    Label(canvas, Sdk::ExitCancel, layout.cancel, static_cast<int>(unit * 0.055f), {0.2f, 0.2f, 0.22f, 1.0f});
    canvas.FillRect(layout.confirm, {0.95f, 0.45f, 0.2f, 1.0f});
    Label(canvas, Sdk::ExitConfirm, layout.confirm, static_cast<int>(unit * 0.055f), engine::Color::White());
}

}  // namespace

void PaintSdkCover(engine::Canvas2D& canvas, const SdkCover& cover, double now, float width, float height) {
    // Leaves the canvas and its layer untouched when there is nothing to show.
    if (!cover.videoPlaying && !cover.exitAsked) return;
    canvas.SetLayer(engine::CanvasLayer::Top);
    if (cover.videoPlaying) PaintVideo(canvas, cover, now, width, height);
    // Painted last so that it covers a playing video, matching the order in which TakesInput gives
    // out events.
    if (cover.exitAsked) PaintExit(canvas, width, height);
}

DesktopSdkSystem::DesktopSdkSystem(std::shared_ptr<DesktopPublisherSdk> sdk)
    : sdk_(std::move(sdk)), engine_(engine::Engine::Current()) {
    // The input gets a plain pointer, which sdk_ keeps valid for this system's lifetime; the
    // destructor takes it back out. Without an SDK no filter is set and EndFrame does nothing.
    if (sdk_) engine_.Input().SetFilter(sdk_.get());
}

DesktopSdkSystem::~DesktopSdkSystem() {
    // The engine's input outlives its systems.
    if (sdk_) engine_.Input().SetFilter(nullptr);
}

void DesktopSdkSystem::EndFrame() {
    if (!sdk_) return;
    // This is what ends loads and videos and carries out a confirmed exit in frames where the game
    // makes no SDK call.
    sdk_->Tick(engine::CurrentTime().time);
    // The renderer comes after the SDK at start-up: the painter joins it once it is there.
    JoinSdkPainter(engine_, sdk_, painting_);
}

}  // namespace app
