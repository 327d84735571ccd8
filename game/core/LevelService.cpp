/*
 * Keeps one engine::Ref to the current level service in a function-local static, created on first
 * use.
 */
#include "game/core/LevelService.h"

#include "engine/object/Object.h"

namespace {

engine::Ref<LevelService>& CurrentService() {
    static engine::Ref<LevelService> current;
    return current;
}

}  // namespace

LevelService* LevelService::Current() { return CurrentService().Get(); }

void LevelService::BecomeCurrent() { CurrentService() = this; }
