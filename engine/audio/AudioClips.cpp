/*
 * Loads WAV clips by resource path and remembers each outcome, good or bad, in a map. A repeated
 * Load is answered from that map without touching the file, until UnloadUnused drops the entry.
 */
#include "engine/audio/AudioClips.h"

#include <fstream>
#include <iterator>
#include <vector>

#include "engine/core/Log.h"
#include "engine/resources/ContentFile.h"
#include "engine/resources/Resources.h"

namespace engine {

std::shared_ptr<const AudioClip> AudioClips::Load(const std::string& path, std::string& error) {
    if (auto it = entries_.find(path); it != entries_.end()) {
        error = it->second.error;
        return it->second.clip;
    }
    Entry entry;
    const std::string fileName = path + ".wav";
    if (const auto file = resources_.Resolve(path, ".wav"); !file) {
        entry.error = "audio clip '" + path + "' not found (no file " + fileName + " inside the content folder)";
    } else if (std::ifstream in(*file, std::ios::binary); !in) {
        entry.error = fileName + ": cannot be opened";
    } else {
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        if (auto clip = AudioClip::FromWav(bytes, LastPathSegment(path), fileName, entry.error)) {
            // The path must be set before the clip moves into a shared pointer to const.
            clip->SetPath(path);
            entry.clip = std::make_shared<const AudioClip>(std::move(*clip));
        }
    }
    error = entry.error;
    // Copied out first, because the next line moves the entry into the map.
    auto clip = entry.clip;
    entries_.emplace(path, std::move(entry));
    return clip;
}

std::shared_ptr<const AudioClip> AudioClips::Load(const std::string& path) {
    std::string error;
    auto clip = Load(path, error);
    // A remembered failure is reported again on each call.
    if (!clip) resources_.ReportContentError(error);
    return clip;
}

void AudioClips::UnloadUnused() {
    // A use count of 1 means only this map holds the clip. Dropping failed entries lets a later
    // Load try the file again.
    std::erase_if(entries_, [](const auto& e) { return !e.second.clip || e.second.clip.use_count() == 1; });
}

}  // namespace engine
