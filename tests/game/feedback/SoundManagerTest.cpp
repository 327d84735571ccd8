/*
 * Drives the sound manager against an audio backend that records plays. Effects go as one-shots
 * through one source, by preloaded name or by clip, and music loops on a second source; each has a
 * switch whose state is kept in the key-value store. The main fixture starts the manager under
 * Main, and two derived ones restart it on the saved store file and run it on content with clips
 * missing. The last tests cover the music loop and how LevelMusic picks it by level phase.
 */
#include "game/feedback/SoundManager.h"
#include "game/feedback/LevelMusic.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Const.h"
#include "game/core/extend/PrefsValue.h"
#include "support/TestEngine.h"

namespace {

namespace fs = std::filesystem;
using Extend::PlayerPrefsValues::ScopedPrefsStore;
using testing_support::TempDir;
using testing_support::TestEngine;

// The manager as the boot scene starts it: under "Main", initialised once, on the project's clips.
class SoundManagerTest : public ::testing::Test {
protected:
    explicit SoundManagerTest(bool projectContent = true) : eng(projectContent) {}

    SoundManager& Start() {
        // Main has to be there before Instance(), since the tests look for the manager at
        // Main/SoundManager. A second call reuses the object that exists.
        if (!eng->World().Find("Main")) eng->World().CreateObject("Main");
        SoundManager* manager = SoundManager::Instance();
        manager->Initialize();
        return *manager;
    }
    engine::NullAudioBackend& Recorder() { return *engine::EnsureAudio(*eng).Recorder(); }

    TestEngine eng;
};

TEST_F(SoundManagerTest, FirstStartHasBothSwitchesOnAndItsSourcesUnderItself) {
    SoundManager& sound = Start();
    EXPECT_TRUE(sound.SoundOn);
    EXPECT_TRUE(sound.MusicOn);
    ASSERT_NE(sound.SoundSource(), nullptr);
    ASSERT_NE(sound.MusicSource(), nullptr);
    EXPECT_EQ(eng->World().Find("Main/SoundManager/_soundSource"), &sound.SoundSource()->GameObject());
    EXPECT_EQ(eng->World().Find("Main/SoundManager/_musicSource"), &sound.MusicSource()->GameObject());
    EXPECT_FALSE(sound.SoundSource()->IsMuted());
    EXPECT_FALSE(sound.MusicSource()->IsMuted());
    EXPECT_FALSE(sound.SoundSource()->Loop());
    EXPECT_TRUE(sound.MusicSource()->Loop());
    // Nothing plays on its own.
    EXPECT_EQ(Recorder().TotalPlays(), 0u);
}

TEST_F(SoundManagerTest, PreloadsEveryEffectSound) {
    SoundManager& sound = Start();
    ASSERT_NE(sound.Loader(), nullptr);
    EXPECT_EQ(sound.Loader()->Count(), Const::Sound::AllEffectSounds.size());
    for (std::string_view name : Const::Sound::AllEffectSounds) {
        const SoundManager::Clip clip = sound.Loader()->GetAudioClip(name);
        ASSERT_NE(clip, nullptr) << name;
        EXPECT_EQ(clip->Name(), name);
        EXPECT_EQ(clip->Path(), "Sound/" + std::string(name));
        EXPECT_GT(clip->Length(), 0.0f) << name;
    }
    EXPECT_EQ(sound.Loader()->GetAudioClip("GateGood"), nullptr);  // not a preloaded name
}

TEST_F(SoundManagerTest, NamedEffectsPlayAsOverlappingOneShots) {
    SoundManager& sound = Start();
    eng->Step(1 / 60.0f);
    // The last argument does not decide whether a sound plays: 1 and 0 both give an unmuted play.
    for (int i = 0; i < 3; ++i) sound.PlayOneShot(Const::Sound::GotUnit, 1);
    sound.PlayOneShot(Const::Sound::CoinClaim, 0);

    EXPECT_EQ(Recorder().CountOf("GotUnit"), 3u);
    EXPECT_EQ(Recorder().CountOf("CoinClaim"), 1u);
    // 3 + 1 plays, and all still run because no frame passes in between. A source that replaced
    // its current sound would show 1.
    EXPECT_EQ(sound.SoundSource()->OneShotsPlaying(), 4);
    for (const engine::AudioPlayRecord& play : Recorder().Plays()) {
        EXPECT_EQ(play.source, "_soundSource");
        EXPECT_TRUE(play.oneShot);
        EXPECT_FALSE(play.muted);
    }
}

TEST_F(SoundManagerTest, NamesThatWereNotPreloadedPlayNothing) {
    SoundManager& sound = Start();
    engine::LogCapture log;
    sound.PlayOneShot("", 1);
    sound.PlayOneShot("NoSuchSound", 1);
    EXPECT_EQ(Recorder().TotalPlays(), 0u);
    // An unknown name is dropped without a warning or an error, so a caller need not check names
    // first.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning) + log.Count(engine::LogLevel::Error), 0u);
}

TEST_F(SoundManagerTest, ClipsHeldByComponentsPlayThroughTheEffectSource) {
    SoundManager& sound = Start();
    // GateGood is not among the preloaded names, so it comes straight from the clip store and
    // bypasses the loader.
    const SoundManager::Clip gate = engine::EnsureAudio(*eng).Clips().Load("Sound/GateGood");
    ASSERT_NE(gate, nullptr);
    sound.PlayOneShot(gate);
    sound.PlayOneShot(gate);
    EXPECT_EQ(Recorder().CountOf("GateGood"), 2u);
}

TEST_F(SoundManagerTest, SoundSwitchSilencesEffectsButNotMusic) {
    SoundManager& sound = Start();
    const SoundManager::Clip gate = engine::EnsureAudio(*eng).Clips().Load("Sound/GateGood");

    sound.SetSoundState(false);
    EXPECT_FALSE(sound.SoundOn);
    EXPECT_TRUE(sound.SoundSource()->IsMuted());
    EXPECT_FALSE(sound.MusicSource()->IsMuted());
    sound.PlayOneShot(gate);
    sound.PlayOneShot(Const::Sound::BtnClick, 1);
    // Switched off means that no play is sent at all, by clip or by name; a muted play would still
    // be in the record.
    EXPECT_EQ(Recorder().TotalPlays(), 0u);
    // The -1 default tells a stored 0 from a key that was not written.
    EXPECT_EQ(eng->Store().GetInt("key_soundstate", -1), 0);

    sound.SetSoundState(true);
    sound.PlayOneShot(Const::Sound::BtnClick, 1);
    EXPECT_EQ(Recorder().CountOf("ButtonSound"), 1u);
    EXPECT_EQ(eng->Store().GetInt("key_soundstate", -1), 1);
}

TEST_F(SoundManagerTest, MusicSwitchMutesOnlyTheMusicAndTellsItsListener) {
    SoundManager& sound = Start();
    std::vector<bool> heard;
    // The listener is set after Initialize(), so it hears just the two switches that follow. It
    // holds heard by reference and is cleared before the test ends.
    sound.OnMusicStateChange = [&heard](bool isOn) { heard.push_back(isOn); };

    sound.SetMusicState(false);
    EXPECT_FALSE(sound.MusicOn);
    EXPECT_TRUE(sound.MusicSource()->IsMuted());
    EXPECT_FALSE(sound.SoundSource()->IsMuted());
    EXPECT_EQ(eng->Store().GetInt("key_musicstate", -1), 0);
    sound.PlayOneShot(Const::Sound::GameWin, 1);  // effects still play
    EXPECT_EQ(Recorder().CountOf("GameWin"), 1u);

    sound.SetMusicState(true);
    EXPECT_FALSE(sound.MusicSource()->IsMuted());
    EXPECT_EQ(heard, (std::vector<bool>{false, true}));

    sound.OnMusicStateChange = nullptr;
    sound.SetMusicState(false);  // nobody listens: fine
}

// A manager of the next run, on the same store file.
class SoundSwitchRestartTest : public SoundManagerTest {
protected:
    SoundManager& Restarted() {
        // Flush() must come first: the second store reads the file, so anything not yet written
        // would be missing from it. From the scope on, preferences go to the reopened store, and
        // the new manager has to be initialised after that to read its switches there. The old
        // manager stays in the world beside it.
        EXPECT_TRUE(eng->Store().Flush());
        reopened.emplace(eng.Data().Path() / "prefs.sqlite");
        EXPECT_TRUE(reopened->IsPersistent());
        scope.emplace(*reopened);
        auto* next = eng->World().CreateObject("NextRun")->AddComponent<SoundManager>();
        next->Initialize();
        return *next;
    }

    std::optional<engine::KeyValueStore> reopened;
    // Declared after the store it refers to, so it is destroyed first.
    std::optional<ScopedPrefsStore> scope;
};

TEST_F(SoundSwitchRestartTest, SwitchesAreRestoredAtTheNextStart) {
    struct Case {
        bool sound, music;
    };
    // Both switches on would prove nothing here, as an empty store gives that too.
    for (const Case c : {Case{false, true}, Case{true, false}, Case{false, false}}) {
        // The scope goes before its store, and preferences return to the engine's own store, where
        // the first manager writes. In the first round both are empty and nothing happens.
        scope.reset();
        reopened.reset();
        SoundManager& first = *eng->World().CreateObject("FirstRun")->AddComponent<SoundManager>();
        first.Initialize();
        first.SetSoundState(c.sound);
        first.SetMusicState(c.music);

        SoundManager& next = Restarted();
        EXPECT_EQ(next.SoundOn, c.sound) << c.sound << c.music;
        EXPECT_EQ(next.MusicOn, c.music) << c.sound << c.music;
        EXPECT_EQ(next.SoundSource()->IsMuted(), !c.sound);
        EXPECT_EQ(next.MusicSource()->IsMuted(), !c.music);
        EXPECT_EQ(reopened->GetInt("key_soundstate"), c.sound ? 1 : 0);
        EXPECT_EQ(reopened->GetInt("key_musicstate"), c.music ? 1 : 0);
    }
}

TEST_F(SoundSwitchRestartTest, SoundStaysOffAtTheNextStart) {
    SoundManager& first = Start();
    first.SetSoundState(false);
    SoundManager& next = Restarted();
    Recorder().Clear();
    next.PlayOneShot(Const::Sound::CoinClaim, 1);
    EXPECT_EQ(Recorder().TotalPlays(), 0u);
}

// Content without some of the clips.
class SoundManagerMissingClipTest : public SoundManagerTest {
protected:
    SoundManagerMissingClipTest() : SoundManagerTest(false) {
        // This makes three kinds of clip: GotUnit is a good file, BeHit exists but cannot be read
        // as a wave file, and the rest have no file at all.
        fs::create_directories(eng.Content().Path() / "Sound");
        fs::copy_file(testing_support::ProjectContent() / "Sound" / "GotUnit.wav",
                      eng.Content().Path() / "Sound" / "GotUnit.wav");
        // The header starts with RIFF, but where a wave file says WAVE it says JUNK.
        eng.Content().Write("Sound/BeHit.wav", "RIFF0000JUNK");
    }
};

TEST_F(SoundManagerMissingClipTest, MissingClipsAreLoggedByFileAndPlayNothing) {
    // Capturing begins before Start(), because the errors are logged while Initialize() preloads
    // the clips.
    engine::LogCapture log;
    SoundManager& sound = Start();

    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error,
                     "audio clip 'Sound/CoinClaim' not found (no file Sound/CoinClaim.wav inside the content folder)"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sound/ButtonSound.wav"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Sound/BeHit.wav: "));
    EXPECT_FALSE(log.Contains("GotUnit"));
    // Each name is tried once and kept as an empty entry.
    EXPECT_EQ(sound.Loader()->Count(), Const::Sound::AllEffectSounds.size());
    // Loaded means tried: the entry exists while its clip is null.
    EXPECT_TRUE(sound.Loader()->IsLoaded("CoinClaim"));
    EXPECT_EQ(sound.Loader()->GetAudioClip("CoinClaim"), nullptr);

    // From here the log must stay empty: playing a missing clip is silent, so a bad file is
    // reported at preload and not again for each play.
    log.Clear();
    sound.PlayOneShot(Const::Sound::CoinClaim, 1);
    sound.PlayOneShot(Const::Sound::BeHit, 1);
    sound.PlayOneShot(Const::Sound::GotUnit, 1);
    EXPECT_EQ(Recorder().TotalPlays(), 1u);
    EXPECT_EQ(Recorder().CountOf("GotUnit"), 1u);
    EXPECT_EQ(log.Records().size(), 0u);
}

}  // namespace

// The music source loops one clip at a time: asking again for the loop that plays keeps it going,
// another clip replaces it, null stops it; the music switch mutes it without stopping it.
TEST_F(SoundManagerTest, MusicLoopsOneClipAndTheSwitchMutesIt) {
    SoundManager& sound = Start();
    auto& clips = engine::EnsureAudio(*eng).Clips();
    const SoundManager::Clip menu = clips.Load("Sound/MenuMusic");
    const SoundManager::Clip run = clips.Load("Sound/RunMusic");
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(run, nullptr);

    sound.PlayMusic(menu);
    sound.PlayMusic(menu);
    EXPECT_EQ(Recorder().CountOf("MenuMusic"), 1u) << "the playing loop is not restarted";
    EXPECT_TRUE(sound.MusicSource()->IsPlaying());
    EXPECT_TRUE(sound.MusicSource()->Loop());
    sound.PlayMusic(run);
    EXPECT_EQ(Recorder().CountOf("RunMusic"), 1u);
    EXPECT_EQ(sound.MusicSource()->clip, run);
    for (const engine::AudioPlayRecord& play : Recorder().Plays()) {
        EXPECT_EQ(play.source, "_musicSource");
        EXPECT_FALSE(play.oneShot);
    }

    sound.SetMusicState(false);
    EXPECT_TRUE(sound.MusicSource()->IsMuted());
    EXPECT_TRUE(sound.MusicSource()->IsPlaying()) << "muted, not stopped: it comes back where it is";
    sound.SetMusicState(true);

    sound.PlayMusic(nullptr);
    EXPECT_FALSE(sound.MusicSource()->IsPlaying());
}

// A level scene's music follows its phases: the menu loop while it waits and after it, the run
// loop while it runs.
TEST_F(SoundManagerTest, LevelMusicFollowsTheLevelPhases) {
    SoundManager& sound = Start();
    auto& clips = engine::EnsureAudio(*eng).Clips();
    auto* music = eng->World().CreateObject("LevelMusic")->AddComponent<LevelMusic>();
    music->MenuMusic = clips.Load("Sound/MenuMusic");
    music->RunMusic = clips.Load("Sound/RunMusic");
    // The phases are called by hand, so no level controller is needed. LevelMusic reaches the
    // manager that Start() made.
    music->OnLevelInit();
    EXPECT_EQ(sound.MusicSource()->clip, music->MenuMusic);
    music->OnLevelStart();
    EXPECT_EQ(sound.MusicSource()->clip, music->RunMusic);
    music->OnLevelFinish();
    EXPECT_EQ(sound.MusicSource()->clip, music->MenuMusic);
    EXPECT_TRUE(sound.MusicSource()->IsPlaying());
    // Init and finish each start the menu loop anew, because the run loop replaced it in between;
    // without that the second request would be ignored.
    EXPECT_EQ(Recorder().CountOf("MenuMusic"), 2u);
    EXPECT_EQ(Recorder().CountOf("RunMusic"), 1u);
}
