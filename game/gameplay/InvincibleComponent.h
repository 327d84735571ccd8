#pragma once
#include "engine/object/Component.h"

// An invincibility pickup: for `effectTime` seconds the player's colliders are trigger-only,
// so it drives through solid obstacles (SkillManager, Invincible); the pickup leaves the road.
//
// Content: {"type": "InvincibleComponent", "effectTime": 4} beside a trigger
class InvincibleComponent : public engine::Component {
public:
    // Seconds the skill lasts.
    float effectTime = 0.0f;

    void OnTriggerEnter(engine::Collider& other) override;
};
