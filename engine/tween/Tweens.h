#pragma once
// Tween shortcuts on the current engine's tween system (added on first use):
//   DOLocalMoveY(t, y + 200, 0.3f).SetEase(Ease::Linear).OnComplete(...);
//   DOKill(t);  // every tween of the transform
#include <functional>
#include <glm/vec3.hpp>
#include <span>

#include "engine/tween/Tween.h"
#include "engine/tween/TweenSystem.h"

namespace engine {

class Transform;
class IAlphaTarget;
class IFillTarget;

// The current engine's tween system.
TweenSystem& Tweens();

Tween DOMove(Transform& target, const glm::vec3& to, float duration);
Tween DOMoveX(Transform& target, float to, float duration);
Tween DOMoveY(Transform& target, float to, float duration);
Tween DOMoveZ(Transform& target, float to, float duration);
Tween DOLocalMove(Transform& target, const glm::vec3& to, float duration);
Tween DOLocalMoveX(Transform& target, float to, float duration);
Tween DOLocalMoveY(Transform& target, float to, float duration);
Tween DOLocalMoveZ(Transform& target, float to, float duration);
Tween DORotate(Transform& target, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
Tween DOLocalRotate(Transform& target, const glm::vec3& eulerDegrees, float duration,
                    RotateMode mode = RotateMode::Fast);
Tween DOScale(Transform& target, const glm::vec3& to, float duration);
Tween DOScale(Transform& target, float uniform, float duration);
Tween DOPath(Transform& target, std::span<const glm::vec3> waypoints, float duration);
Tween DOLocalPath(Transform& target, std::span<const glm::vec3> waypoints, float duration);
Tween DOFade(IAlphaTarget& target, float to, float duration);
Tween DOFillAmount(IFillTarget& target, float to, float duration);
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
Tween DOInt(std::function<int()> getter, std::function<void(int)> setter, int to, float duration);

// Kills every tween of the target (a transform, a fade or fill target, a SetTarget key owner).
template <class T>
int DOKill(const T& target, bool complete = false) {
    return Tweens().KillAll(target, complete);
}

}  // namespace engine
