#pragma once
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "game/config/ConfigBase.h"
#include "game/core/extend/Singleton.h"

namespace Config {

// The config tables, loaded once at start-up (the first service Main starts) and kept, keyed by
// row class. A table that is missing leaves its row class without one: lookups give null. A row
// that does not parse is left out and reported (LoadErrors()); the rest of its table is kept.
class ConfigManger : public Extend::Singleton<ConfigManger> {
public:
    void Initialize() override;
    // Loads the table of every marked row class, in declaration order, from the running engine's
    // resources. Problems are logged as errors and kept in LoadErrors().
    void LoadConfig();

    // The row of T with that id; null when T has no table or the table no such row.
    template <class T>
    const T* GetData(uint32_t id) const {
        const Internal::ConfigBase<T>* table = TableOf<T>();
        return table ? table->GetData(id) : nullptr;
    }
    // The full row list of T's table, the same list object every time; null without a table.
    template <class T>
    const std::vector<const T*>* GetDataList() const {
        const Internal::ConfigBase<T>* table = TableOf<T>();
        return table ? &table->GetDataList() : nullptr;
    }
    // The loaded table that is a T (a table class); the answer is cached on the first call.
    template <class T>
    T* GetConfig() {
        const std::type_index key(typeid(T));
        if (const auto cached = _configMaps0.find(key); cached != _configMaps0.end())
            return dynamic_cast<T*>(cached->second);
        for (const auto& [row, table] : _configMaps)
            if (T* found = dynamic_cast<T*>(table.get())) {
                _configMaps0.emplace(key, found);
                return found;
            }
        return nullptr;
    }
    // Forgets every table and the cache.
    void Clear();

    const std::vector<std::string>& LoadErrors() const { return loadErrors_; }
    // How many GetConfig answers are cached (for tests of the cache).
    size_t CachedConfigCount() const { return _configMaps0.size(); }

private:
    template <class T>
    const Internal::ConfigBase<T>* TableOf() const {
        for (const auto& [row, table] : _configMaps)
            if (row == std::type_index(typeid(T))) return dynamic_cast<const Internal::ConfigBase<T>*>(table.get());
        return nullptr;
    }

    // Row class -> its table, in load order.
    std::vector<std::pair<std::type_index, std::unique_ptr<Internal::ConfigBase<>>>> _configMaps;
    // Table class -> table: the GetConfig cache.
    std::map<std::type_index, Internal::ConfigBase<>*> _configMaps0;
    std::vector<std::string> loadErrors_;
};

}  // namespace Config
