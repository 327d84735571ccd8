/*
 * Plays one-shot effects and looping music through two separate audio sources, each with an on/off
 * switch kept in the player preferences. Initialize has to run first: it creates the sources,
 * restores the switches and loads the effect clips, and until then play requests do nothing.
 * Effects asked for by name come only from the preloaded table, while music arrives as a clip from
 * the caller. With sound off new effects are dropped, but music is still started on its muted
 * source, so switching it on makes the current track audible.
 */
#include "game/feedback/SoundManager.h"

#include "engine/Engine.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/AudioSystem.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "game/core/Const.h"
#include "game/core/extend/PrefsValue.h"

using Extend::PlayerPrefsValues::PrefsInt;

namespace {
constexpr std::string_view kSoundFolder = "Sound/";
}  // namespace

// ---- SoundLoader ----

void SoundManager::SoundLoader::Preload(std::string_view name) {
    if (name.empty() || IsLoaded(name)) return;
    Clip clip;
    if (engine::Engine* running = engine::Engine::TryCurrent()) {
        // Logs the missing or unreadable file by name.
        clip = engine::EnsureAudio(*running).Clips().Load(std::string(kSoundFolder) + std::string(name));
    }
    // A failed load is stored as a null clip, which GetAudioClip returns just as it does for an
    // unknown name.
    _loadedAudios.emplace(std::string(name), std::move(clip));
}

SoundManager::Clip SoundManager::SoundLoader::GetAudioClip(std::string_view name) const {
    const auto it = _loadedAudios.find(name);
    return it == _loadedAudios.end() ? nullptr : it->second;
}

// ---- SoundManager ----

SoundManager::SoundManager() = default;
SoundManager::~SoundManager() = default;

engine::AudioSource* SoundManager::SoundSource() const { return _soundSource.Get(); }
engine::AudioSource* SoundManager::MusicSource() const { return _musicSource.Get(); }

engine::AudioSource* SoundManager::CreateSource(const char* name, bool loop) {
    engine::SceneObject* holder = GameObject().GetWorld().CreateObject(name, &GetTransform());
    auto* source = holder->AddComponent<engine::AudioSource>();
    // The source has no clip yet and must stay silent until a play request arrives.
    source->playOnAwake = false;
    source->SetLoop(loop);
    return source;
}

void SoundManager::Initialize() {
    if (_soundLoader) return;  // start-up runs once; a second call would double the sources
    _soundSource = CreateSource("_soundSource", false);
    _musicSource = CreateSource("_musicSource", true);

    // A stored switch that does not read is reported and set back to on before it is opened.
    Extend::PlayerPrefsValues::ReadSwitch(std::string(SoundStateKey), true);
    Extend::PlayerPrefsValues::ReadSwitch(std::string(MusicStateKey), true);
    _soundState = std::make_unique<PrefsInt>(std::string(SoundStateKey), 1);
    _musicState = std::make_unique<PrefsInt>(std::string(MusicStateKey), 1);
    // Only a stored 1 counts as on; any other number reads as off.
    SoundOn = _soundState->GetValue() == 1;
    MusicOn = _musicState->GetValue() == 1;
    _soundSource->SetMute(!SoundOn);
    _musicSource->SetMute(!MusicOn);

    // Set after the sources and switches are ready, because its presence also marks start-up as
    // done for the check at the top.
    _soundLoader = std::make_unique<SoundLoader>(*this);
    for (std::string_view name : Const::Sound::AllEffectSounds) _soundLoader->Preload(name);
}

void SoundManager::SetSoundState(bool isOn) {
    SoundOn = isOn;
    if (engine::AudioSource* source = _soundSource.Get()) source->SetMute(!SoundOn);
    // Opened on demand, so a switch changed before Initialize is still stored and is then read
    // back there.
    if (!_soundState) _soundState = std::make_unique<PrefsInt>(std::string(SoundStateKey), 1);
    _soundState->SetValue(isOn ? 1 : 0);
}

void SoundManager::SetMusicState(bool isOn) {
    MusicOn = isOn;
    if (engine::AudioSource* source = _musicSource.Get()) source->SetMute(!MusicOn);
    if (!_musicState) _musicState = std::make_unique<PrefsInt>(std::string(MusicStateKey), 1);
    _musicState->SetValue(isOn ? 1 : 0);
    // Called last, so a listener finds the flag, the mute and the stored value already up to date.
    if (OnMusicStateChange) OnMusicStateChange(isOn);
}

void SoundManager::PlayOneShot(const Clip& clip) {
    if (!SoundOn) return;
    if (engine::AudioSource* source = _soundSource.Get()) source->PlayOneShot(clip);
}

void SoundManager::PlayOneShot(std::string_view name, int /*priority*/) {
    if (name.empty() || !SoundOn || !_soundLoader) return;
    // An unknown name, or one whose file was missing (already logged at preload), plays nothing.
    if (Clip clip = _soundLoader->GetAudioClip(name)) PlayOneShot(clip);
}

void SoundManager::PlayMusic(const Clip& clip) {
    engine::AudioSource* source = _musicSource.Get();
    if (!source) return;
    // A null clip is a request for silence; dropping the old clip as well leaves the source
    // holding nothing.
    if (!clip) {
        source->Stop();
        source->clip = nullptr;
        return;
    }
    // Asking again for the running track must not restart it from the beginning. The same clip on
    // a stopped source does start again.
    if (source->clip == clip && source->IsPlaying()) return;
    source->clip = clip;
    source->Play();
}

namespace {
const bool kRegisteredSoundManager = engine::RegisterComponent<SoundManager>("SoundManager");
}  // namespace
