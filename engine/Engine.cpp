#include "engine/Engine.h"

#include <atomic>
#include <cassert>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(EngineOptions options) : options_(std::move(options)), random_(options_.seed), previous_(g_current) {
    g_current = this;
    SetCurrentTime(&time_);
    input_.SetScreenSize(options_.screenWidth, options_.screenHeight);
    // One game per data folder: a second one on the same folder would overwrite the first's
    // progress with its own at every flush, so it runs in memory instead.
    if (!options_.dataDir.empty()) {
        dataLock_.emplace(options_.dataDir);
        if (!DataFolderInUse()) dataDir_ = options_.dataDir;
        std::error_code error;
        // A folder that cannot be made is the store's to report (it names the file it cannot use).
        if (dataLock_->GetState() == DataFolderLock::State::Unavailable &&
            std::filesystem::is_directory(options_.dataDir, error))
            Log::Warning("engine", dataLock_->Problem() + "; a second game on this folder would not be noticed");
    }
    const std::filesystem::path storePath = dataDir_.empty() ? std::filesystem::path() : dataDir_ / "prefs.sqlite";
    store_ = std::make_unique<KeyValueStore>(storePath, [](const std::string& m) { Log::Error("store", m); });
    resources_ = std::make_unique<engine::Resources>(options_.contentRoot);
    world_ = std::make_unique<engine::World>();
    resources_->SetWorld(world_.get());
    scenes_ = std::make_unique<SceneManager>(*world_, *resources_);
}

Engine::~Engine() {
    // Components may still reach the engine while they are destroyed.
    world_->Clear();
    // No answer kept from before (or during) the systems' destruction is handed out after it.
    ++systemsVersion_;
    systems_.clear();
    ++systemsVersion_;
    // The scene manager was built on references to the world and the resources, so it goes before
    // them.
    scenes_.reset();
    world_.reset();
    g_current = previous_;
    SetCurrentTime(previous_ ? &previous_->time_ : nullptr);
}

Engine& Engine::Current() {
    assert(g_current && "no engine is running");
    return *g_current;
}

Engine* Engine::TryCurrent() { return g_current; }

std::size_t detail::NextSystemSlot() {
    static std::atomic<std::size_t> next{0};
    return next++;
}

// The entry carries the current systemsVersion_, so raising that number outdates what was
// remembered before.
void Engine::RememberSystem(std::size_t slot, void* system) const {
    if (slot >= foundSystems_.size()) foundSystems_.resize(slot + 1);
    foundSystems_[slot] = FoundSystem{system, systemsVersion_};
}

void Engine::Step(float deltaSeconds) {
    time_.unscaledDeltaTime = deltaSeconds;
    time_.unscaledTime += deltaSeconds;
    time_.deltaTime = deltaSeconds * time_.timeScale;
    time_.time += time_.deltaTime;
    ++time_.frameCount;

    input_.BeginFrame();
    world_->RunStarts();

    fixedAccumulator_ += time_.deltaTime;
    const float frameDelta = time_.deltaTime;
    // With a fixed step of 0.02, a frame of 0.05 runs two steps and carries 0.01 over. The
    // tolerance keeps rounding from delaying a due step; a time scale of 0 adds nothing.
    while (fixedAccumulator_ + 1e-7 >= time_.fixedDeltaTime) {
        fixedAccumulator_ -= time_.fixedDeltaTime;
        time_.inFixedStep = true;
        time_.deltaTime = time_.fixedDeltaTime;
        world_->FixedUpdate();
        EachSystem([this](EngineSystem& s) { s.FixedStep(time_.fixedDeltaTime); });
        time_.inFixedStep = false;
    }
    // Update and the systems after it must see the frame's delta again, not the fixed one.
    time_.deltaTime = frameDelta;

    world_->Update();
    EachSystem([frameDelta](EngineSystem& s) { s.AfterUpdate(frameDelta); });
    world_->LateUpdate();
    RunDeferred();

    world_->ProcessDestroys();
    resources_->Advance();
    scenes_->Advance();
    // A second pass, for objects marked for destruction while resources and scenes advanced,
    // before anything renders.
    world_->ProcessDestroys();

    EachSystem([](EngineSystem& s) { s.Render(); });
    EachSystem([](EngineSystem& s) { s.EndFrame(); });
}

void Engine::CallDeferred(std::function<void()> call) {
    if (call) deferred_.push_back(std::move(call));
}

void Engine::RunDeferred() {
    if (runningDeferred_) return;  // a deferred call asking for the queue: the running pass takes it
    runningDeferred_ = true;
    for (int round = 0; round < kMaxDeferredRounds && !deferred_.empty(); ++round) {
        // Swapped out so calls may queue more; both buffers keep their capacity.
        deferredRunning_.swap(deferred_);
        for (auto& call : deferredRunning_) call();
        deferredRunning_.clear();
    }
    if (!deferred_.empty())
        Log::Warning("engine",
                     std::to_string(deferred_.size()) + " deferred calls keep queueing more; the rest run next frame");
    runningDeferred_ = false;
}

void Engine::StepFrames(int count) {
    // A target rate of zero or less falls back to 60. A quit request ends the loop before the next
    // step.
    const int rate = time_.targetFrameRate > 0 ? time_.targetFrameRate : 60;
    for (int i = 0; i < count && !quitRequested_; ++i) Step(1.0f / static_cast<float>(rate));
}

bool Engine::LoadSceneNow(int buildIndex) { return scenes_->LoadScene(buildIndex); }

void Engine::NotifyPause(bool paused) { world_->BroadcastPause(paused); }

void Engine::NotifyQuit() { world_->BroadcastQuit(); }

}  // namespace engine
