#include "app/ContentReloader.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/SceneManager.h"
#include "engine/scene/World.h"
#include "game/config/ConfigLoadTool.h"
#include "game/config/ConfigManger.h"
#include "game/config/ScriptConfigManager.h"
#include "game/ui/screens/HintManager.h"

namespace app {

void ContentReloader::EndFrame() {
    if (!engine_.Input().GetKeyDown(engine::Key::F5)) return;
    std::vector<std::string> errors;
    if (Reload(errors)) {
        engine::Log::Info("content", "content reloaded from " + engine_.Resources().Root().string());
        return;
    }
    for (const std::string& e : errors) engine::Log::Error("content reload: " + e);
    HintManager::Instance().ShowHint("content reload failed: " + errors.front());
}

bool ContentReloader::Check(std::vector<std::string>& errors) {
    // A fresh cache on the same folder: the running content stays as it is.
    engine::World& world = engine_.World();
    engine::Resources fresh(engine_.Resources().Root());
    fresh.SetWorld(&world);
    engine::SceneManager scenes(world, fresh);
    // Reading a build list names the world's layers; the running ones stay until the swap.
    const std::vector<std::string> layers = world.LayerNames();
    if (scenes.ReadBuildList(errors)) {
        if (scenes.SceneCount() != engine_.Scenes().SceneCount())
            errors.push_back("build.json: the scene list changed length; restart the game to take it");
        for (int i = 0; i < scenes.SceneCount(); ++i) scenes.CheckScene(i, errors);
    }
    world.SetLayerNames(layers);
    Config::ConfigLoadTool::CheckTables(fresh, errors);
    ScriptConfigManager::CheckAssets(fresh, errors);
    if (!fresh.LoadTemplate("PersonParent"))
        for (const std::string& e : fresh.TemplateErrors("PersonParent")) errors.push_back(e);
    return errors.empty();
}

bool ContentReloader::Reload(std::vector<std::string>& errors) {
    if (!Check(errors)) {
        if (errors.empty()) errors.emplace_back("the content folder could not be read");
        return false;
    }
    engine_.Resources().DropCache();
    std::vector<std::string> late;
    engine_.Scenes().ReadBuildList(late);
    Config::ConfigManger::Instance().LoadConfig();
    ScriptConfigManager::Instance().Initialize();
    for (const std::string& e : late) engine::Log::Error("content reload: " + e);
    ++reloads_;
    if (restartLevel_) restartLevel_();
    return true;
}

}  // namespace app
