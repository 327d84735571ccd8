/*
 * Passes each contact to SkillManager with both objects and the duration. No tag is tested and no
 * state is kept here, so PickUpItem receives whatever collider enters.
 */
#include "game/gameplay/InvincibleComponent.h"

#include "engine/object/FieldCodec.h"
#include "engine/physics/Collider.h"
#include "game/gameplay/SkillManager.h"

namespace {
const bool kRegisteredInvincibleComponent = engine::RegisterComponent<InvincibleComponent>(
    "InvincibleComponent",
    [](engine::FieldList<InvincibleComponent>& f) { f.Field("effectTime", &InvincibleComponent::effectTime); });
}  // namespace

void InvincibleComponent::OnTriggerEnter(engine::Collider& other) {
    SkillManager::PickUpItem(GameObject(), other.GameObject(), ESkillType::Invincible, {effectTime});
}
