#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"

namespace engine {
class Rigidbody;
}

// Puts a loose physics body to sleep once the runner is more than 2 units past it, so
// bodies left behind cost no simulation. A body woken later goes back to sleep by the
// same rule.
//
// Content: {"type": "DisableOutSightRig", "Rigid": {"ref": 4, "component": "Rigidbody"}}
class DisableOutSightRig : public engine::Component {
public:
    static constexpr float kBehindDistance = 2.0f;

    // The body to watch; none: the body on this object.
    engine::Ref<engine::Rigidbody> Rigid;

    void Start() override;
    void FixedUpdate() override;

private:
    // The weapon root's TransRoot.
    engine::Ref<engine::SceneObject> _gunTrans;
};
