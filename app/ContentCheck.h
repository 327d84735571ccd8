#pragma once
#include <filesystem>
#include <iosfwd>
#include <string>
#include <vector>

namespace app {

// Checks every file of a content folder as the game would read it: the build list, scenes and
// templates (every field value), materials, config assets, sounds, sprites and fonts. Files are
// told apart by kind (see the table in ContentCheck.cpp); a file of no known kind is an error too.
// Returns every error, each naming its file (and object and field where there is one).
std::vector<std::string> CheckContentFolder(const std::filesystem::path& root);

// The same for one file's bytes, as the kind its path gives; for the fuzzers and tools.
std::vector<std::string> CheckContentFile(const std::filesystem::path& root, const std::string& relative,
                                          const std::string& bytes);

// --check-content: prints every error and a closing count; exit code 3 if any, else 0.
int RunContentCheck(const std::filesystem::path& root, std::ostream& out);

}  // namespace app
