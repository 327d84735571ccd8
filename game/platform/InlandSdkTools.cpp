/*
 * Carries the game's requests to the publisher's Java SDK and brings its replies back. An outgoing
 * method picks a Java method name and a result type; CallJava binds the activity if needed, makes
 * the call and throws InlandSdkError on failure. Replies come in later through the handlers the
 * constructor registers by name, and go on to GameADManager, the share listener or the callback
 * stored for a nickname. GetStandardTime has to run before NowTime holds the SDK's time.
 */
#include "game/platform/InlandSdkTools.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "game/platform/GameADManager.h"

namespace {

// The bridge instance() hands out, set by Awake or by instance() itself. It is a Ref, not a raw
// pointer, because the component can be destroyed while this file-wide variable lives on; test it
// with Get or IsAlive before use.
engine::Ref<InlandSdkTools> registeredInland;

// Turns the C++ type a caller asks for into the engine's JavaType value, so CallJava's template
// argument alone settles both the type requested and the type extracted.
template <class T>
constexpr engine::JavaType ResultType() {
    return engine::detail::JavaTypeOf<T>();
}

}  // namespace

// The base class is initialised before the member, so the message is built from method before the
// move empties it. Keep the text in the base initialiser; in the body it would read a moved-from
// string.
InlandSdkError::InlandSdkError(std::string method, const std::string& reason)
    : std::runtime_error("Java call \"" + method + "\" failed: " + reason), method_(std::move(method)) {}

// ---- lookup and binding ----

InlandSdkTools::InlandSdkTools() {
    // These strings are the names replies are found by, so renaming a C++ method must leave them
    // as they are. The handlers capture this and are valid just as long as the component.
    RegisterReplyHandler("ShowAwardVideoCallBack", [this](const std::string& t) { ShowAwardVideoCallBack(t); });
    RegisterReplyHandler("ShowAwardVideoFailedCallBack",
                         [this](const std::string& t) { ShowAwardVideoFailedCallBack(t); });
    RegisterReplyHandler("ShareCallBack", [this](const std::string& t) { ShareCallBack(t); });
    RegisterReplyHandler("GotoMarketCallBack", [this](const std::string& t) { GotoMarketCallBack(t); });
    RegisterReplyHandler("sensitiveWordsCheckNickNameCallBackSuccess",
                         [this](const std::string& t) { sensitiveWordsCheckNickNameCallBackSuccess(t); });
    RegisterReplyHandler("sensitiveWordsCheckNickNameCallBackFailed",
                         [this](const std::string& t) { sensitiveWordsCheckNickNameCallBackFailed(t); });
}

InlandSdkTools* InlandSdkTools::instance() {
    // A bridge already being destroyed is passed over, and the lookup goes on to the world.
    if (InlandSdkTools* r = registeredInland.Get(); r && !r->IsDestroying()) return r;
    engine::Engine* running = engine::Engine::TryCurrent();
    // Without a running engine the answer is null, so callers must check it.
    if (!running) return nullptr;
    engine::World& world = running->World();
    // Stored even when the search finds nothing, which clears a reference to a dead bridge.
    registeredInland = world.FindObjectOfType<InlandSdkTools>();
    if (InlandSdkTools* found = registeredInland.Get()) return found;
    engine::SceneObject* main = world.Find("Main");
    engine::SceneObject* holder = world.CreateObject(std::string(ObjectName), main ? &main->GetTransform() : nullptr);
    // Under "Main" the holder shares that object's lifetime. A root object would go with its scene
    // at the next load, so it has to be kept explicitly.
    if (!main) world.KeepAcrossLoads(*holder);
    InlandSdkTools* created = holder->AddComponent<InlandSdkTools>();
    // Set here as well as in Awake, so the next call finds the bridge whenever Awake runs.
    registeredInland = created;
    return created;
}

void InlandSdkTools::Awake() {
    // The first living bridge stays registered; a second one waking up does not replace it.
    if (!registeredInland.IsAlive()) registeredInland = this;
}

void InlandSdkTools::IniAnroid() {
    // Once bound, the same activity object serves all later calls. While jo is null each call
    // tries again, and emplace replaces the class left by an earlier try.
    if (!jo.IsNull()) return;
    jc.emplace(std::string(AndroidPlayerClass));
    jo = jc->GetStatic<engine::JavaObject>(std::string(ActivityField));
}

// The single path for outgoing calls. T defaults to void, so CallJava("login") expects no result,
// while CallJava<bool>("showState", key) asks for a bool and extracts it. The template is defined
// in this file, so calls to it belong here too.
template <class T, class... A>
T InlandSdkTools::CallJava(const char* method, const A&... args) {
    IniAnroid();
    // Has to be if constexpr: the other branch asks for a result type and an extracted value,
    // which a void call does not have.
    if constexpr (std::is_void_v<T>) {
        // No result type asked: a method without a result.
        const engine::JavaResult r = jo.Call(method, args...);
        if (!r.ok) throw InlandSdkError(method, r.error);
    } else {
        const engine::JavaResult r = jo.CallReturning(ResultType<T>(), method, args...);
        // Checked before Extract, so a failed call ends in the exception and not in a made-up
        // default value.
        if (!r.ok) throw InlandSdkError(method, r.error);
        return jo.Extract<T>(r);
    }
}

// ---- start-up, account and channel ----

void InlandSdkTools::Initialize() { CallJava("Initialize"); }
void InlandSdkTools::login() { CallJava("login"); }
bool InlandSdkTools::isSupportBindAccount() { return CallJava<bool>("isSupportBindAccount"); }
void InlandSdkTools::BindAccount() { CallJava("BindAccount"); }
std::string InlandSdkTools::GetChannelName() { return CallJava<std::string>("getChannelName"); }
void InlandSdkTools::showUserCenter() { CallJava("showUserCenter"); }
std::string InlandSdkTools::getOndrixSdkVersionName() { return CallJava<std::string>("getOndrixSdkVersionName"); }
int32_t InlandSdkTools::getOndrixSdkVersionCode() { return CallJava<int32_t>("getOndrixSdkVersionCode"); }
bool InlandSdkTools::isTestEnv() { return CallJava<bool>("isTestEnv"); }
bool InlandSdkTools::ShowState(const std::string& key) { return CallJava<bool>("showState", key); }
void InlandSdkTools::ExitSDK() { CallJava("exit"); }
void InlandSdkTools::LeisureGameSubject() { CallJava("LeisureGameSubject"); }
void InlandSdkTools::GotoMarket() { CallJava("gotoMarket"); }
bool InlandSdkTools::ShowMarket() { return CallJava<bool>("showMarket"); }
// The Java name is spelled differently from this method. The string is what the call looks up, so
// the two must not be brought into line by editing the string.
void InlandSdkTools::GameFourum() { CallJava("GameForum"); }
void InlandSdkTools::GameRecommend() { CallJava("GameRecommend"); }
void InlandSdkTools::Share(const std::string& content) { CallJava("share", content); }
void InlandSdkTools::CallPhone(const std::string& phoneNumber) { CallJava("callPhone", phoneNumber); }
bool InlandSdkTools::CopyContent(const std::string& content) { return CallJava<bool>("copyContent", content); }
bool InlandSdkTools::skipQQChat(const std::string& number) { return CallJava<bool>("skipQQChat", number); }
// The Java method is called as one without a result, so false says nothing about how the join
// went. A failed call shows as an exception instead.
bool InlandSdkTools::joinQQGroup(const std::string& group) {
    CallJava("joinQQGroup", group);
    return false;
}
void InlandSdkTools::skipWeiChat(const std::string& content) { CallJava("skipWeiChat", content); }
// Each GetConfig method pairs its own Java method with a matching result type. There is no
// fallback value here: a failed call throws, so a caller wanting a default must catch it.
std::string InlandSdkTools::GetConfigString(const std::string& key) {
    return CallJava<std::string>("GetConfigString", key);
}
int32_t InlandSdkTools::GetConfigInt(const std::string& key) { return CallJava<int32_t>("GetConfigInt", key); }
int64_t InlandSdkTools::GetConfigLong(const std::string& key) { return CallJava<int64_t>("GetConfigLong", key); }
float InlandSdkTools::GetConfigFloat(const std::string& key) { return CallJava<float>("GetConfigFloat", key); }
double InlandSdkTools::GetConfigDouble(const std::string& key) { return CallJava<double>("GetConfigDouble", key); }
bool InlandSdkTools::GetConfigBoolean(const std::string& key) { return CallJava<bool>("GetConfigBoolean", key); }

// ---- privacy, real-name certification and game centre ----

void InlandSdkTools::ShowPrivacyPolicy() { CallJava("showPrivacyPolicy"); }
// Asked from Java at each call; no copy of the consent is kept here that setAgreePolicy would have
// to update.
bool InlandSdkTools::isAgreePolicy() { return CallJava<bool>("isAgreePolicy"); }
void InlandSdkTools::setIsCustomPolicy(bool isCustomPolicy) { CallJava("setIsCustomPolicy", isCustomPolicy); }
void InlandSdkTools::setAgreePolicy(bool isAgree) { CallJava("setAgreePolicy", isAgree); }
void InlandSdkTools::showUserProtocolDetail() { CallJava("showUserProtocolDetail"); }
void InlandSdkTools::showPrivacyPolicyDetail() { CallJava("showPrivacyPolicyDetail"); }
std::string InlandSdkTools::getUserProtocolUrl() { return CallJava<std::string>("getUserProtocolUrl"); }
std::string InlandSdkTools::getPrivacyPolicyUrl() { return CallJava<std::string>("getPrivacyPolicyUrl"); }
bool InlandSdkTools::isRealNameCertification() { return CallJava<bool>("isRealNameCertification"); }
void InlandSdkTools::realNameCertification() { CallJava("realNameCertification"); }
int32_t InlandSdkTools::getAge() { return CallJava<int32_t>("getAge"); }
bool InlandSdkTools::isSupportGameLaunchPrivilege() { return CallJava<bool>("isSupportGameLaunchPrivilege"); }
void InlandSdkTools::addGameCenterLaunchListener() { CallJava("addGameCenterLaunchListener"); }
void InlandSdkTools::launchGameCenter() { CallJava("launchGameCenter"); }

// ---- level and analytics events ----

void InlandSdkTools::LevelStart(const std::string& levelId, const std::string& scene) {
    CallJava("startLevel", levelId, scene);
}
// The Java names turn the words round: "failLevel", "giveUpLevel" and "finishLevel", but
// "OnUnlockLevel" keeps its order.
void InlandSdkTools::LevelFail(const std::string& levelId) { CallJava("failLevel", levelId); }
void InlandSdkTools::LevelGiveUp(const std::string& levelId) { CallJava("giveUpLevel", levelId); }
void InlandSdkTools::LevelFinish(const std::string& levelId) { CallJava("finishLevel", levelId); }
void InlandSdkTools::OnUnlockLevel(const std::string& levelId) { CallJava("OnUnlockLevel", levelId); }
void InlandSdkTools::SetPlayingGame(bool state) { CallJava("SetPlayingGame", state); }
void InlandSdkTools::OnUnlockStage(const std::string& stage) { CallJava("OnUnlockStage", stage); }
// Sent as an int32_t, whereas level ids go as text. Arguments reach jo.Call with their C++ types,
// so changing a parameter type here changes the Java call.
void InlandSdkTools::OnRoundNum(int32_t num) { CallJava("OnRoundNum", num); }
void InlandSdkTools::OnPlayerLevel(int32_t level) { CallJava("OnPlayerLevel", level); }
void InlandSdkTools::CustomEvent(const std::string& eventId) { CallJava("CustomEvent", eventId); }
void InlandSdkTools::CustomEventMap(const std::string& eventId, const std::string& key, const std::string& value) {
    CallJava("CustomEventMap", eventId, key, value);
}
void InlandSdkTools::CustomEventMapString(const std::string& eventId, const std::string& value) {
    CallJava("CustomEventMapString", eventId, value);
}
void InlandSdkTools::CustomEventObject(const std::string& eventId, const std::string& val_str,
                                       const std::string& val_int, const std::string& val_long,
                                       const std::string& val_float, const std::string& val_double,
                                       const std::string& val_short) {
    // All seven arguments are strings, whatever type the parameter names suggest, and nothing is
    // converted here. Their order is the only thing telling them apart; swapping two would still
    // compile.
    CallJava("CustomEventObject", eventId, val_str, val_int, val_long, val_float, val_double, val_short);
}
void InlandSdkTools::RewardBtnShow(const std::string& scene) { CallJava("RewardBtnShow", scene); }
void InlandSdkTools::RewardBtnClick(const std::string& scene) { CallJava("RewardBtnClick", scene); }

// ---- advertising ----

bool InlandSdkTools::IncludeAD() { return CallJava<bool>("includeAD"); }
bool InlandSdkTools::ShowAdTip() { return CallJava<bool>("showADTip"); }
bool InlandSdkTools::isReadyRewardVideo() { return CallJava<bool>("isReadyRewardVideo"); }
void InlandSdkTools::loadRewardVideo() { CallJava("loadRewardVideo"); }
// Does not ask isReadyRewardVideo first; that is left to the caller. The call returns no outcome:
// the result comes later, through ShowAwardVideoCallBack or ShowAwardVideoFailedCallBack.
void InlandSdkTools::ShowRewardVideoAD(const std::string& scene) { CallJava("showRewardVideoAD", scene); }
void InlandSdkTools::LoadAndShowRewardVideoAD(const std::string& scene) { CallJava("loadAndShowRewardVideoAD", scene); }
bool InlandSdkTools::isReadyInterstitial() { return CallJava<bool>("isReadyInterstitial"); }
void InlandSdkTools::loadInterstitial() { CallJava("loadInterstitial"); }
// Goes straight to Java without looking at the times GameADManager keeps, so a direct call is not
// paced here.
void InlandSdkTools::ShowInterstitial(const std::string& key) { CallJava("showInterstitialAD", key); }
void InlandSdkTools::LoadAndShowInterstitial(const std::string& key) { CallJava("loadAndShowInterstitialAD", key); }
bool InlandSdkTools::isReadyInterstitialVideoAd() { return CallJava<bool>("isReadyInterstitialVideoAd"); }
void InlandSdkTools::loadInterstitialVideoAd() { CallJava("loadInterstitialVideoAd"); }
void InlandSdkTools::ShowInterstitialVideoAd(const std::string& key) { CallJava("showInterstitialVideoAd", key); }
void InlandSdkTools::LoadAndShowInterstitialVideoAd(const std::string& key) {
    CallJava("loadAndShowInterstitialVideoAd", key);
}
void InlandSdkTools::ShowBannerAd(const std::string& key, bool bottom) {
    CallJava(bottom ? "openBannerADBottom" : "openBannerADTop", key);
}
void InlandSdkTools::HideBannerAd() { CallJava("closeBannerAD"); }
bool InlandSdkTools::isReadyNative() { return CallJava<bool>("isReadyNative"); }
void InlandSdkTools::loadNative() { CallJava("loadNative"); }
void InlandSdkTools::ShowNativeAd(const std::string& key, int32_t x, int32_t y, int32_t w, int32_t h) {
    // Position and size go over as given, in the order x, y, w, h, with no scaling to the screen.
    CallJava("showNativeAd", key, x, y, w, h);
}
void InlandSdkTools::HideNativeAd() { CallJava("hideNativeAd"); }
void InlandSdkTools::showSplash(const std::string& key) { CallJava("showSplash", key); }

// ---- time ----

void InlandSdkTools::GetStandardTime() { curdateTime = dtVal2Bcd(CallJava<int64_t>("getStandardTime")); }

uint64_t InlandSdkTools::GetDateTime(const SdkDateTime& dt) {
    // The millisecond part is checked too, although it does not enter the result: 1000 is refused
    // even with a valid date.
    if (!dt.dateTime.IsValid() || dt.millisecond < 0 || dt.millisecond > 999) {
        engine::Log::Error("InlandSdk", "GetDateTime: not a date-time: " + dt.dateTime.ToText());
        return 0;
    }
    const int64_t seconds = dt.dateTime.ToSeconds();
    // A negative count must not reach the cast below: -1 would become 18446744073709551615. The
    // start of 1970 itself gives a genuine 0, the same value as a refusal, which differs by its
    // log line.
    if (seconds < 0) {
        engine::Log::Error("InlandSdk", "GetDateTime: " + dt.dateTime.ToText() + " is before 1970-01-01");
        return 0;
    }
    return static_cast<uint64_t>(seconds);
}

// Splits a count of milliseconds since 1970 into a date-time and the remaining milliseconds: 1500
// gives second 1 and millisecond 500.
SdkDateTime InlandSdkTools::dtVal2Bcd(int64_t dtVal) {
    // Floor division, so times before 1970 keep a millisecond part within 0..999.
    int64_t seconds = dtVal / 1000;
    int64_t millis = dtVal % 1000;
    // C++ division rounds toward zero, so -1 gives second 0 and millisecond -1. The correction
    // makes that second -1 and millisecond 999, the last millisecond of 1969.
    if (millis < 0) {
        millis += 1000;
        --seconds;
    }
    return {engine::DateTime::FromSeconds(seconds), static_cast<int>(millis)};
}

// ---- nickname check ----

void InlandSdkTools::SensitiveWordsCheckNickName(const std::string& content, const NickNameCallback& func) {
    CheckNickNameDic.try_emplace(content, func);  // an earlier check of the text keeps its callback
    // The callback is stored before this call, so even a reply arriving during it would find its
    // entry. A repeated text is sent to Java again, but its new callback is not kept.
    CallJava("sensitiveWordsCheckNickName", content);
}

// ---- replies ----

void InlandSdkTools::ShowAwardVideoCallBack(const std::string& message) {
    // Without a facade the reply is dropped and no time is stamped.
    if (GameADManager* ads = GameADManager::instance()) {
        // A watched rewarded video moves the last interstitial time to now, before the reply is
        // handed on, so code run by that reply already sees the new value.
        // lastInterstitialVideoTime stays as it was.
        ads->lastInterstitialTime = GameADManager::GameClock();
        ads->ShowAwardVideoCallBack(message);
    }
}

void InlandSdkTools::ShowAwardVideoFailedCallBack(const std::string& message) {
    // Unlike the success reply, a failure leaves the interstitial time unchanged.
    if (GameADManager* ads = GameADManager::instance()) ads->ShowAwardVideoFailedCallBack(message);
}

void InlandSdkTools::ShareCallBack(const std::string& text) {
    engine::Log::Info("InlandSdk", "ShareCallBack " + text);
    // Exact matches: "TRUE", "true " and an empty text all count as not shared.
    const bool shared = text == "true" || text == "True" || text == "1";
    // Copied first: the listener may close its screen, which clears it.
    if (const auto listener = shareListener_) listener(shared);
}

void InlandSdkTools::GotoMarketCallBack(const std::string& text) {
    // The reply is logged and goes no further; no listener exists for it.
    engine::Log::Info("InlandSdk", "GotoMarketCallBack " + text);
}

void InlandSdkTools::sensitiveWordsCheckNickNameCallBackSuccess(const std::string& text) {
    engine::Log::Info("InlandSdk", "sensitiveWordsCheckNickNameCallBackSuccess " + text);
    // The reply carries the checked text itself, which is the key it was stored under, so it must
    // come back unchanged. A second success for the same text finds no entry and is ignored.
    const auto it = CheckNickNameDic.find(text);
    if (it == CheckNickNameDic.end()) return;
    // Copied and erased before it runs: erasing ends the life of the stored callback, and the
    // callback may itself check the same text again, which then gets a fresh entry.
    const NickNameCallback callback = it->second;
    CheckNickNameDic.erase(it);
    callback(text, true);
}

void InlandSdkTools::sensitiveWordsCheckNickNameCallBackFailed(const std::string& text) {
    // The stored callback is not run, and its entry stays, still counted by PendingNickNameChecks,
    // until a success reply for that text.
    engine::Log::Info("InlandSdk", "sensitiveWordsCheckNickNameCallBackFailed " + text);
}

namespace {
// Runs during static initialisation, whose order between source files is not fixed, so
// registration must not lean on another file's globals being ready.
const bool kRegisteredInlandSdkTools = engine::RegisterComponent<InlandSdkTools>("InlandSdkTools");
}  // namespace
