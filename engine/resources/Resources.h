#pragma once
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/scene/Template.h"

namespace engine {

class World;

// Loads content by path, relative to the content root, and keeps what it
// loaded. Paths never leave the root: absolute paths, ".." and links that
// point outside are refused.
class Resources {
public:
    explicit Resources(std::filesystem::path root);

    const std::filesystem::path& Root() const { return root_; }

    // The file for a resource path and extension ("Prefabs/UI/MenuUI", ".json"); nullopt when the
    // path is unsafe, the file is missing, or it is not a regular file of at most 64 MB
    // (kMaxContentFileBytes; a link to one is fine).
    std::optional<std::filesystem::path> Resolve(const std::string& path, const std::string& extension) const;

    // Whole file contents, cached. Null when missing (no error is logged: callers own that text);
    // a file that is there but is no regular file, or is too big, is also a content error naming it.
    std::shared_ptr<const std::string> LoadText(const std::string& path, const std::string& extension = ".json");
    // An object template "<path>.json", parsed and checked once; null (errors logged) when bad or missing.
    std::shared_ptr<const Template> LoadTemplate(const std::string& path);
    // The errors of the last failed LoadTemplate of this path.
    const std::vector<std::string>& TemplateErrors(const std::string& path) const;

    // Asynchronous template load: the callback runs during a later frame's loading phase
    // (the next one), on the main thread, with null when the template is bad or missing.
    void LoadTemplateAsync(const std::string& path, std::function<void(std::shared_ptr<const Template>)> done);
    // Runs due callbacks (called by the frame loop).
    void Advance();
    // Drops cached entries nobody else holds.
    void UnloadUnused();
    // Forgets every cached file, so the next load reads the disk again (content reload);
    // what callers still hold stays valid.
    void DropCache();
    size_t CachedCount() const { return texts_.size() + templates_.size(); }

    // A content file the game needed at run time is broken or missing: logged, and kept so
    // the executable can end the run as the content error it is.
    void ReportContentError(const std::string& message);
    const std::vector<std::string>& ContentErrors() const { return contentErrors_; }

    // Templates are checked against this world's component registry and layers.
    void SetWorld(World* world) { world_ = world; }

private:
    // The file a safe path names inside the root, of whatever kind; nullopt when unsafe or absent.
    std::optional<std::filesystem::path> Locate(const std::string& path, const std::string& extension) const;
    // LoadText without reporting: `error` says why a file that is there was refused.
    std::shared_ptr<const std::string> ReadText(const std::string& path, const std::string& extension,
                                                std::string& error);

    struct Pending {
        std::string path;
        std::function<void(std::shared_ptr<const Template>)> done;
    };

    std::filesystem::path root_;
    World* world_ = nullptr;
    std::map<std::string, std::shared_ptr<const std::string>> texts_;
    std::map<std::string, std::shared_ptr<const Template>> templates_;
    std::map<std::string, std::vector<std::string>> templateErrors_;
    std::vector<Pending> pending_;
    std::vector<std::string> contentErrors_;
};

}  // namespace engine
