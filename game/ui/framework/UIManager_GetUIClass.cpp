/*
 * Maps each screen name to a factory and its bound paths. Registrations write to one shared map,
 * and lookups call the stored factory, so each successful request gives a new object that the
 * caller has to keep.
 */
#include "game/ui/framework/UIManager_GetUIClass.h"

#include "engine/core/Log.h"

namespace UIFramework::Internal {

// A function-local static is built on first call, so registrations from other source files work
// whatever order static initialisation takes.
std::map<std::string, UIManager_GetUIClass::Entry>& UIManager_GetUIClass::Pending() {
    static std::map<std::string, Entry> registered;  // filled during static initialisation
    return registered;
}

bool UIManager_GetUIClass::Register(std::string name, Entry entry) {
    // Registering a name again replaces the earlier entry.
    Pending()[std::move(name)] = std::move(entry);
    return true;
}

std::shared_ptr<UIBase> UIManager_GetUIClass::GetUIClass(const std::string& name) {
    if (!UITypes) UITypes = &Pending();
    auto it = UITypes->find(name);
    if (it == UITypes->end() || !it->second.create) {
        engine::Log::Error("Can't find ui type with name :" + name);
        return nullptr;
    }
    return it->second.create();
}

std::vector<std::string> UIManager_GetUIClass::RegisteredNames() {
    std::vector<std::string> names;
    for (const auto& [name, entry] : Pending()) names.push_back(name);
    return names;
}

std::span<const UIBinding> UIManager_GetUIClass::BindingsOf(const std::string& name) {
    auto it = Pending().find(name);
    return it == Pending().end() ? std::span<const UIBinding>{} : it->second.bindings;
}

}  // namespace UIFramework::Internal
