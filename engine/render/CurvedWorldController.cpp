/*
 * Shifts world points down and sideways by the square of their distance ahead of a pivot. The
 * component supplies the pivot and strengths, Bend joins them with the stateless BendWorldPoint,
 * and Find looks the component up by tag.
 */
#include "engine/render/CurvedWorldController.h"

#include <algorithm>

#include "engine/object/FieldCodec.h"
#include "engine/scene/World.h"

namespace engine {

namespace {
const bool kRegisteredCurvedWorldController =
    RegisterComponent<CurvedWorldController>("CurvedWorldController", [](FieldList<CurvedWorldController>& f) {
        f.Field("bendPivot", &CurvedWorldController::bendPivot)
            .Field("bendVertical", &CurvedWorldController::bendVertical)
            .Field("bendHorizontal", &CurvedWorldController::bendHorizontal)
            .Field("bendStartDistance", &CurvedWorldController::bendStartDistance);
    });
}  // namespace

glm::vec3 BendWorldPoint(const glm::vec3& point, const glm::vec3& pivot, const BendSettings& settings) {
    // Squaring loses the sign, so without the outer clamp points behind the pivot would bend too.
    // With the pivot at z = 0, start 10 and a point at z = 30, ahead is 20, its square 400, and a
    // vertical of 0.002 lowers the point by 0.8.
    const float ahead = std::max(0.0f, point.z - pivot.z - std::max(0.0f, settings.startDistance));
    const float d2 = ahead * ahead;
    return {point.x + settings.horizontal * d2, point.y - settings.vertical * d2, point.z};
}

glm::vec3 CurvedWorldController::PivotPosition() const {
    const SceneObject* pivot = bendPivot.Get();
    return pivot ? pivot->GetTransform().Position() : GetTransform().Position();
}

glm::vec3 CurvedWorldController::Bend(const glm::vec3& worldPoint) const {
    if (!IsActiveAndEnabled()) return worldPoint;
    return BendWorldPoint(worldPoint, PivotPosition(), Settings());
}

CurvedWorldController* CurvedWorldController::Find(const World& world) {
    SceneObject* o = world.FindWithTag(kTag);
    // A disabled controller is returned as well; Bend checks the state itself and then leaves
    // points where they are.
    return o ? o->GetComponent<CurvedWorldController>() : nullptr;
}

}  // namespace engine
