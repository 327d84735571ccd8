// Solid contacts against triggers, fast bodies, layers and compound bodies.
#include "PhysicsTestKit.h"

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsWorld;

namespace {

// Moves boxes and spheres through walls, triggers, layers and multi-collider bodies, then compares
// final positions and recorded event lines. A test places objects with the kit's helpers, gives a
// body a velocity, advances fixed steps of 0.02 s and reads the lines with Take(), which also
// empties the record. Line order matters in the exact comparisons, so the order in which objects
// are made is part of a test's setup. Expected stop positions follow from geometry: the obstacle's
// near face minus half the moving body.
class Contacts : public PhysicsWorld {};

// The sphere flag picks Ball or Box below. Because size is the full width for both, half of it is
// the distance from centre to leading face in either case, and one formula gives the stop
// position.
struct FastCase {
    const char* name;
    bool sphere;
    float size;  // box edge or sphere diameter
    float speed;
};

// Sizes and speeds up to what a runner and small loose objects reach; each moves
// further in one 0.02 s step than the 0.2 thick wall is deep.
const FastCase kFastCases[] = {
    {"runner box at 20", false, 1.0f, 20.0f},
    {"thin box at 20", false, 0.2f, 20.0f},
    {"small sphere at 50", true, 0.2f, 50.0f},
    {"tiny box at 60", false, 0.1f, 60.0f},
};

// Checks that motion is swept between step ends and not only tested there. At speed 60 a step
// covers 1.2 units, so a 0.1 box can be wholly before the wall in one step and wholly behind it in
// the next.
TEST_F(Contacts, AFastBodyDoesNotTunnelThroughAThinSolid) {
    for (const auto& c : kFastCases) {
        SCOPED_TRACE(c.name);
        // The cases share one world, so the old wall and body must go before the new ones are
        // placed. Take() comes after Clear() to drop lines still recorded, or the exact comparison
        // at the end would see them.
        W().Clear();
        Take();
        Box("Wall", {5, 0, 0}, {0.2f, 4, 4});
        SceneObject* body = c.sphere ? Ball("Body", {0, 0, 0}, c.size / 2) : Box("Body", {0, 0, 0}, glm::vec3(c.size));
        Body(body)->SetVelocity({c.speed, 0, 0});
        // 40 steps are 0.8 s, in which even the slowest case would travel 16 units if nothing
        // stopped it.
        Steps(40);
        // The near face is at 5 - 0.1 = 4.9, so the 1.0 box must rest at 4.4 and the 0.1 box at
        // 4.85.
        EXPECT_NEAR(X(body), 4.9f - c.size / 2, 2e-3f) << "stopped at the wall's near face";
        // One line per side, although the steps go on long after the body has arrived: a lasting
        // contact must not be reported again.
        EXPECT_EQ(Take(), (std::vector<std::string>{"Wall collide Body", "Body collide Wall"}));
    }
}

// The hard case is the tiny box: its step ends fall at x = 4.8 and then 6.0, and at neither does
// it overlap the gate, which spans 4.9 to 5.1. Enter and exit can then come only from the path
// between the two.
TEST_F(Contacts, AFastBodyDoesNotMissAThinTrigger) {
    for (const auto& c : kFastCases) {
        SCOPED_TRACE(c.name);
        W().Clear();
        Take();
        Box("Gate", {5, 0, 0}, {0.2f, 4, 4}, true);
        SceneObject* body = c.sphere ? Ball("Body", {0, 0, 0}, c.size / 2) : Box("Body", {0, 0, 0}, glm::vec3(c.size));
        Body(body)->SetVelocity({c.speed, 0, 0});
        Steps(40);
        EXPECT_GT(X(body), 6.0f) << "a trigger stops nothing";
        // A pass through within a single step must still give a full enter and exit pair, with
        // both enters ahead of both exits.
        EXPECT_EQ(Take(),
                  (std::vector<std::string>{"Gate enter Body", "Body enter Gate", "Gate exit Body", "Body exit Gate"}));
    }
}

TEST_F(Contacts, TriggerOnlyRunnerPassesWhereASolidOneBumps) {
    for (bool triggerOnly : {false, true}) {
        SCOPED_TRACE(triggerOnly ? "trigger-only" : "solid");
        W().Clear();
        Take();
        // The obstacle was made first, so it holds the lower id and hears first.
        SceneObject* obstacle = Box("Obstacle", {0, 0, 3}, {2, 2, 0.5f});
        // The trigger flag on the runner's own collider is the only difference between the two
        // rounds; the obstacle stays solid in both.
        SceneObject* runner = Box("Runner", {0, 0, 0}, {1, 1, 1}, triggerOnly);
        Body(runner)->SetVelocity({0, 0, 10});
        // 0.6 s at speed 10 is 6 units. The runner's rear face clears the obstacle's far face once
        // its centre is past 3.25 + 0.5 = 3.75, so the trigger round has time to exit as well.
        Steps(30);
        const auto lines = Take();
        if (triggerOnly) {
            EXPECT_GT(runner->GetTransform().Position().z, 4.0f);
            EXPECT_EQ(lines, (std::vector<std::string>{"Obstacle enter Runner", "Runner enter Obstacle",
                                                       "Obstacle exit Runner", "Runner exit Obstacle"}));
        } else {
            // Near face 3 - 0.25 = 2.75, less the runner's half depth of 0.5.
            EXPECT_NEAR(runner->GetTransform().Position().z, 2.25f, 2e-3f);
            EXPECT_EQ(lines, (std::vector<std::string>{"Obstacle collide Runner", "Runner collide Obstacle"}));
            const Collision& hit = runner->GetComponent<ContactRecorder>()->lastCollision;
            EXPECT_EQ(hit.gameObject, obstacle);
            // The obstacle has a collider but no body, and the collision describes the other side,
            // so null is the right answer here.
            EXPECT_EQ(hit.rigidbody, nullptr);
            EXPECT_EQ(hit.normal, glm::vec3(0, 0, -1)) << "from the obstacle towards the runner";
            // The value is 0 - 10, so it must be taken from the velocities before the contact
            // stops the runner; read afterwards it would be near zero.
            EXPECT_NEAR(hit.relativeVelocity.z, -10.0f, 1e-4f) << "the obstacle's velocity minus the runner's";
            EXPECT_NEAR(hit.point.z, 2.75f, 0.3f);
            // The same contact from the other side: the normal is flipped and the body is now the
            // runner's.
            const Collision& seen = obstacle->GetComponent<ContactRecorder>()->lastCollision;
            EXPECT_EQ(seen.gameObject, runner);
            EXPECT_EQ(seen.normal, glm::vec3(0, 0, 1));
            EXPECT_EQ(seen.rigidbody, runner->GetComponent<Rigidbody>());
        }
    }
}

// The runner is already touching the obstacle when the flag changes, so the old solid contact must
// not hide the pair from the trigger events that follow.
TEST_F(Contacts, SwitchingTheRunnerToTriggerOnlyEndsTheSolidContact) {
    Box("Obstacle", {0, 0, 3}, {2, 2, 0.5f});
    SceneObject* runner = Box("Runner", {0, 0, 0}, {1, 1, 1});
    Rigidbody* rb = Body(runner);
    rb->SetVelocity({0, 0, 10});
    Steps(30);
    EXPECT_EQ(Take().size(), 2u);
    // A plain field write with no call to the physics system; the following steps have to pick it
    // up by themselves.
    runner->GetComponent<BoxCollider>()->isTrigger = true;
    // The contact took away the forward speed, so it has to be given again for the runner to move
    // on.
    rb->SetVelocity({0, 0, 10});
    Steps(30);
    EXPECT_GT(runner->GetTransform().Position().z, 4.0f);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Obstacle enter Runner", "Runner enter Obstacle",
                                                "Obstacle exit Runner", "Runner exit Obstacle"}));
}

// Trigger events need a body on at least one side, and a kinematic one that stands still is
// enough. The first half overlaps the zone with a static solid and with another trigger, and
// neither pair may report.
TEST_F(Contacts, TriggersNeedABodyOnOneSideKinematicCounts) {
    SceneObject* zone = Box("Zone", {0, 0, 0}, {4, 4, 4}, true);
    Box("Static", {0, 0, 0}, {1, 1, 1});
    Box("OtherTrigger", {1.5f, -1, 0}, {1, 1, 1}, true);
    Steps(3);
    EXPECT_TRUE(Take().empty()) << "no body: nothing to report";
    // The platform spans y 0.5 to 1.5, so it lies inside the zone and only touches the top of
    // Static. That second pair is kinematic against static, which reports nothing, leaving just
    // the two zone lines.
    SceneObject* platform = Box("Platform", {0, 1, 0}, {1, 1, 1});
    Body(platform)->isKinematic = true;
    Steps(1);
    EXPECT_EQ(Take(), (std::vector<std::string>{"Zone enter Platform", "Platform enter Zone"}));
    (void)zone;
}

// The three boxes all overlap one another, which covers kinematic against static (A-B, C-B) and
// kinematic against kinematic (A-C). Neither kind may report a contact or push the boxes apart.
TEST_F(Contacts, TwoKinematicOrStaticSolidsDoNotCollide) {
    SceneObject* a = Box("A", {0, 0, 0}, {1, 1, 1});
    Body(a)->isKinematic = true;
    Box("B", {0.5f, 0, 0}, {1, 1, 1});
    SceneObject* c = Box("C", {0, 0.5f, 0}, {1, 1, 1});
    Body(c)->isKinematic = true;
    Steps(3);
    EXPECT_TRUE(Take().empty());
    EXPECT_EQ(X(a), 0.0f);
}

TEST_F(Contacts, IgnoredLayersPassThroughEachOther) {
    W().SetLayerNames({"Default", "Player", "Level"});
    physics.IgnoreLayerCollision(1, 2);
    // Asked with the layers swapped: the setting belongs to the pair, not to an order.
    EXPECT_TRUE(physics.GetIgnoreLayerCollision(2, 1));
    // Both a solid and a trigger stand in the way, because an ignored pair must neither block nor
    // send trigger events.
    SceneObject* wall = Box("Wall", {3, 0, 0}, {0.5f, 4, 4});
    wall->SetLayer(2);
    SceneObject* gate = Box("Gate", {6, 0, 0}, {0.5f, 4, 4}, true);
    gate->SetLayer(2);
    SceneObject* runner = Box("Runner", {0, 0, 0}, {1, 1, 1});
    runner->SetLayer(1);
    Body(runner)->SetVelocity({10, 0, 0});
    Steps(50);
    EXPECT_GT(X(runner), 8.0f);
    EXPECT_TRUE(Take().empty());

    physics.IgnoreLayerCollision(1, 2, false);
    // Only the position is reset. The runner met no contact on its way, so it still has its speed
    // of 10 and now runs into the same wall, stopping at 3 - 0.25 - 0.5 = 2.25.
    runner->GetTransform().SetPosition({0, 0, 0});
    Steps(50);
    EXPECT_NEAR(X(runner), 2.25f, 2e-3f);
}

// Both road tops lie at y = 0 and meet at z = 10. Gravity presses the runner down, so a small sink
// could make the end face of Road2 look like a wall. Reaching z = 15 after 1.5 s at speed 10 shows
// that no speed was lost at the seam.
TEST_F(Contacts, ABodySlidesOverTheSeamBetweenTwoGroundPieces) {
    Box("Road1", {0, -0.5f, 5}, {4, 1, 10});
    Box("Road2", {0, -0.5f, 15}, {4, 1, 10});
    SceneObject* runner = Box("Runner", {0, 0.5f, 0}, {1, 1, 1});
    Body(runner, true)->SetVelocity({0, 0, 10});
    Steps(75);
    EXPECT_NEAR(runner->GetTransform().Position().z, 15.0f, 1e-3f);
    EXPECT_NEAR(Y(runner), 0.5f, 1e-3f);
}

// The boxes overlap by 0.5 and must be apart after a single step. The share goes by the other
// body's mass: the light box takes 3/4 of it (-0.375), the heavy one 1/4 (0.5 + 0.125 = 0.625).
TEST_F(Contacts, DynamicBodiesShareThePushByMass) {
    SceneObject* light = Box("Light", {0, 0, 0}, {1, 1, 1});
    SceneObject* heavy = Box("Heavy", {0.5f, 0, 0}, {1, 1, 1});
    Body(light, false, 1.0f);
    Body(heavy, false, 3.0f);
    Steps(1);
    EXPECT_NEAR(X(heavy) - X(light), 1.0f, 1e-4f);
    EXPECT_NEAR(X(light), -0.375f, 1e-4f) << "the lighter body moves three times as far";
    EXPECT_NEAR(X(heavy), 0.625f, 1e-4f);
}

// ---- compound bodies

class Compound : public PhysicsWorld {};

// The body sits on a root without a collider of its own, and its shapes are on a child and a
// grandchild. Only the root is driven; the children follow through the hierarchy, so their local
// positions must not change.
TEST_F(Compound, ChildCollidersMoveWithTheBodyAndReportToBothObjects) {
    SceneObject* gate = Box("Gate", {0, 0, 5}, {4, 4, 0.2f}, true);
    SceneObject* root = Object("Root", {0, 0, 0});
    Rigidbody* rb = Body(root);
    SceneObject* model = Box("Model", {0, 0, 0}, {1, 1, 1}, false, root);
    Box("Wheel", {0, -0.5f, 0}, {1, 1, 1}, false, model);  // overlaps Model: one body, no contact between them
    EXPECT_EQ(model->GetComponent<BoxCollider>()->AttachedRigidbody(), rb);
    rb->SetVelocity({0, 0, 10});
    Steps(10);
    EXPECT_NEAR(model->GetTransform().Position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(model->GetTransform().LocalPosition().z, 0.0f, 1e-6f);
    EXPECT_TRUE(Take().empty()) << "the two colliders of one body overlap without a contact";
    // The body is now at z = 5, in the middle of the gate, so there are enters but no exits yet.
    Steps(15);  // into the gate
    const auto lines = Take();
    // The root is told twice, once per collider, while the gate hears the names of the collider
    // objects and not of the root.
    const std::vector<std::string> expected{"Gate enter Model", "Model enter Gate", "Root enter Gate",
                                            "Gate enter Wheel", "Wheel enter Gate", "Root enter Gate"};
    EXPECT_EQ(lines, expected) << "each collider of the body is its own pair, reported to its object and the body's";
    (void)gate;
}

TEST_F(Compound, CollisionReachesTheBodyObjectWithTheTouchingCollider) {
    SceneObject* wall = Box("Wall", {0, 0, 3}, {4, 4, 0.5f});
    SceneObject* root = Object("Root", {0, 0, 0});
    Rigidbody* rb = Body(root);
    SceneObject* model = Box("Model", {0, 0, 0}, {1, 1, 1}, false, root);
    rb->SetVelocity({0, 0, 10});
    Steps(20);
    EXPECT_NEAR(root->GetTransform().Position().z, 2.25f, 2e-3f) << "the whole body stops";
    EXPECT_EQ(Take(), (std::vector<std::string>{"Wall collide Model", "Model collide Wall", "Root collide Wall"}));
    // The root has no collider, so thisCollider is how its components learn which part of the body
    // was hit.
    const Collision& c = root->GetComponent<ContactRecorder>()->lastCollision;
    EXPECT_EQ(c.thisCollider, model->GetComponent<BoxCollider>());
    EXPECT_EQ(c.gameObject, wall);
}

// The attachment is looked up right after each change, with no step between. Adding a body claims
// colliders on child objects that existed before it, and disabling the body releases them.
TEST_F(Compound, ABodyAddedLaterTakesTheCollidersBelowAndGivesThemBack) {
    SceneObject* root = Object("Root", {0, 0, 0});
    SceneObject* model = Box("Model", {0, 0, 0}, {1, 1, 1}, false, root);
    auto* box = model->GetComponent<BoxCollider>();
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
    Rigidbody* rb = Body(root);
    EXPECT_EQ(box->AttachedRigidbody(), rb);
    rb->SetEnabled(false);
    EXPECT_EQ(box->AttachedRigidbody(), nullptr);
}

TEST_F(Compound, APhysicsSystemAddedLaterFindsWhatIsAlreadyThere) {
    // A second engine is used so that its objects exist before its physics system does; the system
    // must then collect them instead of relying on being told as they are added.
    testing_support::TestEngine other;
    SceneObject* ground = other->World().CreateObject("Ground");
    ground->AddComponent<BoxCollider>()->size = {10, 1, 10};
    SceneObject* box = other->World().CreateObject("Box");
    box->GetTransform().SetPosition({0, 2, 0});
    box->AddComponent<BoxCollider>();
    box->AddComponent<Rigidbody>();
    PhysicsSystem& late = EnsurePhysics(*other);
    EXPECT_EQ(&EnsurePhysics(*other), &late) << "added once";
    EXPECT_EQ(late.ColliderCount(), 2u);
    EXPECT_EQ(late.BodyCount(), 1u);
    for (int i = 0; i < 60; ++i) other->Step(kDt);
    // The ground's top is at 0.5 and the box's half height is 0.5. The fall of one unit takes
    // about 0.45 s of the 1.2 s, which leaves time to settle.
    EXPECT_NEAR(box->GetTransform().Position().y, 1.0f, 0.005f);
}

}  // namespace
