#pragma once
#include <string>
#include <typeinfo>

#include "engine/object/Object.h"

namespace engine {

class SceneObject;
class Transform;
class Collider;
struct Collision;
struct ComponentType;

// Base of everything attached to a scene object. The world calls the
// lifecycle hooks; the frame order is documented in docs/architecture.md.
// The registered name of a component class, or its demangled class name.
std::string TypeNameOf(const std::type_info& type);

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

private:
    friend class World;
    friend class SceneObject;
    SceneObject* owner_ = nullptr;
    const ComponentType* type_ = nullptr;
    int executionOrder_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool enableCalled_ = false;  // OnEnable delivered without a matching OnDisable
    bool started_ = false;
    bool queuedForStart_ = false;
    bool listed_ = false;  // in the world's update list
};

}  // namespace engine
