#pragma once
#include <cstdint>
#include <filesystem>
#include <string>

namespace engine {

// Content files bigger than this are not content a phone game ships; they are refused unread.
inline constexpr std::uintmax_t kMaxContentFileBytes = 64 * 1024 * 1024;

// Reads a whole content file: a regular file (a link to one is fine) of at most
// kMaxContentFileBytes. The file is opened without waiting and checked once open, so a FIFO or a
// device put in its place never blocks the read. False with `error` saying why ("not a regular
// file", "larger than 64 MB", "cannot be opened (...)"), `bytes` untouched.
bool ReadContentFile(const std::filesystem::path& file, std::string& bytes, std::string& error);

}  // namespace engine
