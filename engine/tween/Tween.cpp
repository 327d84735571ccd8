/*
 * Forwards each call on a tween handle to the record it names in the store. With resolves the
 * handle afresh on every call, so a handle to an ended tween or a destroyed store skips the work.
 * Settings write straight into the record and return the handle for chaining, controls go through
 * the store because they may run callbacks or retire the record, and queries fall back to false or
 * zero.
 */
#include "engine/tween/Tween.h"

#include <cmath>

#include "engine/tween/TweenStore.h"

namespace engine {

// The local shared_ptr keeps the store in existence until f returns, even if a callback run by f
// drops the last other owner. The generation check rejects a slot that has since been reused for
// another tween.
template <class F>
void Tween::With(F&& f) const {
    const std::shared_ptr<detail::TweenStore> store = store_.lock();
    if (!store) return;
    if (detail::TweenRecord* r = store->Find(index_, generation_)) f(*store, *r);
}

Tween& Tween::SetEase(Ease ease) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) {
        r.ease = ease;
        // The last SetEase wins: Apply prefers the curve while this flag is set.
        r.useCurve = false;
    });
    return *this;
}

Tween& Tween::SetEase(const AnimationCurve& curve) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) {
        // Copies the keys into the record's own list, whose memory is kept when the slot is
        // recycled.
        r.curve.keys.assign(curve.keys.begin(), curve.keys.end());
        r.curve.interpolation = curve.interpolation;
        r.useCurve = true;
    });
    return *this;
}

Tween& Tween::SetDelay(float seconds) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) {
        // Once started, the delay has already been used up, so a late call is ignored, even for a
        // later Restart.
        if (r.started) return;
        // NaN, infinite and negative delays become 0.
        r.delay = std::isfinite(seconds) && seconds > 0.0f ? seconds : 0.0f;
        r.delayLeft = r.delay;
    });
    return *this;
}

Tween& Tween::SetLoops(int loops, LoopType type) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) {
        r.loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r.loopType = type;
    });
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) {
        // Start() uses this flag to work out the change in value, so a later switch would have no
        // clean meaning.
        if (!r.started) r.relative = relative;
    });
    return *this;
}

Tween& Tween::SetAutoKill(bool autoKill) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) { r.autoKill = autoKill; });
    return *this;
}

Tween& Tween::SetLink(const Object& owner) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) {
        // Tells a tween that never had an owner from one whose owner is gone; only the latter is
        // stopped.
        r.ownerLinked = true;
        r.owner = Ref<Object>(const_cast<Object*>(&owner));
    });
    return *this;
}

Tween& Tween::SetTarget(const void* key) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) { r.key = key; });
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    // May be called from inside the running callback: the store then keeps the new one.
    With([&](detail::TweenStore&, detail::TweenRecord& r) { r.onComplete = std::move(callback); });
    return *this;
}

Tween& Tween::OnStepComplete(std::function<void()> callback) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) { r.onStepComplete = std::move(callback); });
    return *this;
}

Tween& Tween::OnUpdate(std::function<void()> callback) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) { r.onUpdate = std::move(callback); });
    return *this;
}

Tween& Tween::OnWaypointChange(std::function<void(int)> callback) {
    With([&](detail::TweenStore&, detail::TweenRecord& r) { r.onWaypoint = std::move(callback); });
    return *this;
}

void Tween::Pause() {
    With([](detail::TweenStore& s, detail::TweenRecord& r) { s.Pause(r); });
}

void Tween::Play() {
    With([](detail::TweenStore& s, detail::TweenRecord& r) { s.Play(r); });
}

void Tween::Restart(bool includeDelay) {
    With([&](detail::TweenStore& s, detail::TweenRecord& r) { s.Restart(r, includeDelay); });
}

void Tween::Complete() {
    With([](detail::TweenStore& s, detail::TweenRecord& r) { s.Complete(r); });
}

void Tween::Kill(bool complete) {
    With([&](detail::TweenStore& s, detail::TweenRecord& r) { s.Kill(r, complete); });
}

// Also true for a completed tween that was kept because auto-kill is off.
bool Tween::IsActive() const {
    bool active = false;
    With([&](detail::TweenStore&, detail::TweenRecord&) { active = true; });
    return active;
}

bool Tween::IsPlaying() const {
    bool playing = false;
    With([&](detail::TweenStore&, detail::TweenRecord& r) { playing = r.playing && !r.complete; });
    return playing;
}

bool Tween::IsComplete() const {
    bool complete = false;
    With([&](detail::TweenStore&, detail::TweenRecord& r) { complete = r.complete; });
    return complete;
}

float Tween::Duration() const {
    float d = 0.0f;
    With([&](detail::TweenStore&, detail::TweenRecord& r) { d = r.duration; });
    return d;
}

float Tween::Elapsed() const {
    float e = 0.0f;
    With([&](detail::TweenStore&, detail::TweenRecord& r) { e = static_cast<float>(r.elapsed); });
    return e;
}

int Tween::CompletedLoops() const {
    int n = 0;
    With([&](detail::TweenStore&, detail::TweenRecord& r) { n = r.completedLoops; });
    return n;
}

}  // namespace engine
