/*
 * Turns play requests into stored records and counters, so playback can be inspected without a
 * sound device.
 */
#include "engine/audio/NullAudioBackend.h"

#include <algorithm>

namespace engine {

void NullAudioBackend::Play(const AudioPlayRequest& r) {
    // Counted before the limit check, so the total keeps rising once the list is full.
    ++total_;
    if (plays_.size() >= kMaxRecords) return;
    plays_.push_back({std::string(r.sourceName), r.clip ? r.clip->Name() : std::string(), r.oneShot, r.loop, r.muted,
                      r.volume, r.frame});
}

void NullAudioBackend::Stop(uint64_t) { ++stops_; }

// Looks at stored records only; plays beyond kMaxRecords are not included.
size_t NullAudioBackend::CountOf(std::string_view clipName) const {
    return static_cast<size_t>(
        std::count_if(plays_.begin(), plays_.end(), [&](const AudioPlayRecord& p) { return p.clip == clipName; }));
}

void NullAudioBackend::Clear() {
    plays_.clear();
    total_ = 0;
    stops_ = 0;
}

}  // namespace engine
