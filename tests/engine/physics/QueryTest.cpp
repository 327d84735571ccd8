// Ray casts, layer masks and the shape queries of colliders.
#include "engine/core/Log.h"
#include "PhysicsTestKit.h"

using namespace engine;
using physics_test::PhysicsWorld;

namespace {

class Queries : public PhysicsWorld {
protected:
    // A layer's number is its place in this list, so Level is bit 2 and Player bit 3 in the masks
    // below.
    Queries() { W().SetLayerNames({"Default", "TransparentFX", "Level", "Player"}); }
    SceneObject* OnLayer(SceneObject* o, const char* layer) {
        o->SetLayer(W().NameToLayer(layer));
        return o;
    }
};

TEST_F(Queries, LayerMaskFromNames) {
    EXPECT_EQ(LayerMask::GetMask("Level"), 1u << 2);
    EXPECT_EQ(LayerMask::GetMask("Level", "Player"), (1u << 2) | (1u << 3));
    LogCapture log;
    // An unknown name adds no bit and is reported, so a misspelt layer gives a mask that hits
    // nothing instead of one that hits everything.
    EXPECT_EQ(LayerMask::GetMask("Lava"), 0u);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "\"Lava\""));
    // Shifting a 32-bit value by 40 is undefined in C++, so the range has to be checked before the
    // shift.
    EXPECT_EQ(LayerMask::Bit(40), 0u) << "no bit beyond 31";
}

// The ray starts at y = 5. The crate's top is at 1 and the road's at 0, which gives the distances
// 4 and 5; the mask decides which of the two is seen.
TEST_F(Queries, RaycastReturnsTheNearestHitOnTheMaskedLayers) {
    SceneObject* road = OnLayer(Box("Road", {0, -0.5f, 0}, {4, 1, 100}), "Level");
    SceneObject* crate = OnLayer(Box("Crate", {0, 0.5f, 0}, {1, 1, 1}), "Default");
    const glm::vec3 origin{0, 5, 0}, down{0, -1, 0};
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast(origin, down, 10.0f, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>()) << "nearest first";
    EXPECT_FLOAT_EQ(hit.distance, 4.0f);

    // The direction is three units long here, yet the distance must come out as 5 world units and
    // not as 5 / 3.
    ASSERT_TRUE(Physics::Raycast(origin, down * 3.0f, 10.0f, LayerMask::GetMask("Level"), hit));
    EXPECT_EQ(hit.collider, road->GetComponent<BoxCollider>()) << "the crate is on another layer";
    EXPECT_FLOAT_EQ(hit.distance, 5.0f) << "the direction need not be unit";
    EXPECT_EQ(hit.point, glm::vec3(0, 0, 0));
    EXPECT_EQ(hit.normal, glm::vec3(0, 1, 0));
    EXPECT_EQ(hit.rigidbody, nullptr);

    EXPECT_FALSE(Physics::Raycast(origin, down, 4.5f, LayerMask::GetMask("Level"), hit)) << "too short";
    EXPECT_FALSE(Physics::Raycast(origin, down, 10.0f, LayerMask::GetMask("Player"), hit)) << "nothing there";
    EXPECT_FALSE(Physics::Raycast(origin, {0, 1, 0}, 10.0f, LayerMask::kEverything, hit)) << "pointing away";
    // A zero direction cannot be normalised; it has to count as a miss and not produce a NaN.
    EXPECT_FALSE(Physics::Raycast(origin, {0, 0, 0}, 10.0f, LayerMask::kEverything, hit)) << "no direction";

    road->GetComponent<BoxCollider>()->SetEnabled(false);
    EXPECT_FALSE(Physics::Raycast(origin, down, 10.0f, LayerMask::GetMask("Level"), hit)) << "disabled colliders";
}

// Without an argument the query follows the setting of the physics system, which skips triggers at
// first. An explicit Collide or Ignore wins over that setting in both directions.
TEST_F(Queries, TriggersAreSkippedUnlessAsked) {
    Box("Gate", {0, 0, 5}, {4, 4, 0.2f}, true);
    const glm::vec3 origin{0, 0, 0}, ahead{0, 0, 1};
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast(origin, ahead, 10.0f, LayerMask::kEverything, hit));
    EXPECT_TRUE(Physics::Raycast(origin, ahead, 10.0f, LayerMask::kEverything, hit, QueryTriggerInteraction::Collide));
    EXPECT_NEAR(hit.distance, 4.9f, 1e-5f);
    physics.SetQueriesHitTriggers(true);
    EXPECT_TRUE(Physics::Raycast(origin, ahead, 10.0f, LayerMask::kEverything, hit));
    EXPECT_FALSE(Physics::Raycast(origin, ahead, 10.0f, LayerMask::kEverything, hit, QueryTriggerInteraction::Ignore));
}

// The road fills y from -1 to 0, so the origin at -0.1 is inside. The hit is the origin itself,
// not the face where the ray would leave.
TEST_F(Queries, AnOriginInsideAColliderHitsAtDistanceZero) {
    Box("Road", {0, -0.5f, 0}, {4, 1, 100});
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, -0.1f, 0}, {0, -1, 0}, 1.0f, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.distance, 0.0f);
    EXPECT_EQ(hit.point, glm::vec3(0, -0.1f, 0));
}

TEST_F(Queries, RaysMeetTurnedBoxesAndSpheresExactly) {
    SceneObject* turned = Box("Turned", {0, 0, 10}, {2, 2, 2});
    // Turned by 45 degrees, the box points a corner at the ray, and that corner lies sqrt(2),
    // about 1.414, in front of the centre.
    turned->GetTransform().SetEulerAngles({0, 45, 0});
    SceneObject* ball = Ball("Ball", {5, 0, 0}, 1.0f);
    ball->GetTransform().SetLocalScale({2, 1, 1});  // radius 2: the largest scale
    RaycastHit hit;

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {0, 0, 1}, 20.0f, LayerMask::kEverything, hit));
    EXPECT_NEAR(hit.distance, 10.0f - std::sqrt(2.0f), 1e-4f) << "the corner, not the bounds";
    // The bounds begin at the same distance, so only the normal tells the box from them: a face of
    // the bounds would give x = 0. Either of the two faces at the corner may be reported, hence
    // the abs.
    EXPECT_NEAR(std::abs(hit.normal.x), std::sqrt(0.5f), 1e-4f);

    ASSERT_TRUE(Physics::Raycast({0, 0, 0}, {1, 0, 0}, 20.0f, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.collider, ball->GetComponent<SphereCollider>());
    // The centre is at 5 and the scaled radius is 2, so the ray meets the surface at 3.
    EXPECT_NEAR(hit.distance, 3.0f, 1e-5f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-5f);

    // Inside the turned box's bounds but outside the box itself.
    EXPECT_FALSE(Physics::Raycast({1.2f, 5, 11.2f}, {0, -1, 0}, 20.0f, LayerMask::kEverything, hit));
}

// The collider sits on the child and the body on the root; the hit must name the body that moves
// the collider, not look for one on the child alone.
TEST_F(Queries, RaycastHitsTheBodyOfACompound) {
    SceneObject* root = Object("Root", {0, 0, 0});
    Rigidbody* rb = Body(root);
    Box("Model", {0, 0, 0}, {1, 1, 1}, false, root);
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 10.0f, LayerMask::kEverything, hit));
    EXPECT_EQ(hit.rigidbody, rb);
}

// The turned box is where the two queries part. Towards (5, 5, 5) the bounds give their own
// corner, with z = 1.414, while the box's nearest point is in the middle of a side, with x and z
// both 0.707.
TEST_F(Queries, ClosestPointOnTheShapeAndOnTheBounds) {
    SceneObject* turned = Box("Turned", {0, 0, 0}, {2, 2, 2});
    turned->GetTransform().SetEulerAngles({0, 45, 0});
    const auto* box = turned->GetComponent<BoxCollider>();
    const glm::vec3 far{5, 0, 0};
    EXPECT_NEAR(box->ClosestPoint(far).x, std::sqrt(2.0f), 1e-4f) << "the box's corner";
    EXPECT_NEAR(box->ClosestPointOnBounds(far).x, std::sqrt(2.0f), 1e-4f);
    const glm::vec3 corner{5, 5, 5};
    EXPECT_NEAR(box->ClosestPointOnBounds(corner).z, std::sqrt(2.0f), 1e-4f);
    EXPECT_NEAR(box->ClosestPoint(corner).z, std::sqrt(0.5f), 1e-4f) << "the middle of the oriented box's edge";
    EXPECT_EQ(box->ClosestPoint({0.1f, 0.2f, 0.3f}), glm::vec3(0.1f, 0.2f, 0.3f)) << "inside: the point itself";

    // Ten units up, the ball is well away from the box. Its nearest point lies one radius from the
    // centre towards the target, and its bounds are the centre plus and minus the radius.
    const auto* sphere = Ball("Ball", {0, 10, 0}, 1.0f)->GetComponent<SphereCollider>();
    EXPECT_NEAR(glm::distance(sphere->ClosestPoint({0, 10, 5}), glm::vec3(0, 10, 1)), 0.0f, 1e-5f);
    const Bounds b = sphere->WorldBounds();
    EXPECT_EQ(b.Min(), glm::vec3(-1, 9, -1));
    EXPECT_EQ(b.Max(), glm::vec3(1, 11, 1));
}

// EnsurePhysics is not called for this engine, so no system knows the collider although the ray
// passes right through it. The call must answer with a miss and not fail.
TEST_F(Queries, WithoutAPhysicsSystemNothingIsHit) {
    testing_support::TestEngine bare;
    bare->World().CreateObject("Road")->AddComponent<BoxCollider>();
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}));
}

}  // namespace
