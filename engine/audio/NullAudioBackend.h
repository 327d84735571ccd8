#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

// One recorded play.
struct AudioPlayRecord {
    std::string source;  // scene object name
    std::string clip;    // clip name
    bool oneShot = false;
    bool loop = false;
    bool muted = false;
    float volume = 1.0f;
    int64_t frame = 0;
};

// Plays nothing and records every play, so tests and the run report can read what would
// have been heard.
class NullAudioBackend final : public AudioBackend {
public:
    // Records beyond this are counted, not kept (a long run must not grow without bound).
    static constexpr size_t kMaxRecords = 100000;

    // Room for a few levels' plays made up front: a play happens in a frame of play.
    NullAudioBackend() { plays_.reserve(2048); }

    void Play(const AudioPlayRequest& request) override;
    void Stop(uint64_t sourceId) override;
    void SetSourceState(uint64_t, bool, float) override {}

    const std::vector<AudioPlayRecord>& Plays() const { return plays_; }
    // Every play, kept or not.
    uint64_t TotalPlays() const { return total_; }
    size_t CountOf(std::string_view clipName) const;
    uint64_t StopCount() const { return stops_; }
    void Clear();

private:
    std::vector<AudioPlayRecord> plays_;
    uint64_t total_ = 0;
    uint64_t stops_ = 0;
};

}  // namespace engine
