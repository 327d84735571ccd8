#pragma once
// --java-sdk: the publisher SDK and the vibration plug-in answered by the project's own Java
// classes (android/java) in an embedded JVM, as they would be on a phone, instead of the native
// stand-ins. The Java desktop activity behaves as DesktopPublisherSdk does; this side passes the
// bridge's calls to the JVM, gives the Java side each frame's game time, draws what the Java SDK
// puts over the game (a video's cover, the exit question) and takes the game's input meanwhile.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "app/desktop/DesktopPublisherSdk.h"
#include "engine/Engine.h"
#include "engine/bridge/JavaSide.h"
#include "engine/core/Input.h"

namespace app {

class JavaSdk : public engine::JavaSide, public engine::InputFilter {
public:
    static constexpr std::string_view ActivityClass = "com.erarunner.desktop.DesktopActivity";
    static constexpr std::string_view VibratorClass = "com.erarunner.vibrator.VibratorActivity";

    // Starts (or joins) the JVM with the project's classes, installs the Java desktop activity
    // with these options as the engine player's current activity and opens its analytics in
    // `dataDir` (none when empty). Null with why when there is no JVM or the classes are not
    // there. `exitApp` runs when the player confirms the exit flow.
    static std::shared_ptr<JavaSdk> Start(const DesktopSdkOptions& options, const std::filesystem::path& dataDir,
                                          std::function<void()> exitApp, std::string& error);
    ~JavaSdk() override;

    // The bridge's calls go to the JVM; the first call of a frame first tells Java the frame's time.
    engine::JavaResult Invoke(const engine::JavaCall& call) override;
    // The frame's end: Java's videos by time, its replies, and the exit when confirmed.
    void EndFrame();

    // Analytics calls by event id, as the Java SDK counted them.
    std::map<std::string, int> AnalyticsCounts();
    // Pulses the Java vibration plug-in gave.
    uint64_t PulseCount();
    // Why analytics.jsonl is not written (empty when it is).
    const std::string& AnalyticsProblem() const { return analyticsProblem_; }

    bool TakesInput(const engine::InputEvent& event) override;
    bool TakingAll() const override;
    void Paint(engine::Canvas2D& canvas, float width, float height) const;

private:
    JavaSdk(std::shared_ptr<engine::JavaSide> java, std::function<void()> exitApp);

    engine::JavaResult CallStatic(std::string_view className, std::string_view method,
                                  std::span<const engine::JavaValue> args, std::optional<engine::JavaType> returns);
    void TickIfNewFrame();
    void ReadCover();
    void TakeReplies();
    void TellFrameFailure(const std::string& what);

    std::shared_ptr<engine::JavaSide> java_;
    std::function<void()> exitApp_;
    int64_t tickedFrame_ = -1;
    SdkCover cover_;  // as the Java SDK said last
    glm::vec2 pressAt_{-1.0f};
    std::string analyticsProblem_;
    bool frameFailureTold_ = false;
    std::vector<engine::NativeReply> replies_;  // reused
};

// Drives the Java SDK once per frame, puts it in front of the game's input and draws its cover.
class JavaSdkSystem : public engine::EngineSystem {
public:
    explicit JavaSdkSystem(std::shared_ptr<JavaSdk> sdk);
    ~JavaSdkSystem() override;
    void EndFrame() override;

private:
    std::shared_ptr<JavaSdk> sdk_;
    engine::Engine& engine_;
    bool painting_ = false;
};

}  // namespace app
