#pragma once
#include <memory>

#include "engine/Engine.h"
#include "engine/audio/AudioBackend.h"
#include "engine/audio/AudioClips.h"
#include "engine/audio/NullAudioBackend.h"

namespace engine {

// The audio services of an engine: the clip cache and the backend every AudioSource plays
// through (the recording NullAudioBackend until a device backend is set).
class AudioSystem : public EngineSystem {
public:
    explicit AudioSystem(Resources& resources);

    AudioBackend& Backend() { return *backend_; }
    // Null puts the null backend back.
    void SetBackend(std::unique_ptr<AudioBackend> backend);
    // The null backend when it is the one in use, else null.
    NullAudioBackend* Recorder();
    AudioClips& Clips() { return clips_; }

    void EndFrame() override { backend_->EndFrame(); }

private:
    AudioClips clips_;
    std::unique_ptr<AudioBackend> backend_;
};

// The engine's audio system, added on first use.
AudioSystem& EnsureAudio(Engine& engine);

}  // namespace engine
