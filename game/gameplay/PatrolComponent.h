#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
}

// Walks an enemy back and forth across the road: from where it stands to the opposite edge,
// to the other edge and back, for ever, at constant speed. Figures whose animator walks
// sideways ("straight": first parameter "isLeft") are told which side they are on at each
// edge; the others turn to face the next point at every waypoint.
//
// Content: {"type": "PatrolComponent", "roadWidth": 4, "duration": 6, "rotateDuration": 0.2}
class PatrolComponent : public engine::Component {
public:
    // Width crossed (centred on the road's middle, x = 0 of the parent).
    float roadWidth = 0.0f;
    // Seconds for one whole cycle; must be above 0 for the enemy to patrol.
    float duration = 0.0f;
    // Seconds of each turn toward the next point.
    float rotateDuration = 0.2f;

    // The cycle's points in local coordinates: opposite edge, other edge, start.
    std::vector<glm::vec3> path;
    engine::Tween pathTween;
    // Turns started at the waypoints (finished ones are dropped as new ones come).
    std::vector<engine::Tween> lookAt;
    engine::Ref<engine::Animator> mAnimator;
    // Started on the left half of the road (world x <= 0).
    bool isLeft = false;
    bool straight = false;

    void SetAnimator(engine::Animator* animator);
    // Starts the cycle from the current local position. Without an animator on an active
    // object there is no patrol.
    void Patrol();
    // Stops the walk where it is, drops every turn and faces forward again.
    void Clear();

    bool IsPatrolling() const { return pathTween.IsActive(); }

private:
    void OnWaypoint(int index);
    void TurnToward(const glm::vec3& localTarget);
};
