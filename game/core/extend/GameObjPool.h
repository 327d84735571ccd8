#pragma once
#include <memory>
#include <vector>

#include "engine/object/Object.h"

namespace engine {
class SceneObject;
class Template;
}  // namespace engine

namespace Extend::Pool {

// A pool of scene objects copied from one template. Parked objects wait under
// the hidden "GameObjPool"/"Container" node, which survives scene loads.
class GameObjPool {
public:
    // The template is a scene object the pool takes over (parked, hidden).
    static std::unique_ptr<GameObjPool> CreateFromTemplete(engine::SceneObject* templete, int maxCount,
                                                           bool allowIncreaseMaxCount);
    // The template is a loaded object template.
    static std::unique_ptr<GameObjPool> CreateFromResourceObj(std::shared_ptr<const engine::Template> resourceObj,
                                                              int maxCount, bool allowIncreaseMaxCount);

    engine::SceneObject* Spawn(bool createIfEmpty);
    bool Recycle(engine::SceneObject* obj);
    void CleanPool(bool destroyTemplete);

    // The shared parking node (created on first use).
    static engine::SceneObject* PoolContainer();

    int MaxCount() const { return _maxCount; }
    int SpawnedCount() const { return _spawnedCount; }
    size_t ParkedCount() const { return _pool.size(); }

private:
    GameObjPool() = default;
    bool TemplateExists() const;
    engine::SceneObject* InstantiatePoolObj();
    void FillToCapacity();

    std::vector<engine::Ref<engine::SceneObject>> _pool;  // the top is the back
    int _maxCount = 0;
    int _spawnedCount = 0;
    bool _allowIncreaseMaxCount = true;
    engine::Ref<engine::SceneObject> _templeteObject;
    std::shared_ptr<const engine::Template> _templeteAsset;
    bool _isCreateFromTemplete = false;
};

}  // namespace Extend::Pool
