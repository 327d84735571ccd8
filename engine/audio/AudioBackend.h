#pragma once
#include <cstdint>
#include <memory>
#include <string_view>

#include "engine/audio/AudioClip.h"

namespace engine {

// One sound started by an AudioSource.
struct AudioPlayRequest {
    uint64_t sourceId = 0;        // the source's instance id: later Stop and state changes name it
    std::string_view sourceName;  // its scene object's name (valid during the call)
    std::shared_ptr<const AudioClip> clip;
    bool oneShot = false;  // an overlapping PlayOneShot; else the source's own clip, replacing the last
    bool loop = false;
    bool muted = false;   // muted sounds play on silently and become audible when unmuted
    float volume = 1.0f;  // 0..1, the source volume times the one-shot's scale
    int64_t frame = 0;
};

// Where AudioSources send their sounds: a device mixer, or the recording null backend.
class AudioBackend {
public:
    virtual ~AudioBackend() = default;
    virtual void Play(const AudioPlayRequest& request) = 0;
    // Ends everything the source plays: its own clip and its one-shots.
    virtual void Stop(uint64_t sourceId) = 0;
    // Mute or volume of a source changed while it may be playing.
    virtual void SetSourceState(uint64_t sourceId, bool muted, float volume) = 0;
    virtual void EndFrame() {}
};

}  // namespace engine
