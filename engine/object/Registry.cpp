/*
 * Queues component registrations as callbacks and turns them into type descriptions on the first
 * lookup. Add only stores; Find and Names go through Resolve, which indexes the queue by name and
 * by C++ type and has ResolveOne run each callback once. A later Add clears the resolved flag, so
 * the next lookup takes in the newcomer while finished descriptions stay at their addresses.
 */
#include "engine/object/Registry.h"

namespace engine {

const FieldDesc* ComponentType::FindField(const std::string& fieldName) const {
    for (const auto& f : fields)
        if (f.name == fieldName) return &f;
    return nullptr;
}

ComponentRegistry& ComponentRegistry::Instance() {
    // Built on first use, so static initialisers in other source files can register in whatever
    // order they run.
    static ComponentRegistry registry;
    return registry;
}

bool ComponentRegistry::Add(std::string name, std::type_index type, Describe describe) {
    pending_.push_back(Pending{std::move(name), type, std::move(describe)});
    resolved_ = false;
    return true;
}

const ComponentType* ComponentRegistry::ResolveOne(size_t index) {
    if (types_[index]) return types_[index].get();
    if (resolving_[index]) return nullptr;  // a cycle of Inherit calls; the caller gets no fields
    resolving_[index] = true;
    auto t = std::make_unique<ComponentType>();
    t->name = pending_[index].name;
    t->type = pending_[index].type;
    pending_[index].describe(*t);
    types_[index] = std::move(t);
    resolving_[index] = false;
    return types_[index].get();
}

void ComponentRegistry::Resolve() {
    if (resolved_) return;
    // Set before the callbacks run, so that one which calls Find does not start a second pass.
    resolved_ = true;
    types_.resize(pending_.size());
    resolving_.resize(pending_.size(), false);
    for (size_t i = 0; i < pending_.size(); ++i) {
        // emplace keeps an existing entry: of two registrations under one name the first is found,
        // and a repeated pass leaves old indices alone.
        byName_.emplace(pending_[i].name, i);
        byType_.emplace(pending_[i].type, i);
    }
    for (size_t i = 0; i < pending_.size(); ++i) ResolveOne(i);
}

const ComponentType* ComponentRegistry::Find(const std::string& name) {
    Resolve();
    auto it = byName_.find(name);
    return it == byName_.end() ? nullptr : ResolveOne(it->second);
}

const ComponentType* ComponentRegistry::Find(std::type_index type) {
    Resolve();
    auto it = byType_.find(type);
    return it == byType_.end() ? nullptr : ResolveOne(it->second);
}

std::vector<std::string> ComponentRegistry::Names() {
    Resolve();
    std::vector<std::string> names;
    for (const auto& [name, index] : byName_) names.push_back(name);
    return names;
}

}  // namespace engine
