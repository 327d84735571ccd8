/*
 * Forwards each free-function shortcut to the current engine's tween system and returns the handle
 * it gets back. No state is kept here: the shortcuts differ only in the method they pick and the
 * axis, space or vector they fill in.
 */
#include "engine/tween/Tweens.h"

namespace engine {

// The system is looked up on each call, not cached, so the shortcuts follow a change of current
// engine.
TweenSystem& Tweens() { return EnsureTweens(Engine::Current()); }

Tween DOMove(Transform& target, const glm::vec3& to, float duration) { return Tweens().Move(target, to, duration); }
// The number picks the axis and false means world space: DOMoveY(t, 5, 1) drives world y to 5 and
// leaves x and z free.
Tween DOMoveX(Transform& target, float to, float duration) { return Tweens().MoveAxis(target, 0, to, duration, false); }
Tween DOMoveY(Transform& target, float to, float duration) { return Tweens().MoveAxis(target, 1, to, duration, false); }
Tween DOMoveZ(Transform& target, float to, float duration) { return Tweens().MoveAxis(target, 2, to, duration, false); }
Tween DOLocalMove(Transform& target, const glm::vec3& to, float duration) {
    return Tweens().LocalMove(target, to, duration);
}
// Here the last argument, true, selects the local position.
Tween DOLocalMoveX(Transform& target, float to, float duration) {
    return Tweens().MoveAxis(target, 0, to, duration, true);
}
Tween DOLocalMoveY(Transform& target, float to, float duration) {
    return Tweens().MoveAxis(target, 1, to, duration, true);
}
Tween DOLocalMoveZ(Transform& target, float to, float duration) {
    return Tweens().MoveAxis(target, 2, to, duration, true);
}
Tween DORotate(Transform& target, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    return Tweens().Rotate(target, eulerDegrees, duration, mode);
}
Tween DOLocalRotate(Transform& target, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    return Tweens().LocalRotate(target, eulerDegrees, duration, mode);
}
Tween DOScale(Transform& target, const glm::vec3& to, float duration) { return Tweens().Scale(target, to, duration); }
// One number fills all three axes, so 2 becomes (2, 2, 2) and a stretched target ends up uniform.
Tween DOScale(Transform& target, float uniform, float duration) {
    return Tweens().Scale(target, glm::vec3(uniform), duration);
}
Tween DOPath(Transform& target, std::span<const glm::vec3> waypoints, float duration) {
    return Tweens().Path(target, waypoints, duration);
}
Tween DOLocalPath(Transform& target, std::span<const glm::vec3> waypoints, float duration) {
    return Tweens().LocalPath(target, waypoints, duration);
}
Tween DOFade(IAlphaTarget& target, float to, float duration) { return Tweens().Fade(target, to, duration); }
Tween DOFillAmount(IFillTarget& target, float to, float duration) { return Tweens().Fill(target, to, duration); }
// The callbacks are taken by value and moved on, which spares copies of whatever they captured.
Tween DOFloat(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    return Tweens().FloatTo(std::move(getter), std::move(setter), to, duration);
}
Tween DOInt(std::function<int()> getter, std::function<void(int)> setter, int to, float duration) {
    return Tweens().IntTo(std::move(getter), std::move(setter), to, duration);
}

}  // namespace engine
