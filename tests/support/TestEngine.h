#pragma once
// A running engine on a throwaway content folder for tests.
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/Engine.h"

namespace testing_support {

// One frame at the engine's default rate, for tests that step time by hand.
inline constexpr float kFrame = 1.0f / 60.0f;

// A fresh temporary folder, removed when the object goes.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return path_; }
    // Writes a file below the folder, creating parent folders.
    void Write(const std::string& relative, const std::string& text) const;

private:
    std::filesystem::path path_;
};

// An engine whose content root is a temp folder (or the project's content/ when asked).
class TestEngine {
public:
    explicit TestEngine(bool projectContent = false);
    engine::Engine& operator*() { return engine_; }
    engine::Engine* operator->() { return &engine_; }
    const TempDir& Content() const { return content_; }
    const TempDir& Data() const { return data_; }

private:
    TempDir content_;
    TempDir data_;
    engine::Engine engine_;
};

std::filesystem::path ProjectContent();

}  // namespace testing_support
