#pragma once
// The desktop stand-in for the publisher's Java SDK: the Java side the engine's bridge talks to
// when the game runs on a computer. It answers the activity's methods by name, with the argument
// and result types the phone's SDK has, and simulates what a player would see of the SDK:
// rewarded videos that load after a short delay and "play" for a few seconds of game time before
// the reply, recorded interstitials and banners, switches, a channel name, and analytics calls
// appended as JSON lines to analytics.jsonl. Calls of the vibration plug-in's class go to the
// plug-in stand-in it owns. As a phone's SDK does, it covers the game while a video plays (a
// dark screen with the seconds left) and asks before the exit flow ends the game ("退出游戏？"
// with cancel and confirm); meanwhile it takes all input from the game.
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "app/desktop/AnalyticsLog.h"
#include "engine/Engine.h"
#include "engine/bridge/JavaSide.h"
#include "engine/core/Input.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/FrameRenderer.h"

namespace app {

class VibratorPlugin;

struct DesktopSdkOptions {
    bool adsOn = true;         // the SDK's ad switch ("includeAD")
    bool adFail = false;       // videos end in the failure reply
    bool adNotReady = false;   // no video ever loads
    double adSeconds = 3.0;    // how long a video plays, in game seconds
    double loadSeconds = 1.0;  // how long a video takes to load
    std::string channel = "desktop";
};

// What the SDK puts over the game, as its painter needs it (the Java SDK's state comes as this too).
struct SdkCover {
    bool videoPlaying = false;
    double videoEndsAt = 0.0;  // game time
    double videoLength = 0.0;
    bool exitAsked = false;
};
// Draws the video's cover, then the exit question, over everything at game time `now`.
void PaintSdkCover(engine::Canvas2D& canvas, const SdkCover& cover, double now, float width, float height);

// The exit question's answer an event gives: a tap that went down and up on one of its buttons
// (`pressAt` keeps where the touch went down), Escape (cancel) or Return (confirm).
enum class ExitTap { None, Cancel, Confirm };
ExitTap ReadExitTap(const engine::InputEvent& event, glm::vec2& pressAt);

class DesktopPublisherSdk : public engine::JavaSide, public engine::InputFilter {
public:
    static constexpr std::string_view AnalyticsFileName = "analytics.jsonl";
    static constexpr std::string_view VideoTitle = "视频播放中";
    static constexpr std::string_view ExitQuestion = "退出游戏？";
    static constexpr std::string_view ExitCancel = "取消";
    static constexpr std::string_view ExitConfirm = "确定";

    // Where the exit question and its buttons sit on a screen of this size (pixels, origin at
    // the lower left, as touches come).
    struct ExitLayout {
        engine::Rect2D panel, cancel, confirm;
    };
    static ExitLayout ExitLayoutFor(float width, float height);

    // An ad the SDK was asked to show (interstitials, banners, videos), or a banner closed.
    struct AdShow {
        int64_t frame = 0;
        std::string method;
        std::string key;
    };

    // `exitApp` runs the exit flow's end (the application flushes its store and quits).
    DesktopPublisherSdk(DesktopSdkOptions options, std::shared_ptr<VibratorPlugin> vibrator,
                        std::function<void()> exitApp);
    ~DesktopPublisherSdk() override;

    // Appends analytics to `<dataDir>/analytics.jsonl`, a whole line per event. False (and why)
    // when the file cannot be written (no regular file, no folder); analytics is then counted but
    // not written. A line that cannot be written later is left out whole, said once per run.
    // `write` replaces ::write (tests of a full disk).
    [[nodiscard]] bool OpenAnalytics(const std::filesystem::path& dataDir, std::string& error,
                                     AnalyticsLog::WriteFunction write = {});

    engine::JavaResult Invoke(const engine::JavaCall& call) override;
    // Loads that completed and videos that ended by this game time; a video's end sends its reply.
    void Tick(double gameTime);

    // Whether the activity has this method.
    bool Knows(std::string_view method) const;
    std::vector<std::string> Methods() const;

    std::vector<AdShow> Shows() const;
    // Analytics calls by event id (the level calls by their method name).
    std::map<std::string, int> AnalyticsCounts() const;
    bool VideoReady() const;
    bool VideoPlaying() const;
    // Whole seconds the playing video has left (0 when none plays).
    int VideoSecondsLeft(double now) const;
    // The exit question is up, waiting for the player.
    bool ExitAsked() const;

    // While a video plays or the exit question is up every event is the SDK's: a tap on the
    // question's buttons (or Escape: cancel, Return: confirm) answers it.
    bool TakesInput(const engine::InputEvent& event) override;
    bool TakingAll() const override;
    // Draws the video's cover or the exit question over everything, on a screen of this size.
    void Paint(engine::Canvas2D& canvas, float width, float height) const;

private:
    using Handler = std::function<engine::JavaResult(const engine::JavaCall&)>;
    struct Method {
        std::vector<engine::JavaType> args;
        Handler handler;
    };
    enum class Video { Idle, Loading, Ready, Playing };

    void Define(const std::string& name, std::vector<engine::JavaType> args, Handler handler);
    void DefineMethods();
    void DefineAdvertising();
    void DefineAnalytics();
    engine::JavaResult Analytics(const engine::JavaCall& call, std::string event, std::vector<std::string> keys,
                                 size_t firstValue);
    engine::JavaResult Record(const engine::JavaCall& call);
    void LoadVideo(double now);
    void Refresh(double now);
    void ShowVideo(const std::string& key, double now);

    DesktopSdkOptions options_;
    std::shared_ptr<VibratorPlugin> vibrator_;
    std::function<void()> exitApp_;
    std::map<std::string, Method, std::less<>> methods_;

    // Calls may come from any thread; the state is guarded.
    mutable std::recursive_mutex mutex_;
    Video video_ = Video::Idle;
    double videoAt_ = 0.0;  // Loading: when it is ready; Playing: when it ends
    std::string videoKey_;
    bool showWhenLoaded_ = false;
    std::vector<AdShow> shows_;
    std::map<std::string, int> analyticsCounts_;
    std::unique_ptr<AnalyticsLog> analytics_;
    bool analyticsFailureTold_ = false;
    double videoLength_ = 0.0;  // of the video playing
    bool exitAsked_ = false;
    bool exitConfirmed_ = false;  // the game ends at the frame's end, not inside the input pass
    glm::vec2 pressAt_{-1.0f};    // where the touch that may answer the question went down
};

// Once the engine has a frame renderer, adds a painter that draws `sdk`'s cover (Paint) on top
// of every frame and sets `joined`; until then, nothing. The painter holds the SDK, so it never
// draws one that is gone.
template <class Sdk>
void JoinSdkPainter(engine::Engine& engine, const std::shared_ptr<Sdk>& sdk, bool& joined) {
    if (joined) return;
    engine::FrameRenderer* renderer = engine::FindFrameRenderer(engine);
    if (!renderer) return;
    joined = true;
    engine::Engine* e = &engine;
    renderer->AddPainter([sdk, e](engine::Canvas2D& canvas) {
        sdk->Paint(canvas, static_cast<float>(e->Input().ScreenWidth()), static_cast<float>(e->Input().ScreenHeight()));
    });
}

// Drives the desktop SDK's videos by game time, once per frame; puts the SDK in front of the
// game's input (on the current engine) and, once a frame renderer is there, draws it on top.
class DesktopSdkSystem : public engine::EngineSystem {
public:
    explicit DesktopSdkSystem(std::shared_ptr<DesktopPublisherSdk> sdk);
    ~DesktopSdkSystem() override;
    void EndFrame() override;

private:
    std::shared_ptr<DesktopPublisherSdk> sdk_;
    engine::Engine& engine_;
    bool painting_ = false;
};

}  // namespace app
