#include "game/gameplay/PatrolComponent.h"

#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"

namespace {

const bool kRegisteredPatrolComponent =
    engine::RegisterComponent<PatrolComponent>("PatrolComponent", [](engine::FieldList<PatrolComponent>& f) {
        f.Field("roadWidth", &PatrolComponent::roadWidth)
            .Field("duration", &PatrolComponent::duration)
            .Field("rotateDuration", &PatrolComponent::rotateDuration);
    });

constexpr const char* kSideParameter = "isLeft";
// How near an edge point counts as being at it when a waypoint is announced.
constexpr float kAtPointDistance = 0.1f;

}  // namespace

void PatrolComponent::SetAnimator(engine::Animator* animator) { mAnimator = animator; }

void PatrolComponent::Clear() {
    path.clear();
    pathTween.Kill(false);
    pathTween = {};
    for (auto it = lookAt.rbegin(); it != lookAt.rend(); ++it) {
        it->Pause();
        it->Kill(false);
        *it = {};
    }
    lookAt.clear();
    GetTransform().SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
}

void PatrolComponent::Patrol() {
    lookAt.reserve(4);  // the turns started at waypoints are kept without growing
    Clear();
    engine::Animator* animator = mAnimator.Get();
    if (!animator || !animator->GameObject().ActiveInHierarchy()) return;
    if (!(duration > 0.0f)) {
        // An endless loop of no length would run the whole cycle, and start its turns, every frame.
        engine::Log::Error("PatrolComponent '" + GetTransform().Path() + "': field 'duration' must be above 0 (found " +
                           std::to_string(duration) + "); the enemy does not patrol");
        return;
    }

    straight = animator->ParameterCount() > 0 && animator->parameters.front().name == kSideParameter;
    isLeft = GetTransform().Position().x <= 0.0f;
    if (straight) {
        animator->SetBool(kSideParameter, isLeft);
        animator->Play(isLeft ? "walk_left" : "walk_right");
    }

    // The first target is the edge opposite the side it stands on; the middle counts as left.
    const glm::vec3 p = GetTransform().LocalPosition();
    const float a = p.x <= 0.0f ? roadWidth * 0.5f : roadWidth * -0.5f;
    path.push_back({a, p.y, p.z});
    path.push_back({-a, p.y, p.z});
    path.push_back(p);

    pathTween = engine::DOLocalPath(GetTransform(), path, duration)
                    .SetEase(engine::Ease::Linear)
                    .SetLoops(-1, engine::LoopType::Restart)
                    .SetLink(*this)
                    .OnWaypointChange([this](int index) { OnWaypoint(index); });
}

void PatrolComponent::OnWaypoint(int index) {
    if (straight) {
        engine::Animator* animator = mAnimator.Get();
        if (!animator || path.size() < 2) return;
        const glm::vec3 at = GetTransform().LocalPosition();
        if (glm::distance(at, path[0]) < kAtPointDistance || glm::distance(at, path[1]) < kAtPointDistance)
            animator->SetBool(kSideParameter, at.x <= 0.0f);
        return;
    }
    // Index 0 is the start: it faces the first edge; reaching point k it faces the next one.
    if (index < 0 || static_cast<size_t>(index) >= path.size()) return;
    TurnToward(path[static_cast<size_t>(index)]);
}

void PatrolComponent::TurnToward(const glm::vec3& localTarget) {
    engine::Transform& t = GetTransform();
    const glm::vec3 to = localTarget - t.LocalPosition();
    // Standing on the point itself there is no direction to face.
    if (to.x * to.x + to.z * to.z < 1e-8f) return;
    const float yaw = glm::degrees(std::atan2(to.x, to.z));
    const glm::vec3 euler = t.LocalEulerAngles();

    // Turns that have ended are dropped here, so the list stays as short as the turns running.
    std::erase_if(lookAt, [](const engine::Tween& turn) { return !turn.IsActive(); });
    lookAt.push_back(
        engine::DOLocalRotate(t, {euler.x, yaw, euler.z}, rotateDuration).SetEase(engine::Ease::Linear).SetLink(*this));
}
