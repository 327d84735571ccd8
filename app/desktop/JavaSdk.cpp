#include "app/desktop/JavaSdk.h"

// Sections: starting the JVM and the activity; calls and game time; the frame's end and
// replies; what Java puts over the game, and its input; the system.

#include <array>
#include <cstdlib>
#include <limits>
#include <nlohmann/json.hpp>
#include <string_view>

#include "engine/core/Log.h"
#include "engine/core/Time.h"
#include "engine/render/FrameRenderer.h"

#ifdef ERA_HAVE_JNI
#include "engine/bridge/jni/JniJavaSide.h"
#include "engine/bridge/jni/JvmRuntime.h"
#endif

namespace app {

namespace {

using engine::JavaCall;
using engine::JavaResult;
using engine::JavaType;
using engine::JavaValue;

// DesktopActivity.endFrame's answer.
constexpr int32_t kQuit = 1;
constexpr int32_t kCoverChanged = 2;

// The Java calls that can change what covers the game.
bool MayChangeCover(std::string_view member) {
    return member == "showRewardVideoAD" || member == "loadAndShowRewardVideoAD" || member == "exit";
}

}  // namespace

// ---- starting the JVM and the activity ----

std::shared_ptr<JavaSdk> JavaSdk::Start(const DesktopSdkOptions& options, const std::filesystem::path& dataDir,
                                        std::function<void()> exitApp, std::string& error) {
#if defined(ERA_HAVE_JNI) && defined(ERA_JAVA_CLASSES)
    // -Xrs: the game's own handlers answer SIGINT and SIGTERM (save, then quit).
    engine::JvmRuntime* jvm = engine::JvmRuntime::Start({ERA_JAVA_CLASSES}, {"-Xrs"}, error);
    if (!jvm) {
        error = "--java-sdk: no Java virtual machine: " + error;
        return nullptr;
    }
    std::shared_ptr<JavaSdk> sdk(new JavaSdk(std::make_shared<engine::JniJavaSide>(*jvm), std::move(exitApp)));
    const std::array<JavaValue, 6> settings{options.adsOn,     options.adFail,      options.adNotReady,
                                            options.adSeconds, options.loadSeconds, options.channel};
    const JavaResult installed = sdk->CallStatic(ActivityClass, "install", settings, JavaType::Object);
    if (!installed.ok) {
        error = "--java-sdk: the desktop activity does not start (" + std::string(ERA_JAVA_CLASSES) +
                "): " + installed.error;
        return nullptr;
    }
    if (!dataDir.empty()) {
        const std::array<JavaValue, 1> folder{dataDir.string()};
        const JavaResult opened = sdk->CallStatic(ActivityClass, "openAnalytics", folder, JavaType::String);
        const std::string* problem = opened.value.TryGet<std::string>();
        if (!opened.ok) sdk->analyticsProblem_ = "the Java SDK's analytics: " + opened.error;
        else if (problem) sdk->analyticsProblem_ = *problem;
    }
    return sdk;
#else
    (void)options, (void)dataDir, (void)exitApp;
    error = "--java-sdk: this build has no Java bridge (no JDK was found when it was configured)";
    return nullptr;
#endif
}

JavaSdk::JavaSdk(std::shared_ptr<engine::JavaSide> java, std::function<void()> exitApp)
    : java_(std::move(java)), exitApp_(std::move(exitApp)) {}

JavaSdk::~JavaSdk() = default;

// ---- calls and game time ----

JavaResult JavaSdk::CallStatic(std::string_view className, std::string_view method, std::span<const JavaValue> args,
                               std::optional<JavaType> returns) {
    JavaCall call;
    call.kind = engine::JavaCallKind::CallStatic;
    call.className = className;
    call.member = method;
    call.args = args;
    call.returns = returns;
    return java_->Invoke(call);
}

void JavaSdk::TickIfNewFrame() {
    const engine::GameTime& time = engine::CurrentTime();
    if (time.frameCount == tickedFrame_) return;
    tickedFrame_ = time.frameCount;
    const std::array<JavaValue, 2> args{int64_t{time.frameCount}, time.time};
    const JavaResult r = CallStatic(ActivityClass, "tick", args, std::nullopt);
    if (!r.ok) TellFrameFailure("tick: " + r.error);
}

JavaResult JavaSdk::Invoke(const JavaCall& call) {
    // Every call of a frame sees that frame's game time, as the native SDK reads the engine's.
    TickIfNewFrame();
    JavaResult result = java_->Invoke(call);
    TakeReplies();
    if (MayChangeCover(call.member)) ReadCover();
    return result;
}

void JavaSdk::TellFrameFailure(const std::string& what) {
    // Said once: a Java side that fails every frame would fill the log with the same line.
    if (frameFailureTold_) return;
    frameFailureTold_ = true;
    engine::Log::Error("java SDK", what + " (said once; later frames fail alike)");
}

// ---- the frame's end and replies ----

void JavaSdk::TakeReplies() {
    // Java's replies reach the JNI side during the call that made them; they join this side's
    // queue in the same frame, so they are due when the native SDK's would be.
    replies_.clear();
    java_->Replies().TakeDue(std::numeric_limits<int64_t>::max(), replies_);
    for (engine::NativeReply& reply : replies_)
        SendMessage(std::move(reply.objectName), std::move(reply.methodName), std::move(reply.text));
    replies_.clear();
}

void JavaSdk::EndFrame() {
    const engine::GameTime& time = engine::CurrentTime();
    tickedFrame_ = time.frameCount;
    const std::array<JavaValue, 2> args{int64_t{time.frameCount}, time.time};
    const JavaResult r = CallStatic(ActivityClass, "endFrame", args, JavaType::Int);
    TakeReplies();
    const int32_t* answer = r.value.TryGet<int32_t>();
    if (!r.ok || !answer) {
        TellFrameFailure("endFrame: " + (r.ok ? std::string("no int") : r.error));
        return;
    }
    if (*answer & kCoverChanged) ReadCover();
    if ((*answer & kQuit) && exitApp_) {
        engine::Log::Info("java SDK", "exit: confirmed, the game quits");
        exitApp_();
    }
}

std::map<std::string, int> JavaSdk::AnalyticsCounts() {
    std::map<std::string, int> counts;
    const JavaResult r = CallStatic(ActivityClass, "analyticsCounts", {}, JavaType::String);
    const std::string* text = r.value.TryGet<std::string>();
    if (!r.ok || !text) {
        engine::Log::Error("java SDK", "analyticsCounts: " + (r.ok ? std::string("no text") : r.error));
        return counts;
    }
    const nlohmann::json parsed = nlohmann::json::parse(*text, nullptr, false);
    if (!parsed.is_object()) {
        engine::Log::Error("java SDK", "analyticsCounts: not a JSON object: " + *text);
        return counts;
    }
    for (const auto& [event, count] : parsed.items())
        if (count.is_number_integer()) counts[event] = count.get<int>();
    return counts;
}

uint64_t JavaSdk::PulseCount() {
    const JavaResult r = CallStatic(VibratorClass, "pulseCount", {}, JavaType::Long);
    const int64_t* pulses = r.value.TryGet<int64_t>();
    return r.ok && pulses && *pulses > 0 ? static_cast<uint64_t>(*pulses) : 0;
}

// ---- what Java puts over the game, and its input ----

void JavaSdk::ReadCover() {
    const JavaResult r = CallStatic(ActivityClass, "overlay", {}, JavaType::String);
    const std::string* text = r.value.TryGet<std::string>();
    if (!r.ok || !text) {
        engine::Log::Error("java SDK", "overlay: " + (r.ok ? std::string("no text") : r.error));
        return;
    }
    // "", "video:END:LENGTH", "exit", or both joined by ';'.
    SdkCover cover;
    std::string_view rest = *text;
    while (!rest.empty()) {
        const size_t end = rest.find(';');
        const std::string part(rest.substr(0, end));
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        if (part == "exit") {
            cover.exitAsked = true;
        } else if (part.rfind("video:", 0) == 0) {
            char* after = nullptr;
            cover.videoEndsAt = std::strtod(part.c_str() + 6, &after);
            cover.videoLength = *after == ':' ? std::strtod(after + 1, nullptr) : 0.0;
            cover.videoPlaying = true;
        } else {
            engine::Log::Error("java SDK", "overlay: unknown part \"" + part + "\" in \"" + *text + "\"");
        }
    }
    if (cover.exitAsked && !cover_.exitAsked) pressAt_ = glm::vec2(-1.0f);  // a new question
    cover_ = cover;
}

bool JavaSdk::TakingAll() const { return cover_.exitAsked || cover_.videoPlaying; }

bool JavaSdk::TakesInput(const engine::InputEvent& event) {
    if (cover_.videoPlaying && !cover_.exitAsked) return true;  // a video cannot be skipped
    if (!cover_.exitAsked) return false;
    const ExitTap tap = ReadExitTap(event, pressAt_);
    if (tap == ExitTap::None) return true;
    if (tap == ExitTap::Cancel) engine::Log::Info("java SDK", "exit: cancelled, back to the game");
    const std::array<JavaValue, 1> confirm{tap == ExitTap::Confirm};
    const JavaResult r = CallStatic(ActivityClass, "answerExit", confirm, std::nullopt);
    if (!r.ok) engine::Log::Error("java SDK", "answerExit: " + r.error);
    ReadCover();
    return true;
}

void JavaSdk::Paint(engine::Canvas2D& canvas, float width, float height) const {
    PaintSdkCover(canvas, cover_, engine::CurrentTime().time, width, height);
}

// ---- the system ----

JavaSdkSystem::JavaSdkSystem(std::shared_ptr<JavaSdk> sdk) : sdk_(std::move(sdk)), engine_(engine::Engine::Current()) {
    if (sdk_) engine_.Input().SetFilter(sdk_.get());
}

JavaSdkSystem::~JavaSdkSystem() {
    // The engine's input outlives its systems.
    if (sdk_) engine_.Input().SetFilter(nullptr);
}

void JavaSdkSystem::EndFrame() {
    if (!sdk_) return;
    sdk_->EndFrame();
    // The renderer comes after the SDK at start-up: the painter joins it once it is there.
    JoinSdkPainter(engine_, sdk_, painting_);
}

}  // namespace app
