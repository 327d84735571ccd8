/*
 * Starts and stops sounds through the engine's audio backend and works out from the clock what is
 * still sounding. The backend is never asked: Play and PlayOneShot note a start time and a length,
 * and the queries compare these with the current unscaled time. Without a current engine the
 * bookkeeping still runs and only the backend calls are skipped.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"
#include "engine/audio/AudioFields.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Time.h"

namespace engine {

// AudioSource names this struct as a friend so that it can register the private fields. It
// therefore has to stay in namespace engine and not move into the unnamed namespace below.
struct AudioSourceFields {
    static void Describe(FieldList<AudioSource>& f) {
        f.Field("clip", &AudioSource::clip)
            .Field("loop", &AudioSource::loop_)
            .Field("mute", &AudioSource::mute_)
            .Field("volume", &AudioSource::volume_)
            .Field("playOnAwake", &AudioSource::playOnAwake);
    }
};

namespace {
const bool kRegisteredAudioSource = RegisterComponent<AudioSource>("AudioSource", &AudioSourceFields::Describe);

double Now() { return CurrentTime().unscaledTime; }
}  // namespace

AudioBackend* AudioSource::Backend() const {
    Engine* e = Engine::TryCurrent();
    return e ? &EnsureAudio(*e).Backend() : nullptr;
}

void AudioSource::SetLoop(bool loop) {
    if (loop == loop_) return;
    // Must be taken before `loop_` changes, since MainPlaying reads it: a 2-second clip looping
    // for 5 seconds would count as finished once the flag is false.
    const bool restart = MainPlaying(Now());
    loop_ = loop;
    // The backend learns the loop flag when a clip starts, so a playing clip restarts with it.
    if (restart) Play();
}

void AudioSource::SetMute(bool mute) {
    if (mute == mute_) return;
    mute_ = mute;
    // Nothing is sent while the source is silent, as the next play request carries the current
    // mute and volume anyway.
    if (IsPlaying())
        if (AudioBackend* b = Backend()) b->SetSourceState(InstanceId(), mute_, volume_);
}

void AudioSource::SetVolume(float volume) {
    // std::clamp would let NaN through, so it is turned into 0 first.
    const float v = std::isnan(volume) ? 0.0f : std::clamp(volume, 0.0f, 1.0f);
    if (v == volume_) return;
    volume_ = v;
    if (IsPlaying())
        if (AudioBackend* b = Backend()) b->SetSourceState(InstanceId(), mute_, volume_);
}

// `playing_` is not cleared when a clip runs out; for a clip that does not loop, the elapsed time
// decides.
bool AudioSource::MainPlaying(double now) const { return playing_ && (loop_ || now - start_ < length_); }

void AudioSource::Play() {
    if (!clip) return;
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio", "cannot play the disabled audio source '" + GameObject().Name() + "'");
        return;
    }
    const double now = Now();
    // An empty clip never counts as playing; otherwise a looping one would seem to play forever.
    playing_ = clip->Length() > 0.0f;
    start_ = now;
    length_ = clip->Length();
    if (AudioBackend* b = Backend()) {
        AudioPlayRequest r;
        r.sourceId = InstanceId();
        r.sourceName = GameObject().Name();
        r.clip = clip;
        r.loop = loop_;
        r.muted = mute_;
        r.volume = volume_;
        r.frame = CurrentTime().frameCount;
        b->Play(r);
    }
}

void AudioSource::Stop() {
    // Asked before the state is cleared, because IsPlaying reads both `playing_` and `voices_`.
    const bool sounding = IsPlaying();
    playing_ = false;
    voices_.clear();
    if (sounding)
        if (AudioBackend* b = Backend()) b->Stop(InstanceId());
}

void AudioSource::PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
    if (!oneShot) {
        Log::Warning("audio", "PlayOneShot on '" + GameObject().Name() + "' without a clip");
        return;
    }
    if (!IsActiveAndEnabled()) {
        Log::Warning("audio", "cannot play the disabled audio source '" + GameObject().Name() + "'");
        return;
    }
    const double now = Now();
    // Finished voices are removed here so the list does not grow with each one-shot; the queries
    // merely skip them.
    std::erase_if(voices_, [now](const Voice& v) { return now - v.start >= v.length; });
    // The length is read before the clip is moved into the request below.
    if (oneShot->Length() > 0.0f) voices_.push_back({now, oneShot->Length()});
    if (AudioBackend* b = Backend()) {
        AudioPlayRequest r;
        r.sourceId = InstanceId();
        r.sourceName = GameObject().Name();
        r.clip = std::move(oneShot);
        r.oneShot = true;
        r.muted = mute_;
        // A volume of 0.5 with a scale of 3 gives 1.5, sent as 1. A negative or NaN scale gives 0.
        r.volume = std::clamp(volume_ * (std::isnan(volumeScale) ? 0.0f : std::max(volumeScale, 0.0f)), 0.0f, 1.0f);
        r.frame = CurrentTime().frameCount;
        b->Play(r);
    }
}

bool AudioSource::IsPlaying() const {
    const double now = Now();
    if (MainPlaying(now)) return true;
    return std::any_of(voices_.begin(), voices_.end(), [now](const Voice& v) { return now - v.start < v.length; });
}

float AudioSource::Time() const {
    const double now = Now();
    if (!MainPlaying(now)) return 0.0f;
    const double t = now - start_;
    // A 2-second looping clip started 5 seconds ago is at second 1.
    return static_cast<float>(loop_ && length_ > 0.0 ? std::fmod(t, length_) : t);
}

int AudioSource::OneShotsPlaying() const {
    const double now = Now();
    return static_cast<int>(
        std::count_if(voices_.begin(), voices_.end(), [now](const Voice& v) { return now - v.start < v.length; }));
}

void AudioSource::OnEnable() {
    voices_.reserve(32);  // overlapping one-shots in play reuse this room
    if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Stop(); }

}  // namespace engine
