#pragma once
#include <map>
#include <memory>
#include <string>

#include "engine/audio/AudioClip.h"

namespace engine {

class Resources;

// Clips by resource path: "Sound/CoinClaim" is the WAV file Sound/CoinClaim.wav under the
// content root. Each path is read once; later loads return the same clip, failures included.
class AudioClips {
public:
    explicit AudioClips(Resources& resources) : resources_(resources) {}

    // Null with `error` naming the file when it is missing or not a readable WAV.
    std::shared_ptr<const AudioClip> Load(const std::string& path, std::string& error);
    // As above, logging the error.
    std::shared_ptr<const AudioClip> Load(const std::string& path);

    // Forgets clips nobody else holds (and remembered failures).
    void UnloadUnused();
    size_t Count() const { return entries_.size(); }

private:
    struct Entry {
        std::shared_ptr<const AudioClip> clip;
        std::string error;
    };
    Resources& resources_;
    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace engine
