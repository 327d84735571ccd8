#pragma once
#include "engine/object/Component.h"

// A magnet pickup: for `effectTime` seconds the coins within `radius` of the player on the
// horizontal plane fly to it (SkillManager, Magnet); the pickup leaves the road.
//
// Content: {"type": "MagnetComponent", "radius": 6, "effectTime": 5} beside a trigger
class MagnetComponent : public engine::Component {
public:
    // Horizontal pull radius.
    float radius = 0.0f;
    // Seconds the magnet pulls.
    float effectTime = 0.0f;

    void OnTriggerEnter(engine::Collider& other) override;
};
