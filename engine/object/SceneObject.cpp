/*
 * Gives a scene object its components and active flag, and reports activation, new components and
 * parent changes to the world. Both ways of adding a component end in Attach, which completes the
 * component before the world hears of it. An object without a parent takes its sibling position
 * from the scene's root list.
 */
#include "engine/object/SceneObject.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/object/Registry.h"
#include "engine/scene/World.h"

namespace engine {

SceneObject::SceneObject(World& world, std::string name) : world_(world), transform_(*this), name_(std::move(name)) {}

// Members die in reverse order of declaration, and components_ is declared before transform_ and
// name_; without the explicit clear both would be gone while component destructors run.
SceneObject::~SceneObject() {
    // Components go first: their destructors may still look at the object.
    components_.clear();
}

void SceneObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.OnActiveChanged(*this);
}

Component* SceneObject::AddComponent(const std::string& typeName) {
    const ComponentType* type = ComponentRegistry::Instance().Find(typeName);
    if (!type || !type->create) {
        Log::Error("AddComponent: unknown component type '" + typeName + "' on " + name_);
        return nullptr;
    }
    auto c = type->create();
    Component* raw = c.get();
    // typeid of the dereferenced pointer names the class the factory really made, which is what
    // Attach looks up.
    Attach(std::move(c), typeid(*raw), type->frameHooks);
    return raw;
}

void SceneObject::Attach(std::unique_ptr<Component> component, const std::type_info& type, uint8_t frameHooks) {
    Component& c = *component;
    c.owner_ = this;
    c.hooks_ = static_cast<uint8_t>(frameHooks & kAllFrameHooks);
    c.type_ = ComponentRegistry::Instance().Find(std::type_index(type));
    // A class that was never registered has no type description and runs at order 0.
    c.executionOrder_ = c.type_ ? c.type_->executionOrder : 0;
    components_.push_back(std::move(component));
    world_.OnComponentAdded(c);
}

void SceneObject::OnParentChanged() { world_.OnParentChanged(*this); }

int SceneObject::RootIndex() const {
    if (!scene_) return 0;
    const auto& roots = scene_->Roots();
    auto it = std::find(roots.begin(), roots.end(), this);
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void SceneObject::SetRootIndex(int index) {
    if (!scene_) return;
    auto& roots = scene_->roots_;
    auto it = std::find(roots.begin(), roots.end(), this);
    if (it == roots.end()) return;
    roots.erase(it);
    // Clamped after the erase: with three roots, index 5 becomes 2, the end of the remaining two.
    index = std::clamp(index, 0, static_cast<int>(roots.size()));
    roots.insert(roots.begin() + index, this);
}

}  // namespace engine
