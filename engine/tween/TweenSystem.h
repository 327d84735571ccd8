#pragma once
#include <functional>
#include <glm/vec3.hpp>
#include <memory>
#include <span>
#include <type_traits>

#include "engine/Engine.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;
class IAlphaTarget;
class IFillTarget;

namespace detail {
class TweenStore;
struct TweenRecord;
}  // namespace detail

// Runs every tween, once per frame after the components' Update, by the
// frame's game (scaled) delta. A tween made during a frame starts moving in the
// next one, so a tween of d seconds ends d seconds of game time after the frame
// that made it. Start values are read when a tween starts (after its delay).
// A tween stops silently once its target object is being destroyed. Tween
// records are pooled: a frame that only runs tweens allocates nothing.
class TweenSystem final : public EngineSystem {
public:
    explicit TweenSystem(const GameTime& time);
    ~TweenSystem() override;
    TweenSystem(const TweenSystem&) = delete;
    TweenSystem& operator=(const TweenSystem&) = delete;

    // --- transforms (all keyed by the transform for KillAll) ---
    Tween Move(Transform& target, const glm::vec3& to, float duration);
    Tween LocalMove(Transform& target, const glm::vec3& to, float duration);
    // One axis (0 x, 1 y, 2 z) of the world or local position; the other axes stay free.
    Tween MoveAxis(Transform& target, int axis, float to, float duration, bool local);
    Tween Rotate(Transform& target, const glm::vec3& eulerDegrees, float duration, RotateMode mode = RotateMode::Fast);
    Tween LocalRotate(Transform& target, const glm::vec3& eulerDegrees, float duration,
                      RotateMode mode = RotateMode::Fast);
    Tween Scale(Transform& target, const glm::vec3& to, float duration);
    // Straight segments from the current position through the waypoints, at a
    // constant speed along the whole path (the duration is for all of it).
    Tween Path(Transform& target, std::span<const glm::vec3> waypoints, float duration);
    Tween LocalPath(Transform& target, std::span<const glm::vec3> waypoints, float duration);

    // --- other targets (keyed by the target object) ---
    Tween Fade(IAlphaTarget& target, float to, float duration);
    Tween Fill(IFillTarget& target, float to, float duration);
    // Values through callbacks; no key unless SetTarget is called. Link them
    // (SetLink) to the component their callbacks reach into.
    Tween FloatTo(std::function<float()> getter, std::function<void(float)> setter, float to, float duration);
    // Steps are rounded to the nearest whole number.
    Tween IntTo(std::function<int()> getter, std::function<void(int)> setter, int to, float duration);

    // Kills the tweens of a target (a transform, an alpha or fill target, any object used with SetTarget).
    template <class T>
    int KillAll(const T& target, bool complete = false) {
        static_assert(!std::is_pointer_v<T>, "pass the target itself (or use KillKey with a key)");
        return KillKey(TweenKey(target), complete);
    }
    int KillKey(const void* key, bool complete = false);
    int KillEverything(bool complete = false);
    // Tweens alive now (running, paused, waiting or kept after completing).
    int ActiveCount() const;
    // Records allocated so far (alive or ready for reuse).
    size_t PoolSize() const;

    void AfterUpdate(float dt) override;

private:
    detail::TweenRecord& NewTransformTween(int kind, Transform& target, const glm::vec3& to, float duration,
                                           Tween& handle);
    std::shared_ptr<detail::TweenStore> store_;
};

// The engine's tween system, added on first use.
TweenSystem& EnsureTweens(Engine& engine);

}  // namespace engine
