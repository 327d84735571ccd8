#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>

#include "engine/tween/Ease.h"

namespace engine {

class Object;
struct AnimationCurve;

namespace detail {
class TweenStore;
struct TweenRecord;
}  // namespace detail

// The key that groups tweens for KillAll: the target's own address (the whole
// object's address for polymorphic targets, so a component and any interface
// it implements give the same key).
template <class T>
const void* TweenKey(const T& target) {
    if constexpr (std::is_polymorphic_v<T>) return dynamic_cast<const void*>(&target);
    else return &target;
}

// A weak handle to a running tween. Every call is safe at any time: once the
// tween has ended or was killed (or its system is gone) the handle is inactive
// and calls do nothing. Settings return the handle for chaining:
//   DOScale(t, 1.0f, 0.3f).SetEase(Ease::OutBack).OnComplete([this] { Shown(); });
class Tween {
public:
    Tween() = default;

    // --- settings (delay and relative only matter before the tween starts) ---
    Tween& SetEase(Ease ease);
    // A keyframed shape; its keys' time span maps to the tween's duration.
    Tween& SetEase(const AnimationCurve& curve);
    Tween& SetDelay(float seconds);
    // loops: the number of plays (0 counts as 1), -1 for ever.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    // The end value is an offset from the start value.
    Tween& SetRelative(bool relative = true);
    // Kept after completing (so it can be restarted) when false; the default is true.
    Tween& SetAutoKill(bool autoKill);
    // The tween stops silently once `owner` is destroyed (value tweens whose
    // callbacks reach into a component should link to it).
    Tween& SetLink(const Object& owner);
    // Groups the tween under another KillAll key (see TweenKey).
    Tween& SetTarget(const void* key);

    // --- callbacks ---
    Tween& OnComplete(std::function<void()> callback);      // after the last loop
    Tween& OnStepComplete(std::function<void()> callback);  // after every loop
    Tween& OnUpdate(std::function<void()> callback);        // after every applied step
    // Paths: the index of the point just reached, 0 being the start of the path.
    Tween& OnWaypointChange(std::function<void(int)> callback);

    // --- controls ---
    void Pause();
    void Play();
    // Back to the start value and playing from the beginning.
    void Restart(bool includeDelay = true);
    // Jumps to the end value and calls OnComplete (no effect on endless loops).
    void Complete();
    // Stops the tween; with complete, it first jumps to its end (as Complete).
    void Kill(bool complete = false);

    bool IsActive() const;
    bool IsPlaying() const;  // active, not paused, not completed (also true while waiting for its delay)
    bool IsComplete() const;
    float Duration() const;
    float Elapsed() const;  // seconds into the current loop
    int CompletedLoops() const;

    explicit operator bool() const { return IsActive(); }
    bool operator==(const Tween& other) const {
        return index_ == other.index_ && generation_ == other.generation_ && !store_.owner_before(other.store_) &&
               !other.store_.owner_before(store_);
    }

private:
    friend class detail::TweenStore;
    template <class F>
    void With(F&& f) const;

    std::weak_ptr<detail::TweenStore> store_;
    uint32_t index_ = 0;
    uint32_t generation_ = 0;
};

}  // namespace engine
