/*
 * Handles a component's state changes and its names. Enabled state and frame hooks are stored
 * first and then reported to the owner's world, but only if the value changed and there is an
 * owner. Names come from the registered type, else from the C++ class name.
 */
#include "engine/object/Component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <typeindex>

#include "engine/object/Registry.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"

namespace engine {

Component::~Component() = default;

Transform& Component::GetTransform() const { return owner_->GetTransform(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (owner_) owner_->GetWorld().OnEnabledChanged(*this);
}

void Component::SetFrameHooks(uint8_t hooks) {
    // Bits outside the mask go before the comparison, so a call that differs only in them tells
    // the world nothing.
    hooks = static_cast<uint8_t>(hooks & kAllFrameHooks);
    if (hooks_ == hooks) return;
    hooks_ = hooks;
    if (owner_) owner_->GetWorld().OnFrameHooksChanged(*this);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

std::string TypeNameOf(const std::type_info& type) {
    if (const ComponentType* t = ComponentRegistry::Instance().Find(std::type_index(type))) return t->name;
    int status = 0;
    // __cxa_demangle returns memory from malloc, so free must release it.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(type.name(), nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // Cuts the namespace: engine::Component becomes Component.
    if (auto colon = name.rfind("::"); colon != std::string::npos) name = name.substr(colon + 2);
    return name;
}

const std::string& Component::TypeName() const {
    if (type_) return type_->name;
    // Unregistered classes (test helpers) show their class name.
    static std::map<std::type_index, std::string> names;
    // The name is built once per class; map nodes do not move, so the returned reference stays
    // valid.
    auto [it, inserted] = names.try_emplace(std::type_index(typeid(*this)));
    if (inserted) it->second = TypeNameOf(typeid(*this));
    return it->second;
}

std::string Component::ToString() const {
    return (owner_ ? owner_->Name() : std::string("null")) + " (" + TypeName() + ")";
}

}  // namespace engine
