// Replay files from any text: a refusal says why; a recording that reads must write and read
// again to the same recording (texts that are not UTF-8 included).
#include <cstdint>
#include <string>

#include "app/Recording.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    std::string error;
    const auto recording = app::Recording::Parse(fuzz::Text(data, size), "fuzz.rec", error);
    if (!recording) {
        if (error.empty()) __builtin_trap();
        return 0;
    }
    const auto again = app::Recording::Parse(recording->ToText(), "again.rec", error);
    if (!again) __builtin_trap();
    if (again->events.size() != recording->events.size() || again->frames != recording->frames ||
        again->frameTimes.size() != recording->frameTimes.size() || again->playerData != recording->playerData ||
        again->seed != recording->seed || again->reportJson != recording->reportJson ||
        again->flags.channel != recording->flags.channel)
        __builtin_trap();
    return 0;
}
