#pragma once
#include "engine/object/Component.h"

// A speed pickup: the player driving through it runs at `speedParam` for `effectTime`
// seconds (SkillManager, Speed) and the pickup leaves the road.
//
// Content: {"type": "SpeedUnitComponent", "speedParam": 16, "effectTime": 3} beside a trigger
class SpeedUnitComponent : public engine::Component {
public:
    // Forward target speed while the skill runs.
    float speedParam = 0.0f;
    // Seconds the skill lasts.
    float effectTime = 0.0f;

    void OnTriggerEnter(engine::Collider& other) override;
};
