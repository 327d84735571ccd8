/*
 * Keeps used objects for later reuse, last in first out. One pool is static, keyed by type and
 * guarded by a lock; it owns its idle objects. The other is an instance per template, takes no
 * lock, and clones the template through the world when its stack yields nothing. Both hand objects
 * back in the state they were recycled in, apart from what the component hooks change.
 */
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <typeindex>
#include <vector>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"

namespace Extend::Pool {

// Idle plain objects per type, behind one lock. No feature uses it yet.
class ObjectPool {
public:
    template <class T>
    static std::unique_ptr<T> Spawn() {
        // The lock stays held while make_unique runs, and std::mutex is not recursive, so T's
        // constructor must not call back into this pool. The same goes for destructors run by
        // Clear.
        std::lock_guard<std::mutex> lock(Mutex());
        auto& stack = Stacks()[typeid(T)];
        if (stack.empty()) return std::make_unique<T>();
        // Ownership leaves the holder before the pop; popping a holder that still owned the object
        // would delete it.
        std::unique_ptr<T> top(static_cast<T*>(stack.back().release()));
        stack.pop_back();
        return top;
    }
    template <class T>
    static void Recycle(std::unique_ptr<T> obj) {
        if (!obj) return;
        std::lock_guard<std::mutex> lock(Mutex());
        // The key and the deleter both use the static T, which is what makes the cast from void*
        // in Spawn valid.
        Stacks()[typeid(T)].push_back(Holder(obj.release(), [](void* p) { delete static_cast<T*>(p); }));
    }
    static void Clear() {
        std::lock_guard<std::mutex> lock(Mutex());
        Stacks().clear();
    }

private:
    using Holder = std::unique_ptr<void, void (*)(void*)>;
    static std::mutex& Mutex() {
        static std::mutex m;
        return m;
    }
    // Callers hold Mutex() for as long as they use the returned map.
    static std::map<std::type_index, std::vector<Holder>>& Stacks() {
        static std::map<std::type_index, std::vector<Holder>> stacks;
        return stacks;
    }
};

// A pool of components copied from a template component. No feature uses it yet.
template <class T>
class ComponentPool {
public:
    using Hook = std::function<void(T*)>;

    static std::unique_ptr<ComponentPool> CreateFromTemplete(T* temp, engine::Transform* parent, bool isExistObj,
                                                             Hook actionOnSpawn = {}, Hook actionOnRecycle = {}) {
        auto pool = std::unique_ptr<ComponentPool>(new ComponentPool());
        pool->templete_ = temp;
        pool->parent_ = parent ? &parent->GameObject() : nullptr;
        pool->onSpawn_ = std::move(actionOnSpawn);
        pool->onRecycle_ = std::move(actionOnRecycle);
        // With isExistObj the template itself is the first element Spawn hands out, and countAll_
        // stays 0 for it.
        if (isExistObj && temp) pool->stack_.emplace_back(temp);
        return pool;
    }

    T* Spawn() {
        T* element = nullptr;
        // Entries whose Get() gives null are dropped until a usable one turns up or the stack is
        // empty.
        while (!stack_.empty() && !element) {
            element = stack_.back().Get();
            stack_.pop_back();
        }
        if (!element && templete_) {
            engine::SceneObject* copy = engine::Engine::Current().World().Instantiate(
                templete_->GameObject(), parent_ ? &parent_->GetTransform() : nullptr);
            element = copy ? copy->GetComponent<T>() : nullptr;
            if (element) ++countAll_;
        }
        // Runs for reused and newly cloned elements alike.
        if (element && onSpawn_) onSpawn_(element);
        return element;
    }

    void Recycle(T* element) {
        if (!stack_.empty() && stack_.back().Get() == element)
            engine::Log::Error("Internal error. The element has already recycle.");
        // The hook runs before the push, so a Spawn made inside it cannot pop the entry being
        // added here.
        if (onRecycle_) onRecycle_(element);
        stack_.emplace_back(element);
    }

    int CountAll() const { return countAll_; }

private:
    ComponentPool() = default;
    engine::Ref<T> templete_;
    engine::Ref<engine::SceneObject> parent_;
    Hook onSpawn_, onRecycle_;
    std::vector<engine::Ref<T>> stack_;
    int countAll_ = 0;
};

}  // namespace Extend::Pool
