/*
 * Picks a level scene from a list of build indices and starts its background load. The list
 * rotates as scenes are drawn, and the pending load sits in AsyncOperation, where the level flow
 * finds it to release activation. Initialize must run first, since an empty list yields no scene.
 */
#include "game/flow/LoadLevelScene.h"

#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneManager.h"
#include "game/core/CommonFunction.h"

void LoadLevelScene::Initialize() {
    _sceneIndexList.clear();
    const int count = engine::Engine::Current().Scenes().SceneCount();
    for (int i = 1; i < count; ++i) _sceneIndexList.push_back(i);
}

int LoadLevelScene::GetLevelSceneName() {
    // Tested before ForcedScene, so an empty list gives 0 even when a scene is forced.
    if (_sceneIndexList.empty()) return 0;
    if (ForcedScene > 0) return ForcedScene;
    const int size = static_cast<int>(_sceneIndexList.size());
    const int r = CommonFunction::Next(SKIP_COUNT, size);
    const int index = _sceneIndexList[r];
    // From {1, 2, 3, 4}, r = 1 returns 2 and leaves {1, 3, 4, 2}.
    _sceneIndexList.erase(_sceneIndexList.begin() + r);
    _sceneIndexList.push_back(index);
    return index;
}

void LoadLevelScene::LoadLevelAsync() {
    const int index = GetLevelSceneName();
    if (index <= 0) {
        engine::Log::Error("LoadLevelScene", "the build holds no level scene");
        AsyncOperation.reset();
        return;
    }
    AsyncOperation = engine::Engine::Current().Scenes().LoadSceneAsync(index, engine::LoadSceneMode::Single);
    if (AsyncOperation) AsyncOperation->allowSceneActivation = false;
}

void LoadLevelScene::ReloadLevelAsync(int buildIndex) {
    engine::SceneManager& scenes = engine::Engine::Current().Scenes();
    if (AsyncOperation && !AsyncOperation->isDone) scenes.CancelLoad(AsyncOperation);
    AsyncOperation = scenes.LoadSceneAsync(buildIndex, engine::LoadSceneMode::Single);
    if (AsyncOperation) AsyncOperation->allowSceneActivation = true;
}
