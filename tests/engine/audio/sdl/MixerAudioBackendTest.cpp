// The SDL2_mixer backend on SDL's dummy audio driver: real mixing, no sound card.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "engine/audio/sdl/MixerAudioBackend.h"

using namespace engine;

namespace {

class MixerBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // SDL picks its driver from this variable when audio is opened, so it must be set before
        // Open. It is removed straight after, so that later code in the process does not inherit
        // the choice.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        std::string error;
        mixer = MixerAudioBackend::Open(error);
        unsetenv("SDL_AUDIODRIVER");
        // A machine where even the dummy driver fails skips these tests instead of failing them,
        // and no test body runs with a null mixer.
        if (!mixer) GTEST_SKIP() << "no audio device, not even the dummy one: " << error;
    }

    // A clip long enough to still sound while the test looks at it.
    static std::shared_ptr<const AudioClip> Clip(const char* name, int channels = 1, int frequency = 22050) {
        // Three seconds of interleaved samples: 22050 * 1 * 3 = 66150 values for the default
        // layout.
        return std::make_shared<AudioClip>(name, frequency, channels,
                                           std::vector<int16_t>(static_cast<size_t>(frequency * channels * 3), 100));
    }

    AudioPlayRequest Request(uint64_t source, std::shared_ptr<const AudioClip> clip, bool oneShot) {
        AudioPlayRequest r;
        r.sourceId = source;
        r.clip = std::move(clip);
        r.oneShot = oneShot;
        return r;
    }

    std::unique_ptr<MixerAudioBackend> mixer;
};

}  // namespace

TEST_F(MixerBackend, OneShotsOverlapAndASourcesOwnClipReplacesItsLastOne) {
    const auto hit = Clip("Hit");
    mixer->Play(Request(1, hit, true));
    mixer->Play(Request(1, hit, true));
    EXPECT_EQ(mixer->PlayingChannels(1), 2) << "one-shots overlap";
    auto music = Request(1, Clip("Music", 2, 44100), false);
    music.loop = true;
    mixer->Play(music);
    mixer->Play(music);
    // Two one-shots plus one channel for the source's own clip, although that clip was played
    // twice.
    EXPECT_EQ(mixer->PlayingChannels(1), 3) << "the own clip restarts instead of doubling";
    EXPECT_EQ(mixer->CachedClips(), 2u) << "each clip converted once";
    mixer->Stop(1);
    EXPECT_EQ(mixer->PlayingChannels(1), 0) << "stop ends the clip and every one-shot";
}

TEST_F(MixerBackend, MutedSourcesPlaySilentlyAndVolumeFollowsTheSource) {
    auto r = Request(7, Clip("Loop"), false);
    r.loop = true;
    r.muted = true;
    mixer->Play(r);
    ASSERT_EQ(mixer->PlayingChannels(7), 1) << "a muted source still plays";
    EXPECT_EQ(mixer->ChannelVolumes(7), std::vector<int>{0});
    mixer->SetSourceState(7, false, 0.5f);
    // SDL_mixer's full channel volume is 128, so 0.5 becomes 64. Clearing the mute applies to the
    // channel already playing, without a new Play.
    EXPECT_EQ(mixer->ChannelVolumes(7), std::vector<int>{64});
    mixer->SetSourceState(8, true, 1.0f);  // another source changes nothing here
    EXPECT_EQ(mixer->ChannelVolumes(7), std::vector<int>{64});
}

TEST_F(MixerBackend, BusyChannelsGrowToTheLimitThenOneShotsAreDropped) {
    const auto hit = Clip("Hit");
    // The ten plays beyond the limit find no free channel and must leave the count as it is.
    for (int i = 0; i < MixerAudioBackend::kMaxChannels + 10; ++i) mixer->Play(Request(3, hit, true));
    EXPECT_EQ(mixer->PlayingChannels(3), MixerAudioBackend::kMaxChannels);
}

TEST_F(MixerBackend, ClipsNobodyHoldsAreLetGoOnceSilent) {
    auto clip = Clip("Short");
    mixer->Play(Request(2, clip, true));
    // The request was a temporary, so after this reset the test no longer holds the clip. What
    // keeps it cached is the channel still playing it; EndFrame lets it go once Stop has silenced
    // that channel.
    clip.reset();
    mixer->EndFrame();
    EXPECT_EQ(mixer->CachedClips(), 1u) << "still sounding";
    mixer->Stop(2);
    mixer->EndFrame();
    EXPECT_EQ(mixer->CachedClips(), 0u);
}
