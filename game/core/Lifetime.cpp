/*
 * Asks the world to keep the owning scene object across scene loads, from Start in one component
 * and already from Awake in the other, and registers both by name during static initialisation.
 */
#include "game/core/Lifetime.h"

#include "engine/object/FieldCodec.h"

void DontDestroy::Start() { GameObject().GetWorld().KeepAcrossLoads(GameObject()); }

void FixedSceneIndex::Awake() { GameObject().GetWorld().KeepAcrossLoads(GameObject()); }

namespace {
const bool kRegisteredLifetime = [] {
    engine::RegisterComponent<DontDestroy>("DontDestroy");
    engine::RegisterComponent<FixedSceneIndex>("FixedSceneIndex", [](engine::FieldList<FixedSceneIndex>& f) {
        f.Field("IsFixed", &FixedSceneIndex::IsFixed).Field("SceneIndex", &FixedSceneIndex::SceneIndex);
    });
    return true;
}();
}  // namespace
