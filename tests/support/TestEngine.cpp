/*
 * Makes throwaway folders and sets up a headless engine whose content comes from such a folder or
 * from the project's own.
 */
#include "support/TestEngine.h"

#include <atomic>
#include <unistd.h>

namespace testing_support {

namespace fs = std::filesystem;

TempDir::TempDir() {
    static std::atomic<int> counter{0};
    // The process id keeps parallel test processes apart, and the atomic counter keeps folders
    // within one process apart.
    path_ = fs::temp_directory_path() /
            ("era-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1)));
    fs::remove_all(path_);
    fs::create_directories(path_);
}

TempDir::~TempDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
}

void TempDir::Write(const std::string& relative, const std::string& text) const {
    const fs::path p = path_ / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << text;
}

fs::path ProjectContent() { return fs::path(ERA_SOURCE_DIR) / "content"; }

namespace {
engine::EngineOptions OptionsFor(const TempDir& content, const TempDir& data, bool projectContent) {
    engine::EngineOptions o;
    o.contentRoot = projectContent ? ProjectContent() : content.Path();
    o.dataDir = data.Path();
    o.headless = true;
    return o;
}
}  // namespace

// OptionsFor reads both paths, so content_ and data_ must stay declared before engine_.
// Destruction runs the other way, engine first.
TestEngine::TestEngine(bool projectContent) : engine_(OptionsFor(content_, data_, projectContent)) {}

}  // namespace testing_support
