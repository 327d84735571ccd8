/*
 * Keeps copies of one template parked under an inactive container node and hands them out again
 * instead of creating new ones each time. Either factory records the template and fills the pool
 * at once; Spawn then takes the most recently parked object, switches it on and moves it out of
 * the container, and Recycle moves it back. The container is found by path and shared between
 * pools, while the list, the limit and the template belong to one pool. Once the template is gone
 * Spawn only logs an error and returns null.
 */
#include "game/core/extend/GameObjPool.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"

namespace Extend::Pool {

engine::SceneObject* GameObjPool::PoolContainer() {
    engine::World& world = engine::Engine::Current().World();
    if (engine::SceneObject* root = world.Find("/GameObjPool")) {
        if (engine::Transform* c = root->GetTransform().Find("Container")) return &c->GameObject();
        engine::SceneObject* container = world.CreateObject("Container", &root->GetTransform());
        // Inactive, so whatever is parked below it stays hidden even when its own active flag is
        // on.
        container->SetActive(false);
        return container;
    }
    engine::SceneObject* root = world.CreateObject("GameObjPool");
    world.KeepAcrossLoads(*root);
    engine::SceneObject* container = world.CreateObject("Container", &root->GetTransform());
    container->SetActive(false);
    return container;
}

std::unique_ptr<GameObjPool> GameObjPool::CreateFromTemplete(engine::SceneObject* templete, int maxCount,
                                                             bool allowIncreaseMaxCount) {
    std::unique_ptr<GameObjPool> pool(new GameObjPool());
    pool->_maxCount = maxCount;
    pool->_allowIncreaseMaxCount = allowIncreaseMaxCount;
    pool->_templeteObject = templete;
    pool->_isCreateFromTemplete = true;
    // Moving the template under the container hides it. A null template is accepted and gives an
    // empty pool.
    if (templete) templete->GetTransform().SetParent(&PoolContainer()->GetTransform(), false);
    pool->FillToCapacity();
    return pool;
}

std::unique_ptr<GameObjPool> GameObjPool::CreateFromResourceObj(std::shared_ptr<const engine::Template> resourceObj,
                                                                int maxCount, bool allowIncreaseMaxCount) {
    (void)allowIncreaseMaxCount;  // a pool of a loaded template keeps the default: it grows
    std::unique_ptr<GameObjPool> pool(new GameObjPool());
    pool->_maxCount = maxCount;
    pool->_templeteAsset = std::move(resourceObj);
    pool->_isCreateFromTemplete = false;
    pool->FillToCapacity();
    return pool;
}

void GameObjPool::FillToCapacity() {
    while (static_cast<int>(_pool.size()) < _maxCount) {
        engine::SceneObject* o = InstantiatePoolObj();
        // Without a live template the size would never reach the limit and the loop would not end.
        if (!o) break;
        o->SetActive(true);
        _pool.emplace_back(o);
    }
}

bool GameObjPool::TemplateExists() const {
    return _isCreateFromTemplete ? _templeteObject.IsAlive() : (_templeteAsset && !_templeteAsset->Empty());
}

engine::SceneObject* GameObjPool::InstantiatePoolObj() {
    if (!TemplateExists()) return nullptr;
    engine::World& world = engine::Engine::Current().World();
    engine::Transform* container = &PoolContainer()->GetTransform();
    return _isCreateFromTemplete ? world.Instantiate(*_templeteObject, container)
                                 : world.Instantiate(*_templeteAsset, container);
}

engine::SceneObject* GameObjPool::Spawn(bool createIfEmpty) {
    if (!TemplateExists()) {
        engine::Log::Error("池模板已经被销毁，无法创建对象，请重新创建新的池对象");
        return nullptr;
    }
    engine::SceneObject* obj = nullptr;
    if (!_pool.empty()) {
        obj = _pool.back().IsAlive() ? _pool.back().Get() : nullptr;
        // The entry goes whether it is alive or not: an object destroyed while parked is dropped
        // here, and a new one replaces it only if createIfEmpty is set.
        _pool.pop_back();
        if (!obj && createIfEmpty) obj = InstantiatePoolObj();
    } else if (createIfEmpty) {
        obj = InstantiatePoolObj();
    }
    if (!obj) return nullptr;
    ++_spawnedCount;
    obj->SetActive(true);
    obj->GetTransform().SetParent(nullptr, false);
    return obj;
}

bool GameObjPool::Recycle(engine::SceneObject* obj) {
    engine::Ref<engine::SceneObject> ref(obj);
    if (!ref.IsAlive()) return false;
    // The count drops even when the object is destroyed at the limit below, since it is out of use
    // either way.
    --_spawnedCount;
    if (_maxCount > 0 && static_cast<int>(_pool.size()) >= _maxCount) {
        if (!_allowIncreaseMaxCount) {
            obj->GetWorld().Destroy(obj);
            return false;
        }
        // With a limit of 2 and 2 objects parked, the limit becomes 3 and this object is parked
        // too. A limit of 0 never gets here.
        ++_maxCount;
        const std::string name = _isCreateFromTemplete ? (_templeteObject ? _templeteObject->Name() : std::string())
                                                       : (_templeteAsset ? _templeteAsset->File() : std::string());
        engine::Log::Info("increase " + name + " pool count to :" + std::to_string(_maxCount));
    }
    obj->GetTransform().SetParent(&PoolContainer()->GetTransform(), false);
    _pool.push_back(ref);
    return true;
}

void GameObjPool::CleanPool(bool destroyTemplete) {
    engine::Engine& e = engine::Engine::Current();
    for (auto& r : _pool)
        if (r.IsAlive()) e.World().Destroy(r.Get());
    _pool.clear();
    if (destroyTemplete) {
        if (_isCreateFromTemplete && _templeteObject.IsAlive()) e.World().Destroy(_templeteObject.Get());
        _templeteObject.Reset();
        _templeteAsset.reset();
        // Comes after the resets, so this pool's own reference no longer holds the template.
        e.Resources().UnloadUnused();
    }
}

}  // namespace Extend::Pool
