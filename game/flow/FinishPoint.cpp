/*
 * Connects the finish trigger to the level controller: the controller learns the finish position
 * at level init, for its progress value, and is told to end the road on the player's first entry.
 * Both steps are skipped if the level's controller is not a LevelController.
 */
#include "game/flow/FinishPoint.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "game/core/Const.h"
#include "game/flow/LevelController.h"

void FinishPoint::OnLevelInit() {
    LevelUnit::OnLevelInit();
    finished_ = false;
    if (auto* controller = dynamic_cast<LevelController*>(Controller()))
        controller->FinishPosZ = GetTransform().Position().z;
}

void FinishPoint::OnTriggerEnter(engine::Collider& other) {
    if (finished_ || other.GameObject().Tag() != Const::Tags::Player) return;
    auto* controller = dynamic_cast<LevelController*>(Controller());
    // Leaves finished_ false, so a later entry can still end the road.
    if (!controller) return;
    // Ending the road twice would run the road-end phase and its message a second time.
    finished_ = true;
    controller->FinishRoad();
}

namespace {
const bool kRegisteredFinishPoint = engine::RegisterComponent<FinishPoint>(
    "FinishPoint", [](engine::FieldList<FinishPoint>& f) { f.Inherit<LevelUnit>(); });
}  // namespace
