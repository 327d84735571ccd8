#pragma once
#include <cstdint>

namespace engine {

// Game time as components see it. The frame loop owns and advances it.
struct GameTime {
    static constexpr float kFixedDeltaTime = 0.02f;

    double time = 0.0;       // scaled game seconds since start
    float deltaTime = 0.0f;  // scaled seconds of the current frame (fixed step inside FixedUpdate)
    float unscaledDeltaTime = 0.0f;
    double unscaledTime = 0.0;
    float timeScale = 1.0f;
    float fixedDeltaTime = kFixedDeltaTime;
    int64_t frameCount = 0;
    int targetFrameRate = 60;
    bool inFixedStep = false;
};

}  // namespace engine

namespace engine {
// The running engine's game time; a default (all zero) time when no engine runs.
const GameTime& CurrentTime();
void SetCurrentTime(const GameTime* time);
}  // namespace engine
