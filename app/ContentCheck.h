#pragma once
#include <filesystem>
#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Engine;
}

namespace app {

// Checks every file of a content folder as the game would read it: the build list, scenes and
// templates (every field value, with the materials and sounds they name), materials, config
// assets, sounds, sprites and fonts. Files are told apart by kind (the table in
// ContentCheck.cpp); a file of no known kind, or one that is no regular file, is an error too,
// and so is a screen template that lacks what its screen binds, or is missing. Returns every
// error, each naming its file (and object and field where there is one); `notes` (when given)
// gets what is worth knowing but no error (an optional node a screen template leaves out).
std::vector<std::string> CheckContentFolder(const std::filesystem::path& root,
                                            std::vector<std::string>* notes = nullptr);

// --check-content: prints the notes, every error and a closing count; exit code 3 if any error,
// else 0.
int RunContentCheck(const std::filesystem::path& root, std::ostream& out);

// Checks files one at a time against one content folder (its build list, layers and the files
// others refer to); CheckContentFolder uses it, the fuzzers feed it bytes.
class ContentChecker {
public:
    explicit ContentChecker(std::filesystem::path root);
    ~ContentChecker();
    ContentChecker(const ContentChecker&) = delete;
    ContentChecker& operator=(const ContentChecker&) = delete;

    // Checks `bytes` as the file at `relative` ("Scenes/Level1.json"), of the kind its path gives;
    // errors are added to `errors`. Sprites and fonts are read from the folder itself.
    void CheckFile(const std::string& relative, const std::string& bytes, std::vector<std::string>& errors);
    // The notes of every file checked so far.
    const std::vector<std::string>& Notes() const { return notes_; }

    // The enemies of the folder's scenes, read once for every outfit asset checked.
    struct EnemyScan;

private:
    std::filesystem::path root_;
    std::vector<std::string> notes_;
    std::unique_ptr<engine::Engine> engine_;
    std::unique_ptr<EnemyScan> enemies_;
};

}  // namespace app
