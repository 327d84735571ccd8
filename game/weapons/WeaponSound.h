#pragma once
#include <memory>

namespace engine {
class AudioClip;
}

// The gate for weapon and figure sounds: of the sounds requested within the same
// millisecond of game time (the same frame) only the first plays.
class WeaponSound {
public:
    static void PlaySound(const std::shared_ptr<const engine::AudioClip>& clip);
    // Game time of the last sound let through (0 at start).
    static double LastPlayTime() { return _lastPlayTime; }

private:
    static inline double _lastPlayTime = 0.0;
};
