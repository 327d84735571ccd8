/*
 * Registers a unit with the current level service on waking and unregisters it on destruction,
 * keeping the service in _controller between the two.
 */
#include "game/core/LevelUnit.h"

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "game/core/CommonFunction.h"
#include "game/core/LevelService.h"

LevelService* LevelUnit::Controller() const { return _controller.Get(); }

void LevelUnit::OnRoadFinish() { CommonFunction::RecycleAllEffect(); }

void LevelUnit::Awake() {
    LevelService* controller = LevelService::Current();
    if (!controller) {
        engine::Log::Error("LevelUnit '" + GameObject().Name() + "' (" + TypeName() +
                           "): no LevelController in the loaded scenes; it takes no part in the level");
        // _controller stays empty, so Controller() returns null and OnDestroy skips
        // RemoveListener.
        return;
    }
    _controller = controller;
    controller->AddListener(this);
}

void LevelUnit::OnDestroy() {
    // Uses the stored service, not Current(), which a later service may have replaced.
    if (LevelService* controller = _controller.Get()) controller->RemoveListener(this);
    _controller.Reset();
}
