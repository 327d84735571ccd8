#pragma once
#include <glm/vec3.hpp>

#include "engine/object/Object.h"
#include "engine/object/SceneObject.h"
#include "game/core/LevelUnit.h"

// Keeps the level camera at the offset it had from the runner when the level was prepared.
// Unless xFollow, the camera keeps its own sideways position while the runner steers.
// It follows after every frame's updates, from the level start on.
//
// Content: {"type": "CameraFollow", "xFollow": false}
class CameraFollow : public LevelUnit {
public:
    // The weapon root's TransRoot (taken at level init).
    engine::Ref<engine::SceneObject> target;
    // Own local position minus the target's, taken at level init.
    glm::vec3 Offset{0.0f};
    // Also follow sideways.
    bool xFollow = false;

    void OnLevelInit() override;
    void OnLevelStart() override;
    void LateUpdate() override;

    bool IsFollowing() const { return _startFollow; }

private:
    bool _startFollow = false;
};
