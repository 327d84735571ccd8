#pragma once
#include <typeinfo>

#include "engine/Engine.h"
#include "engine/object/Component.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"

namespace Extend {

// A service component. Instance() returns the registered component, else one
// found in the loaded scenes, else a new one on a child of "Main" named after
// the type. The first component created registers itself; a second one stays
// alive unregistered.
template <class T>
class MonoSingleton : public engine::Component {
public:
    static T* Instance() {
        if (T* registered = m_Instance.Get(); registered && !registered->IsDestroying()) return registered;
        engine::Engine* running = engine::Engine::TryCurrent();
        if (!running) return nullptr;
        engine::World& world = running->World();
        m_Instance = world.FindObjectOfType<T>();
        if (T* found = m_Instance.Get()) return found;
        engine::SceneObject* main = world.Find("Main");
        if (!main) return nullptr;
        engine::SceneObject* holder = world.CreateObject(engine::TypeNameOf(typeid(T)), &main->GetTransform());
        T* created = holder->AddComponent<T>();
        m_Instance = created;
        return created;
    }
    static bool HasInstance() { return m_Instance.IsAlive(); }
    // The registered one, or null: never looks for or makes one.
    static T* InstanceIfAny() { return HasInstance() ? m_Instance.Get() : nullptr; }

    virtual void Initialize() {}

    // The registration step; a subclass with its own Awake replaces it.
    void Awake() override { Register(); }
    // The base forgets the instance at quit; a subclass with its own quit handling replaces it.
    void OnApplicationQuit() override { m_Instance.Reset(); }

protected:
    void Register() {
        if (!m_Instance.IsAlive()) m_Instance = static_cast<T*>(this);
    }

private:
    static inline engine::Ref<T> m_Instance;
};

}  // namespace Extend
