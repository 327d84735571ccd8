/*
 * Plays short silent clips through AudioSource components and checks both the source's own state
 * and what the recording audio backend noted. Sources live on objects in the test engine's world,
 * while the backend keeps one list of plays for all of them, in starting order. Frames moves time
 * by sixtieths of a second, and clip lengths are chosen so that a given frame count falls clearly
 * before or after an end. One test goes through content files instead, from WAV bytes and a prefab
 * to a loaded clip.
 */
#include <gtest/gtest.h>

#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;

namespace {

// Makes a mono clip of zero samples whose length follows from the sample count: 0.25 s at a rate
// of 1000 gives 250 samples. The low rate keeps the buffers small.
std::shared_ptr<const AudioClip> Clip(const char* name, float seconds) {
    const int rate = 1000;
    return std::make_shared<const AudioClip>(name, rate, 1,
                                             std::vector<int16_t>(static_cast<size_t>(seconds * rate), 0));
}

class AudioSourceTest : public ::testing::Test {
protected:
    AudioSource& MakeSource(const char* name) { return *eng->World().CreateObject(name)->AddComponent<AudioSource>(); }
    // Dereferences the recorder at once, so these tests depend on the engine using the recording
    // backend.
    NullAudioBackend& Recorder() { return *EnsureAudio(*eng).Recorder(); }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) eng->Step(1 / 60.f);
    }
    testing_support::TestEngine eng;
};

}  // namespace

TEST_F(AudioSourceTest, OneShotsOverlapAndAreRecorded) {
    AudioSource& sfx = MakeSource("_soundSource");
    const auto hit = Clip("BeHit", 0.5f);
    sfx.PlayOneShot(hit);
    sfx.PlayOneShot(hit);
    // The second argument scales this one play, and the record keeps it: plays[2] has volume 0.5.
    sfx.PlayOneShot(Clip("CoinClaim", 0.1f), 0.5f);
    EXPECT_EQ(sfx.OneShotsPlaying(), 3) << "a new one-shot does not cut the others";
    EXPECT_TRUE(sfx.IsPlaying());

    const auto& plays = Recorder().Plays();
    ASSERT_EQ(plays.size(), 3u);
    EXPECT_EQ(plays[0].clip, "BeHit");
    EXPECT_EQ(plays[0].source, "_soundSource");
    EXPECT_TRUE(plays[0].oneShot);
    EXPECT_FALSE(plays[0].loop);
    EXPECT_FLOAT_EQ(plays[2].volume, 0.5f);
    EXPECT_EQ(Recorder().CountOf("BeHit"), 2u);

    Frames(12);  // 0.2 s: the coin sound is over, the hits are not
    EXPECT_EQ(sfx.OneShotsPlaying(), 2);
    // With the 12 frames before, 36 frames or 0.6 s have passed, beyond the 0.5 s of the hits.
    Frames(24);
    EXPECT_FALSE(sfx.IsPlaying());
}

TEST_F(AudioSourceTest, LoopingAndMutedPlaysAreRecordedWithTheirFrame) {
    AudioSource& music = MakeSource("_musicSource");
    music.clip = Clip("Theme", 0.25f);
    music.SetLoop(true);
    music.SetMute(true);
    // Stepping first makes the recorded frame 3, which a default of 0 could not match.
    Frames(3);
    music.Play();

    ASSERT_EQ(Recorder().Plays().size(), 1u);
    const AudioPlayRecord& p = Recorder().Plays().front();
    EXPECT_EQ(p.clip, "Theme");
    EXPECT_TRUE(p.loop);
    EXPECT_TRUE(p.muted);
    EXPECT_FALSE(p.oneShot);
    EXPECT_EQ(p.frame, 3);

    // One second is four lengths of the 0.25 s clip. Time stays below 0.25 because it wraps with
    // the loop, and the wraps do not count as stops: StopCount is 1 after the explicit Stop.
    Frames(60);
    EXPECT_TRUE(music.IsPlaying()) << "a looping clip goes on past its length";
    EXPECT_LT(music.Time(), 0.25f);
    music.Stop();
    EXPECT_FALSE(music.IsPlaying());
    EXPECT_EQ(Recorder().StopCount(), 1u);
}

TEST_F(AudioSourceTest, ClipEndsAfterItsLengthInGameTime) {
    AudioSource& s = MakeSource("s");
    s.clip = Clip("Blip", 0.1f);
    s.Play();
    EXPECT_TRUE(s.IsPlaying());
    Frames(3);
    EXPECT_NEAR(s.Time(), 0.05f, 1e-4f);
    eng->Time().timeScale = 0;  // a paused game does not hold sounds
    // Seven frames in all make about 0.117 s, past the clip's 0.1 s even though game time stands
    // still. A finished source reports time 0.
    Frames(4);
    EXPECT_FALSE(s.IsPlaying());
    EXPECT_FLOAT_EQ(s.Time(), 0);
}

TEST_F(AudioSourceTest, PlayOnAwakeDisableAndNoClip) {
    SceneObject* o = eng->World().CreateObject("Ambience");
    // The object is inactive before the source is added, so the clip is already assigned when
    // activation triggers playOnAwake.
    o->SetActive(false);
    auto* s = o->AddComponent<AudioSource>();
    s->clip = Clip("Wind", 1);
    o->SetActive(true);
    EXPECT_TRUE(s->IsPlaying()) << "playOnAwake plays when the source becomes active";
    o->SetActive(false);
    EXPECT_FALSE(s->IsPlaying()) << "disabling stops the source";

    LogCapture log;
    s->Play();
    EXPECT_FALSE(s->IsPlaying());
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "disabled audio source 'Ambience'"));
    // Reactivating starts Wind a second time, which accounts for the count of 2. It also makes the
    // source enabled, so the next warning is about the missing clip and not the disabled state.
    o->SetActive(true);
    s->PlayOneShot(nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "without a clip"));
    EXPECT_EQ(Recorder().CountOf("Wind"), 2u) << "played on each activation, not by the refused calls";
}

TEST_F(AudioSourceTest, ContentFieldsLoadTheClip) {
    // A 0.5 s clip of silence at 8 kHz, 8-bit mono.
    std::string wav = "RIFF";
    const uint32_t dataSize = 4000;
    // RIFF sizes are little-endian, so the low byte goes first: 4000 is written as A0 0F 00 00.
    const auto put32 = [&](uint32_t v) {
        for (int i = 0; i < 4; ++i) wav += static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    // The RIFF size counts what follows it: 4 bytes of "WAVE", 24 of format chunk and 8 of data
    // header make 36, plus the samples.
    put32(36 + dataSize);
    wav += "WAVEfmt ";
    put32(16);
    // The explicit length is needed because the literal holds zero bytes, at which the plain
    // constructor would stop.
    wav += std::string("\x01\x00\x01\x00", 4);
    put32(8000);
    put32(8000);
    wav += std::string("\x01\x00\x08\x00", 4);
    wav += "data";
    put32(dataSize);
    // Samples of 8-bit WAV are unsigned, so silence is 0x80 and not 0.
    wav += std::string(dataSize, '\x80');
    eng.Content().Write("Sound/GateEnter.wav", wav);
    eng.Content().Write("Prefabs/Gate.json", R"({"objects": [{"id": 1, "name": "Gate", "components": [
        {"type": "AudioSource", "clip": "Sound/GateEnter", "loop": true, "mute": true, "volume": 0.25,
         "playOnAwake": false}]}]})");
    auto tmpl = eng->Resources().LoadTemplate("Prefabs/Gate");
    ASSERT_TRUE(tmpl);
    SceneObject* o = eng->World().Instantiate(*tmpl);
    ASSERT_TRUE(o);
    auto* s = o->GetComponent<AudioSource>();
    ASSERT_TRUE(s && s->clip);
    EXPECT_FLOAT_EQ(s->clip->Length(), 0.5f);
    EXPECT_TRUE(s->Loop());
    EXPECT_TRUE(s->IsMuted());
    EXPECT_FLOAT_EQ(s->Volume(), 0.25f);
    EXPECT_FALSE(s->IsPlaying()) << "playOnAwake false";

    eng.Content().Write("Prefabs/BadGate.json", R"({"objects": [{"id": 1, "name": "Gate", "components": [
        {"type": "AudioSource", "clip": "Sound/Nope"}]}]})");
    LogCapture log;
    // A clip that cannot be found fails the whole template, so no object with a silent source can
    // be made from it.
    EXPECT_EQ(eng->Resources().LoadTemplate("Prefabs/BadGate"), nullptr);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Sound/Nope.wav"));
}

TEST_F(AudioSourceTest, VolumeIsClampedToTheUnitRange) {
    AudioSource& s = MakeSource("s");
    s.SetVolume(3);
    EXPECT_FLOAT_EQ(s.Volume(), 1);
    s.SetVolume(-1);
    EXPECT_FLOAT_EQ(s.Volume(), 0);
    // NaN compares false with any number, so a clamp built only from less-than tests would let it
    // through; here it has to read as 0.
    s.SetVolume(std::nanf(""));
    EXPECT_FLOAT_EQ(s.Volume(), 0);
}
