/*
 * Registers the pickup with its two content fields and, when something enters its trigger, passes
 * both to SkillManager, which checks for the player and hides the item.
 */
#include "game/gameplay/SpeedUnitComponent.h"

#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/SkillManager.h"

namespace {
const bool kRegisteredSpeedUnitComponent =
    engine::RegisterComponent<SpeedUnitComponent>("SpeedUnitComponent", [](engine::FieldList<SpeedUnitComponent>& f) {
        f.Field("speedParam", &SpeedUnitComponent::speedParam).Field("effectTime", &SpeedUnitComponent::effectTime);
    });
}  // namespace

void SpeedUnitComponent::OnTriggerEnter(engine::Collider& other) {
    // ItemTrigger reads these by position: speed first, then seconds.
    SkillManager::PickUpItem(GameObject(), other.GameObject(), ESkillType::Speed, {speedParam, effectTime});
}
