#pragma once
#include <filesystem>
#include <string>

namespace engine {

class RenderTexture;

// True when the file decodes as an image (PNG, JPEG ...); otherwise `error` says why.
[[nodiscard]] bool CheckImageFile(const std::filesystem::path& file, std::string& error);

// Decodes an image file into a 24-bit RGB picture (RenderTexture's layout: rows from the
// bottom; alpha dropped). False, with `out` untouched, when it does not decode.
[[nodiscard]] bool ReadImageFile(const std::filesystem::path& file, RenderTexture& out, std::string& error);

}  // namespace engine
