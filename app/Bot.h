#pragma once
#include <glm/vec2.hpp>
#include <vector>

#include "engine/Engine.h"
#include "engine/object/SceneObject.h"
#include "app/UITapper.h"

class GateGroup;

namespace app {

class LevelDriver;

// A built-in player: while a level runs it keeps one finger on the screen and
// drags it sideways, through the engine's input queue, toward the gate panel
// whose operation gives the best year. It reads the scene as a player's eyes
// would (where the panels are and what they say) and never calls game code
// that changes anything.
class Bot : public engine::EngineSystem {
public:
    // A poor player takes the worst panel of each gate group and picks nothing up (tests use it
    // to compare runs that reach the run-out with fewer years).
    Bot(engine::Engine& engine, const LevelDriver& driver, bool poor = false)
        : engine_(engine), driver_(driver), poor_(poor), tapper_(engine) {
        // Room for a level's survey made up front: it runs in a frame of play.
        spots_.reserve(1024);
        groups_.reserve(64);
    }

    // Injected events are sampled at the start of the next frame.
    void EndFrame() override;

    float TargetX() const { return targetX_; }
    // Taps a UI button by its path under "/UIRoot" as a finger would (see UITapper); the
    // steering finger rests while a tap is in progress.
    UITapper::Result TapButton(const std::string& path);

private:
    // Something on the road ahead: a place to reach or a place to keep clear of.
    struct Spot {
        engine::Ref<engine::SceneObject> object;
        float halfWidth;
        enum Kind { Gate, Goal, Hazard } kind;
    };
    void Survey();
    bool SpotLive(const Spot& spot) const;
    float ChooseTargetX(float runnerX, float runnerZ) const;
    float GateTargetX(float runnerX, float runnerZ, float& gateZ) const;
    float AvoidHazards(float wantedX, float runnerX, float runnerZ, float halfRoad) const;

    engine::Engine& engine_;
    const LevelDriver& driver_;
    bool poor_ = false;
    bool fingerDown_ = false;
    glm::vec2 finger_{0.0f};
    float targetX_ = 0.0f;
    std::vector<Spot> spots_;  // the level's goals and hazards, gathered once per level
    std::vector<engine::Ref<GateGroup>> groups_;
    const void* surveyed_ = nullptr;
    UITapper tapper_;
};

}  // namespace app
