/*
 * Remembers the rigid body of the object it is handed and puts it to sleep; a null object, or one
 * without a rigid body, empties the reference.
 */
#include "game/gameplay/EnemyCutBodyNew.h"

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Rigidbody.h"

namespace {
const bool kRegisteredEnemyCutBodyNew =
    engine::RegisterComponent<EnemyCutBodyNew>("EnemyCutBodyNew", [](engine::FieldList<EnemyCutBodyNew>&) {});
}  // namespace

void EnemyCutBodyNew::SetBody(engine::SceneObject* obj) {
    engine::Rigidbody* body = obj ? obj->GetComponent<engine::Rigidbody>() : nullptr;
    IntactBody = body;
    if (body) body->Sleep();
}
