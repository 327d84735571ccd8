#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <typeindex>
#include <vector>

namespace engine {

class Component;
struct FieldContext;
struct WriteContext;

// One designer-set field: how to read it from a content value and write it back.
struct FieldDesc {
    std::string name;
    std::string kind;  // "int", "float", "vec3", "enum ECalculateType", "array of ...", "ref Gate", ...
    std::function<bool(void* self, const nlohmann::json& value, FieldContext& ctx)> read;
    std::function<void(const void* self, nlohmann::json& out, WriteContext& ctx)> write;
};

struct ComponentType {
    std::string name;
    std::type_index type{typeid(void)};
    std::function<std::unique_ptr<Component>()> create;
    std::function<void*(Component*)> self;  // the component as its registered class
    std::vector<FieldDesc> fields;
    int executionOrder = 0;     // lower runs first; ties keep creation order
    uint8_t frameHooks = 0xFF;  // the per-frame callbacks the class implements (FrameHook bits)
    // Checks of a built component that need the whole tree (paths to children), reported
    // through the context like field errors; null for most types.
    void (*checkBuilt)(Component& component, FieldContext& ctx) = nullptr;

    const FieldDesc* FindField(const std::string& fieldName) const;
};

// Every component type registers its name, factory and fields once, beside
// its class. Registrations are collected at static-initialisation time and
// resolved on first lookup, so their order across files does not matter.
class ComponentRegistry {
public:
    static ComponentRegistry& Instance();

    using Describe = std::function<void(ComponentType&)>;
    bool Add(std::string name, std::type_index type, Describe describe);

    // Resolves every registered type now; lookups after it only read, so other threads may
    // make them (a scene parsed off the main thread).
    void ResolveAll() { Resolve(); }
    const ComponentType* Find(const std::string& name);
    const ComponentType* Find(std::type_index type);
    std::vector<std::string> Names();

private:
    struct Pending {
        std::string name;
        std::type_index type;
        Describe describe;
    };
    void Resolve();
    const ComponentType* ResolveOne(size_t index);

    std::vector<Pending> pending_;
    std::vector<std::unique_ptr<ComponentType>> types_;  // parallel to pending_, filled on resolve
    std::vector<bool> resolving_;
    std::map<std::string, size_t> byName_;
    std::map<std::type_index, size_t> byType_;
    bool resolved_ = false;
};

}  // namespace engine
