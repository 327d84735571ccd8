/*
 * Shares the caller's game time through a pointer, not a copy; null selects the idle default.
 */
#include "engine/core/Time.h"

namespace engine {
namespace {
const GameTime* g_current = nullptr;
}

const GameTime& CurrentTime() {
    static const GameTime idle{};
    return g_current ? *g_current : idle;
}

void SetCurrentTime(const GameTime* time) { g_current = time; }

}  // namespace engine
