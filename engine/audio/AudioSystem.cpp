/*
 * Keeps one clip cache and one playback backend for the engine; the backend pointer is never null,
 * so callers use it unchecked.
 */
#include "engine/audio/AudioSystem.h"

namespace engine {

AudioSystem::AudioSystem(Resources& resources) : clips_(resources), backend_(std::make_unique<NullAudioBackend>()) {}

void AudioSystem::SetBackend(std::unique_ptr<AudioBackend> backend) {
    // The replaced backend is destroyed here, so references taken from Backend() or Recorder() end
    // with it.
    backend_ = backend ? std::move(backend) : std::make_unique<NullAudioBackend>();
}

NullAudioBackend* AudioSystem::Recorder() { return dynamic_cast<NullAudioBackend*>(backend_.get()); }

AudioSystem& EnsureAudio(Engine& engine) {
    if (auto* s = engine.GetSystem<AudioSystem>()) return *s;
    return engine.AddSystem<AudioSystem>(engine.Resources());
}

}  // namespace engine
