#include "game/weapons/WeaponSound.h"

#include <cmath>

#include "engine/core/Time.h"
#include "game/feedback/SoundManager.h"

void WeaponSound::PlaySound(const std::shared_ptr<const engine::AudioClip>& clip) {
    const double now = engine::CurrentTime().time;
    // A clock that went back (a new engine started) must not silence the gate.
    if (std::abs(now - _lastPlayTime) <= 0.001) return;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(clip);
    _lastPlayTime = now;
}
