#pragma once
#include <glm/vec3.hpp>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"

namespace engine {

class World;

// How far the world bends: it stays flat up to `startDistance` ahead of the pivot (along +z,
// the road's direction), then drops by `vertical` and shifts sideways by `horizontal` per
// squared unit of the distance beyond that. Points level with or behind the pivot stay put.
struct BendSettings {
    float vertical = 0.002f;
    float horizontal = 0.0f;
    float startDistance = 0.0f;
};

// Where a world point is drawn once the world bends around `pivot`.
glm::vec3 BendWorldPoint(const glm::vec3& point, const glm::vec3& pivot, const BendSettings& settings);

// The world-bending effect of the level: renderers pass their world points through Bend().
// Found by the tag "CurveCtl"; disabling the component straightens the world.
// Content fields: "bendPivot" (object reference), "bendVertical", "bendHorizontal",
// "bendStartDistance".
class CurvedWorldController : public Component {
public:
    static constexpr const char* kTag = "CurveCtl";

    Ref<SceneObject> bendPivot;  // none: this object
    float bendVertical = 0.002f;
    float bendHorizontal = 0.0f;
    float bendStartDistance = 0.0f;

    // The world bends around this transform's object from now on.
    void SetPivot(Transform* pivot) { bendPivot = pivot ? &pivot->GameObject() : nullptr; }
    glm::vec3 PivotPosition() const;
    BendSettings Settings() const { return {bendVertical, bendHorizontal, bendStartDistance}; }
    // The point unchanged while the controller is disabled or inactive.
    glm::vec3 Bend(const glm::vec3& worldPoint) const;

    // The controller on the active object tagged "CurveCtl"; null when there is none.
    static CurvedWorldController* Find(const World& world);
};

}  // namespace engine
