#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/Log.h"

namespace Extend::Event {

// A pool of plain objects that are reused instead of created and destroyed.
// The pool owns every element it ever created (they live as long as the pool);
// Get hands one out by reference and Release takes it back.
template <class T>
class PlainObjectPool {
public:
    using Action = std::function<void(T&)>;

    explicit PlainObjectPool(Action actionOnGet = nullptr, Action actionOnRelease = nullptr)
        : m_ActionOnGet(std::move(actionOnGet)), m_ActionOnRelease(std::move(actionOnRelease)) {}
    PlainObjectPool(const PlainObjectPool&) = delete;
    PlainObjectPool& operator=(const PlainObjectPool&) = delete;

    T& Get() {
        T* element = nullptr;
        if (m_Stack.empty()) {
            m_Elements.push_back(std::make_unique<T>());
            element = m_Elements.back().get();
        } else {
            element = m_Stack.back();
            m_Stack.pop_back();
        }
        if (m_ActionOnGet) m_ActionOnGet(*element);
        return *element;
    }

    // An element already idle is not taken twice: handing it out to two users
    // later would make them share one object.
    void Release(T& element) {
        if (std::find(m_Stack.begin(), m_Stack.end(), &element) != m_Stack.end()) {
            engine::Log::Error("Internal error. Trying to destroy object that is already released to pool.");
            return;
        }
        const bool owned = std::any_of(m_Elements.begin(), m_Elements.end(),
                                       [&](const std::unique_ptr<T>& e) { return e.get() == &element; });
        if (!owned) {
            engine::Log::Error("Internal error. Trying to release an object that does not belong to this pool.");
            return;
        }
        if (m_ActionOnRelease) m_ActionOnRelease(element);
        m_Stack.push_back(&element);
    }

    int countAll() const { return static_cast<int>(m_Elements.size()); }
    int countInactive() const { return static_cast<int>(m_Stack.size()); }
    int countActive() const { return countAll() - countInactive(); }

private:
    std::vector<std::unique_ptr<T>> m_Elements;
    std::vector<T*> m_Stack;
    Action m_ActionOnGet;
    Action m_ActionOnRelease;
};

}  // namespace Extend::Event
