// The per-callback lists: who the FixedUpdate, Update and LateUpdate walks call, and what
// happens when a component is enabled, disabled, destroyed or given a callback mid-walk.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/FieldCodec.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

using namespace engine;
using testing_support::TestEngine;

namespace {

std::vector<std::string>& Calls() {
    static std::vector<std::string> calls;
    return calls;
}

// Records its Update and LateUpdate; `onUpdate` runs inside its Update (the change mid-walk).
class Walker : public Component {
public:
    std::function<void()> onUpdate;
    void Start() override {
        if (idleAtStart) SetFrameHooks(0);
    }
    void Update() override {
        Calls().push_back(GameObject().Name() + ".Update");
        if (onUpdate) std::exchange(onUpdate, nullptr)();
    }
    void LateUpdate() override { Calls().push_back(GameObject().Name() + ".LateUpdate"); }
    void Wake(uint8_t hooks) { SetFrameHooks(hooks); }
    bool idleAtStart = false;
};

class NoCallbacks : public Component {
public:
    void Start() override {}
};

class OnlyLate : public Component {
    void LateUpdate() override {}  // private: still an override
};

class DerivedFromWalker : public Walker {};

class FixedOnly : public Component {
public:
    void FixedUpdate() override { ++steps; }
    int steps = 0;
};

const bool kRegisteredFrameHookListTest = [] {
    RegisterComponent<NoCallbacks>("FrameHookTestNoCallbacks");
    RegisterComponent<Walker>("FrameHookTestWalker");
    return true;
}();

static_assert(DeclaredFrameHooks<NoCallbacks>() == 0);
static_assert(DeclaredFrameHooks<OnlyLate>() == kHookLateUpdate);
static_assert(DeclaredFrameHooks<Walker>() == (kHookUpdate | kHookLateUpdate));
static_assert(DeclaredFrameHooks<DerivedFromWalker>() == (kHookUpdate | kHookLateUpdate));
static_assert(DeclaredFrameHooks<FixedOnly>() == kHookFixedUpdate);

class FrameHookLists : public ::testing::Test {
protected:
    void SetUp() override { Calls().clear(); }
    World& W() { return eng->World(); }
    std::vector<std::string> Frame() {
        Calls().clear();
        eng->Step(1 / 60.0f);
        return std::exchange(Calls(), {});
    }
    TestEngine eng;
};

}  // namespace

TEST_F(FrameHookLists, OnlyComponentsWithTheCallbackAreListed) {
    SceneObject* o = W().CreateObject("o");
    o->AddComponent<NoCallbacks>();
    o->AddComponent("FrameHookTestNoCallbacks");  // by registered name: same answer
    o->AddComponent<OnlyLate>();
    o->AddComponent<FixedOnly>();
    o->AddComponent("FrameHookTestWalker");
    Frame();
    EXPECT_EQ(W().FrameHookListSize(kHookFixedUpdate), 1u);
    EXPECT_EQ(W().FrameHookListSize(kHookUpdate), 1u);
    EXPECT_EQ(W().FrameHookListSize(kHookLateUpdate), 2u);
    o->SetActive(false);
    EXPECT_EQ(W().FrameHookListSize(kHookUpdate), 0u) << "an inactive object leaves every list";
    EXPECT_EQ(W().FrameHookListSize(kHookLateUpdate), 0u);
    o->SetActive(true);
    EXPECT_EQ(W().FrameHookListSize(kHookLateUpdate), 2u);
}

TEST_F(FrameHookLists, FixedUpdateReachesOnlyStartedComponents) {
    SceneObject* o = W().CreateObject("o");
    auto* fixed = o->AddComponent<FixedOnly>();
    EXPECT_EQ(W().FrameHookListSize(kHookFixedUpdate), 0u) << "not started yet";
    for (int i = 0; i < 6; ++i) Frame();  // 0.1 s: five fixed steps
    EXPECT_EQ(fixed->steps, 5);
    fixed->SetEnabled(false);
    for (int i = 0; i < 6; ++i) Frame();
    EXPECT_EQ(fixed->steps, 5);
}

// One walker ("a", earlier in the walk) changes another ("b", later) or itself from inside its
// Update, or b changes a from inside b's Update (`inB`).
struct MidWalkCase {
    const char* name;
    std::function<void(World&, Walker& a, Walker& b)> before;  // set-up before the measured frames
    std::function<void(World&, Walker& a, Walker& b)> change;  // run inside a's (or b's) Update
    std::vector<std::string> frame;                            // the frame of the change
    std::vector<std::string> next;                             // the frame after it
    bool inB = false;
};

// Enabling and activating count from the next walk; a callback given with SetFrameHooks counts in
// the walk under way when the component comes after the one being called.
TEST_F(FrameHookLists, ChangesDuringAWalk) {
    const auto nothing = [](World&, Walker&, Walker&) {};
    const std::vector<MidWalkCase> cases = {
        {"b disabled",
         nothing,
         [](World&, Walker&, Walker& b) { b.SetEnabled(false); },
         {"a.Update", "a.LateUpdate"},
         {"a.Update", "a.LateUpdate"}},
        {"b's object deactivated",
         nothing,
         [](World&, Walker&, Walker& b) { b.GameObject().SetActive(false); },
         {"a.Update", "a.LateUpdate"},
         {"a.Update", "a.LateUpdate"}},
        {"b destroyed: still called until the end of the frame",
         nothing,
         [](World& w, Walker&, Walker& b) { w.Destroy(&b.GameObject()); },
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
         {"a.Update", "a.LateUpdate"}},
        {"b enabled: LateUpdate in this frame, Update from the next",
         [](World&, Walker&, Walker& b) { b.SetEnabled(false); },
         [](World&, Walker&, Walker& b) { b.SetEnabled(true); },
         {"a.Update", "a.LateUpdate", "b.LateUpdate"},
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"b disabled and enabled again in the same walk",
         nothing,
         [](World&, Walker&, Walker& b) {
             b.SetEnabled(false);
             b.SetEnabled(true);
         },
         {"a.Update", "a.LateUpdate", "b.LateUpdate"},
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"b given its Update callback: called in this walk (it comes after a)",
         [](World&, Walker&, Walker& b) { b.Wake(0); },
         [](World&, Walker&, Walker& b) { b.Wake(kHookUpdate); },
         {"a.Update", "b.Update", "a.LateUpdate"},
         {"a.Update", "b.Update", "a.LateUpdate"}},
        {"a disables itself and enables b's callbacks twice",
         [](World&, Walker&, Walker& b) { b.Wake(0); },
         [](World&, Walker& a, Walker& b) {
             a.SetEnabled(false);
             b.Wake(kHookUpdate);
             b.Wake(kHookUpdate | kHookLateUpdate);
         },
         {"a.Update", "b.Update", "b.LateUpdate"},
         {"b.Update", "b.LateUpdate"}},
        {"b leaves every list and takes Update back in the same walk: its own place again",
         nothing,
         [](World&, Walker&, Walker& b) {
             b.Wake(0);
             b.Wake(kHookUpdate);
         },
         {"a.Update", "b.Update", "a.LateUpdate"},
         {"a.Update", "b.Update", "a.LateUpdate"}},
        {"a leaves and rejoins inside its own Update: not called twice",
         nothing,
         [](World&, Walker& a, Walker&) {
             a.Wake(0);
             a.Wake(kHookUpdate | kHookLateUpdate);
         },
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"}},
        {"b gives a (already passed) its Update: from the next walk",
         [](World&, Walker& a, Walker&) { a.Wake(kHookLateUpdate); },
         [](World&, Walker& a, Walker&) { a.Wake(kHookUpdate | kHookLateUpdate); },
         {"b.Update", "a.LateUpdate", "b.LateUpdate"},
         {"a.Update", "b.Update", "a.LateUpdate", "b.LateUpdate"},
         true},
    };
    for (const MidWalkCase& c : cases) {
        SCOPED_TRACE(c.name);
        SceneObject* oa = W().CreateObject("a");
        SceneObject* ob = W().CreateObject("b");
        const Ref<SceneObject> stillB(ob);  // empty once a case destroyed it
        Walker* a = oa->AddComponent<Walker>();
        Walker* b = ob->AddComponent<Walker>();
        Frame();  // both start
        c.before(W(), *a, *b);
        Frame();
        (c.inB ? b : a)->onUpdate = [&] { c.change(W(), *a, *b); };
        EXPECT_EQ(Frame(), c.frame);
        EXPECT_EQ(Frame(), c.next);
        W().Destroy(oa);
        if (SceneObject* o = stillB.Get()) W().Destroy(o);
        Frame();
    }
}

TEST_F(FrameHookLists, ComponentsRejoiningKeepTheirOrder) {
    std::vector<Walker*> walkers;
    for (const char* name : {"w0", "w1", "w2", "w3"}) walkers.push_back(W().CreateObject(name)->AddComponent<Walker>());
    Frame();
    for (Walker* w : walkers) w->SetEnabled(false);
    // Back in reverse order, and one of them idle then woken: the walk still runs by creation order.
    for (auto it = walkers.rbegin(); it != walkers.rend(); ++it) (*it)->SetEnabled(true);
    walkers[1]->Wake(0);
    walkers[1]->Wake(kHookUpdate | kHookLateUpdate);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"w0.Update", "w1.Update", "w2.Update", "w3.Update", "w0.LateUpdate",
                                                 "w1.LateUpdate", "w2.LateUpdate", "w3.LateUpdate"}));
}

TEST_F(FrameHookLists, AnIdleComponentIsNotWalkedUntilWoken) {
    SceneObject* o = W().CreateObject("idle");
    Walker* w = o->AddComponent<Walker>();
    w->idleAtStart = true;
    EXPECT_TRUE(Frame().empty());
    EXPECT_EQ(W().FrameHookListSize(kHookUpdate), 0u);
    w->Wake(kHookLateUpdate);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"idle.LateUpdate"}));
    // A woken component that is then disabled and enabled keeps the callbacks it asked for.
    w->SetEnabled(false);
    w->SetEnabled(true);
    EXPECT_EQ(Frame(), (std::vector<std::string>{"idle.LateUpdate"}));
}

namespace {
// Records the pause broadcast; `onPause` runs inside it.
class Pauser : public Component {
public:
    std::function<void()> onPause;
    void OnApplicationPause(bool paused) override {
        Calls().push_back(GameObject().Name() + (paused ? ".Pause" : ".Resume"));
        if (onPause) std::exchange(onPause, nullptr)();
    }
};
}  // namespace

// The pause broadcast reaches every activated component once, in creation order, whatever
// order the list was left in by components forgotten before; one destroyed by an earlier
// call is skipped, and a component that never became active is not told.
TEST_F(FrameHookLists, ThePauseBroadcastReachesTheActivatedInOrder) {
    std::vector<Pauser*> pausers;
    for (const char* name : {"p0", "gone", "p1", "p2", "p3"})
        pausers.push_back(W().CreateObject(name)->AddComponent<Pauser>());
    SceneObject* never = W().CreateObject("never");
    never->SetActive(false);
    never->AddComponent<Pauser>();
    Frame();
    // Forgetting "gone" moves the last entry into its place.
    W().Destroy(&pausers[1]->GameObject());
    Frame();
    Pauser* p1 = pausers[2];
    Pauser* p2 = pausers[3];
    p1->onPause = [&] { W().Destroy(&p2->GameObject()); };
    Calls().clear();
    eng->NotifyPause(true);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"p0.Pause", "p1.Pause", "p3.Pause"}));
    Frame();
    Calls().clear();
    eng->NotifyPause(false);
    EXPECT_EQ(Calls(), (std::vector<std::string>{"p0.Resume", "p1.Resume", "p3.Resume"}));
}
