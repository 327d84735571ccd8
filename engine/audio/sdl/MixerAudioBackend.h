#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;

namespace engine {

// Plays through the audio device with SDL2_mixer: each source's own clip on one channel
// (replaced by its next Play, looping when asked), one-shots on channels of their own so
// they overlap, muted sources on silent channels that become audible when unmuted.
// Clips are converted to the device format once and kept while they are alive.
class MixerAudioBackend final : public AudioBackend {
public:
    // Channels are added up to this many when every channel is busy; past it a one-shot is dropped.
    static constexpr int kMaxChannels = 64;

    // Opens the device; null with `error` when there is none (headless machines).
    static std::unique_ptr<MixerAudioBackend> Open(std::string& error);
    ~MixerAudioBackend() override;
    MixerAudioBackend(const MixerAudioBackend&) = delete;
    MixerAudioBackend& operator=(const MixerAudioBackend&) = delete;

    void Play(const AudioPlayRequest& request) override;
    void Stop(uint64_t sourceId) override;
    void SetSourceState(uint64_t sourceId, bool muted, float volume) override;
    void EndFrame() override;

    // Channels sounding for the source (its clip and one-shots), and their mixer volumes.
    int PlayingChannels(uint64_t sourceId) const;
    std::vector<int> ChannelVolumes(uint64_t sourceId) const;
    size_t CachedClips() const { return chunks_.size(); }

private:
    MixerAudioBackend() = default;
    struct Chunk {
        std::weak_ptr<const AudioClip> clip;
        std::vector<uint8_t> data;  // device format
        Mix_Chunk* chunk = nullptr;
    };
    struct Channel {
        uint64_t sourceId = 0;
        bool main = false;  // the source's own clip, not a one-shot
    };
    Mix_Chunk* ChunkFor(const std::shared_ptr<const AudioClip>& clip);
    int FreeChannel();
    static int MixVolume(bool muted, float volume);

    int frequency_ = 0;
    uint16_t format_ = 0;
    int channels_ = 0;
    std::map<const AudioClip*, Chunk> chunks_;
    std::vector<Channel> channelInfo_;
};

}  // namespace engine
