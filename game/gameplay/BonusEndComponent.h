#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"

class MoveControl;

// The end of the bonus run-out. The player reaching it ends the level with the multiple
// reached: through the trigger when the runner's colliders are trigger-only (a speed or
// invincibility skill), through the collision when they are solid. A runner that braked to a
// stop because the run-out used its year up counts as having reached the end as well.
// Either way the level ends once: after it, the runner is no longer running.
//
// Content: {"type": "BonusEndComponent"} on an object with a solid collider across the road.
class BonusEndComponent : public engine::Component {
public:
    void OnTriggerEnter(engine::Collider& other) override;
    void OnCollisionEnter(const engine::Collision& collision) override;
    // Watches for the runner standing still in the run-out.
    void Update() override;

private:
    // The level's last run-out step (no years, no multiple) and its end; false when no level
    // is running.
    bool ReachEnd();

    engine::Ref<MoveControl> runnerMove_;
};
