/*
 * Turns a trigger entry into a magnet request: SkillManager::PickUpItem receives the pickup's
 * object, the entering object and the two settings, and no tag is tested here.
 */
#include "game/gameplay/MagnetComponent.h"

#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/SkillManager.h"

namespace {
const bool kRegisteredMagnetComponent =
    engine::RegisterComponent<MagnetComponent>("MagnetComponent", [](engine::FieldList<MagnetComponent>& f) {
        f.Field("radius", &MagnetComponent::radius).Field("effectTime", &MagnetComponent::effectTime);
    });
}  // namespace

void MagnetComponent::OnTriggerEnter(engine::Collider& other) {
    // The braced values are positional, so radius must stay ahead of effectTime.
    SkillManager::PickUpItem(GameObject(), other.GameObject(), ESkillType::Magnet, {radius, effectTime});
}
