// The committed sound clips (written by tools/gen_sounds.py) load through the engine's clip loader.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioClips.h"
#include "engine/resources/Resources.h"
#include "support/TestEngine.h"

namespace {

// File names below Sound/ without their extension. The loaded clips keep this order, so one index
// serves both lists.
const char* const kClips[] = {"ButtonSound", "CoinClaim", "GameWin", "BeHit", "GotUnit", "GateGood", "GateBad"};

TEST(SoundContentTest, CommittedClipsAreShortDistinctWavs) {
    engine::Resources resources(testing_support::ProjectContent());
    engine::AudioClips clips(resources);
    std::vector<std::shared_ptr<const engine::AudioClip>> loaded;
    for (const char* name : kClips) {
        const std::string path = std::string("Sound/") + name;
        std::string error;
        auto clip = clips.Load(path, error);
        // Stops at the first clip that fails to load, since the lines below use the pointer.
        ASSERT_NE(clip, nullptr) << error;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Channels(), 1) << name;
        EXPECT_EQ(clip->SourceBitsPerSample(), 16) << name;
        EXPECT_GT(clip->Length(), 0.03f) << name;
        EXPECT_LT(clip->Length(), 0.5f) << name;
        // At one channel and two bytes a sample, 16 KiB leaves room for fewer than 8192 samples
        // after the header.
        EXPECT_LT(std::filesystem::file_size(testing_support::ProjectContent() / (path + ".wav")), 16u * 1024u) << name;
        loaded.push_back(std::move(clip));
    }
    // Starting j after i compares each pair once: 7 clips give 21 comparisons.
    for (size_t i = 0; i < loaded.size(); ++i)
        for (size_t j = i + 1; j < loaded.size(); ++j)
            EXPECT_NE(loaded[i]->Data(), loaded[j]->Data()) << kClips[i] << " sounds like " << kClips[j];
}

}  // namespace
