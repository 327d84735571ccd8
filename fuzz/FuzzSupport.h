#pragma once
// Shared by the fuzz targets: quiet logs and one engine over the project's content.
#include <memory>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"

namespace fuzz {

// Logs go nowhere: a loader's complaints about bad input are the expected outcome here.
inline void QuietLog() {
    static const bool quiet = [] {
        engine::Log::SetSink([](const engine::LogRecord&) {});
        return true;
    }();
    (void)quiet;
}

inline engine::Engine& ContentEngine() {
    static std::unique_ptr<engine::Engine> engine = [] {
        engine::EngineOptions options;
        options.contentRoot = ERA_CONTENT_DIR;
        auto e = std::make_unique<engine::Engine>(options);
        return e;
    }();
    return *engine;
}

inline std::string Text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzz
