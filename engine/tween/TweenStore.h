#pragma once
// The tween records and their stepping; only the tween sources include this.
#include <functional>
#include <glm/gtc/quaternion.hpp>
#include <glm/vec3.hpp>
#include <memory>
#include <vector>

#include "engine/anim/AnimationCurve.h"
#include "engine/core/Time.h"
#include "engine/object/Object.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"

namespace engine {

class Transform;
class IAlphaTarget;
class IFillTarget;

namespace detail {

enum class TweenKind : uint8_t { Move, LocalMove, Rotate, LocalRotate, Scale, Fade, Fill, Path, LocalPath, Float, Int };

// One tween. Records are pooled: a finished record is cleared and reused, and
// its generation changes so that old handles no longer match it.
struct TweenRecord {
    uint32_t generation = 0;
    bool live = false;
    int64_t startFrame = 0;  // frame of creation or the last restart

    TweenKind kind = TweenKind::Move;
    Transform* transform = nullptr;
    IAlphaTarget* alpha = nullptr;
    IFillTarget* fill = nullptr;
    std::function<float()> getFloat;
    std::function<void(float)> setFloat;
    std::function<int()> getInt;
    std::function<void(int)> setInt;
    bool linked = false;
    Ref<Object> link;  // the target's object: stops the tween when destroyed
    bool ownerLinked = false;
    Ref<Object> owner;          // SetLink: likewise
    const void* key = nullptr;  // KillAll groups

    // Values as asked, then as captured when the tween starts.
    uint8_t axes = 7;  // position and scale: which of x, y, z are driven
    RotateMode rotateMode = RotateMode::Fast;
    glm::vec3 endVec{0.0f};
    double endScalar = 0.0;
    glm::vec3 startVec{0.0f};
    glm::vec3 changeVec{0.0f};
    glm::quat startQ{1, 0, 0, 0};
    glm::quat endQ{1, 0, 0, 0};
    double startScalar = 0.0;
    double changeScalar = 0.0;
    std::vector<glm::vec3> waypoints;  // as asked
    std::vector<glm::vec3> points;     // the start, then the waypoints
    std::vector<float> lengths;        // path length up to each point
    int lastWaypoint = -1;             // the last point announced in this loop
    float pathDistance = 0.0f;         // along the path, as last applied

    float duration = 0.0f;
    float delay = 0.0f;
    double delayLeft = 0.0;
    double elapsed = 0.0;  // into the current loop
    int loops = 1;         // -1: for ever
    LoopType loopType = LoopType::Restart;
    int completedLoops = 0;
    Ease ease = Ease::OutQuad;
    bool useCurve = false;
    AnimationCurve curve;
    bool relative = false;
    bool autoKill = true;
    bool playing = true;
    bool started = false;
    bool complete = false;
    uint32_t runId = 0;  // changes on Restart, so a callback's restart is noticed

    std::function<void()> onComplete;
    std::function<void()> onStepComplete;
    std::function<void()> onUpdate;
    std::function<void(int)> onWaypoint;
};

class TweenStore {
public:
    // Makes a pool of records up front (with room for short paths), so that starting tweens in
    // play reuses them instead of allocating.
    explicit TweenStore(const GameTime& time);
    TweenStore(const TweenStore&) = delete;
    TweenStore& operator=(const TweenStore&) = delete;

    // A new live record; `handle` is pointed at it.
    TweenRecord& Create(TweenKind kind, float duration, Tween& handle, const std::weak_ptr<TweenStore>& self);
    TweenRecord* Find(uint32_t index, uint32_t generation);

    void Advance(float dt);
    void Pause(TweenRecord& r) { r.playing = false; }
    void Play(TweenRecord& r) {
        if (!r.complete) r.playing = true;
    }
    void Restart(TweenRecord& r, bool includeDelay);
    void Complete(TweenRecord& r);
    void Kill(TweenRecord& r, bool complete);
    int KillAll(const void* key, bool complete);
    int KillEverything(bool complete);
    int LiveCount() const { return live_; }
    size_t PoolSize() const { return records_.size(); }

private:
    bool TargetAlive(const TweenRecord& r) const;
    void Start(TweenRecord& r);
    void BeginLoop(TweenRecord& r);
    void Apply(TweenRecord& r, double fraction);
    // Calls the path callbacks up to the point reached; false when a callback ended this run.
    bool FireWaypoints(TweenRecord& r, uint32_t generation, uint32_t run);
    void Step(TweenRecord& r, double dt);
    void Finish(TweenRecord& r);
    void Discard(TweenRecord& r);
    void Compact();
    template <class F>
    bool Fire(TweenRecord& r, F& callback, uint32_t generation, uint32_t run);
    template <class F, class... Args>
    void Guarded(F& callback, Args&&... args);

    const GameTime& time_;
    std::vector<std::unique_ptr<TweenRecord>> records_;  // stable addresses: callbacks may add records
    std::vector<uint32_t> active_;                       // records in creation order (dead ones until compacted)
    std::vector<uint32_t> free_;
    int live_ = 0;
    int dead_ = 0;  // killed records still in active_
    int busy_ = 0;  // inside user callbacks: records are not reused
    bool advancing_ = false;
};

}  // namespace detail
}  // namespace engine
