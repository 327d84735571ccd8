/*
 * Finds the curved-world controller and gives it the weapon root's TransRoot as pivot, once per
 * level init; if either is absent, it logs an error and leaves the pivot unchanged.
 */
#include "game/flow/InitCurvedController.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/render/CurvedWorldController.h"
#include "game/weapons/WeaponRoot.h"

void InitCurvedController::OnLevelInit() {
    LevelUnit::OnLevelInit();
    engine::CurvedWorldController* curve = GameObject().GetComponent<engine::CurvedWorldController>();
    // A controller on this same object wins; the search through the world is only the fallback.
    if (!curve) curve = engine::CurvedWorldController::Find(GameObject().GetWorld());
    if (!curve) {
        engine::Log::Error("InitCurvedController on '" + GetTransform().Path() +
                           "': no CurvedWorldController beside it or tagged \"CurveCtl\"; the world stays flat");
        return;
    }
    WeaponRoot* root = WeaponRoot::Instance();
    if (!root) {
        engine::Log::Error("InitCurvedController on '" + GetTransform().Path() + "': no WeaponRoot to bend around");
        return;
    }
    // The pivot is passed as a pointer to the transform, not as a position, so this code has no
    // per-frame update of its own.
    curve->SetPivot(&root->GetTransRoot());
}

namespace {
const bool kRegisteredInitCurvedController = engine::RegisterComponent<InitCurvedController>(
    "InitCurvedController", [](engine::FieldList<InitCurvedController>& f) { f.Inherit<LevelUnit>(); });
}  // namespace
