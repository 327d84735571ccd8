#pragma once
#include <glm/vec2.hpp>
#include <string>

#include "engine/Engine.h"

namespace app {

// A finger for the UI: finds a button by its path under "/UIRoot", works out its rectangle
// on screen and taps its centre with injected touches (press now, release the frame after),
// through the same input path a player's finger takes. It taps only what a finger could: a
// hidden button, one that is not interactable (itself or through a canvas group) or one
// covered by another graphic that takes touches is refused with the reason.
class UITapper {
public:
    enum class Result { Tapped, NotFound, NotAButton, Hidden, NotInteractable, Covered, Busy };
    static const char* Describe(Result result);

    explicit UITapper(engine::Engine& engine) : engine_(engine) {}

    // `path` below "/UIRoot", e.g. "TopCanvas/SettingUI/Content/BtnClose" (a leading
    // "/UIRoot/" is accepted too).
    Result Tap(const std::string& path);
    // Where a tap would land, without tapping; false with the reason otherwise.
    Result Check(const std::string& path, glm::vec2& at) const;
    // Call once a frame (after the frame's input was read): lets the finger go.
    void Advance();
    bool Busy() const { return pressed_; }

private:
    engine::Engine& engine_;
    bool pressed_ = false;
    bool releaseNext_ = false;
    glm::vec2 at_{0.0f};
};

}  // namespace app
