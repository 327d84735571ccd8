#pragma once
// Files the executable reads from or writes for a tester (recordings, reports): never blocking on
// a FIFO, never swallowing a device, never leaving half a file where a good one stood.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace app {

// Why a file call failed, from its errno, in words a tester can act on ("disk full" for ENOSPC).
std::string SystemErrorText(int error);

// What kind of thing `path` is when it is no regular file (following links): "a FIFO", "a device",
// "a folder", ...; empty for a regular file or nothing at all.
std::string NotARegularFile(const std::filesystem::path& path);

// Writes `bytes` as `file` so that a reader finds the old file or the whole new one, never a
// part: into a temporary file beside it, flushed to disk, then renamed over it (a link is
// followed, so the file it points at is replaced). A path that exists but is no regular file is
// refused, not opened: opening a FIFO blocks, a device swallows or refuses the bytes. `what` names
// the file in errors ("the report file").
bool ReplaceFile(const std::filesystem::path& file, std::string_view bytes, const std::string& what,
                 std::string& error);

// The whole of a regular file of at most `maxBytes`; nullopt with `error` for anything else (a
// FIFO is not waited on, a device such as /dev/zero not read). `what` names the file in errors.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& file, int64_t maxBytes, const std::string& what,
                                           std::string& error);

// Whether `text` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view text);

}  // namespace app
