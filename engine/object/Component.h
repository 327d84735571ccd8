#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>

#include "engine/object/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;

// The registered name of a component class, or its demangled class name.
std::string TypeNameOf(const std::type_info& type);

// The per-frame callbacks, as bits: the world keeps one list per callback of the
// live components that implement it, so a component without one costs nothing per frame.
enum FrameHook : uint8_t {
    kHookFixedUpdate = 1,
    kHookUpdate = 2,
    kHookLateUpdate = 4,
    kAllFrameHooks = kHookFixedUpdate | kHookUpdate | kHookLateUpdate,
};

// Base of everything attached to a scene object. The world calls the
// lifecycle hooks; the frame order is documented in docs/architecture.md.

class Component : public Object {
public:
    Component() = default;
    ~Component() override;

    SceneObject& GameObject() const { return *owner_; }
    Transform& GetTransform() const;
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    // The registered type name (or the class name for unregistered types).
    const std::string& TypeName() const;
    // "<object name> (<TypeName>)"
    std::string ToString() const;
    const ComponentType* Type() const { return type_; }
    int ExecutionOrder() const { return executionOrder_; }
    // The per-frame callbacks the world calls on this component (FrameHook bits).
    uint8_t FrameHooks() const { return hooks_; }

    // Lifecycle, in the order the world calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnApplicationPause(bool /*paused*/) {}
    virtual void OnApplicationQuit() {}
    // Contacts, delivered by the physics step.
    virtual void OnTriggerEnter(Collider& /*other*/) {}
    virtual void OnTriggerExit(Collider& /*other*/) {}
    virtual void OnCollisionEnter(const Collision& /*collision*/) {}

protected:
    // Takes the component into or out of per-frame callbacks: a component that is idle can
    // leave its Update list and come back later. Asked during a walk of a list, leaving counts
    // at once, and joining counts in that same walk when the component sorts after the one being
    // called (it is called as if it had been listed all along), else from the next walk. By
    // default a component gets the callbacks its class overrides.
    void SetFrameHooks(uint8_t hooks);

private:
    friend class World;
    friend class SceneObject;
    // What activation and deactivation read, up to liveHooks_, sits within the object's first
    // 64 bytes: an era change switches hundreds of components nothing touched for seconds.
    SceneObject* owner_ = nullptr;
    int executionOrder_ = 0;
    uint32_t listIndex_ = 0;  // its place in the world's list of activated components
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable delivered without a matching OnDisable
    bool started_ = false;
    bool queuedForStart_ = false;
    bool listed_ = false;  // in that list
    uint8_t hooks_ = kAllFrameHooks;
    uint8_t liveHooks_ = 0;     // the per-frame lists it is in (or joining)
    uint8_t joiningHooks_ = 0;  // those of liveHooks_ it waits in the world's joining list for
    uint8_t roomHooks_ = 0;     // the per-frame lists the world keeps room in for it (when in it)
    const ComponentType* type_ = nullptr;
};

namespace detail {
// Whether T (or a base between it and Component) overrides the callback. A callback
// declared but not accessible here was declared by the class, so it counts.
template <class T>
constexpr bool OverridesFixedUpdate() {
    if constexpr (requires { &T::FixedUpdate; })
        return !std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool OverridesUpdate() {
    if constexpr (requires { &T::Update; }) return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
    else return true;
}
template <class T>
constexpr bool OverridesLateUpdate() {
    if constexpr (requires { &T::LateUpdate; }) return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
    else return true;
}
}  // namespace detail

// The FrameHook bits of the callbacks class T implements.
template <class T>
constexpr uint8_t DeclaredFrameHooks() {
    return static_cast<uint8_t>((detail::OverridesFixedUpdate<T>() ? kHookFixedUpdate : 0) |
                                (detail::OverridesUpdate<T>() ? kHookUpdate : 0) |
                                (detail::OverridesLateUpdate<T>() ? kHookLateUpdate : 0));
}

}  // namespace engine
