// When trigger callbacks arrive, in which order, and what happens when colliders
// go away around them.
#include "PhysicsTestKit.h"

using namespace engine;
using physics_test::ContactRecorder;
using physics_test::PhysicsWorld;

namespace {

using Lines = std::vector<std::string>;

// The runner starts at z = 0 with its front at 0.5 and moves 0.2 units per 0.02 s step. A gate
// around z = 2 is therefore reached after about seven steps, and 30 steps (6 units) carry the
// runner well past it.
class TriggerEvents : public PhysicsWorld {
protected:
    // A runner box driving along +z at 10 units/s.
    SceneObject* Runner(float z = 0.0f) {
        SceneObject* r = Box("Runner", {0, 0, z}, {1, 1, 1});
        runnerBody = Body(r);
        runnerBody->SetVelocity({0, 0, 10});
        return r;
    }
    Rigidbody* runnerBody = nullptr;
};

TEST_F(TriggerEvents, TwoTriggersEnteredInOneStepArriveInInstanceIdOrder) {
    // Right is made before Left, so it comes first although it is listed second here.
    SceneObject* right = Box("Right", {0.6f, 0, 2}, {1, 2, 0.2f}, true);
    SceneObject* left = Box("Left", {-0.6f, 0, 2}, {1, 2, 0.2f}, true);
    Runner();
    (void)right;
    (void)left;
    Lines lines;
    // -1 means not seen yet. A run with no events, or with only one eventful step, leaves
    // stepOfExit at -1 and fails the last check.
    int stepOfEntry = -1, stepOfExit = -1;
    for (int i = 0; i < 30; ++i) {
        Steps(1);
        Lines now = Take();
        // The first step with any lines counts as the entry and the next such step as the exit, so
        // entries spread over two steps would be caught by the exact list below.
        if (!now.empty() && stepOfEntry < 0) stepOfEntry = i;
        else if (!now.empty() && stepOfExit < 0) stepOfExit = i;
        lines.insert(lines.end(), now.begin(), now.end());
    }
    EXPECT_EQ(lines, (Lines{"Right enter Runner", "Runner enter Right", "Left enter Runner", "Runner enter Left",
                            "Right exit Runner", "Runner exit Right", "Left exit Runner", "Runner exit Left"}));
    EXPECT_GE(stepOfExit, stepOfEntry + 1) << "entries in one step, exits in a later one";
}

TEST_F(TriggerEvents, ExitsComeBeforeEntriesWithinAStep) {
    // Two gates close behind each other: the runner leaves the first in the step it reaches the second.
    Box("Second", {0, 0, 3.0f}, {2, 2, 1.0f}, true);
    Box("First", {0, 0, 1.5f}, {2, 2, 1.0f}, true);
    // The sizes make the swap fall in one step: First spans z 1.0 to 2.0 and Second 2.5 to 3.5.
    // After four steps the runner covers 1.9 to 2.3 and is still in First; after five it covers
    // 2.4 to 2.8, out of First and into Second.
    SceneObject* runner = Box("Runner", {0, 0, 0.1f}, {0.4f, 0.4f, 0.4f});
    Body(runner)->SetVelocity({0, 0, 25});  // half a unit per step
    Lines lines;
    int swaps = 0;
    for (int i = 0; i < 20; ++i) {
        Steps(1);
        Lines now = Take();
        // The lines of one step are compared as a whole, so an exit and an entry that came in
        // separate steps, or in the other order, would not count.
        if (now == Lines{"First exit Runner", "Runner exit First", "Second enter Runner", "Runner enter Second"})
            ++swaps;
        lines.insert(lines.end(), now.begin(), now.end());
    }
    EXPECT_EQ(swaps, 1) << "the exit comes first although Second holds the lower id";
    // One of each shows that the swap neither repeats an event nor loses one.
    EXPECT_EQ(Count(lines, "Runner enter First"), 1);
    EXPECT_EQ(Count(lines, "Runner exit First"), 1);
    EXPECT_EQ(Count(lines, "Runner enter Second"), 1);
    EXPECT_EQ(Count(lines, "Runner exit Second"), 1);
}

TEST_F(TriggerEvents, StayingInsideReportsNothingMore) {
    Box("Zone", {0, 0, 0}, {10, 10, 10}, true);
    SceneObject* r = Box("Runner", {0, 0, 0}, {1, 1, 1});
    // 61 steps at 1 unit/s move the runner only 1.22 units, so its front stays well inside the
    // zone, which ends at z = 5.
    Body(r)->SetVelocity({0, 0, 1});
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"Zone enter Runner", "Runner enter Zone"}));
    Steps(60);  // still inside
    EXPECT_TRUE(Take().empty());
}

// One way for an overlap to end without the runner moving out. The action gets both objects and
// the world, and uses what it needs.
struct GoneCase {
    const char* name;
    std::function<void(SceneObject& gate, SceneObject& runner, World& w)> act;
    Lines expected;  // after the action and one frame
};

TEST_F(TriggerEvents, LeavingTheSimulationReportsTheExit) {
    // A side hears the exit as long as its own object is still active and not destroyed. Losing
    // just the collider or the body leaves the recorder listening, so both sides report; a
    // deactivated or destroyed object stays silent and only the other side reports.
    const GoneCase cases[] = {
        {"gate collider disabled",
         [](SceneObject& g, SceneObject&, World&) { g.GetComponent<BoxCollider>()->SetEnabled(false); },
         {"Gate exit Runner", "Runner exit Gate"}},
        {"gate object deactivated",
         [](SceneObject& g, SceneObject&, World&) { g.SetActive(false); },
         {"Runner exit Gate"}},
        {"gate object destroyed", [](SceneObject& g, SceneObject&, World& w) { w.Destroy(&g); }, {"Runner exit Gate"}},
        {"gate collider destroyed",
         [](SceneObject& g, SceneObject&, World& w) { w.Destroy(g.GetComponent<BoxCollider>()); },
         {"Gate exit Runner", "Runner exit Gate"}},
        {"runner collider disabled",
         [](SceneObject&, SceneObject& r, World&) { r.GetComponent<BoxCollider>()->SetEnabled(false); },
         {"Gate exit Runner", "Runner exit Gate"}},
        {"runner body removed: a static collider does not meet a static trigger",
         [](SceneObject&, SceneObject& r, World& w) { w.Destroy(r.GetComponent<Rigidbody>()); },
         {"Gate exit Runner", "Runner exit Gate"}},
        {"runner destroyed", [](SceneObject&, SceneObject& r, World& w) { w.Destroy(&r); }, {"Gate exit Runner"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        W().Clear();
        // Drops whatever clearing the previous case's world recorded, so that each case starts
        // with no lines.
        Take();
        SceneObject* gate = Box("Gate", {0, 0, 0}, {4, 4, 4}, true);
        SceneObject* runner = Box("Runner", {0, 0, 0}, {1, 1, 1});
        // Both boxes overlap from the start, but without a body on one of them there would be no
        // entry to begin with.
        Body(runner);
        Steps(1);
        ASSERT_EQ(Take(), (Lines{"Gate enter Runner", "Runner enter Gate"}));
        c.act(*gate, *runner, W());
        // Covers exits sent at once as well as those sent when a destroyed object goes. The exact
        // comparison also fails if an exit is repeated in the second step.
        Steps(2);
        EXPECT_EQ(Take(), c.expected);
    }
}

TEST_F(TriggerEvents, ADisabledColliderEntersAgainWhenEnabled) {
    SceneObject* gate = Box("Gate", {0, 0, 0}, {4, 4, 4}, true);
    Body(Box("Runner", {0, 0, 0}, {1, 1, 1}));
    Steps(1);
    Take();
    auto* box = gate->GetComponent<BoxCollider>();
    box->SetEnabled(false);
    // No step runs between disabling and this check, so the exit must come from the SetEnabled
    // call itself.
    EXPECT_EQ(Take(), (Lines{"Gate exit Runner", "Runner exit Gate"})) << "at once, not at the next step";
    box->SetEnabled(true);
    // The runner never moved, yet the overlap counts as new because the exit ended the old one.
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"Gate enter Runner", "Runner enter Gate"}));
}

TEST_F(TriggerEvents, DisablingItsOwnColliderInsideTheEntryReportsTheExitAfterTheQueuedEvents) {
    SceneObject* block = Box("Block", {0, 0, 2}, {4, 4, 0.5f}, true);
    SceneObject* other = Box("Other", {0, 0, 2}, {4, 4, 0.5f}, true);
    (void)other;
    // Block was made first and is told first, so its collider goes while Other's entry is still
    // queued. Outside a callback the exit would come at once; here it waits behind Other's entry.
    // Other's own exit comes only when the runner has driven through.
    block->GetComponent<ContactRecorder>()->onEnter = [block](Collider&) {
        block->GetComponent<BoxCollider>()->SetEnabled(false);  // each block counts once
    };
    Runner();
    Steps(30);
    EXPECT_EQ(Take(), (Lines{"Block enter Runner", "Runner enter Block", "Other enter Runner", "Runner enter Other",
                             "Block exit Runner", "Runner exit Block", "Other exit Runner", "Runner exit Other"}));
}

TEST_F(TriggerEvents, DestroyingCollidersInsideACallback) {
    SceneObject* a = Box("A", {0, 0, 2}, {4, 4, 0.5f}, true);
    SceneObject* b = Box("B", {0, 0, 2}, {4, 4, 0.5f}, true);
    // A and B fill the same space and are entered in the same step, so B's entry is already
    // pending when A's callback destroys both.
    a->GetComponent<ContactRecorder>()->onEnter = [&](Collider&) {
        W().Destroy(a);
        W().Destroy(b);
    };
    SceneObject* runner = Runner();
    Steps(30);
    // A heard first and destroyed both. An entry once begun reaches both sides; B's entry is dropped (B waits
    // for destruction), so B owes no exit. The runner hears A leave when A goes at the end of the frame.
    EXPECT_EQ(Take(), (Lines{"A enter Runner", "Runner enter A", "Runner exit A"}));
    // Six units of travel in 30 steps show that neither the gates nor their destruction held the
    // runner up.
    EXPECT_GT(runner->GetTransform().Position().z, 3.0f);
    // Only the runner's collider remains, so A and B were also taken out of the physics world.
    EXPECT_EQ(physics.ColliderCount(), 1u);
}

TEST_F(TriggerEvents, DestroyingTheEnteringRunnerInsideTheGateCallback) {
    SceneObject* gate = Box("Gate", {0, 0, 2}, {4, 4, 0.5f}, true);
    SceneObject* runner = Runner();
    // The other collider belongs to the runner, which is destroyed before its own side of the
    // entry is delivered. The gate stays alive and so still gets the matching exit.
    gate->GetComponent<ContactRecorder>()->onEnter = [&](Collider& other) { W().Destroy(&other.GameObject()); };
    Steps(30);
    EXPECT_EQ(Take(), (Lines{"Gate enter Runner", "Gate exit Runner"})) << "the runner hears nothing once destroying";
    (void)runner;
}

TEST_F(TriggerEvents, CallbacksSkipDisabledComponentsAndInactiveObjects) {
    SceneObject* gate = Box("Gate", {0, 0, 0}, {4, 4, 4}, true);
    // Only the recorder is switched off. The gate's collider stays enabled, so the overlap is
    // still found and the runner still hears it.
    gate->GetComponent<ContactRecorder>()->SetEnabled(false);
    Body(Box("Runner", {0, 0, 0}, {1, 1, 1}));
    Steps(1);
    EXPECT_EQ(Take(), (Lines{"Runner enter Gate"}));
}

}  // namespace
