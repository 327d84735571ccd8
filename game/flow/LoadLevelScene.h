#pragma once
#include <memory>
#include <vector>

#include "game/core/extend/Singleton.h"

namespace engine {
class AsyncOperation;
}

// Chooses the next level scene and loads it in the background, its activation held until the
// level flow releases it. At most one level load is pending at a time.
class LoadLevelScene : public Extend::Singleton<LoadLevelScene> {
public:
    static constexpr int SKIP_COUNT = 0;

    // Fills the choice with build indices 1 .. (scenes − 1); the boot scene is never chosen.
    void Initialize() override;
    // Draws a position, moves its build index to the end of the list and returns it; 0 when the
    // build holds no level scene.
    int GetLevelSceneName();
    // Starts loading the chosen scene in replacing mode with its activation held.
    void LoadLevelAsync();
    // A content reload: drops the pending level load (read before the reload) and loads
    // `buildIndex` from disk again, activated as soon as it is ready. The choice is untouched.
    void ReloadLevelAsync(int buildIndex);

    std::shared_ptr<engine::AsyncOperation> AsyncOperation;
    // A development override (the executable's --scene): every choice is this build index; 0 draws.
    int ForcedScene = 0;
    const std::vector<int>& SceneIndexList() const { return _sceneIndexList; }

private:
    std::vector<int> _sceneIndexList;
};
