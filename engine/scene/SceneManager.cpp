/*
 * Reads the build list and loads scenes from it by index. Both ways of loading read the file text,
 * parse it into a Template and hand that to Activate, which checks it, creates the scene, unloads
 * what it replaces and builds the objects. LoadScene does this in one call. LoadSceneAsync only
 * queues an operation; Advance then reads the file and starts the parse in one call, and activates
 * the scene in a later one, when the operation is at the front of the queue and allowed to go on.
 * ReadBuildList must have succeeded first, since an index is checked against its scene names.
 */
#include "engine/resources/ContentJson.h"
#include "engine/scene/SceneManager.h"

#include <algorithm>
#include <future>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "engine/object/Registry.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace engine {

namespace detail {
// A scene file parsed on a worker thread. The parse reads only its text and the component
// registry, which is fully resolved before the first one starts.
struct SceneParse {
    struct Result {
        Template parsed;
        std::vector<std::string> errors;
    };
    std::future<Result> result;  // waits for the worker when dropped
};
}  // namespace detail

SceneManager::SceneManager(World& world, Resources& resources) : world_(world), resources_(resources) {}

bool SceneManager::ReadBuildList(std::vector<std::string>& errors) {
    // The caller's list may already hold errors, so success is judged by whether it has grown.
    // Problems in the entries are collected rather than stopping at the first one.
    const size_t before = errors.size();
    auto text = resources_.LoadText("build", ".json");
    if (!text) {
        errors.push_back("build.json: missing from the content folder " + resources_.Root().string());
        return false;
    }
    nlohmann::json doc;
    if (std::string error; !ParseJson(*text, "build.json", doc, error)) {
        errors.push_back(error);
        return false;
    }
    if (!doc.is_object()) {
        errors.push_back("build.json: not a JSON object");
        return false;
    }
    std::vector<std::string> scenes, layers;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        std::vector<std::string>* out = it.key() == "scenes" ? &scenes : it.key() == "layers" ? &layers : nullptr;
        if (!out) {
            errors.push_back("build.json: unknown key '" + it.key() + "'");
            continue;
        }
        if (!it->is_array()) {
            errors.push_back("build.json: field '" + it.key() + "': expected an array of names");
            continue;
        }
        for (size_t i = 0; i < it->size(); ++i) {
            const auto& v = (*it)[i];
            if (!v.is_string() || v.get<std::string>().empty()) {
                errors.push_back("build.json: field '" + it.key() + "[" + std::to_string(i) + "]': expected a name");
                continue;
            }
            out->push_back(v.get<std::string>());
        }
    }
    if (scenes.empty()) errors.push_back("build.json: field 'scenes': at least the boot scene is needed");
    if (layers.size() > 32) errors.push_back("build.json: field 'layers': at most 32 layers");
    if (errors.size() != before) return false;
    // Reached only without new errors, so a bad build list leaves the earlier scene and layer
    // names in force.
    scenes_ = std::move(scenes);
    world_.SetLayerNames(std::move(layers));
    return true;
}

const std::string& SceneManager::SceneName(int buildIndex) const {
    // Gives the returned reference something lasting to point to when the index is out of range.
    static const std::string none;
    if (buildIndex < 0 || buildIndex >= SceneCount()) return none;
    return scenes_[static_cast<size_t>(buildIndex)];
}

int SceneManager::BuildIndexOf(const std::string& name) const {
    // With a name listed twice, the first index is returned.
    for (int i = 0; i < SceneCount(); ++i)
        if (scenes_[static_cast<size_t>(i)] == name) return i;
    return -1;
}

Scene* SceneManager::ActiveScene() const { return world_.ActiveScene(); }

std::shared_ptr<const std::string> SceneManager::ReadScene(int buildIndex, std::string& file,
                                                           std::vector<std::string>& errors) {
    if (buildIndex < 0 || buildIndex >= SceneCount()) {
        errors.push_back("scene build index " + std::to_string(buildIndex) + " is not in build.json (" +
                         std::to_string(SceneCount()) + " scenes)");
        return nullptr;
    }
    const std::string path = "Scenes/" + SceneName(buildIndex);
    file = path + ".json";
    auto text = resources_.LoadText(path, ".json");
    if (!text) errors.push_back(file + ": missing from the content folder");
    return text;
}

bool SceneManager::Prepare(int buildIndex, Template& out, std::vector<std::string>& errors) {
    std::string file;
    auto text = ReadScene(buildIndex, file, errors);
    if (!text) return false;
    out = Template::Parse(*text, file, errors);
    // Parse returns an empty template when it adds an error, so emptiness is the failure signal
    // here.
    return !out.Empty();
}

bool SceneManager::CheckScene(int buildIndex, std::vector<std::string>& errors) {
    Template t;
    if (!Prepare(buildIndex, t, errors)) return false;
    return world_.Validate(t, errors);
}

bool SceneManager::Activate(int buildIndex, LoadSceneMode mode, const Template& tmpl,
                            std::vector<std::string>& errors) {
    // A trial build comes before anything is touched, so a template with bad field values leaves
    // the loaded scenes as they were.
    if (!world_.Validate(tmpl, errors)) return false;
    Scene* previous = world_.ActiveScene();
    Scene& scene = world_.CreateScene(SceneName(buildIndex), buildIndex);
    // The empty scene the world begins with is replaced even by an additive load, as long as it is
    // active and has no root objects.
    const bool placeholder = previous && previous->Name() == "Untitled" && previous->Roots().empty();
    // Done before the unloading below: UnloadScene picks another active scene when it removes the
    // active one, and would create a new "Untitled" if none were left.
    if (mode == LoadSceneMode::Single || placeholder) world_.SetActiveScene(scene);
    // A copy, because UnloadScene rebuilds the world's list of loaded scenes during the loop.
    const std::vector<Scene*> loaded = world_.LoadedScenes();
    for (Scene* s : loaded)
        if (s != &scene && !s->IsKeptScene() && (mode == LoadSceneMode::Single || (placeholder && s == previous)))
            world_.UnloadScene(*s);
    world_.InstantiateRoots(tmpl, &scene, errors);
    return errors.empty();
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    std::vector<std::string> errors;
    Template t;
    bool ok = Prepare(buildIndex, t, errors) && Activate(buildIndex, mode, t, errors);
    for (const auto& e : errors) Log::Error(e);
    return ok;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    auto op = std::make_shared<AsyncOperation>();
    op->buildIndex_ = buildIndex;
    op->mode_ = mode;
    // The index is not checked here; a bad one ends the operation with an error when Advance tries
    // to read the file.
    operations_.push_back(op);
    return op;
}

void SceneManager::WaitForParses() const {
    // The future is no longer valid once its result has been taken. A parse that was deferred
    // instead of given a thread runs here, on the calling thread.
    for (const auto& op : operations_)
        if (op->parse_ && op->parse_->result.valid()) op->parse_->result.wait();
}

bool SceneManager::CancelLoad(const std::shared_ptr<AsyncOperation>& operation) {
    const auto at = std::find(operations_.begin(), operations_.end(), operation);
    if (!operation || at == operations_.end()) return false;
    operations_.erase(at);
    // Dropping the future of a parse running on a worker thread blocks until that parse has
    // finished.
    operation->parse_.reset();
    operation->error = "cancelled";
    operation->isDone = true;
    return true;
}

void SceneManager::Advance() {
    // Operations finish in the order they were asked for; a held one holds the later ones.
    for (size_t i = 0; i < operations_.size(); ++i) {
        AsyncOperation& op = *operations_[i];
        std::vector<std::string> errors;
        if (op.stage_ == 0) {
            op.stage_ = 1;
            std::string file;
            if (auto text = ReadScene(op.buildIndex_, file, errors)) {
                // Parsing a level takes milliseconds; the frames go on meanwhile. Where no
                // thread can be started, the parse runs when the activation asks for it.
                ComponentRegistry::Instance().ResolveAll();
                // The lambda holds the text by shared pointer and the file name by value, so the
                // parse does not depend on this call's locals.
                op.parse_ = std::make_shared<detail::SceneParse>();
                op.parse_->result = std::async(std::launch::async | std::launch::deferred, [text, file] {
                    detail::SceneParse::Result r;
                    r.parsed = Template::Parse(*text, file, r.errors);
                    return r;
                });
                op.progress = 0.9f;
                // The operation stays queued, so its activation comes in a later Advance at the
                // earliest.
                continue;
            }
            // A failed read ends the operation in this same call, whatever its place in the queue.
            op.error = errors.empty() ? "scene load failed" : errors.front();
        } else if (!op.allowSceneActivation || i > 0) {
            continue;
        } else {
            // Blocks until the parse is finished, so the frame of the activation does not depend
            // on the worker's speed.
            detail::SceneParse::Result parse = op.parse_->result.get();
            op.parse_.reset();
            errors = std::move(parse.errors);
            if (parse.parsed.Empty()) op.error = errors.empty() ? "scene load failed" : errors.front();
            else if (!Activate(op.buildIndex_, op.mode_, parse.parsed, errors))
                op.error = errors.empty() ? "scene activation failed" : errors.front();
        }
        for (const auto& e : errors) Log::Error(e);
        op.isDone = true;
        if (op.error.empty()) op.progress = 1.0f;
        // Keeps the operation alive past its removal from the queue. Removal comes before the
        // callback, so a callback that queues another load finds the queue already updated.
        auto keep = operations_[i];
        operations_.erase(operations_.begin() + static_cast<std::ptrdiff_t>(i));
        // Undoes the loop's increment, since the next operation has moved into this place. At 0
        // the unsigned index wraps round and the increment brings it back to 0. The next operation
        // can therefore activate in this same call.
        --i;
        if (keep->completed) keep->completed(*keep);
    }
}

}  // namespace engine
