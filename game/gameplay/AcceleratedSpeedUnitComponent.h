#pragma once
#include "engine/object/Component.h"

// A boost pickup: the player driving through it runs `speedParam` faster than its model for
// `effectTime` seconds (SkillManager, AcceleratedSpeed) and the pickup leaves the road.
//
// Content: {"type": "AcceleratedSpeedUnitComponent", "speedParam": 5, "effectTime": 3} beside a trigger
class AcceleratedSpeedUnitComponent : public engine::Component {
public:
    // Speed added to the model's speed while the skill runs.
    float speedParam = 0.0f;
    // Seconds the skill lasts.
    float effectTime = 0.0f;

    void OnTriggerEnter(engine::Collider& other) override;
};
