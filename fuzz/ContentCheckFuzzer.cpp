// The content check on one file of each kind: the first byte picks the kind, the rest is the file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ContentCheck.h"
#include "fuzz/FuzzSupport.h"

namespace {
const char* const kFiles[] = {
    "build.json",          "Scenes/Level1.json",     "Prefabs/Coin.json", "Materials/Red.json",
    "EnemyClothesConfig.json", "UpgradeCoinConfig.json", "Sound/Fuzz.wav",    "Fuzz.bin",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::QuietLog();
    static std::unique_ptr<app::ContentChecker> checker;
    const std::string relative = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
    // A build list that reads well replaces the checker's scenes and layers: start afresh after it.
    if (!checker || relative == "build.json") {
        checker.reset();  // engines nest: the old one goes before the new one starts
        checker = std::make_unique<app::ContentChecker>(ERA_CONTENT_DIR);
    }
    std::vector<std::string> errors;
    checker->CheckFile(relative, fuzz::Text(data + 1, size - 1), errors);
    for (const std::string& e : errors)
        if (e.rfind(relative, 0) != 0 && e.find(relative) == std::string::npos) __builtin_trap();  // names its file
    return 0;
}
