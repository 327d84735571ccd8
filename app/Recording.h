#pragma once
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/CommandLine.h"
#include "engine/core/Clock.h"
#include "engine/core/Input.h"
#include "engine/store/KeyValueStore.h"

namespace app {

// Everything a run needs to be played again exactly, and what it came to: the seed and the
// flags that change play, the content folder's hash, the player's data and the clock at the
// start, every input event by the frame that took it, the frame times, and the report's play
// fields. Saved as one JSON document (see docs/app.md, "Recording, replay and content reload").
struct Recording {
    static constexpr int kVersion = 1;
    static constexpr const char* kFormat = "era-runner replay";
    // Far beyond any real recording: ten bot levels take 1.1 MB, an hour of a window's
    // non-stop dragging about 18 MB. A larger file is refused before it is read.
    static constexpr int64_t kMaxBytes = 64 * 1024 * 1024;
    // A day of play at 240 frames a second; a replay longer than that is no recording of a run
    // (headless it would still take minutes, in a window the day).
    static constexpr int64_t kMaxFrames = int64_t{24} * 60 * 60 * 240;
    // Touch and pointer positions are pixels; a drag may leave the window, but not by this much.
    static constexpr float kMaxPosition = 100000.0f;

    struct Event {
        int64_t frame = 0;
        bool close = false;  // the window was closed at the end of this frame
        engine::InputEvent input;
    };
    // Frame times, run-length encoded: `count` frames of `seconds` each.
    struct FrameTimes {
        float seconds = 0.0f;
        int64_t count = 0;
    };

    uint64_t seed = 0;
    AppOptions flags;  // only the play flags are kept (PlayFlagsOf)
    bool window = false;
    std::string contentHash;
    engine::DateTime clockStart;
    std::vector<std::pair<std::string, engine::KeyValueStore::Value>> playerData;
    std::vector<Event> events;
    std::vector<FrameTimes> frameTimes;
    int64_t frames = 0;
    std::vector<std::string> uncompared;  // report fields the recording could not fill alike (top level or per level)
    std::string reportJson;               // the report's play fields as JSON text

    // False with a message naming --frames when `frames` is more than a recording may hold.
    [[nodiscard]] static bool FramesFit(int64_t frames, std::string& error);

    void AddFrameTime(float seconds);
    std::string ToText() const;
    [[nodiscard]] bool Write(const std::filesystem::path& file, std::string& error) const;
    // Null with a clear `error` for a missing, truncated, other-version or foreign file, one that
    // is no regular file or larger than kMaxBytes, or one with a member out of its range (named
    // with its line).
    [[nodiscard]] static std::optional<Recording> Read(const std::filesystem::path& file, std::string& error);
    // The same for a recording's text; `name` names it in errors.
    [[nodiscard]] static std::optional<Recording> Parse(const std::string& text, const std::string& name,
                                                        std::string& error);
};

// The flags of `options` that change what happens in a run, the rest at their defaults.
AppOptions PlayFlagsOf(const AppOptions& options);
// `options` with the recording's play flags put in (what the replay runs with).
AppOptions WithPlayFlags(const AppOptions& options, const AppOptions& play);

// A hash of every file under the content folder (names and bytes, in name order), as hex text.
std::string ContentHash(const std::filesystem::path& contentRoot);

// The report's play fields: the run report's JSON without its wall-clock figures.
std::string PlayFields(const std::string& reportJson);

// Compares the replayed report with the recorded one. Empty when they agree; otherwise the
// difference with the earliest frame: "<frame>: <field>: recorded <a>, replayed <b>".
struct ReportDifference {
    int64_t frame = -1;
    std::string field, recorded, replayed;
};
std::optional<ReportDifference> FirstDifference(const std::string& recordedJson, const std::string& replayedJson,
                                                const std::vector<std::string>& uncompared);

}  // namespace app
