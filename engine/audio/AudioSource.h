#pragma once
#include <memory>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/object/Component.h"

namespace engine {

class AudioBackend;

// Plays clips at its object: its own clip (Play, optionally looping) and any number of
// overlapping one-shots. Playback time follows the engine's unscaled game time, so a paused
// game (time scale 0) does not freeze sounds. Sounds go to the engine's AudioSystem backend.
// Content fields: "clip" (resource path), "loop", "mute", "volume", "playOnAwake".
class AudioSource : public Component {
public:
    std::shared_ptr<const AudioClip> clip;
    bool playOnAwake = true;  // play `clip` whenever the source becomes enabled

    bool Loop() const { return loop_; }
    // Changing it while the clip plays restarts the clip.
    void SetLoop(bool loop);
    bool IsMuted() const { return mute_; }
    // Muted sources keep playing silently.
    void SetMute(bool mute);
    float Volume() const { return volume_; }
    void SetVolume(float volume);  // clamped to 0..1

    // Starts `clip` from the beginning (restarting it if it plays); nothing without a clip,
    // and a warning while the source is disabled or inactive.
    void Play();
    // Ends the clip and every one-shot.
    void Stop();
    // Plays `oneShot` once over whatever already plays; nothing (and a warning) without a clip.
    void PlayOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1.0f);

    // The clip or a one-shot is still sounding.
    bool IsPlaying() const;
    // Seconds into the source's own clip (wrapping when looping); 0 when it does not play.
    float Time() const;
    int OneShotsPlaying() const;

    void OnEnable() override;
    void OnDisable() override;

private:
    friend struct AudioSourceFields;
    struct Voice {
        double start = 0.0;
        double length = 0.0;
    };
    bool MainPlaying(double now) const;
    AudioBackend* Backend() const;

    bool loop_ = false;
    bool mute_ = false;
    float volume_ = 1.0f;
    bool playing_ = false;
    double start_ = 0.0;
    double length_ = 0.0;
    std::vector<Voice> voices_;
};

}  // namespace engine
