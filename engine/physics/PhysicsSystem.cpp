// Sections: settings; registration; static colliders at rest (the cells, watched transforms,
// sleeping bodies); the step; contacts and callbacks; queries.
#include "engine/physics/PhysicsSystem.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Geometry.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"

namespace engine {

using physics::Aabb;
using physics::WorldShape;

namespace {

constexpr float kSkin = 1e-3f;       // solid pairs this close still touch, so resting contacts persist
constexpr float kSlop = 1e-5f;       // penetration too small to push
constexpr float kMargin = 0.05f;     // broad-phase slack for pushes beyond a body's own move
constexpr float kMinExtent = 0.02f;  // flat colliders still get a sensible sub-step length
// Upper limit on the solver passes in one sub-step; Substep stops sooner once a pass pushes
// nothing.
constexpr int kIterations = 4;
constexpr float kCellLength = 8.0f;  // the cells of resting static colliders along z
constexpr int32_t kMostCells = 256;  // a longer static collider is taken every step

// Floor rather than truncation keeps cells equally long on both sides of zero: z = 20 gives cell 2
// and z = -0.5 gives cell -1. The clamp keeps the cast within int32_t, and also the difference of
// two cells, which is at most 2.0e9. Callers check for finite values first.
int32_t CellOf(float z) { return static_cast<int32_t>(std::floor(std::clamp(z / kCellLength, -1.0e9f, 1.0e9f))); }

}  // namespace

// Null when there is no current engine or when the engine has no physics system yet.
PhysicsSystem* PhysicsSystem::Find() {
    Engine* e = Engine::TryCurrent();
    return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

PhysicsSystem& EnsurePhysics(Engine& engine) {
    if (PhysicsSystem* p = engine.GetSystem<PhysicsSystem>()) return *p;
    return engine.AddSystem<PhysicsSystem>(engine);
}

PhysicsSystem::PhysicsSystem(Engine& engine) : engine_(engine) {
    // Every bit set means that each layer collides with each other layer until
    // IgnoreLayerCollision clears a pair.
    layerMatrix_.fill(0xFFFFFFFFu);
    // Room for a level's contacts made up front, so a step in play does not grow them.
    constexpr size_t kContactRoom = 512;
    constexpr size_t kCandidateRoom = 4096;  // overlapping boxes, most of them not touching
    proxyPairs_.reserve(kCandidateRoom);
    candidates_.reserve(kCandidateRoom);
    pairs_.reserve(kContactRoom);
    nextPairs_.reserve(kContactRoom);
    events_.reserve(kContactRoom);
    enterEvents_.reserve(kContactRoom);
    constexpr size_t kStepRoom = 2048;  // colliders taken into one step
    stepColliders_.reserve(kStepRoom);
    entries_.reserve(kStepRoom);
    proxies_.reserve(kStepRoom);
    sweep_.Reserve(kStepRoom);
    // Bodies and colliders enabled before the system was added.
    World& world = engine.World();
    // Bodies go in first, so each collider finds its body in the one Attach it gets from its own
    // Add.
    for (Rigidbody* b : world.FindObjectsOfType<Rigidbody>())
        if (b->IsActiveAndEnabled()) Add(*b);
    for (Collider* c : world.FindObjectsOfType<Collider>())
        if (c->IsActiveAndEnabled()) Add(*c);
}

PhysicsSystem::~PhysicsSystem() {
    // Colliders and bodies outlive the system, so their back pointers are cleared and each Watch
    // is matched by an Unwatch. A dormant body's colliders are in place Resting and hold watches
    // of their own, besides the one held for the body.
    for (Collider* c : colliders_) {
        if (c->place_ == Collider::Place::Unsettled || c->place_ == Collider::Place::Resting)
            c->GetTransform().Unwatch(*this);
        c->place_ = Collider::Place::None;
        c->system_ = nullptr;
        c->slot_ = -1;
        c->body_ = nullptr;
    }
    for (Rigidbody* b : bodies_) {
        if (b->dormant_) b->GetTransform().Unwatch(*this);
        b->dormant_ = false;
        b->system_ = nullptr;
        b->slot_ = -1;
    }
}

// ---------------------------------------------------------------- settings

void PhysicsSystem::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (layerA < 0 || layerA >= kLayerCount || layerB < 0 || layerB >= kLayerCount) {
        Log::Error("physics", "IgnoreLayerCollision: layers must be 0 to 31 (got " + std::to_string(layerA) + ", " +
                                  std::to_string(layerB) + ")");
        return;
    }
    // The matrix is kept symmetric, because LayersCollide reads one row only and may get the
    // layers in either order. Ignoring layers 3 and 5 clears bit 5 in row 3 and bit 3 in row 5.
    const uint32_t bitA = 1u << layerA, bitB = 1u << layerB;
    if (ignore) {
        layerMatrix_[layerA] &= ~bitB;
        layerMatrix_[layerB] &= ~bitA;
    } else {
        layerMatrix_[layerA] |= bitB;
        layerMatrix_[layerB] |= bitA;
    }
}

bool PhysicsSystem::GetIgnoreLayerCollision(int layerA, int layerB) const { return !LayersCollide(layerA, layerB); }

bool PhysicsSystem::LayersCollide(int a, int b) const {
    // Layers out of range count as colliding, so GetIgnoreLayerCollision answers false for them.
    if (a < 0 || a >= kLayerCount || b < 0 || b >= kLayerCount) return true;
    return ((layerMatrix_[a] >> b) & 1u) != 0;
}

// ---------------------------------------------------------------- registration

void PhysicsSystem::Add(Collider& c) {
    // Adding twice does nothing, and neither does adding a collider whose object lives in another
    // world.
    if (c.system_ == this || &c.GameObject().GetWorld() != &engine_.World()) return;
    c.system_ = this;
    // slot_ is the collider's index in colliders_, which lets Remove take it out without a search.
    c.slot_ = static_cast<int>(colliders_.size());
    colliders_.push_back(&c);
    Attach(c);
}

// The order matters: exit events and wake-ups need the pairs and c.body_ intact, so both are dealt
// with before the collider leaves its place and loses its fields. With tell false no exit is
// queued or sent, but bodies it touched still wake.
void PhysicsSystem::Remove(Collider& c, bool tell) {
    if (c.system_ != this) return;
    const uint64_t id = c.InstanceId();
    // Its trigger pairs end now; bodies it held up wake and fall.
    std::erase_if(pairs_, [&](PairState& p) {
        // Pairs that stay keep their order, which the binary search in FindPair depends on.
        if (p.key.a != id && p.key.b != id) return false;
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        // entered is set when the enter event is delivered, so a trigger pair whose entry was
        // never told ends without an exit.
        if (tell && p.kind == PairKind::Trigger && p.entered && a && b)
            events_.push_back(MakeEvent(EventKind::TriggerExit, p.key, *a, *b));
        if (p.kind == PairKind::Solid) {
            Collider* other = p.key.a == id ? b : a;
            if (other && other->body_ && !other->body_->isKinematic) other->body_->WakeUp();
        }
        return true;
    });
    PlaceCollider(c, static_cast<int>(Collider::Place::None));
    // The last collider fills the gap, so colliders_ does not keep its order. If c is itself the
    // last one, it is written over itself and popped, which is why slot_ is reset only afterwards.
    Collider* last = colliders_.back();
    colliders_[static_cast<size_t>(c.slot_)] = last;
    last->slot_ = c.slot_;
    colliders_.pop_back();
    c.system_ = nullptr;
    c.slot_ = -1;
    c.body_ = nullptr;
    // Inside a callback this returns at once, and the Dispatch already running delivers the queued
    // exits.
    if (tell) Dispatch();
}

void PhysicsSystem::Add(Rigidbody& b) {
    if (b.system_ == this || &b.GameObject().GetWorld() != &engine_.World()) return;
    b.system_ = this;
    b.slot_ = static_cast<int>(bodies_.size());
    bodies_.push_back(&b);
    // Until a step has recorded lastPosition_, tracked_ keeps BeginBodies from comparing against
    // it. The two flags below start at their current values, so the first step sees no change in
    // them.
    b.tracked_ = false;
    b.wasKinematic_ = b.isKinematic;
    b.wasUsingGravity_ = b.useGravity;
    // The colliders below now belong to it (unless a nearer body holds them).
    for (Collider* c : b.GameObject().GetComponentsInChildren<Collider>())
        if (c->system_ == this) Attach(*c);
}

void PhysicsSystem::Remove(Rigidbody& b) {
    if (b.system_ != this) return;
    // This must come while the colliders still name b as their body, since that is how SetDormant
    // finds the ones to take out of the cells.
    SetDormant(b, false);
    Rigidbody* last = bodies_.back();
    bodies_[static_cast<size_t>(b.slot_)] = last;
    last->slot_ = b.slot_;
    bodies_.pop_back();
    // Cleared before the colliders attach again: NearestBody skips a body that is not in this
    // system, so they go to a body further up or become static. Attach moves colliders between the
    // place lists but leaves colliders_ alone, so the loop below is sound.
    b.system_ = nullptr;
    b.slot_ = -1;
    b.tracked_ = false;
    for (Collider* c : colliders_)
        if (c->body_ == &b) Attach(*c);
}

// Looks up the body anew and files the collider to match, from whatever place it was in.
// parentSeen_ is what BuildEntries compares to notice a new parent.
void PhysicsSystem::Attach(Collider& c) {
    c.body_ = NearestBody(c);
    c.parentSeen_ = c.GetTransform().Parent();
    PlaceCollider(c, static_cast<int>(c.body_ ? Collider::Place::Bodied : Collider::Place::Unsettled));
}

// ---------------------------------------------------------------- static colliders at rest

namespace {
// Fills the gap with the last element, so the order of the list changes. Does nothing when the
// collider is not there.
void EraseOne(std::vector<Collider*>& v, Collider* c) {
    if (auto it = std::find(v.begin(), v.end(), c); it != v.end()) {
        *it = v.back();
        v.pop_back();
    }
}
}  // namespace

// These are the two places whose transforms are watched. Resting also covers the colliders of a
// dormant body, so a static place does not mean that body_ is null.
bool PhysicsSystem::IsStatic(int place) {
    const auto p = static_cast<Collider::Place>(place);
    return p == Collider::Place::Unsettled || p == Collider::Place::Resting;
}

// Takes the collider out of the list or cells it is filed in. For a resting one it relies on
// huge_, firstCell_ and lastCell_ still being what Rest stored, so nothing else may change them in
// between.
void PhysicsSystem::LeavePlace(Collider& c) {
    switch (c.place_) {
        case Collider::Place::Bodied: EraseOne(bodied_, &c); break;
        case Collider::Place::Unsettled: EraseOne(unsettled_, &c); break;
        case Collider::Place::Resting:
            if (c.huge_) {
                EraseOne(hugeStatics_, &c);
            } else {
                for (int32_t cell = c.firstCell_; cell <= c.lastCell_; ++cell)
                    if (auto it = cells_.find(cell); it != cells_.end()) EraseOne(it->second, &c);
            }
            break;
        case Collider::Place::None: break;
    }
    c.place_ = Collider::Place::None;
}

// Moves a collider from one place to another and keeps the watch in step: it is set or dropped
// only when crossing between static and not static. For Resting it sets only the place, and the
// caller must follow with Rest to file the collider in the cells.
void PhysicsSystem::PlaceCollider(Collider& c, int placeValue) {
    const auto place = static_cast<Collider::Place>(placeValue);
    const bool wasStatic = IsStatic(static_cast<int>(c.place_));
    LeavePlace(c);
    if (place == Collider::Place::Bodied) bodied_.push_back(&c);
    else if (place == Collider::Place::Unsettled) unsettled_.push_back(&c);
    c.place_ = place;
    // A static collider's transform is watched: a move brings it back for a look.
    if (wasStatic && !IsStatic(placeValue)) c.GetTransform().Unwatch(*this);
    if (!wasStatic && IsStatic(placeValue)) c.GetTransform().Watch(*this);
}

// Files a collider under each cell its box spans along z: a box from z = 6 to z = 18 goes into
// cells 0, 1 and 2. The caller takes it out of its former list, and the transform must already be
// watched, as place_ is set here directly.
void PhysicsSystem::Rest(Collider& c, const Aabb& box) {
    c.restingBox_ = box;
    c.place_ = Collider::Place::Resting;
    const bool finite = std::isfinite(box.min.z) && std::isfinite(box.max.z);
    c.firstCell_ = finite ? CellOf(box.min.z) : 0;
    c.lastCell_ = finite ? CellOf(box.max.z) : 0;
    // Cells 0 to 255 are still filed one by one, which makes 256 lists; from 0 to 256 the collider
    // counts as huge. A box that is not finite has no cells to name and is treated the same way.
    c.huge_ = !finite || c.lastCell_ - c.firstCell_ >= kMostCells;
    if (c.huge_) {
        hugeStatics_.push_back(&c);
        return;
    }
    for (int32_t cell = c.firstCell_; cell <= c.lastCell_; ++cell) {
        std::vector<Collider*>& resting = cells_[cell];
        // A new cell (made when the level's statics first rest) gets room for the bodies that
        // come to rest on it in play.
        if (resting.capacity() == 0) resting.reserve(32);
        resting.push_back(&c);
    }
}

// Called for a watched transform. It acts only on dormant bodies and resting colliders, since the
// others are looked at in the next step anyway.
void PhysicsSystem::TransformMoved(Transform& t) {
    for (const auto& component : t.GameObject().Components()) {
        // A sleeping body moved by code (or one of its colliders) is back among the bodies at
        // once, so that ray casts before the next step see it where it is.
        if (auto* b = ComponentCast<Rigidbody>(component.get()); b && b->system_ == this && b->dormant_) {
            SetDormant(*b, false);
            continue;
        }
        auto* c = ComponentCast<Collider>(component.get());
        if (!c || c->system_ != this || c->place_ != Collider::Place::Resting) continue;
        // A collider that rests because its body is dormant brings the whole body back, with all
        // its colliders.
        if (c->body_) {
            SetDormant(*c->body_, false);
            continue;
        }
        // Both places are static, so the watch stays on while the transform is reporting its move.
        PlaceCollider(*c, static_cast<int>(Collider::Place::Unsettled));
        // Sleeping bodies it touched are looked at again with it.
        const uint64_t id = c->InstanceId();
        for (PairState& p : pairs_) {
            if (p.key.a != id && p.key.b != id) continue;
            Collider* other = (p.key.a == id ? p.b : p.a).Get();
            if (other && other->body_ && !other->body_->isKinematic) other->body_->WakeUp();
        }
    }
}

// A dormant body is a sleeping one whose colliders lie in the cells like static ones, so that
// steps and rays far away pass them by. This switches all its colliders over together; calling it
// with the present state does nothing.
void PhysicsSystem::SetDormant(Rigidbody& b, bool dormant) {
    if (b.dormant_ == dormant) return;
    b.dormant_ = dormant;
    if (dormant) {
        // With position_ equal to start_ and no movement left over, ShapeNow does not shift the
        // colliders, and EndBodies can tell whether something pushed the body.
        b.start_ = b.position_ = b.lastPosition_;
        b.displacement_ = b.stepVelocity_ = b.subMove_ = glm::vec3(0.0f);
        b.GetTransform().Watch(*this);
        // The index stays put after a removal, because EraseOne has moved the last collider into
        // that slot and it needs checking too.
        for (size_t i = 0; i < bodied_.size();) {
            Collider* c = bodied_[i];
            if (c->body_ != &b) {
                ++i;
                continue;
            }
            PlaceCollider(*c, static_cast<int>(Collider::Place::Resting));  // takes it out of bodied_
            Rest(*c, c->CachedWorldShape().box.Expanded(kSkin));
        }
        return;
    }
    b.GetTransform().Unwatch(*this);
    // Searches colliders_ rather than the cells, as each collider appears there exactly once.
    for (Collider* c : colliders_)
        if (c->body_ == &b && c->place_ == Collider::Place::Resting)
            PlaceCollider(*c, static_cast<int>(Collider::Place::Bodied));
}

// Adds a collider to the step once, even if several cells or bodies lead to it. ComparePairs later
// reads the same stamp to know which colliders the step looked at.
void PhysicsSystem::Take(Collider& c) {
    if (c.stepStamp_ == stamp_) return;
    c.stepStamp_ = stamp_;
    stepColliders_.push_back(&c);
}

void PhysicsSystem::TakeNear(const Aabb& box) {
    if (!std::isfinite(box.min.z) || !std::isfinite(box.max.z)) {
        // A body gone astray reaches everything.
        for (auto& [cell, list] : cells_)
            for (Collider* c : list) Take(*c);
        return;
    }
    const int32_t first = CellOf(box.min.z), last = CellOf(box.max.z);
    // When the range holds more cells than exist, walking the map is shorter than probing each
    // number. A box over cells 0 to 9 with 4 cells in the map goes this way. No box test is made
    // here, so it may take colliders that the broad phase then drops.
    if (last - first > static_cast<int32_t>(cells_.size())) {
        for (auto& [cell, list] : cells_)
            if (cell >= first && cell <= last)
                for (Collider* c : list) Take(*c);
        return;
    }
    for (int32_t cell = first; cell <= last; ++cell)
        if (auto it = cells_.find(cell); it != cells_.end())
            for (Collider* c : it->second)
                if (c->restingBox_.Overlaps(box)) Take(*c);
}

// Starts at the collider's own object and goes up through the parents. Bodies not registered here
// are passed over, so a body further up can hold the collider instead.
Rigidbody* PhysicsSystem::NearestBody(const Collider& c) const {
    for (const Transform* t = &c.GetTransform(); t; t = t->Parent())
        if (Rigidbody* b = t->GameObject().GetComponent<Rigidbody>(); b && b->system_ == this) return b;
    return nullptr;
}

// ---------------------------------------------------------------- the step

void PhysicsSystem::FixedStep(float dt) {
    // Written as a negation so that a NaN dt is turned away along with zero and negative ones.
    if (!(dt > 0.0f) || (colliders_.empty() && bodies_.empty())) return;
    // Each stage feeds the next: BeginBodies sets the velocities that BuildEntries uses to stretch
    // the boxes, and BuildEntries sets the minExtent_ that SubstepCount reads. Callbacks go last,
    // when transforms and pairs_ are already up to date, so they may move, disable or query
    // things.
    BeginBodies(dt);
    BuildEntries(dt);
    FindCandidates();
    const int count = SubstepCount(dt);
    for (int s = 0; s < count; ++s) Substep(dt / static_cast<float>(count), s, count);
    EndBodies(dt);
    ComparePairs();
    Dispatch();
}

void PhysicsSystem::BeginBodies(float dt) {
    for (Rigidbody* b : bodies_) {
        if (b->dormant_) {
            // A dormant body is skipped as long as it sleeps, is not kinematic, has no target
            // waiting and uses gravity as before. If one of these changes, it goes back among the
            // bodies and is handled in full.
            const bool still = b->sleeping_ && !b->isKinematic && !b->hasMoveTarget_ && !b->hasRotationTarget_ &&
                               b->useGravity == b->wasUsingGravity_;
            if (still) continue;  // left alone: nothing about it changed
            SetDormant(*b, false);
        }
        const glm::vec3 p = b->GetTransform().Position();
        if (b->tracked_ && p != b->lastPosition_) b->WakeUp();  // moved by code
        if (b->wasKinematic_ && !b->isKinematic) b->WakeUp();
        if (!b->wasUsingGravity_ && b->useGravity) b->WakeUp();
        b->wasKinematic_ = b->isKinematic;
        b->wasUsingGravity_ = b->useGravity;
        // start_ stays at the transform's position for the whole step, while position_ moves on
        // through jumps, sub-steps and pushes.
        b->start_ = b->position_ = p;
        b->displacement_ = b->stepVelocity_ = b->subMove_ = glm::vec3(0.0f);
        // FillEntry lowers this to the smallest extent among the body's colliders. Still infinite
        // later on, it tells SubstepCount that the body has none.
        b->minExtent_ = std::numeric_limits<float>::infinity();

        if (b->isKinematic) {
            if (b->hasMoveTarget_) {
                // A kinematic body covers this distance in equal parts over the sub-steps.
                // stepVelocity_ is the speed that contacts see.
                b->displacement_ = b->moveTarget_ - p;
                b->stepVelocity_ = b->displacement_ / dt;
            }
        } else {
            // start_ is left behind on purpose, so that EndBodies sees a difference and writes the
            // new position.
            if (b->hasMoveTarget_) b->position_ = b->moveTarget_;  // a dynamic body jumps there
            if (!b->sleeping_) {
                const glm::vec3 gravity = b->useGravity ? gravity_ : glm::vec3(0.0f);
                glm::vec3 v = b->velocity_ + b->velocityChange_;
                // Force is divided by mass, while acceleration and gravity are not, and
                // velocityChange_ went in above without dt. The velocity is updated before Substep
                // moves the body with it.
                v += (b->force_ / b->EffectiveMass() + b->acceleration_ + gravity) * dt;
                // Dividing instead of subtracting keeps the factor above zero, so drag can slow a
                // body but not turn it round. Drag 100 with dt 0.02 gives 1/3, where 1 - drag * dt
                // would give -1.
                if (b->drag > 0.0f) v *= 1.0f / (1.0f + b->drag * dt);
                glm::vec3 w = b->angularVelocity_;
                if (b->angularDrag > 0.0f) w *= 1.0f / (1.0f + b->angularDrag * dt);
                b->velocity_ = v * b->PositionMask();
                b->angularVelocity_ = w * b->RotationMask();
            }
        }
        // These inputs last for one step, and are dropped for sleeping and kinematic bodies too.
        b->force_ = b->acceleration_ = b->velocityChange_ = glm::vec3(0.0f);
    }
}

void PhysicsSystem::BuildEntries(float dt) {
    // Colliders moved to another parent belong to another body now (or to none).
    for (Collider* c : bodied_)
        if (c->GetTransform().Parent() != c->parentSeen_) reattach_.push_back(c);
    for (Collider* c : unsettled_)
        if (c->GetTransform().Parent() != c->parentSeen_) reattach_.push_back(c);
    // Attach changes bodied_ and unsettled_, so the colliders are gathered first and attached once
    // the loops over those lists are done.
    for (Collider* c : reattach_) Attach(*c);
    reattach_.clear();

    // This step's colliders: the bodies' ones, the static ones to look at, and the resting
    // static ones within reach of a body.
    ++stamp_;
    stepColliders_.clear();
    for (Collider* c : bodied_) Take(*c);
    for (Collider* c : unsettled_) Take(*c);
    for (Collider* c : hugeStatics_) Take(*c);
    // The first batch must be filled before anything is taken from the cells, because its boxes
    // are what TakeNear searches with.
    const size_t first = stepColliders_.size();
    entries_.resize(first);
    proxies_.resize(first);
    for (size_t i = 0; i < first; ++i) FillEntry(i, dt);
    // Only bodies that are not dormant reach into the cells, which keeps static colliders far from
    // them out of the step.
    for (size_t i = 0; i < first; ++i)
        if (entries_[i].body && !entries_[i].body->dormant_) TakeNear(proxies_[i].box);
    const size_t n = stepColliders_.size();
    entries_.resize(n);
    proxies_.resize(n);
    for (size_t i = first; i < n; ++i) FillEntry(i, dt);

    // The static ones looked at come to rest where they are now; a resting one whose shape
    // changed (its size, say) moves to its new cells.
    for (size_t i = first; i < n; ++i) {
        Collider* c = stepColliders_[i];
        const Aabb box = proxies_[i].box;
        // Colliders with a body are left out, as FillEntry widens their boxes by kMargin and the
        // comparison with restingBox_ would not be fair.
        if (c->place_ == Collider::Place::Resting && !c->body_ &&
            (box.min != c->restingBox_.min || box.max != c->restingBox_.max)) {
            PlaceCollider(*c, static_cast<int>(Collider::Place::Unsettled));
        }
    }
    // Rest does not touch unsettled_, so the list can be walked here and emptied in one go below.
    // These colliders already have entries and take part in this step.
    for (Collider* c : unsettled_) {
        const Aabb box = c->CachedWorldShape().box.Expanded(kSkin);
        Rest(*c, box);
    }
    unsettled_.clear();
}

void PhysicsSystem::FillEntry(size_t i, float dt) {
    {
        Collider* c = stepColliders_[i];
        Entry& e = entries_[i];
        e.collider = c;
        e.body = c->body_;
        e.shape = c->CachedWorldShape();
        e.layer = c->GameObject().Layer();
        e.trigger = c->isTrigger;
        Aabb box = e.shape.box;
        // The body's start goes along with the shape, since ShapeNow shifts the shape by how far
        // the body has moved from there.
        if (Rigidbody* b = e.body) {
            e.bodyStart = b->start_;
            // The box covers the start, the end and the space between them. A body at speed 10
            // with dt 0.02 reaches 0.2 further, plus kMargin for pushes. A jump of a dynamic body
            // is already in position_; a kinematic body adds its displacement.
            glm::vec3 reach = b->position_ - b->start_;
            if (b->isKinematic) reach += b->displacement_;
            else if (!b->sleeping_) reach += b->velocity_ * dt;
            box = box.Union(box.Translated(reach)).Expanded(kMargin);
            b->minExtent_ = std::min(b->minExtent_, e.shape.MinExtent());
        }
        proxies_[i].box = box.Expanded(kSkin);
        // This means having a body at all, even a sleeping one.
        proxies_[i].moving = e.body != nullptr;
    }
}

void PhysicsSystem::FindCandidates() {
    if (broadPhaseMode_ == BroadPhaseMode::AllPairs) physics::FindPairsAllPairs(proxies_, proxyPairs_);
    else sweep_.FindPairs(proxies_, proxyPairs_);
    candidates_.clear();
    for (const physics::ProxyPair& pp : proxyPairs_) {
        const Entry& ea = entries_[pp.a];
        const Entry& eb = entries_[pp.b];
        if (ea.body && ea.body == eb.body) continue;  // one compound body
        if (!LayersCollide(ea.layer, eb.layer)) continue;
        Candidate cand;
        if (ea.trigger || eb.trigger) {
            cand.kind = PairKind::Trigger;  // the broad phase already asked for a body on one side
        } else {
            // A solid pair needs a body that can be pushed, so kinematic against static or
            // kinematic is dropped. Trigger pairs above need no such body.
            const bool dynamic = (ea.body && !ea.body->isKinematic) || (eb.body && !eb.body->isKinematic);
            if (!dynamic) continue;
            cand.kind = PairKind::Solid;
        }
        // The lower id is always side a, so a pair has the same key in each step whichever way
        // round the broad phase reports it. Indices are swapped along with the ids, which keeps
        // normals and velocities on the right side.
        const uint64_t ida = ea.collider->InstanceId(), idb = eb.collider->InstanceId();
        if (ida < idb) {
            cand.key = {ida, idb};
            cand.a = pp.a;
            cand.b = pp.b;
        } else {
            cand.key = {idb, ida};
            cand.a = pp.b;
            cand.b = pp.a;
        }
        candidates_.push_back(cand);
    }
    // Sorted keys let ComparePairs merge this list with pairs_, and make the order of pushes
    // independent of the broad phase mode.
    std::sort(candidates_.begin(), candidates_.end(),
              [](const Candidate& x, const Candidate& y) { return x.key < y.key; });
}

// The body that is fastest for its size sets the count for all. At speed 20 with dt 0.02 it covers
// 0.4; with a smallest extent of 0.5 it may go 0.25 at a time, so 1.6 is rounded up to 2.
int PhysicsSystem::SubstepCount(float dt) const {
    float need = 1.0f;
    for (const Rigidbody* b : bodies_) {
        if (!std::isfinite(b->minExtent_)) continue;  // no colliders
        // A dynamic body's MovePosition jump is not swept, so only its velocity counts.
        float distance = 0.0f;
        if (b->isKinematic) distance = glm::length(b->displacement_);
        else if (!b->sleeping_) distance = glm::length(b->velocity_) * dt;
        if (!std::isfinite(distance)) return kMaxSubsteps;
        // At most half its own smallest size per sub-step: nothing thinner can slip between two sub-steps.
        need = std::max(need, std::ceil(distance / (0.5f * std::max(b->minExtent_, kMinExtent))));
    }
    // The limit is applied while the value is still a float, so a huge one never reaches the cast.
    return static_cast<int>(std::min(need, static_cast<float>(kMaxSubsteps)));
}

// Moves the shape only by translation: rotation stays as it was at the start of the step, and
// EndBodies applies the new one.
WorldShape PhysicsSystem::ShapeNow(const Entry& e) const {
    return e.body ? e.shape.Translated(e.body->position_ - e.bodyStart) : e.shape;
}

// A kinematic body reports the speed of its planned move for this step, and a collider without a
// body reports zero.
glm::vec3 PhysicsSystem::VelocityOf(const Rigidbody* b) const {
    if (!b) return glm::vec3(0.0f);
    return b->isKinematic ? b->stepVelocity_ : b->velocity_;
}

void PhysicsSystem::Substep(float subDt, int index, int count) {
    for (Rigidbody* b : bodies_) {
        const glm::vec3 before = b->position_;
        if (b->isKinematic) {
            // Worked out from start_ each time instead of added up, so rounding does not pile up
            // over the sub-steps.
            b->position_ = b->start_ + b->displacement_ * (static_cast<float>(index + 1) / static_cast<float>(count));
        } else if (!b->sleeping_) {
            b->position_ += b->velocity_ * subDt;
        }
        // Taken before the pushes, so the motion passed to ComputeContact is the body's own travel
        // in this sub-step.
        b->subMove_ = b->position_ - before;
    }
    // Pushing one pair apart can press another together, so the passes repeat until nothing moves
    // or the limit is reached.
    for (int iteration = 0; iteration < kIterations; ++iteration) {
        bool pushed = false;
        // Resolve stands before the || so that it runs for each solid pair; the other way round,
        // the first push would skip the rest of the pass.
        for (Candidate& cand : candidates_)
            if (cand.kind == PairKind::Solid) pushed = Resolve(cand) || pushed;
        if (!pushed) break;
    }
    // Triggers are tested once the solid pairs are settled, at the positions after the pushes. One
    // touch in any sub-step is enough, so a body passing through within a step is still noticed.
    for (Candidate& cand : candidates_) {
        if (cand.kind != PairKind::Trigger || cand.touched) continue;
        const Entry& ea = entries_[cand.a];
        const Entry& eb = entries_[cand.b];
        const glm::vec3 motion =
            (ea.body ? ea.body->subMove_ : glm::vec3(0.0f)) - (eb.body ? eb.body->subMove_ : glm::vec3(0.0f));
        if (physics::ComputeContact(ShapeNow(ea), ShapeNow(eb), motion, 0.0f).touching) cand.touched = true;
    }
}

// Handles one solid pair at the present positions and returns true if it pushed. A contact can
// count as touching without a push, which is how resting pairs persist.
bool PhysicsSystem::Resolve(Candidate& cand) {
    const Entry& ea = entries_[cand.a];
    const Entry& eb = entries_[cand.b];
    Rigidbody* ba = ea.body;
    Rigidbody* bb = eb.body;
    const glm::vec3 motion = (ba ? ba->subMove_ : glm::vec3(0.0f)) - (bb ? bb->subMove_ : glm::vec3(0.0f));
    const physics::Contact ct = physics::ComputeContact(ShapeNow(ea), ShapeNow(eb), motion, kSkin);
    if (!ct.touching) return false;
    // Only the first touch of the step is kept, before this pair's own push takes away the closing
    // speed, so callbacks get the speed of the impact.
    if (!cand.touched) {
        cand.touched = true;
        cand.point = ct.point;
        cand.normal = ct.normal;
        cand.relativeVelocity = VelocityOf(ba) - VelocityOf(bb);
    }
    const auto moving = [](const Rigidbody* b) {
        return b && (b->isKinematic ? physics::NonZero(b->displacement_) : !b->sleeping_);
    };
    // When neither side moves, the touch is noted but nothing is pushed, so sleeping bodies that
    // lie together do not wake each other.
    if ((!moving(ba) && !moving(bb)) || ct.depth <= kSlop) return false;

    const bool dynA = ba && !ba->isKinematic, dynB = bb && !bb->isKinematic;
    // An inverse mass of zero makes a side immovable; static and kinematic sides get it, and the
    // other side then takes the whole push.
    const float invA = dynA ? 1.0f / ba->EffectiveMass() : 0.0f;
    const float invB = dynB ? 1.0f / bb->EffectiveMass() : 0.0f;
    const float total = invA + invB;
    if (total <= 0.0f) return false;
    // Getting here means the other side is moving and presses in deeper than kSlop, so a sleeper
    // has to wake to take its share.
    if (dynA && ba->sleeping_) ba->WakeUp();
    if (dynB && bb->sleeping_) bb->WakeUp();

    const glm::vec3 n = ct.normal;
    // The normal points from b towards a, and the lighter body moves further. With masses 1 and 3
    // and depth 0.04, a moves 0.03 and b moves 0.01.
    if (dynA) ba->position_ += n * (ct.depth * invA / total) * ba->PositionMask();
    if (dynB) bb->position_ -= n * (ct.depth * invB / total) * bb->PositionMask();
    // No bounce: the bodies stop closing along the normal.
    const float closing = glm::dot(VelocityOf(ba) - VelocityOf(bb), n);
    if (closing < 0.0f) {
        // A negative closing speed means the sides approach. With -4 and masses 1 and 3, total is
        // 4/3 and j is 3: a changes by 3 and b by 1, which brings the closing speed to zero.
        // Bodies already parting are left alone.
        const float j = -closing / total;
        if (dynA) ba->velocity_ += n * (j * invA) * ba->PositionMask();
        if (dynB) bb->velocity_ -= n * (j * invB) * bb->PositionMask();
    }
    return true;
}

void PhysicsSystem::EndBodies(float dt) {
    for (Rigidbody* b : bodies_) {
        // A dormant body that nothing woke, pushed or gave a target needs no writing back.
        if (b->dormant_ && b->sleeping_ && b->position_ == b->start_ && !b->hasMoveTarget_ && !b->hasRotationTarget_)
            continue;
        Transform& t = b->GetTransform();
        // Lands exactly on the target, without the rounding of start_ + displacement_.
        if (b->isKinematic && b->hasMoveTarget_) b->position_ = b->moveTarget_;
        if (b->position_ != b->start_) t.SetPosition(b->position_);
        // A rotation target takes the place of the spin for this step, for kinematic and dynamic
        // bodies alike.
        if (b->hasRotationTarget_) {
            t.SetRotation(b->rotationTarget_);
        } else if (!b->isKinematic && !b->sleeping_ && physics::NonZero(b->angularVelocity_)) {
            const glm::quat q = t.Rotation();
            const glm::vec3 w = b->angularVelocity_;
            // One step of the quaternion derivative, half of w times q, with w in world axes. The
            // sum is no longer of unit length, hence the normalize.
            t.SetRotation(glm::normalize(q + glm::quat(0.0f, w.x, w.y, w.z) * q * (0.5f * dt)));
        }
        b->hasMoveTarget_ = b->hasRotationTarget_ = false;
        if (!b->isKinematic && !b->sleeping_) {
            const float threshold = b->sleepThreshold;
            const bool resting = glm::length(b->velocity_) < threshold && glm::length(b->angularVelocity_) < threshold;
            // Both speeds must stay below the threshold for sleepTime_ without a break; one faster
            // step starts the count again.
            b->restTime_ = resting ? b->restTime_ + dt : 0.0f;
            if (b->restTime_ >= sleepTime_) b->Sleep();
        }
        // Read back from the transform rather than copied from position_, because BeginBodies
        // compares it exactly and any rounding in the transform would look like a move by code.
        b->lastPosition_ = t.Position();
        b->tracked_ = true;
        // Must follow the lines above: SetDormant takes its position from lastPosition_, and the
        // colliders rest with their shapes at the final transform. Kinematic bodies never go
        // dormant here.
        if (b->sleeping_ && !b->isKinematic) SetDormant(*b, true);
    }
}

// ---------------------------------------------------------------- contacts and callbacks

PhysicsSystem::Event PhysicsSystem::MakeEvent(EventKind kind, const PairKey& key, Collider& a, Collider& b) const {
    // The bodies and their objects are noted now, so an exit queued by Remove still reaches the
    // body's object after the collider has lost its body_.
    Event e;
    e.kind = kind;
    e.key = key;
    e.a = &a;
    e.b = &b;
    e.bodyA = a.body_;
    e.bodyB = b.body_;
    if (a.body_) e.bodyObjectA = &a.body_->GameObject();
    if (b.body_) e.bodyObjectB = &b.body_->GameObject();
    return e;
}

// Needs pairs_ sorted by key. The pointer holds only until pairs_ changes, so it must not be used
// after a callback.
PhysicsSystem::PairState* PhysicsSystem::FindPair(const PairKey& key) {
    auto it = std::lower_bound(pairs_.begin(), pairs_.end(), key,
                               [](const PairState& p, const PairKey& k) { return p.key < k; });
    return it != pairs_.end() && it->key == key ? &*it : nullptr;
}

// Walks the old pairs and this step's candidates side by side, both sorted by key. Keys only in
// the old list have ended, keys only among the candidates are new, and keys in both carry on
// without an event. nextPairs_ is filled in key order and so is sorted as well.
void PhysicsSystem::ComparePairs() {
    nextPairs_.clear();
    enterEvents_.clear();
    size_t i = 0;
    // A pair of a sleeping body the step did not look at (one side not taken, no awake body on
    // either side) stands.
    const auto awake = [](const Collider* c) { return c->body_ && !c->body_->dormant_; };
    const auto dormant = [](const Collider* c) { return c->body_ && c->body_->dormant_; };
    const auto ended = [&](PairState& p) {
        Collider* a = p.a.Get();
        Collider* b = p.b.Get();
        if (a && b && !(a->stepStamp_ == stamp_ && b->stepStamp_ == stamp_) && !awake(a) && !awake(b) &&
            (dormant(a) || dormant(b))) {
            nextPairs_.push_back(std::move(p));
            return;
        }
        // If either collider no longer exists, the pair goes without an event.
        if (p.kind == PairKind::Trigger && p.entered && a && b)
            events_.push_back(MakeEvent(EventKind::TriggerExit, p.key, *a, *b));
    };
    for (const Candidate& cand : candidates_) {
        if (!cand.touched) continue;
        while (i < pairs_.size() && pairs_[i].key < cand.key) ended(pairs_[i++]);
        if (i < pairs_.size() && pairs_[i].key == cand.key) {
            PairState& prev = pairs_[i++];
            if (prev.kind == cand.kind) {
                // Moving the old state over keeps its entered flag.
                nextPairs_.push_back(std::move(prev));
                continue;
            }
            // Both sides were taken into this step, so this cannot keep the old pair; it sends the
            // exit if one is due, and the pair then starts afresh with its new kind.
            ended(prev);  // a collider switched between solid and trigger
        }
        Collider& a = *entries_[cand.a].collider;
        Collider& b = *entries_[cand.b].collider;
        PairState fresh;
        fresh.key = cand.key;
        fresh.kind = cand.kind;
        fresh.a = &a;
        fresh.b = &b;
        nextPairs_.push_back(std::move(fresh));
        Event e = MakeEvent(cand.kind == PairKind::Trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter,
                            cand.key, a, b);
        e.point = cand.point;
        e.normal = cand.normal;
        e.relativeVelocity = cand.relativeVelocity;
        enterEvents_.push_back(std::move(e));
    }
    while (i < pairs_.size()) ended(pairs_[i++]);
    // Has to happen before Dispatch, as Deliver looks up each entry in pairs_. Swapping also keeps
    // the storage of both lists.
    std::swap(pairs_, nextPairs_);
    // Entries go after the exits, so within a step callbacks hear of what ended first.
    events_.insert(events_.end(), enterEvents_.begin(), enterEvents_.end());
    enterEvents_.clear();
}

void PhysicsSystem::Dispatch() {
    // Callbacks may disable colliders; their exits join this queue instead of nesting.
    if (dispatching_) return;
    dispatching_ = true;
    // The size is read anew each round, because callbacks can add events through Remove.
    for (size_t i = 0; i < events_.size(); ++i) {
        // A copy, since a callback that adds events may make events_ move its storage.
        const Event e = events_[i];
        Deliver(e);
    }
    events_.clear();
    dispatching_ = false;
}

namespace {

// Calls f(component, other) on each active, enabled component of the object that is not waiting for
// destruction. Each call re-checks that the object and the other collider still exist.
template <class F>
void TellObject(const Ref<SceneObject>& target, const Ref<Collider>& other, F& f) {
    SceneObject* o = target.Get();
    if (!o || !o->ActiveInHierarchy() || o->IsDestroying()) return;
    const size_t n = o->Components().size();  // components added by a callback wait for the next contact
    for (size_t i = 0; i < n; ++i) {
        // The callback before may have destroyed either object or removed components, so both are
        // fetched again and the index is checked on each round.
        o = target.Get();
        Collider* oc = other.Get();
        if (!o || !oc || i >= o->Components().size()) return;
        Component* c = o->Components()[i].get();
        if (c->IsDestroying() || !c->IsActiveAndEnabled()) continue;
        f(*c, *oc);
    }
}

// The collider's own object, then its body's object when that is another one.
template <class F>
void TellSide(const Ref<Collider>& self, const Ref<SceneObject>& bodyObject, const Ref<Collider>& other, F&& f) {
    Collider* s = self.Get();
    if (!s) return;
    // Held as a Ref because callbacks on the first object may destroy it before the comparison
    // below. A body on the collider's own object is told only once.
    const Ref<SceneObject> own(&s->GameObject());
    TellObject(own, other, f);
    if (bodyObject && bodyObject.Get() != own.Get()) TellObject(bodyObject, other, f);
}

}  // namespace

void PhysicsSystem::Deliver(const Event& e) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) return;
    if (e.kind != EventKind::TriggerExit) {
        // An entry stands only while the pair still touches and neither side waits for destruction.
        PairState* pair = FindPair(e.key);
        const PairKind kind = e.kind == EventKind::TriggerEnter ? PairKind::Trigger : PairKind::Solid;
        if (!pair || pair->kind != kind || a->IsDestroying() || b->IsDestroying()) return;
        // Set before the callbacks run: if one of them disables a collider, Remove sees the pair
        // as entered and queues its exit.
        pair->entered = true;
    }
    switch (e.kind) {
        case EventKind::TriggerEnter:
            TellSide(e.a, e.bodyObjectA, e.b, [](Component& c, Collider& other) { c.OnTriggerEnter(other); });
            TellSide(e.b, e.bodyObjectB, e.a, [](Component& c, Collider& other) { c.OnTriggerEnter(other); });
            break;
        case EventKind::TriggerExit:
            TellSide(e.a, e.bodyObjectA, e.b, [](Component& c, Collider& other) { c.OnTriggerExit(other); });
            TellSide(e.b, e.bodyObjectB, e.a, [](Component& c, Collider& other) { c.OnTriggerExit(other); });
            break;
        case EventKind::CollisionEnter: {
            const auto tell = [&](const Ref<Collider>& self, const Ref<SceneObject>& bodyObject,
                                  const Ref<Collider>& other, const Ref<Rigidbody>& otherBody, glm::vec3 normal,
                                  glm::vec3 relativeVelocity) {
                // Built for each component in turn, so the pointers are looked up at the time of
                // the call. The rigidbody is null when the other side has none or it is gone.
                TellSide(self, bodyObject, other, [&](Component& c, Collider& o) {
                    Collision collision;
                    collision.collider = &o;
                    collision.gameObject = &o.GameObject();
                    collision.rigidbody = otherBody.Get();
                    collision.thisCollider = self.Get();
                    collision.point = e.point;
                    collision.normal = normal;
                    collision.relativeVelocity = relativeVelocity;
                    c.OnCollisionEnter(collision);
                });
            };
            // Each side gets a normal pointing towards itself and the other's velocity relative to
            // its own. If a falls at -5 along y onto a static floor, a is told a normal of +1 and
            // a relative velocity of +5 along y, and b gets both with the opposite sign.
            tell(e.a, e.bodyObjectA, e.b, e.bodyB, e.normal, -e.relativeVelocity);
            tell(e.b, e.bodyObjectB, e.a, e.bodyA, -e.normal, e.relativeVelocity);
            break;
        }
    }
}

// ---------------------------------------------------------------- queries

bool PhysicsSystem::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                            RaycastHit& hit, QueryTriggerInteraction triggers) const {
    const float len = glm::length(direction);
    // The negated comparisons also turn away NaN. An infinite maxDistance is allowed, and zero
    // too.
    if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance >= 0.0f) || !std::isfinite(origin.x) ||
        !std::isfinite(origin.y) || !std::isfinite(origin.z))
        return false;
    const glm::vec3 dir = direction / len;
    const bool withTriggers = triggers == QueryTriggerInteraction::Collide ||
                              (triggers == QueryTriggerInteraction::UseGlobal && queriesHitTriggers_);
    const Collider* best = nullptr;
    float bestDistance = maxDistance;
    glm::vec3 bestNormal(0.0f);
    const auto test = [&](const Collider* c) {
        if ((layerMask & LayerMask::Bit(c->GameObject().Layer())) == 0) return;
        if (c->isTrigger && !withTriggers) return;
        float distance = 0.0f;
        glm::vec3 normal(0.0f);
        // bestDistance goes in as the limit, so each hit shortens the ray for the colliders still
        // to be tested.
        if (!c->RaycastShape(origin, dir, bestDistance, distance, normal)) return;
        // Equal distances go to the older collider, so the answer does not depend on registration order.
        if (!best || distance < bestDistance || (distance == bestDistance && c->InstanceId() < best->InstanceId())) {
            best = c;
            bestDistance = distance;
            bestNormal = normal;
        }
    };
    // Resting static colliders only from the cells the ray crosses along z; the others all.
    const float zEnd = origin.z + dir.z * maxDistance;
    const int32_t first = std::isfinite(zEnd) ? CellOf(std::min(origin.z, zEnd) - kSkin) : 0;
    const int32_t last = std::isfinite(zEnd) ? CellOf(std::max(origin.z, zEnd) + kSkin) : 0;
    // As in TakeNear, a range with more cells than exist is not worth probing. From z = 4 straight
    // along z for 10, the ray covers cells 0 and 1.
    if (!std::isfinite(zEnd) || last - first > static_cast<int32_t>(cells_.size())) {
        for (const Collider* c : colliders_) test(c);
    } else {
        // A new stamp for each ray, so a collider filed in several cells is tested once.
        ++rayStamp_;
        for (const Collider* c : bodied_) test(c);
        for (const Collider* c : unsettled_) test(c);
        for (const Collider* c : hugeStatics_) test(c);
        for (int32_t cell = first; cell <= last; ++cell) {
            auto it = cells_.find(cell);
            if (it == cells_.end()) continue;
            for (const Collider* c : it->second) {
                if (c->rayStamp_ == rayStamp_) continue;  // seen in an earlier cell
                c->rayStamp_ = rayStamp_;
                test(c);
            }
        }
    }
    // On a miss hit is left as the caller passed it.
    if (!best) return false;
    hit.collider = const_cast<Collider*>(best);
    // Null for a static collider.
    hit.rigidbody = best->body_;
    hit.distance = bestDistance;
    hit.point = origin + dir * bestDistance;
    hit.normal = bestNormal;
    return true;
}

}  // namespace engine
