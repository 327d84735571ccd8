#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/store/DataFolderLock.h"

namespace engine {

class World;
class SceneManager;
class Resources;
class KeyValueStore;

struct EngineOptions {
    std::filesystem::path contentRoot;  // folder with build.json, Scenes/, Prefabs/ ...
    std::filesystem::path dataDir;      // the persistent data folder; empty: in-memory store.
                                        // Locked for the engine's lifetime (DataFolderInUse())
    bool headless = true;               // fixed 1/60 s frames instead of the wall clock
    uint64_t seed = 1;
    int screenWidth = 720;
    int screenHeight = 1280;
};

// A subsystem hooked into the frame loop (physics, tweens, rendering ...).
// Hooks run in the order the systems were added.
class EngineSystem {
public:
    virtual ~EngineSystem() = default;
    virtual void FixedStep(float /*dt*/) {}    // after the components' FixedUpdate
    virtual void AfterUpdate(float /*dt*/) {}  // after Update, before LateUpdate (tweens)
    virtual void Render() {}                   // after the frame's destroys and loads
    virtual void EndFrame() {}
};

namespace detail {
std::size_t NextSystemSlot();
// A number of its own for each type systems are looked up by.
template <class T>
std::size_t SystemSlot() {
    static const std::size_t slot = NextSystemSlot();
    return slot;
}
}  // namespace detail

// The running engine: owns the frame loop and every platform service.
// One engine is current at a time (the game reaches it through Current()).
class Engine {
public:
    explicit Engine(EngineOptions options);
    ~Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    static Engine& Current();
    static Engine* TryCurrent();

    GameTime& Time() { return time_; }
    engine::Input& Input() { return input_; }
    engine::Clock& Clock() { return clock_; }
    engine::Random& Random() { return random_; }
    engine::World& World() { return *world_; }
    engine::SceneManager& Scenes() { return *scenes_; }
    engine::Resources& Resources() { return *resources_; }
    KeyValueStore& Store() { return *store_; }
    const EngineOptions& Options() const { return options_; }
    // Another game holds Options().dataDir: this engine's store works in memory and nothing may
    // be written to the folder (DataDir() is empty). The caller says so, or ends the run.
    bool DataFolderInUse() const { return dataLock_ && dataLock_->GetState() == DataFolderLock::State::InUse; }
    // Who holds the folder, for the caller's message; empty unless DataFolderInUse().
    std::string DataFolderProblem() const { return DataFolderInUse() ? dataLock_->Problem() : std::string(); }
    // The folder the game may write its files to (the store, analytics, pictures): Options().dataDir,
    // or empty (memory only) when another game holds it.
    const std::filesystem::path& DataDir() const { return dataDir_; }

    // Adds a system to the frame loop; the engine owns it.
    template <class T, class... Args>
    T& AddSystem(Args&&... args) {
        auto s = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *s;
        systems_.push_back(std::move(s));
        ++systemsVersion_;
        return ref;
    }
    // How many systems there are (grows as systems are added): lets a look-up that found
    // nothing wait until another system arrives.
    std::size_t SystemCount() const { return systems_.size(); }
    // The first system that is a T, or null. Components look their system up as they are
    // enabled, disabled or play a tween, so an answer is kept per type until the systems
    // change. Frame-loop thread only, like the systems themselves.
    template <class T>
    T* GetSystem() const {
        const std::size_t slot = detail::SystemSlot<T>();
        if (slot < foundSystems_.size() && foundSystems_[slot].version == systemsVersion_)
            return static_cast<T*>(foundSystems_[slot].system);
        T* found = nullptr;
        for (const auto& s : systems_)
            if ((found = dynamic_cast<T*>(s.get()))) break;
        RememberSystem(slot, found);
        return found;
    }

    // One frame with the given (unscaled) delta; the order is in docs/architecture.md.
    void Step(float deltaSeconds);
    // Headless: frames of 1/targetFrameRate seconds.
    void StepFrames(int count);
    // Loads the scene of a build index right now (outside the frame loop); false on error.
    bool LoadSceneNow(int buildIndex);

    // Pause/resume and quit notifications to every component.
    void NotifyPause(bool paused);
    void NotifyQuit();
    void RequestQuit() { quitRequested_ = true; }

    // Runs `call` at the frame's deferred point (after LateUpdate, before the destroys), when
    // no walk over objects, widgets or screens is in progress. Calls queued by deferred calls
    // run in the same pass; nothing queued is ever dropped (a pass that keeps queueing more
    // than kMaxDeferredRounds rounds leaves the rest for the next frame, with a warning).
    void CallDeferred(std::function<void()> call);
    // Runs the queue now (the frame loop does it; tests may too).
    void RunDeferred();
    size_t DeferredCount() const { return deferred_.size(); }
    static constexpr int kMaxDeferredRounds = 64;
    bool QuitRequested() const { return quitRequested_; }

private:
    // Calls `hook` on every system by index: a system may add another during the pass (a lazy
    // EnsureTweens from a first tween), which moves the vector's storage; the new one joins it.
    template <class Hook>
    void EachSystem(Hook hook) {
        for (size_t i = 0; i < systems_.size(); ++i) hook(*systems_[i]);
    }
    void RememberSystem(std::size_t slot, void* system) const;

    // A look-up's answer, valid while systemsVersion_ is the one it was found at.
    struct FoundSystem {
        void* system = nullptr;
        uint64_t version = 0;
    };

    EngineOptions options_;
    GameTime time_;
    engine::Input input_;
    engine::Clock clock_;
    engine::Random random_;
    // Before the store: taken before the store file is opened, dropped after it is closed.
    std::optional<DataFolderLock> dataLock_;
    std::filesystem::path dataDir_;
    std::unique_ptr<KeyValueStore> store_;
    std::unique_ptr<engine::Resources> resources_;
    std::unique_ptr<engine::World> world_;
    std::unique_ptr<engine::SceneManager> scenes_;
    std::vector<std::unique_ptr<EngineSystem>> systems_;
    uint64_t systemsVersion_ = 1;                    // changes whenever systems_ does
    mutable std::vector<FoundSystem> foundSystems_;  // by detail::SystemSlot
    std::vector<std::function<void()>> deferred_;
    std::vector<std::function<void()>> deferredRunning_;
    bool runningDeferred_ = false;
    Engine* previous_ = nullptr;
    double fixedAccumulator_ = 0.0;
    bool quitRequested_ = false;
};

}  // namespace engine
