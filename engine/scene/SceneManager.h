#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Template.h"

namespace engine {

class World;
class Resources;
class Scene;

enum class LoadSceneMode { Single, Additive };

namespace detail {
struct SceneParse;
}

// An asynchronous scene load the game can poll. It holds at progress 0.9
// until activation is allowed.
class AsyncOperation {
public:
    float progress = 0.0f;
    bool isDone = false;
    bool allowSceneActivation = true;
    std::string error;  // set when the scene could not be loaded (isDone is then true)
    std::function<void(AsyncOperation&)> completed;
    int BuildIndex() const { return buildIndex_; }

private:
    friend class SceneManager;
    int buildIndex_ = 0;
    LoadSceneMode mode_ = LoadSceneMode::Single;
    int stage_ = 0;
    // The file read, parsed off the main thread; activation waits for it.
    std::shared_ptr<detail::SceneParse> parse_;
};

// The build list (content/build.json) and scene loading by build index.
// Asynchronous loads advance one stage per frame, so a headless run is
// reproducible: read (0.9, the parse goes on on a worker thread), then activation,
// which waits for the parse when it has not finished. Parse errors show at activation.
class SceneManager {
public:
    SceneManager(World& world, Resources& resources);

    // Reads content/build.json: {"scenes": [names...], "layers": [names...]}. False and errors on failure.
    bool ReadBuildList(std::vector<std::string>& errors);
    int SceneCount() const { return static_cast<int>(scenes_.size()); }
    const std::string& SceneName(int buildIndex) const;
    int BuildIndexOf(const std::string& name) const;

    // Loads now; false (errors logged) when the index or the file is bad.
    bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    Scene* ActiveScene() const;
    // Called by the frame loop once per frame.
    void Advance();
    bool HasPendingLoads() const { return !operations_.empty(); }
    // Waits until the file parses under way on worker threads have finished (a benchmark that
    // times frames, which at 60 frames a second would not overlap them); the loads advance
    // as before.
    void WaitForParses() const;
    // Drops a pending load (a scene read before the content changed): it ends with the error
    // "cancelled", its completion is not called, and the loads after it no longer wait for it.
    // False when the operation is not pending here.
    bool CancelLoad(const std::shared_ptr<AsyncOperation>& operation);

    // Parses and checks one scene file without loading it (the content validator).
    bool CheckScene(int buildIndex, std::vector<std::string>& errors);

private:
    // The scene's file text; null, with an error, when the index or the file is bad.
    std::shared_ptr<const std::string> ReadScene(int buildIndex, std::string& file, std::vector<std::string>& errors);
    [[nodiscard]] bool Prepare(int buildIndex, Template& out, std::vector<std::string>& errors);
    [[nodiscard]] bool Activate(int buildIndex, LoadSceneMode mode, const Template& tmpl,
                                std::vector<std::string>& errors);

    World& world_;
    Resources& resources_;
    std::vector<std::string> scenes_;
    std::vector<std::shared_ptr<AsyncOperation>> operations_;
};

}  // namespace engine
