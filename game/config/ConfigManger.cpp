/*
 * Fills and empties the manager's set of tables, which it owns. LoadConfig needs a running engine
 * and can be called again.
 */
#include "game/config/ConfigManger.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "game/config/ConfigLoadTool.h"

namespace Config {

void ConfigManger::Initialize() { LoadConfig(); }

void ConfigManger::LoadConfig() {
    engine::Resources& resources = engine::Engine::Current().Resources();
    loadErrors_.clear();
    for (const Internal::ConfigDataAttribute& type : Internal::MarkedRowClasses()) {
        std::unique_ptr<Internal::ConfigBase<>> table = ConfigLoadTool::LoadConfig(type, resources, loadErrors_);
        if (!table) continue;
        // A reload replaces only a table that was read; after a null result the earlier one stays.
        std::erase_if(_configMaps, [&](const auto& entry) { return entry.first == type.rowType; });
        _configMaps.emplace_back(type.rowType, std::move(table));
    }
    // The cache holds plain pointers, which would dangle once their tables are replaced.
    _configMaps0.clear();
    for (const std::string& e : loadErrors_) engine::Log::Error(e);
}

void ConfigManger::Clear() {
    _configMaps.clear();
    _configMaps0.clear();
}

}  // namespace Config
