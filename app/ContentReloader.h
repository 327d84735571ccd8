#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/object/Object.h"

namespace engine {
class SceneObject;
}

namespace app {

// F5 in a window: reads the content folder from disk again and restarts the current level
// scene with the same level number and player data. The new content is checked first, off to
// the side (the build list, every scene, the config tables and assets, the player figure); a
// problem is logged, shown as a hint and, in full, on a panel over the screens (until the next
// reload or for ErrorSeconds), and the old content keeps running. Headless runs have no
// reloader: nothing watches files.
class ContentReloader : public engine::EngineSystem {
public:
    // `restartLevel` restarts the level scene being played (the level flow owns how).
    ContentReloader(engine::Engine& engine, std::function<void()> restartLevel)
        : engine_(engine), restartLevel_(std::move(restartLevel)) {}

    static constexpr double ErrorSeconds = 12.0;
    static constexpr int ErrorLines = 10;  // the panel's most lines; the log has them all

    void EndFrame() override;
    // Checks and, when good, takes the content on disk; false with the problems otherwise.
    [[nodiscard]] bool Reload(std::vector<std::string>& errors);
    int Reloads() const { return reloads_; }
    // The panel with the last failed reload's problems; null when none shows.
    engine::SceneObject* ErrorPanel() const { return errorPanel_.Get(); }

private:
    [[nodiscard]] bool Check(std::vector<std::string>& errors);
    void ShowErrors(const std::vector<std::string>& errors);
    void HideErrors();

    engine::Engine& engine_;
    std::function<void()> restartLevel_;
    int reloads_ = 0;
    engine::Ref<engine::SceneObject> errorPanel_;
    double errorShownAt_ = 0.0;
};

// Breaks `text` into lines no wider than `width` canvas units at `fontSize` (the estimate of
// engine::Text: wide characters one em, the rest 0.55 em), at spaces where it can.
std::vector<std::string> WrapLines(const std::string& text, int fontSize, float width);

}  // namespace app
