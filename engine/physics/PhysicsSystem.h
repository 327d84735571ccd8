#pragma once
#include <array>
#include <cstdint>
#include <glm/vec3.hpp>
#include <unordered_map>
#include <vector>

#include "engine/Engine.h"
#include "engine/object/Object.h"
#include "engine/object/Transform.h"
#include "engine/physics/BroadPhase.h"
#include "engine/physics/Collision.h"

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// Whether a query reports trigger colliders.
enum class QueryTriggerInteraction { UseGlobal, Ignore, Collide };

enum class BroadPhaseMode { SweepAndPrune, AllPairs };

// The physics of one engine. Each fixed step (after the components' FixedUpdate) it
//  1. reads every body's transform (a transform moved by code teleports and wakes its body),
//  2. integrates dynamic bodies: gravity, the forces added since the last step, drag, constraints,
//  3. moves kinematic bodies to their MovePosition target,
//  4. moves everything in sub-steps short enough that no collider skips over another
//     (a body moves at most half its smallest size per sub-step), pushing dynamic bodies
//     out of solid colliders and recording trigger overlaps,
//  5. writes the transforms back, puts resting bodies to sleep,
//  6. then tells the components: trigger exits, then trigger and collision entries, each
//     in pair order (by the colliders' instance ids).
// Triggers report against any collider when either side has a body (kinematic counts);
// solid contacts need a dynamic body on one side. Colliders of one body never meet.
// Disabling, destroying or deactivating a collider reports its trigger exits at once.
//
// Static colliders (no body) rest in cells along z once looked at, and a step takes only those
// within its bodies' reach, so content far from every body costs nothing per step. A static
// collider is looked at again in the step after its transform (or an ancestor's) moved; a
// change of its centre, size or radius is seen once a body comes near it.
class PhysicsSystem final : public EngineSystem, private TransformWatcher {
public:
    static constexpr int kLayerCount = 32;
    static constexpr int kMaxSubsteps = 32;

    explicit PhysicsSystem(Engine& engine);
    ~PhysicsSystem() override;
    PhysicsSystem(const PhysicsSystem&) = delete;
    PhysicsSystem& operator=(const PhysicsSystem&) = delete;

    // The current engine's physics, or null.
    static PhysicsSystem* Find();

    // --- settings ---
    glm::vec3 Gravity() const { return gravity_; }
    void SetGravity(const glm::vec3& g) { gravity_ = g; }
    // Seconds a dynamic body must rest before it sleeps.
    float SleepTime() const { return sleepTime_; }
    void SetSleepTime(float seconds) { sleepTime_ = seconds; }
    // Whether ray casts report triggers when a query asks for the global choice. Default: no.
    bool QueriesHitTriggers() const { return queriesHitTriggers_; }
    void SetQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }
    // The layer collision matrix; every pair of layers collides by default. Layers outside 0..31 always collide.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;
    void SetBroadPhase(BroadPhaseMode mode) { broadPhaseMode_ = mode; }

    // --- queries (against the colliders' current transforms) ---
    // The nearest hit of enabled colliders on the mask's layers; `direction` need not be unit.
    bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                 RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal) const;

    size_t ColliderCount() const { return colliders_.size(); }
    size_t BodyCount() const { return bodies_.size(); }

    void FixedStep(float dt) override;

private:
    friend class Collider;
    friend class Rigidbody;

    enum class PairKind : uint8_t { Trigger, Solid };
    enum class EventKind : uint8_t { TriggerEnter, TriggerExit, CollisionEnter };

    struct PairKey {
        uint64_t a = 0;  // the lower instance id
        uint64_t b = 0;
        auto operator<=>(const PairKey&) const = default;
    };
    // A pair in contact after the last step.
    struct PairState {
        PairKey key;
        PairKind kind = PairKind::Trigger;
        bool entered = false;  // its entry was delivered, so it owes an exit
        Ref<Collider> a, b;
    };
    struct Event {
        EventKind kind = EventKind::TriggerEnter;
        PairKey key;
        Ref<Collider> a, b;
        Ref<SceneObject> bodyObjectA, bodyObjectB;  // captured: the body may be gone when an exit is told
        Ref<Rigidbody> bodyA, bodyB;
        glm::vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};  // normal from b to a; velocity a - b
    };
    // A collider as this step sees it.
    struct Entry {
        Collider* collider = nullptr;
        Rigidbody* body = nullptr;
        physics::WorldShape shape;  // at the start of the step
        glm::vec3 bodyStart{0.0f};
        int layer = 0;
        bool trigger = false;
    };
    // A broad-phase pair that may matter this step.
    struct Candidate {
        PairKey key;
        uint32_t a = 0, b = 0;  // entries; a holds the lower instance id
        PairKind kind = PairKind::Trigger;
        bool touched = false;
        glm::vec3 point{0.0f}, normal{0.0f}, relativeVelocity{0.0f};
    };

    // Registration (from the components' OnEnable/OnDisable).
    void Add(Collider& c);
    void Remove(Collider& c, bool tell);
    void Add(Rigidbody& b);
    void Remove(Rigidbody& b);
    void Attach(Collider& c);
    Rigidbody* NearestBody(const Collider& c) const;
    // Where a collider is kept (see Collider::Place).
    void PlaceCollider(Collider& c, int place);
    void LeavePlace(Collider& c);
    static bool IsStatic(int place);
    void Rest(Collider& c, const physics::Aabb& box);
    void TransformMoved(Transform& t) override;
    void Take(Collider& c);
    void TakeNear(const physics::Aabb& box);
    void FillEntry(size_t index, float dt);
    void SetDormant(Rigidbody& b, bool dormant);

    // The step.
    void BeginBodies(float dt);
    void BuildEntries(float dt);
    void FindCandidates();
    int SubstepCount(float dt) const;
    void Substep(float subDt, int index, int count);
    bool Resolve(Candidate& cand);
    void EndBodies(float dt);
    void ComparePairs();
    void Dispatch();
    void Deliver(const Event& e);

    physics::WorldShape ShapeNow(const Entry& e) const;
    bool LayersCollide(int a, int b) const;
    glm::vec3 VelocityOf(const Rigidbody* b) const;
    Event MakeEvent(EventKind kind, const PairKey& key, Collider& a, Collider& b) const;
    PairState* FindPair(const PairKey& key);

    Engine& engine_;
    glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
    float sleepTime_ = 0.5f;
    bool queriesHitTriggers_ = false;
    std::array<uint32_t, kLayerCount> layerMatrix_;
    BroadPhaseMode broadPhaseMode_ = BroadPhaseMode::SweepAndPrune;

    std::vector<Collider*> colliders_;
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> bodied_;                              // colliders of a body
    std::vector<Collider*> unsettled_;                           // static colliders to look at in the next step
    std::unordered_map<int32_t, std::vector<Collider*>> cells_;  // resting static colliders by z cell
    std::vector<Collider*> hugeStatics_;                         // resting ones too long for cells: taken every step
    std::vector<Collider*> stepColliders_;                       // this step's colliders, parallel to entries_
    std::vector<Collider*> reattach_;
    uint32_t stamp_ = 0;
    mutable uint32_t rayStamp_ = 0;

    // Step scratch, kept for its capacity.
    std::vector<Entry> entries_;
    std::vector<physics::BroadPhaseProxy> proxies_;
    std::vector<physics::ProxyPair> proxyPairs_;
    std::vector<Candidate> candidates_;
    physics::SweepAndPrune sweep_;

    std::vector<PairState> pairs_;  // sorted by key
    std::vector<PairState> nextPairs_;
    std::vector<Event> events_;
    std::vector<Event> enterEvents_;  // gathered apart so that exits go first
    bool dispatching_ = false;
};

// Adds the physics system to the engine once and returns it.
PhysicsSystem& EnsurePhysics(Engine& engine);

}  // namespace engine
