#pragma once
#include <filesystem>
#include <string>

namespace engine {

// True when the file decodes as an image (PNG, JPEG ...); otherwise `error` says why.
bool CheckImageFile(const std::filesystem::path& file, std::string& error);

}  // namespace engine
