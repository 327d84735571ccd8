#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Content files bigger than this are not content a phone game ships; they are refused unread.
inline constexpr std::uintmax_t kMaxContentFileBytes = 64 * 1024 * 1024;

// Why a bounded read of a regular file failed; each caller words it for its readers.
struct FileReadFailure {
    enum class Kind { None, CannotOpen, CannotRead, NotRegular, TooLarge };
    Kind kind = Kind::None;
    int error = 0;            // errno, for CannotOpen and CannotRead
    unsigned mode = 0;        // the file's st_mode, for NotRegular
    std::uintmax_t size = 0;  // the bytes found, for TooLarge
    explicit operator bool() const { return kind != Kind::None; }
};

// Reads a whole regular file (a link to one is fine) of at most `maxBytes` into `bytes`. The file
// is opened without waiting and checked once open, so a FIFO or a device put in its place never
// blocks the read nor feeds it for ever; a file that grows past the bound while it is read is
// refused too. On failure `bytes` is untouched.
[[nodiscard]] FileReadFailure ReadBoundedRegularFile(const std::filesystem::path& file, std::uintmax_t maxBytes,
                                                     std::string& bytes);

// The last part of a content path ("Sound/GateGood" gives "GateGood"): the name a loaded asset takes.
std::string LastPathSegment(const std::string& path);

// Reads a whole content file: ReadBoundedRegularFile with kMaxContentFileBytes. False with `error`
// saying why ("not a regular file", "larger than 64 MB", "cannot be opened (...)").
[[nodiscard]] bool ReadContentFile(const std::filesystem::path& file, std::string& bytes, std::string& error);

}  // namespace engine
