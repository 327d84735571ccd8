/*
 * Runs tweens from a pool of records that handles name by index and generation. Create() hands out
 * a record, and on later frames Advance() passes it to Step(), which counts down the delay,
 * captures the start value, applies the eased value and fires callbacks until Finish(). Ending a
 * tween only marks its record dead; Compact() later recycles it. User callbacks may create, kill
 * or restart tweens at nearly every point, so busy_ and advancing_ hold compaction back, and code
 * that called out checks generation and runId before it goes on.
 */
#include "engine/tween/TweenStore.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <glm/ext/quaternion_exponential.hpp>
#include <glm/geometric.hpp>

#include "engine/object/Transform.h"
#include "engine/tween/TweenTargets.h"

namespace engine::detail {

namespace {

// Float sums of frame deltas land a hair short of round durations; this much
// early counts as on time.
constexpr double kTimeEpsilon = 1e-6;

bool IsPath(TweenKind k) { return k == TweenKind::Path || k == TweenKind::LocalPath; }

// LocalMove and LocalPath share the default branch.
glm::vec3 ReadVector(const TweenRecord& r) {
    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::Path: return r.transform->Position();
        case TweenKind::Scale: return r.transform->LocalScale();
        default: return r.transform->LocalPosition();
    }
}

// axes is a bit mask with x as bit 0, y as bit 1 and z as bit 2. With axes 5, x and z are written
// and y keeps its present value; 7 drives all three and skips the extra read.
void WriteVector(TweenRecord& r, glm::vec3 v) {
    if (r.axes != 7) {
        // Only the driven axes change; the others keep whatever they are now.
        const glm::vec3 now = ReadVector(r);
        for (int i = 0; i < 3; ++i)
            if (!(r.axes & (1 << i))) v[i] = now[i];
    }
    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::Path: r.transform->SetPosition(v); break;
        case TweenKind::Scale: r.transform->SetLocalScale(v); break;
        default: r.transform->SetLocalPosition(v); break;
    }
}

// Runs on scope exit even if a callback throws, so the store never stays locked.
struct BusyScope {
    // A count rather than a flag because scopes nest: a callback may complete another tween, whose
    // own callback then runs inside the first.
    explicit BusyScope(int& busy) : busy_(busy) { ++busy_; }
    ~BusyScope() { --busy_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
    int& busy_;
};

// Clears a record for reuse, keeping the memory of its lists.
void Reset(TweenRecord& r) {
    // The generation must outlive the reset, or an old handle could match the next tween to use
    // this record.
    const uint32_t generation = r.generation;
    // Moved out first because assigning a fresh record would free their buffers; clear() empties
    // the lists but keeps their capacity.
    auto waypoints = std::move(r.waypoints);
    auto points = std::move(r.points);
    auto lengths = std::move(r.lengths);
    auto keys = std::move(r.curve.keys);
    waypoints.clear();
    points.clear();
    lengths.clear();
    keys.clear();
    r = TweenRecord{};
    r.generation = generation;
    r.waypoints = std::move(waypoints);
    r.points = std::move(points);
    r.lengths = std::move(lengths);
    r.curve.keys = std::move(keys);
}

}  // namespace

// Runs user code with the store marked busy, so no record is recycled and no nested Advance()
// starts while it runs. An empty callback is skipped.
template <class F, class... Args>
void TweenStore::Guarded(F& callback, Args&&... args) {
    if (!callback) return;
    BusyScope busy(busy_);
    // Held aside while it runs: the callback may replace itself on its own tween.
    F running = std::move(callback);
    // A moved-from std::function has an unspecified state, so it is emptied here to make the test
    // after the call reliable.
    callback = nullptr;
    running(std::forward<Args>(args)...);
    // Puts the callback back unless it installed a successor while running.
    if (!callback) callback = std::move(running);
}

// Returns whether the record still holds the same run of the same tween: a kill raises the
// generation and a restart raises runId. On false the caller must leave the record alone.
template <class F>
bool TweenStore::Fire(TweenRecord& r, F& callback, uint32_t generation, uint32_t run) {
    Guarded(callback);
    return r.live && r.generation == generation && r.runId == run;
}

// Fills the pool up front so that ordinary use allocates no records. Path lists get one more slot
// than the waypoints because the start position is stored as point 0.
TweenStore::TweenStore(const GameTime& time) : time_(time) {
    constexpr uint32_t kPooled = 64;
    constexpr size_t kPathRoom = 16;
    records_.reserve(kPooled);
    for (uint32_t i = 0; i < kPooled; ++i) {
        auto& r = records_.emplace_back(std::make_unique<TweenRecord>());
        r->waypoints.reserve(kPathRoom);
        r->points.reserve(kPathRoom + 1);
        r->lengths.reserve(kPathRoom + 1);
    }
    // Handed out lowest index first, as records made one by one would be.
    free_.reserve(kPooled);
    for (uint32_t i = kPooled; i-- > 0;) free_.push_back(i);
    active_.reserve(kPooled);
}

// Takes a free record, or adds one when the pool is used up. Each record has its own allocation,
// so references to it stay valid when records_ grows. The target is not read here; that waits for
// Start().
TweenRecord& TweenStore::Create(TweenKind kind, float duration, Tween& handle, const std::weak_ptr<TweenStore>& self) {
    // Dead records are reclaimed before the pool grows, but not under a running callback or
    // Advance(), which still rely on the active list.
    if (free_.empty() && dead_ > 0 && busy_ == 0 && !advancing_) Compact();
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = static_cast<uint32_t>(records_.size());
        records_.push_back(std::make_unique<TweenRecord>());
        // Kept large enough that finishing every record never allocates.
        free_.reserve(records_.size());
        // Each record's index sits in either free_ or active_, so this capacity is enough for both
        // lists.
        active_.reserve(records_.size());
    }
    TweenRecord& r = *records_[index];
    r.live = true;
    r.kind = kind;
    // A negative, infinite or NaN duration becomes 0, which makes each play end in a single step.
    r.duration = std::isfinite(duration) ? std::max(0.0f, duration) : 0.0f;
    r.startFrame = time_.frameCount;
    active_.push_back(index);
    ++live_;
    handle.store_ = self;
    handle.index_ = index;
    handle.generation_ = r.generation;
    return r;
}

// Turns a handle back into its record, or null when the tween has ended or the record now serves
// another one.
TweenRecord* TweenStore::Find(uint32_t index, uint32_t generation) {
    if (index >= records_.size()) return nullptr;
    TweenRecord& r = *records_[index];
    return r.live && r.generation == generation ? &r : nullptr;
}

// Only links that were set are tested, so a tween with neither counts as alive.
bool TweenStore::TargetAlive(const TweenRecord& r) const {
    // An object waiting for destruction at the end of the frame already counts as gone.
    return (!r.linked || r.link.IsAlive()) && (!r.ownerLinked || r.owner.IsAlive());
}

// Captures the start value when the first step after the delay runs, not at creation, so a delayed
// tween leaves from wherever its target is by then. The end is turned into a change: from 2 with
// end value 3, an absolute tween changes by 1 and a relative one by 3, ending at 5.
void TweenStore::Start(TweenRecord& r) {
    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Scale: {
            r.startVec = ReadVector(r);
            r.changeVec = r.relative ? r.endVec : r.endVec - r.startVec;
            break;
        }
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            r.startQ = r.kind == TweenKind::Rotate ? r.transform->Rotation() : r.transform->LocalRotation();
            r.startVec = EulerFromQuat(r.startQ);
            if (r.rotateMode == RotateMode::FastBeyond360) {
                // Kept as euler angles because a quaternion would lose whole turns: 0 to 1080
                // degrees must stay a change of 1080.
                r.changeVec = r.relative ? r.endVec : r.endVec - r.startVec;
            } else {
                r.endQ = QuatFromEuler(r.relative ? r.startVec + r.endVec : r.endVec);
            }
            break;
        }
        case TweenKind::Fade:
        case TweenKind::Fill:
        case TweenKind::Float:
        case TweenKind::Int: {
            double start = 0.0;
            if (r.kind == TweenKind::Fade) start = r.alpha->GetAlpha();
            else if (r.kind == TweenKind::Fill) start = r.fill->GetFillAmount();
            else {
                // The getter is user code and may even kill this tween, which is why Step() checks
                // the record again after Start().
                BusyScope busy(busy_);
                if (r.kind == TweenKind::Float && r.getFloat) start = r.getFloat();
                else if (r.kind == TweenKind::Int && r.getInt) start = r.getInt();
            }
            r.startScalar = start;
            r.changeScalar = r.relative ? r.endScalar : r.endScalar - start;
            break;
        }
        case TweenKind::Path:
        case TweenKind::LocalPath: {
            const glm::vec3 start = r.kind == TweenKind::Path ? r.transform->Position() : r.transform->LocalPosition();
            r.points.clear();
            r.points.push_back(start);
            for (const glm::vec3& w : r.waypoints) r.points.push_back(r.relative ? start + w : w);
            // lengths[i] is the distance along the path from the start to points[i]. Segments of 3
            // and 4 units give 0, 3, 7.
            r.lengths.clear();
            r.lengths.push_back(0.0f);
            for (size_t i = 1; i < r.points.size(); ++i)
                r.lengths.push_back(r.lengths.back() + glm::distance(r.points[i - 1], r.points[i]));
            break;
        }
    }
    r.started = true;
    BeginLoop(r);
}

// Sets lastWaypoint, the index last announced, for the coming loop. At -1 the start point is
// announced again, as Restart and Incremental loops need; a Yoyo loop begins on the point just
// announced, so it must not be repeated.
void TweenStore::BeginLoop(TweenRecord& r) {
    if (!IsPath(r.kind)) return;
    const int last = static_cast<int>(r.points.size()) - 1;
    if (r.loopType == LoopType::Yoyo && r.completedLoops > 0) {
        // The turning point was announced when it was reached.
        r.lastWaypoint = r.completedLoops % 2 == 1 ? last : 0;
    } else {
        r.lastWaypoint = -1;
    }
}

// Writes the value at a fraction of the current play. completedLoops serves as the index of that
// play, so it must not be raised until the play's last value has been applied.
void TweenStore::Apply(TweenRecord& r, double fraction) {
    const int n = r.completedLoops;
    const bool backward = r.loopType == LoopType::Yoyo && n % 2 == 1;
    const float f = static_cast<float>(backward ? 1.0 - fraction : fraction);
    float e;
    if (r.useCurve && !r.curve.Empty())
        e = r.curve.Evaluate(r.curve.StartTime() + f * (r.curve.EndTime() - r.curve.StartTime()));
    else if (f <= 0.0f) e = 0.0f;  // exact ends whatever rounding the formula does
    else if (f >= 1.0f) e = 1.0f;
    else e = EaseValue(r.ease, f);
    // Each finished Incremental play adds one whole change. In the third play, with start 0 and
    // change 10, an eased 0.5 gives 10 * (0.5 + 2) = 25.
    const float inc = r.loopType == LoopType::Incremental ? static_cast<float>(n) : 0.0f;

    switch (r.kind) {
        case TweenKind::Move:
        case TweenKind::LocalMove:
        case TweenKind::Scale: WriteVector(r, r.startVec + r.changeVec * (e + inc)); break;
        case TweenKind::Rotate:
        case TweenKind::LocalRotate: {
            glm::quat q;
            if (r.rotateMode == RotateMode::FastBeyond360) {
                q = QuatFromEuler(r.startVec + r.changeVec * (e + inc));
            } else {
                q = glm::slerp(r.startQ, r.endQ, e);
                // The turn from start to end is repeated once per finished play, then applied on
                // top of this play's rotation.
                if (inc > 0) q = glm::pow(r.endQ * glm::inverse(r.startQ), inc) * q;
            }
            if (r.kind == TweenKind::Rotate) r.transform->SetRotation(q);
            else r.transform->SetLocalRotation(q);
            break;
        }
        case TweenKind::Fade: r.alpha->SetAlpha(static_cast<float>(r.startScalar + r.changeScalar * (e + inc))); break;
        case TweenKind::Fill:
            r.fill->SetFillAmount(static_cast<float>(r.startScalar + r.changeScalar * (e + inc)));
            break;
        case TweenKind::Float:
            if (r.setFloat) {
                BusyScope busy(busy_);
                r.setFloat(static_cast<float>(r.startScalar + r.changeScalar * (e + inc)));
            }
            break;
        case TweenKind::Int:
            if (r.setInt) {
                // Nearest whole number, kept inside int range (the ends may be far apart).
                const double v = std::nearbyint(r.startScalar + r.changeScalar * (static_cast<double>(e) + inc));
                // Clamped while still a double, since converting an out-of-range double to int is
                // undefined.
                const double clamped = std::clamp(v, static_cast<double>(std::numeric_limits<int>::min()),
                                                  static_cast<double>(std::numeric_limits<int>::max()));
                BusyScope busy(busy_);
                r.setInt(static_cast<int>(clamped));
            }
            break;
        case TweenKind::Path:
        case TweenKind::LocalPath: {
            const float total = r.lengths.back();
            // Back eases leave 0..1, but a path has no points beyond its ends, so the distance
            // stops there.
            const float dist = std::clamp(e, 0.0f, 1.0f) * total;
            r.pathDistance = dist;
            glm::vec3 p = r.points.front();
            if (r.points.size() > 1) {
                // Constant speed: the point at this distance along the straight segments.
                size_t i =
                    static_cast<size_t>(std::upper_bound(r.lengths.begin(), r.lengths.end(), dist) - r.lengths.begin());
                // Gives the index of the segment's first point. With lengths 0, 3, 7 and dist 5,
                // upper_bound finds 2, so i is 1 and the position is halfway from point 1 to point
                // 2. At dist 7 it finds 3, and the clamp keeps the last segment.
                i = std::clamp<size_t>(i, 1, r.points.size() - 1) - 1;
                const float seg = r.lengths[i + 1] - r.lengths[i];
                // Two equal neighbouring points make a segment of length 0; taking its end avoids
                // dividing by zero.
                const float u = seg > 0.0f ? (dist - r.lengths[i]) / seg : 1.0f;
                p = glm::mix(r.points[i], r.points[i + 1], std::clamp(u, 0.0f, 1.0f));
            }
            if (inc > 0) p += (r.points.back() - r.points.front()) * inc;
            if (r.kind == TweenKind::Path) r.transform->SetPosition(p);
            else r.transform->SetLocalPosition(p);
            break;
        }
    }
}

// Announces the points passed since the last call, in travel order. Returns false when a callback
// killed, restarted or paused the tween, and the caller must then stop.
bool TweenStore::FireWaypoints(TweenRecord& r, uint32_t generation, uint32_t run) {
    if (!IsPath(r.kind)) return true;
    const bool backward = r.loopType == LoopType::Yoyo && r.completedLoops % 2 == 1;
    const float total = r.lengths.back();
    // The tolerance grows with the path to cover float rounding: 0.002 for a length of 200.
    const float eps = 1e-5f * std::max(1.0f, total);
    const int count = static_cast<int>(r.points.size());
    auto stillMine = [&] { return r.live && r.generation == generation && r.runId == run && r.playing; };
    if (!backward) {
        int reached = -1;
        while (reached + 1 < count && r.lengths[static_cast<size_t>(reached + 1)] <= r.pathDistance + eps) ++reached;
        // A long frame can pass several points, and each gets its own call. An ease that swings
        // back announces nothing twice, because the index only rises while playing forward.
        while (r.lastWaypoint < reached) {
            ++r.lastWaypoint;
            if (r.onWaypoint) {
                Guarded(r.onWaypoint, r.lastWaypoint);
                if (!stillMine()) return false;
            }
        }
    } else {
        // Starts one past the last point and walks down, mirroring the forward case.
        int reached = count;
        while (reached - 1 >= 0 && r.lengths[static_cast<size_t>(reached - 1)] >= r.pathDistance - eps) --reached;
        while (r.lastWaypoint > reached) {
            --r.lastWaypoint;
            if (r.onWaypoint) {
                Guarded(r.onWaypoint, r.lastWaypoint);
                if (!stillMine()) return false;
            }
        }
    }
    return true;
}

// Moves one tween on by dt seconds: the delay first, then as many plays as the remaining time
// covers.
void TweenStore::Step(TweenRecord& r, double dt) {
    if (!r.playing || r.complete) return;
    if (!TargetAlive(r)) {
        Discard(r);
        return;
    }
    double step = dt;
    if (r.delayLeft > 0.0) {
        r.delayLeft -= step;
        if (r.delayLeft > kTimeEpsilon) return;
        // Time beyond the delay goes to the tween: 0.1 s of delay and a 0.15 s step leave 0.05 s
        // of play.
        step = std::max(0.0, -r.delayLeft);
        r.delayLeft = 0.0;
    }
    // Copied before any user code runs, as the values to compare the record with afterwards.
    const uint32_t generation = r.generation;
    const uint32_t run = r.runId;
    auto stillMine = [&] { return r.live && r.generation == generation && r.runId == run && r.playing; };
    if (!r.started) {
        Start(r);
        if (!stillMine()) return;
    }
    r.elapsed += step;
    // One pass per play reached. With a duration of 0.5 and a step of 1.2, two plays end and the
    // third is applied at 0.2 s, a fraction of 0.4.
    for (;;) {
        const bool endsLoop = r.duration <= 0.0f || r.elapsed >= r.duration - kTimeEpsilon;
        const double fraction = endsLoop ? 1.0 : r.elapsed / r.duration;
        Apply(r, fraction);
        // A pause from a setter or waypoint callback leaves before the play is counted, so the
        // next step takes up the same play again.
        if (!stillMine() || !FireWaypoints(r, generation, run)) return;
        if (!endsLoop) {
            Fire(r, r.onUpdate, generation, run);
            return;
        }
        ++r.completedLoops;
        if (!Fire(r, r.onUpdate, generation, run) || !r.playing) return;
        if (!Fire(r, r.onStepComplete, generation, run) || !r.playing) return;
        // A negative loop count never meets this test and plays on for ever.
        if (r.loops >= 0 && r.completedLoops >= r.loops) {
            r.elapsed = r.duration;
            Finish(r);
            return;
        }
        // The surplus time carries into the next play. A play may end up to kTimeEpsilon early,
        // which would leave a tiny negative remainder without the max.
        r.elapsed = r.duration > 0.0f ? std::max(0.0, r.elapsed - r.duration) : 0.0;
        BeginLoop(r);
        // A loop of no length plays once per frame rather than for ever within one.
        if (r.duration <= 0.0f) return;
        // A callback may have destroyed the target, so it is tested again before the next value is
        // written.
        if (!TargetAlive(r)) {
            Discard(r);
            return;
        }
    }
}

// The state is set before onComplete runs, so the callback sees a completed tween and a Restart()
// made there is not overwritten. Without autoKill the record stays live and can be restarted.
void TweenStore::Finish(TweenRecord& r) {
    r.complete = true;
    r.playing = false;
    const uint32_t generation = r.generation;
    const uint32_t run = r.runId;
    // A completion callback that restarts its own tween keeps it.
    if (Fire(r, r.onComplete, generation, run) && r.autoKill) Discard(r);
}

void TweenStore::Advance(float dt) {
    if (busy_ > 0 || advancing_) return;  // a callback stepping the engine again is ignored
    advancing_ = true;
    const int64_t frame = time_.frameCount;
    // Tweens made (or restarted) during this frame wait for the next one, so a
    // tween of d seconds ends d seconds of game time after the frame that made it.
    const size_t count = active_.size();
    // Goes by index because callbacks may append to active_. Compaction is held off meanwhile, so
    // the positions up to count stay put.
    for (size_t i = 0; i < count; ++i) {
        TweenRecord& r = *records_[active_[i]];
        if (r.live && r.startFrame < frame) Step(r, dt);
    }
    // Must be cleared first, since Compact() does nothing while it is set.
    advancing_ = false;
    Compact();
}

// Puts the target back at the start value at once, if the tween had started. That value is the one
// captured by the first Start(); it is not read again.
void TweenStore::Restart(TweenRecord& r, bool includeDelay) {
    if (!r.live) return;
    if (r.started && TargetAlive(r)) {
        // Zeroed before Apply() so that no Yoyo reversal or Incremental offset from a later play
        // affects the start value.
        r.completedLoops = 0;
        Apply(r, 0.0);
    }
    r.completedLoops = 0;
    r.elapsed = 0.0;
    r.delayLeft = includeDelay ? r.delay : 0.0f;
    r.complete = false;
    r.playing = true;
    r.startFrame = time_.frameCount;
    // Tells a Step() or Finish() further up the call stack that the run it was working on is over.
    ++r.runId;
    if (r.started) BeginLoop(r);
}

// Jumps to the final value and fires onComplete, without the update, step or waypoint callbacks of
// the skipped plays. Endless and already completed tweens are left as they are.
void TweenStore::Complete(TweenRecord& r) {
    if (!r.live || r.complete || r.loops < 0) return;
    if (!TargetAlive(r)) {
        Discard(r);
        return;
    }
    const uint32_t generation = r.generation;
    const uint32_t run = r.runId;
    if (!r.started) {
        Start(r);
        if (!(r.live && r.generation == generation && r.runId == run)) return;
    }
    r.delayLeft = 0.0;
    // Selects the last play so that Apply() lands where normal playing would: two Yoyo plays end
    // back at the start value, and three Incremental plays with change 10 end 30 away from it.
    r.completedLoops = std::max(0, r.loops - 1);
    Apply(r, 1.0);
    r.completedLoops = r.loops;
    r.elapsed = r.duration;
    Finish(r);
}

void TweenStore::Kill(TweenRecord& r, bool complete) {
    if (!r.live) return;
    if (complete) {
        Complete(r);
        // With autoKill, completing has already discarded the record, and a second Discard() would
        // upset the counts.
        if (!r.live) return;
    }
    Discard(r);
}

// Ends the live tweens grouped under key and returns how many it visited. Dead records keep their
// place in active_ until a later compaction, so the loop's indices hold.
int TweenStore::KillAll(const void* key, bool complete) {
    int count = 0;
    // Callbacks of completed tweens may add tweens; those are not visited.
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& r = *records_[active_[i]];
        if (r.live && r.key == key) {
            Kill(r, complete);
            ++count;
        }
    }
    return count;
}

int TweenStore::KillEverything(bool complete) {
    int count = 0;
    const size_t n = active_.size();
    for (size_t i = 0; i < n; ++i) {
        TweenRecord& r = *records_[active_[i]];
        if (r.live) {
            Kill(r, complete);
            ++count;
        }
    }
    return count;
}

// Must be called on a live record only. It moves one from live_ to dead_, which together match the
// size of active_.
void TweenStore::Discard(TweenRecord& r) {
    // The record stays in the active list (and keeps its callbacks, one of which
    // may be running) until the next compaction; handles stop matching at once.
    r.live = false;
    ++r.generation;
    --live_;
    ++dead_;
}

// Closes the gaps in place and keeps the survivors in order, so tweens go on being stepped in the
// order they were made. Dead records are reset and returned to the free list.
void TweenStore::Compact() {
    if (dead_ == 0 || busy_ > 0 || advancing_) return;
    size_t w = 0;
    for (size_t i = 0; i < active_.size(); ++i) {
        const uint32_t index = active_[i];
        TweenRecord& r = *records_[index];
        if (r.live) {
            active_[w++] = index;
        } else {
            Reset(r);
            free_.push_back(index);
        }
    }
    active_.resize(w);
    dead_ = 0;
}

}  // namespace engine::detail
