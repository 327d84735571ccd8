// The content check on one file of each kind: the first byte picks the kind, the rest is the file.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/ContentCheck.h"
#include "fuzz/FuzzSupport.h"

namespace {
const char* const kFiles[] = {
    "build.json",
    "Scenes/Level1.json",
    "Prefabs/Coin.json",
    "Materials/Red.json",
    "EnemyClothesConfig.json",
    "UpgradeCoinConfig.json",
    "Sound/Fuzz.wav",
    "Fuzz.bin",
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    fuzz::QuietLog();
    // One checker for every input: it reads the folder's scenes once (the outfit check needs their
    // enemies), which takes seconds in the sanitizer build.
    static std::unique_ptr<app::ContentChecker> checker;
    if (!checker) checker = std::make_unique<app::ContentChecker>(ERA_CONTENT_DIR);
    const std::string relative = kFiles[data[0] % (sizeof kFiles / sizeof kFiles[0])];
    std::vector<std::string> errors;
    if (relative == "build.json") {
        // A build list that reads well replaces a checker's scenes and layers: a checker of its own,
        // gone before the shared one (engines nest).
        app::ContentChecker(ERA_CONTENT_DIR).CheckFile(relative, fuzz::Text(data + 1, size - 1), errors);
    } else {
        checker->CheckFile(relative, fuzz::Text(data + 1, size - 1), errors);
    }
    for (const std::string& e : errors)
        if (e.rfind(relative, 0) != 0 && e.find(relative) == std::string::npos) __builtin_trap();  // names its file
    return 0;
}
