/*
 * Turns a trigger contact into an accelerated-speed pickup. Whatever collider enters is passed on
 * unfiltered to SkillManager, along with this object and the two values set in content.
 */
#include "game/gameplay/AcceleratedSpeedUnitComponent.h"

#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/SkillManager.h"

namespace {
const bool kRegisteredAcceleratedSpeedUnitComponent = engine::RegisterComponent<AcceleratedSpeedUnitComponent>(
    "AcceleratedSpeedUnitComponent", [](engine::FieldList<AcceleratedSpeedUnitComponent>& f) {
        f.Field("speedParam", &AcceleratedSpeedUnitComponent::speedParam)
            .Field("effectTime", &AcceleratedSpeedUnitComponent::effectTime);
    });
}  // namespace

void AcceleratedSpeedUnitComponent::OnTriggerEnter(engine::Collider& other) {
    // The values go by position: speedParam first, then effectTime.
    SkillManager::PickUpItem(GameObject(), other.GameObject(), ESkillType::AcceleratedSpeed, {speedParam, effectTime});
}
