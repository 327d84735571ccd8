#pragma once
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/gameplay/EnemyCutBody.h"

namespace engine {
class Rigidbody;
}

// Keeps the body of the outfit an enemy wears at rest: its rigid body is put to sleep, so a
// standing figure does not settle or drift before anything touches it.
//
// Content: {"type": "EnemyCutBodyNew"} beside the Enemy.
class EnemyCutBodyNew : public engine::Component, public IEnemyCutBody {
public:
    // The rigid body of the body object last given; empty when it has none.
    engine::Ref<engine::Rigidbody> IntactBody;

    void SetBody(engine::SceneObject* obj) override;
};
