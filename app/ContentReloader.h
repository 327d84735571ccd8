#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"

namespace app {

// F5 in a window: reads the content folder from disk again and restarts the current level
// scene with the same level number and player data. The new content is checked first, off to
// the side (the build list, every scene, the config tables and assets, the player figure); a
// problem is logged and shown as a hint, and the old content keeps running. Headless runs have
// no reloader: nothing watches files.
class ContentReloader : public engine::EngineSystem {
public:
    // `restartLevel` restarts the level scene being played (the level flow owns how).
    ContentReloader(engine::Engine& engine, std::function<void()> restartLevel)
        : engine_(engine), restartLevel_(std::move(restartLevel)) {}

    void EndFrame() override;
    // Checks and, when good, takes the content on disk; false with the problems otherwise.
    bool Reload(std::vector<std::string>& errors);
    int Reloads() const { return reloads_; }

private:
    bool Check(std::vector<std::string>& errors);

    engine::Engine& engine_;
    std::function<void()> restartLevel_;
    int reloads_ = 0;
};

}  // namespace app
