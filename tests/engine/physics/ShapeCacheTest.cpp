// The cached world shape of a collider: kept while nothing it depends on changed,
// made again after any move (its own, a parent's, a teleport) or a change of its fields.
#include <functional>

#include "PhysicsTestKit.h"

using namespace engine;
using physics_test::PhysicsWorld;

namespace {

using Lines = std::vector<std::string>;

// Checks that a collider's cached world shape is kept while nothing changes and renewed after any
// change to its transform, its parents or its own fields. The first tests ask the collider
// directly, comparing the cached shape with one computed afresh. The later ones go through steps
// and ray casts, where an outdated shape would show up as a missed trigger event, a lost contact
// or a ray that passes the object by.
class ShapeCache : public PhysicsWorld {};

// Compares exactly on purpose: a kept shape must be identical, and a renewed one comes from the
// same inputs as the shape it is checked against.
bool SameBox(const physics::Aabb& a, const physics::Aabb& b) { return a.min == b.min && a.max == b.max; }

// Takes both objects, because a change to the parent alone must renew the child's shape too.
struct ChangeCase {
    const char* name;
    std::function<void(SceneObject& parent, SceneObject& child)> change;
};

}  // namespace

TEST_F(ShapeCache, EveryChangeTheShapeDependsOnMakesItAgain) {
    const std::vector<ChangeCase> cases = {
        {"moved a little",
         [](SceneObject&, SceneObject& c) {
             c.GetTransform().Translate({0.1f, 0, 0});
         }},
        {"teleported far",
         [](SceneObject&, SceneObject& c) {
             c.GetTransform().SetPosition({0, 0, 5000});
         }},
        {"turned",
         [](SceneObject&, SceneObject& c) {
             // The box is 1 by 1 in x and z, so a turn of 45 degrees about y widens its bounds to
             // about 1.41 both ways.
             c.GetTransform().SetEulerAngles({0, 45, 0});
         }},
        {"scaled",
         [](SceneObject&, SceneObject& c) {
             c.GetTransform().SetLocalScale({2, 2, 2});
         }},
        {"parent moved",
         [](SceneObject& p, SceneObject&) {
             p.GetTransform().SetPosition({3, 0, 0});
         }},
        {"parent turned",
         [](SceneObject& p, SceneObject&) {
             p.GetTransform().SetEulerAngles({0, 0, 90});
         }},
        {"moved to another parent",
         [](SceneObject&, SceneObject& c) {
             SceneObject* other = c.GetWorld().CreateObject("Other");
             other->GetTransform().SetPosition({0, 7, 0});
             // The child has to end up somewhere else for this case to mean anything: if its world
             // pose were kept, the bounds would stay as they were and the check for a difference
             // would fail.
             c.GetTransform().SetParent(&other->GetTransform(), false);
         }},
        {"box resized",
         [](SceneObject&, SceneObject& c) {
             // The size and centre are public fields with no setter to mark the cache as outdated,
             // so the cache must compare them itself when asked.
             c.GetComponent<BoxCollider>()->size = {4, 1, 1};
         }},
        {"box centre moved",
         [](SceneObject&, SceneObject& c) {
             c.GetComponent<BoxCollider>()->center = {0, 1, 0};
         }},
    };
    for (const ChangeCase& k : cases) {
        SCOPED_TRACE(k.name);
        SceneObject* parent = Object("Parent", {0, 0, 10});
        // The height differs from the width, so turning the parent by 90 degrees about z changes
        // the extents of the box as well as its place.
        SceneObject* child = Box("Child", {1, 0, 0}, {1, 2, 1}, false, parent);
        const Collider& collider = *child->GetComponent<BoxCollider>();
        // Kept by value: a reference into the cache would change along with it, and the comparison
        // after the change would prove nothing.
        const physics::Aabb before = collider.CachedWorldShape().box;
        EXPECT_TRUE(SameBox(collider.CachedWorldShape().box, before)) << "asked again unchanged: the same shape";
        k.change(*parent, *child);
        const physics::Aabb after = collider.CachedWorldShape().box;
        EXPECT_FALSE(SameBox(after, before));
        // Being different is not enough. The renewed box must also match one computed without the
        // cache, which catches a shape that took in only part of the change.
        EXPECT_TRUE(SameBox(after, collider.ComputeWorldShape().box));
        W().Destroy(parent);
        Steps(1);
    }
}

TEST_F(ShapeCache, SphereRadiusChangeIsSeen) {
    SceneObject* o = Ball("Ball", {0, 0, 0}, 0.5f);
    auto* sphere = o->GetComponent<SphereCollider>();
    EXPECT_FLOAT_EQ(sphere->CachedWorldShape().radius, 0.5f);
    sphere->radius = 2.0f;
    EXPECT_FLOAT_EQ(sphere->CachedWorldShape().radius, 2.0f);
}

TEST_F(ShapeCache, AStaticTriggerTeleportedOntoABodyIsEntered) {
    SceneObject* zone = Box("Zone", {0, 0, 100}, {2, 2, 2}, true);
    SceneObject* runner = Box("Runner", {0, 0, 0}, {1, 1, 1});
    // One side needs a body for trigger events. A kinematic one stays where it is, so the zone's
    // jumps are the only movement.
    Body(runner)->isKinematic = true;
    Steps(3);
    EXPECT_TRUE(Take().empty());
    zone->GetTransform().SetPosition({0, 0, 0});  // no body: nothing but the cache notices the jump
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"Zone enter Runner", "Runner enter Zone"}));
    // Leaving by a jump must work like arriving by one: the exit comes in the next step, even
    // though the zone has no body.
    zone->GetTransform().SetPosition({0, 0, -100});
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"Zone exit Runner", "Runner exit Zone"}));
}

// A sleeping body is left out of the steps until something wakes it; its contacts stand meanwhile.
TEST_F(ShapeCache, ASleepingBodyKeepsItsContactsAndWakesWhenMoved) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Box("Zone", {0, 0.5f, 0}, {4, 4, 4}, true);
    // The zone reaches from y = -1.5 to 2.5, so the crate starts inside it and is still inside
    // when it rests at 0.5. Its enter is therefore the only zone line of its kind before the crate
    // is moved.
    SceneObject* crate = Box("Crate", {0, 2, 0}, {1, 1, 1});
    Rigidbody* body = Body(crate, true);
    Steps(120);  // falls, lands, rests and sleeps
    ASSERT_TRUE(body->IsSleeping());
    const Lines landed = Take();
    EXPECT_EQ(Count(landed, "Crate collide Ground"), 1);
    EXPECT_EQ(Count(landed, "Crate enter Zone"), 1);
    Steps(120);
    EXPECT_TRUE(Take().empty()) << "asleep: no contact ends or starts again";
    EXPECT_NEAR(Y(crate), 0.5f, 0.01f);

    // The crate's bottom is now at 5.5, well above the zone's top at 2.5. One step is enough to
    // wake it and end the zone contact, and far too short for it to land again.
    crate->GetTransform().SetPosition({0, 6, 0});  // out of the zone, above the ground
    Steps(1);
    EXPECT_FALSE(body->IsSleeping());
    EXPECT_EQ(Take(), (Lines{"Zone exit Crate", "Crate exit Zone"}));
    Steps(120);
    const Lines again = Take();
    EXPECT_EQ(Count(again, "Crate collide Ground"), 1) << "it fell and landed once more";
    EXPECT_NEAR(Y(crate), 0.5f, 0.01f);
}

TEST_F(ShapeCache, ARayFindsASleepingBodyMovedSinceTheLastStep) {
    Box("Ground", {0, -0.5f, 0}, {20, 1, 200});
    SceneObject* crate = Box("Crate", {0, 0.5f, 0}, {1, 1, 1});
    Rigidbody* body = Body(crate, true);
    Steps(120);
    ASSERT_TRUE(body->IsSleeping());
    // The ground reaches to z = 100, so there is still road under the crate here and the ray has
    // something else to hit if the crate is missed.
    crate->GetTransform().SetPosition({0, 0.5f, 80});  // far along the road, no step since
    RaycastHit hit;
    ASSERT_TRUE(physics.Raycast({0, 5, 80}, {0, -1, 0}, 10.0f, ~0u, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
    // From y = 5 down to the crate's top at 1. With the crate's old place still in use, the ray
    // would go on to the ground and report 5.
    EXPECT_NEAR(hit.distance, 4.0f, 1e-3f);
}
