/*
 * Turns tween requests into records in a shared store and passes kill, count and step calls on to
 * that store. Each factory starts with an empty handle, lets the store's Create point it at a live
 * record, then writes the target, key and end value into that record. Transform tweens share one
 * helper for this, while the others fill the record themselves. Nothing here reads a start value
 * or moves a target; motion comes from the per-frame update, which hands its delta to the store.
 */
#include "engine/tween/TweenSystem.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/TweenStore.h"
#include "engine/tween/TweenTargets.h"

namespace engine {

using detail::TweenKind;
using detail::TweenRecord;

// The store keeps a reference to `time`, not a copy, so the time object must outlive this system.
TweenSystem::TweenSystem(const GameTime& time) : store_(std::make_shared<detail::TweenStore>(time)) {}

TweenSystem::~TweenSystem() = default;

// The kind travels as an int because the header does not see TweenKind. Returning the record by
// reference lets callers set extras such as axes, rotate mode or waypoints on it.
TweenRecord& TweenSystem::NewTransformTween(int kind, Transform& target, const glm::vec3& to, float duration,
                                            Tween& handle) {
    TweenRecord& r = store_->Create(static_cast<TweenKind>(kind), duration, handle, store_);
    r.transform = &target;
    // `transform` is a raw pointer, so the link to its game object is what ties the tween to the
    // target's lifetime.
    r.linked = true;
    r.link = Ref<Object>(&target.GameObject());
    r.key = TweenKey(target);
    r.endVec = to;
    return r;
}

Tween TweenSystem::Move(Transform& target, const glm::vec3& to, float duration) {
    Tween handle;
    NewTransformTween(static_cast<int>(TweenKind::Move), target, to, duration, handle);
    return handle;
}

Tween TweenSystem::LocalMove(Transform& target, const glm::vec3& to, float duration) {
    Tween handle;
    NewTransformTween(static_cast<int>(TweenKind::LocalMove), target, to, duration, handle);
    return handle;
}

Tween TweenSystem::MoveAxis(Transform& target, int axis, float to, float duration, bool local) {
    // Clamping keeps both the vector index and the mask shift in range: -1 becomes 0 (x) and 5
    // becomes 2 (z).
    const int a = axis < 0 ? 0 : (axis > 2 ? 2 : axis);
    glm::vec3 v(0.0f);
    v[a] = to;
    Tween handle;
    // One bit per axis: y (1) gives mask 2, replacing the default 7 that drives all three. The
    // zeros left in `v` are therefore not destinations.
    NewTransformTween(static_cast<int>(local ? TweenKind::LocalMove : TweenKind::Move), target, v, duration, handle)
        .axes = static_cast<uint8_t>(1 << a);
    return handle;
}

Tween TweenSystem::Rotate(Transform& target, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    Tween handle;
    NewTransformTween(static_cast<int>(TweenKind::Rotate), target, eulerDegrees, duration, handle).rotateMode = mode;
    return handle;
}

Tween TweenSystem::LocalRotate(Transform& target, const glm::vec3& eulerDegrees, float duration, RotateMode mode) {
    Tween handle;
    NewTransformTween(static_cast<int>(TweenKind::LocalRotate), target, eulerDegrees, duration, handle).rotateMode =
        mode;
    return handle;
}

Tween TweenSystem::Scale(Transform& target, const glm::vec3& to, float duration) {
    Tween handle;
    NewTransformTween(static_cast<int>(TweenKind::Scale), target, to, duration, handle);
    return handle;
}

Tween TweenSystem::Path(Transform& target, std::span<const glm::vec3> waypoints, float duration) {
    Tween handle;
    // The end vector is a placeholder, as the route comes from the waypoints. They are copied, so
    // the caller's span need only last for this call.
    NewTransformTween(static_cast<int>(TweenKind::Path), target, glm::vec3(0.0f), duration, handle)
        .waypoints.assign(waypoints.begin(), waypoints.end());
    return handle;
}

Tween TweenSystem::LocalPath(Transform& target, std::span<const glm::vec3> waypoints, float duration) {
    Tween handle;
    NewTransformTween(static_cast<int>(TweenKind::LocalPath), target, glm::vec3(0.0f), duration, handle)
        .waypoints.assign(waypoints.begin(), waypoints.end());
    return handle;
}

namespace {
// Targets that are engine objects stop their tweens when destroyed.
template <class T>
void LinkIfObject(TweenRecord& r, T& target) {
    // The interfaces do not derive from Object, so this casts across to the implementer's other
    // base. A target that is no Object yields null and stays unlinked; it must then outlive its
    // tween.
    if (auto* o = dynamic_cast<Object*>(&target)) {
        r.linked = true;
        r.link = Ref<Object>(o);
    }
}
}  // namespace

Tween TweenSystem::Fade(IAlphaTarget& target, float to, float duration) {
    Tween handle;
    TweenRecord& r = store_->Create(TweenKind::Fade, duration, handle, store_);
    r.alpha = &target;
    r.key = TweenKey(target);
    r.endScalar = to;
    LinkIfObject(r, target);
    return handle;
}

Tween TweenSystem::Fill(IFillTarget& target, float to, float duration) {
    Tween handle;
    TweenRecord& r = store_->Create(TweenKind::Fill, duration, handle, store_);
    r.fill = &target;
    r.key = TweenKey(target);
    r.endScalar = to;
    LinkIfObject(r, target);
    return handle;
}

Tween TweenSystem::FloatTo(std::function<float()> getter, std::function<void(float)> setter, float to, float duration) {
    Tween handle;
    TweenRecord& r = store_->Create(TweenKind::Float, duration, handle, store_);
    r.getFloat = std::move(getter);
    r.setFloat = std::move(setter);
    r.endScalar = to;
    return handle;
}

Tween TweenSystem::IntTo(std::function<int()> getter, std::function<void(int)> setter, int to, float duration) {
    Tween handle;
    TweenRecord& r = store_->Create(TweenKind::Int, duration, handle, store_);
    r.getInt = std::move(getter);
    r.setInt = std::move(setter);
    // A double holds every 32-bit int exactly; a float would already turn 16777217 into 16777216.
    r.endScalar = to;
    return handle;
}

// Tweens without a target carry a null key, so a null request stops here rather than being matched
// against them.
int TweenSystem::KillKey(const void* key, bool complete) { return key ? store_->KillAll(key, complete) : 0; }

int TweenSystem::KillEverything(bool complete) { return store_->KillEverything(complete); }

int TweenSystem::ActiveCount() const { return store_->LiveCount(); }

size_t TweenSystem::PoolSize() const { return store_->PoolSize(); }

void TweenSystem::AfterUpdate(float dt) { store_->Advance(dt); }

TweenSystem& EnsureTweens(Engine& engine) {
    if (TweenSystem* s = engine.GetSystem<TweenSystem>()) return *s;
    return engine.AddSystem<TweenSystem>(engine.Time());
}

}  // namespace engine
