#pragma once
#include <glm/vec2.hpp>

#include "engine/Engine.h"

namespace app {

class LevelDriver;

// A built-in player: while a level runs it keeps one finger on the screen and
// drags it sideways, through the engine's input queue, toward the gate panel
// whose operation gives the best year. It reads the scene as a player's eyes
// would (where the panels are and what they say) and never calls game code
// that changes anything.
class Bot : public engine::EngineSystem {
public:
    Bot(engine::Engine& engine, const LevelDriver& driver) : engine_(engine), driver_(driver) {}

    // Injected events are sampled at the start of the next frame.
    void EndFrame() override;

    float TargetX() const { return targetX_; }

private:
    float ChooseTargetX(float runnerX, float runnerZ) const;

    engine::Engine& engine_;
    const LevelDriver& driver_;
    bool fingerDown_ = false;
    glm::vec2 finger_{0.0f};
    float targetX_ = 0.0f;
};

}  // namespace app
