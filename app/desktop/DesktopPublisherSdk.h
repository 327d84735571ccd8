#pragma once
// The desktop stand-in for the publisher's Java SDK: the Java side the engine's bridge talks to
// when the game runs on a computer. It answers the activity's methods by name, with the argument
// and result types the phone's SDK has, and simulates what a player would see of the SDK:
// rewarded videos that load after a short delay and "play" for a few seconds of game time before
// the reply, recorded interstitials and banners, switches, a channel name, and analytics calls
// appended as JSON lines to analytics.jsonl. Calls of the vibration plug-in's class go to the
// plug-in stand-in it owns.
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

namespace app {

class VibratorPlugin;

struct DesktopSdkOptions {
    bool adsOn = true;        // the SDK's ad switch ("includeAD")
    bool adFail = false;      // videos end in the failure reply
    bool adNotReady = false;  // no video ever loads
    double adSeconds = 3.0;   // how long a video plays, in game seconds
    double loadSeconds = 1.0; // how long a video takes to load
    std::string channel = "desktop";
};

class DesktopPublisherSdk : public engine::JavaSide {
public:
    static constexpr std::string_view AnalyticsFileName = "analytics.jsonl";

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
    bool OpenAnalytics(const std::filesystem::path& dataDir, std::string& error,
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
};

// Drives the desktop SDK's videos by game time, once per frame.
class DesktopSdkSystem : public engine::EngineSystem {
public:
    explicit DesktopSdkSystem(std::shared_ptr<DesktopPublisherSdk> sdk) : sdk_(std::move(sdk)) {}
    void EndFrame() override;

private:
    std::shared_ptr<DesktopPublisherSdk> sdk_;
};

}  // namespace app
