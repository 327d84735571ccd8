#pragma once
#include <memory>

#include "game/core/LevelUnit.h"

namespace engine {
class AudioClip;
}

// The background music of a level scene: the menu loop while the scene waits behind the menu
// and after the level, the run loop while the level runs. It plays through the sound service's
// music source, so the player's music switch mutes it.
//
// Content: {"type": "LevelMusic", "MenuMusic": "Sound/MenuMusic", "RunMusic": "Sound/RunMusic"}
class LevelMusic : public LevelUnit {
public:
    std::shared_ptr<const engine::AudioClip> MenuMusic;
    std::shared_ptr<const engine::AudioClip> RunMusic;

    void OnLevelInit() override;
    void OnLevelStart() override;
    void OnLevelFinish() override;
};
