#pragma once
#include <memory>

#include "game/core/LevelUnit.h"

namespace engine {
class AudioClip;
class Collider;
}  // namespace engine

// A panel that only gives feedback: passing it vibrates and plays its sound; the year stays.
//
// Content: {"type": "GateGreen", "EnterSound": "Sound/Gate"}
class GateGreen : public LevelUnit {
public:
    std::shared_ptr<const engine::AudioClip> EnterSound;

    void OnTriggerEnter(engine::Collider& other) override;
};
