// Scene and template files: parsed, then built apart from the world with every field read.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/scene/Template.h"
#include "engine/scene/World.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::QuietLog();
    engine::Engine& engine = fuzz::ContentEngine();
    std::vector<std::string> errors;
    engine::Template t = engine::Template::Parse(fuzz::Text(data, size), "Prefabs/Fuzz.json", errors);
    if (!t.Empty()) engine.World().Validate(t, errors);
    if (engine.World().ObjectCount() != 0) __builtin_trap();  // a check must leave nothing behind
    return 0;
}
