/*
 * Checks that weapon sounds asked for within one frame are merged into a single play. Requests go
 * through WeaponSound's time gate to the SoundManager, and a recording audio backend counts by
 * clip name what was really played.
 */
#include "game/weapons/WeaponSound.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/scene/World.h"
#include "game/feedback/SoundManager.h"
#include "support/TestEngine.h"

namespace {

TEST(WeaponSound, SoundsAskedForInOneFramePlayOnce) {
    testing_support::TestEngine eng;
    engine::LogCapture log;  // the named effect sounds are not in this content folder
    eng->World().CreateObject("Main");
    SoundManager* sound = SoundManager::Instance();
    ASSERT_NE(sound, nullptr);
    sound->Initialize();
    engine::NullAudioBackend& played = *engine::EnsureAudio(*eng).Recorder();
    // 8000 samples at 8000 per second make one second of silence, far longer than the frames
    // stepped here.
    auto hit = std::make_shared<const engine::AudioClip>("hit", 8000, 1, std::vector<int16_t>(8000, 0));

    eng->Step(1.0f / 60.0f);
    WeaponSound::PlaySound(hit);
    WeaponSound::PlaySound(hit);
    EXPECT_EQ(played.CountOf("hit"), 1u);
    // The gate remembers the engine time of the last play, which stays the same within a frame.
    EXPECT_DOUBLE_EQ(WeaponSound::LastPlayTime(), eng->Time().time);

    eng->Step(1.0f / 60.0f);
    WeaponSound::PlaySound(hit);
    EXPECT_EQ(played.CountOf("hit"), 2u) << "the next frame plays again";

    // With sound switched off the gate still lets it through, and the manager drops it.
    sound->SetSoundState(false);
    // A new frame opens the gate, so the unchanged count comes from the switch.
    eng->Step(1.0f / 60.0f);
    WeaponSound::PlaySound(hit);
    EXPECT_EQ(played.CountOf("hit"), 2u);
    sound->SetSoundState(true);
}

}  // namespace
