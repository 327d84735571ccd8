#pragma once
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

// A decoded sound: 16-bit PCM samples, interleaved when stereo.
class AudioClip {
public:
    // Files whose sample data exceed this are refused (a sound effect is far smaller).
    static constexpr uint32_t kMaxDataBytes = 256u * 1024u * 1024u;

    AudioClip() = default;
    // `data` holds frames * channels samples; channels is 1 or 2, frequency > 0.
    AudioClip(std::string name, int frequency, int channels, std::vector<int16_t> data);

    // Reads a RIFF/WAVE file of 8- or 16-bit PCM, mono or stereo. On failure returns nothing
    // and sets `error` to "<fileName>: <what is wrong>".
    static std::optional<AudioClip> FromWav(std::span<const uint8_t> bytes, std::string name,
                                            const std::string& fileName, std::string& error);

    const std::string& Name() const { return name_; }
    // The resource path it was loaded from ("Sound/CoinClaim"); empty when made in code.
    const std::string& Path() const { return path_; }
    void SetPath(std::string path) { path_ = std::move(path); }
    int Frequency() const { return frequency_; }  // samples per second per channel
    int Channels() const { return channels_; }
    int Samples() const { return samples_; }  // frames: samples per channel
    float Length() const;                     // seconds
    int SourceBitsPerSample() const { return sourceBits_; }
    const std::vector<int16_t>& Data() const { return data_; }

private:
    std::string name_;
    std::string path_;
    int frequency_ = 0;
    int channels_ = 1;
    int samples_ = 0;
    int sourceBits_ = 16;
    std::vector<int16_t> data_;
};

}  // namespace engine
