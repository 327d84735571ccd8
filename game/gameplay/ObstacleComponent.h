#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/core/GateInfo.h"
#include "engine/object/FieldFwd.h"

namespace engine {
class Collider;
struct Collision;
}  // namespace engine

// A solid obstacle: the first solid contact with the runner (an object tagged "Player") applies
// `unitInfo` to the level's year, with a vibration and the hit sound "BeHit"; later contacts do
// nothing. While the runner's colliders are trigger-only (speed or invincibility skill) there is
// no solid contact and so no loss.
//
// Content: {"type": "ObstacleComponent", "unitInfo": {"CalculateType": "Subtraction", "Number": 20}}
class ObstacleComponent : public engine::Component {
public:
    ::GateInfo unitInfo;
    // The collider on the same object.
    engine::Ref<engine::Collider> collider;
    // The year operation has been applied.
    bool colliderEnter = false;

    void Awake() override;
    void OnCollisionEnter(const engine::Collision& collision) override;
};
