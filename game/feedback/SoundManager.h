#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/object/Object.h"
#include "game/core/extend/MonoSingleton.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine
namespace Extend::PlayerPrefsValues {
class PrefsInt;
}

// Plays the game's sound effects through one audio source (one-shots, overlapping) and keeps a
// second, looping source for music. The player's sound and music switches mute the sources and
// are persisted ("key_soundstate", "key_musicstate": 1 on, 0 off). Named effects are clips
// preloaded at start-up from "Sound/".
class SoundManager : public Extend::MonoSingleton<SoundManager> {
public:
    using Clip = std::shared_ptr<const engine::AudioClip>;

    // Named clips, loaded once each.
    class SoundLoader {
    public:
        explicit SoundLoader(const SoundManager& soundMgr) : _soundMgr(soundMgr) {}

        // Loads "Sound/<name>" unless the name is empty or already loaded. A missing or unreadable
        // file is logged and kept as an empty entry, which plays nothing.
        void Preload(std::string_view name);
        // The stored clip; null when the name is unknown or its file was missing.
        Clip GetAudioClip(std::string_view name) const;
        bool IsLoaded(std::string_view name) const { return _loadedAudios.find(name) != _loadedAudios.end(); }
        size_t Count() const { return _loadedAudios.size(); }
        const SoundManager& Manager() const { return _soundMgr; }

    private:
        std::map<std::string, Clip, std::less<>> _loadedAudios;
        const SoundManager& _soundMgr;
    };

    static constexpr std::string_view SoundStateKey = "key_soundstate";
    static constexpr std::string_view MusicStateKey = "key_musicstate";

    SoundManager();
    ~SoundManager() override;

    bool SoundOn = true;
    bool MusicOn = true;
    // Raised when the music switch is set.
    std::function<void(bool isOn)> OnMusicStateChange;

    // Start-up: the two sources under this object, the stored switches, the preloaded effects.
    void Initialize() override;
    void SetSoundState(bool isOn);
    void SetMusicState(bool isOn);
    // Plays `clip` once over whatever plays, when sound is on.
    void PlayOneShot(const Clip& clip);
    // Plays the preloaded clip of that name once, when sound is on; `priority` has no effect.
    void PlayOneShot(std::string_view name, int priority);
    // Loops `clip` on the music source (muted while the music switch is off). The loop already
    // playing keeps playing; null stops the music.
    void PlayMusic(const Clip& clip);

    engine::AudioSource* SoundSource() const;
    engine::AudioSource* MusicSource() const;
    const SoundLoader* Loader() const { return _soundLoader.get(); }

private:
    engine::AudioSource* CreateSource(const char* name, bool loop);

    engine::Ref<engine::AudioSource> _soundSource;
    engine::Ref<engine::AudioSource> _musicSource;
    std::unique_ptr<SoundLoader> _soundLoader;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsInt> _soundState;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsInt> _musicState;
};
