/*
 * Exercises gate panels from three sides: what a panel shows for its operation, how a group lets
 * one panel of a pair change the score, and how a config hands sets of values to its gates. Most
 * tests build a small scene by hand, run one engine step so that the level initialises its units,
 * then call OnTriggerEnter directly and read the controller's Score. One test drives a body
 * through real colliders, and another loads the pair from JSON content. The order matters
 * throughout: gates have to exist and hold their values before the step or InitLevel call that is
 * to pick them up.
 */
#include <gtest/gtest.h>

#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/TextMesh.h"
#include "engine/resources/Resources.h"
#include "game/gameplay/GateConfig.h"
#include "game/flow/LevelTestKit.h"
#include "game/gameplay/Gate.h"
#include "game/gameplay/GateGreen.h"
#include "game/gameplay/GateGroup.h"

namespace {

using T = ECalculateType;
using U = ETimeUnitType;
using level_test::Lines;

// The base fixture supplies the world, engine and log. The two materials are shared by the
// hand-made gates of a test, so a colour check compares the pointer a panel was given, not a
// colour value.
class GateTest : public level_test::LevelFixture {
protected:
    void SetUp() override {
        LevelFixture::SetUp();
        red = std::make_shared<engine::Material>("Red");
        blue = std::make_shared<engine::Material>("Blue");
    }

    // A panel with its label and quad as children, and (for the physics tests) a trigger box.
    Gate* MakeGate(const std::string& name, GateInfo info, engine::Transform* parent = nullptr,
                   glm::vec3 position = glm::vec3(0.0f)) {
        // The Gate is attached before its label, quad and materials are assigned, and storing the
        // info draws nothing. The text and colour are therefore meaningful only after RefreshGate,
        // SetGate or a level init has run.
        engine::SceneObject* o = World().CreateObject(name, parent);
        o->GetTransform().SetLocalPosition(position);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        box->size = {1, 2, 0.2f};
        Gate* gate = o->AddComponent<Gate>();
        gate->GateInfo = info;
        gate->Txt_Num = World().CreateObject("Txt", &o->GetTransform())->AddComponent<engine::TextMesh>();
        gate->MR_Quad = World().CreateObject("Quad", &o->GetTransform())->AddComponent<engine::MeshRenderer>();
        gate->Mat_Red = red;
        gate->Mat_Blue = blue;
        return gate;
    }

    // Both panels are children of the group's object and stand side by side at the same z. With
    // boxes 1 wide, centres at -0.6 and 0.6 leave a gap of 0.2 around x = 0, so a body driving
    // down the middle can touch both at once.
    GateGroup* MakePair(GateInfo left, GateInfo right, float z) {
        engine::SceneObject* pair = World().CreateObject("Pair");
        GateGroup* group = pair->AddComponent<GateGroup>();
        group->Gates = {MakeGate("Left", left, &pair->GetTransform(), {-0.6f, 0, z}),
                        MakeGate("Right", right, &pair->GetTransform(), {0.6f, 0, z})};
        return group;
    }

    // Created on first use and kept for the rest of the test, so repeated entries come from the
    // same collider. The object is only named "Player" and gets no tag here; the direct trigger
    // calls in these tests count without one.
    engine::BoxCollider* AnyCollider() {
        if (!other) other = World().CreateObject("Player")->AddComponent<engine::BoxCollider>();
        return other;
    }

    std::shared_ptr<engine::Material> red, blue;
    engine::BoxCollider* other = nullptr;
};

TEST_F(GateTest, RefreshShowsTheOperationAndItsColour) {
    Gate* gate = MakeGate("G", {T::Addition, U::Month, 18});
    gate->RefreshGate();
    EXPECT_EQ(gate->Txt_Num->text, "+18\n月");
    EXPECT_EQ(gate->MR_Quad->sharedMaterial, blue);
    // SetGate has to redraw by itself, as no RefreshGate call follows. The cast value 0 below
    // checks the fallback: an operation the gate does not know gets the red material, like
    // division.
    gate->SetGate({T::Division, U::Year, 3});
    EXPECT_EQ(gate->Txt_Num->text, "÷3\n年");
    EXPECT_EQ(gate->MR_Quad->sharedMaterial, red);
    gate->SetGate({static_cast<T>(0), U::Year, 2});
    EXPECT_EQ(gate->MR_Quad->sharedMaterial, red) << "unknown operations are lowering";
}

TEST_F(GateTest, RefreshWithoutLabelOrPanelLogsInsteadOfFailing) {
    Gate* gate = MakeGate("Bare", {T::Addition, U::Year, 1});
    gate->Txt_Num = nullptr;
    gate->MR_Quad = nullptr;
    // Both errors are expected from a single call, so a missing label must not end the refresh
    // before the panel is looked at.
    gate->RefreshGate();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'Txt_Num'"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'MR_Quad'"));
}

TEST_F(GateTest, LevelInitArmsTheGroupAndRefreshesItsPanels) {
    LevelController* c = MakeController(false);
    GateGroup* group = MakePair({T::Addition, U::Year, 5}, {T::Multiplication, U::Year, 3}, 0);
    // This first step starts the level. The three units are the group and its two panels, and the
    // init is what draws the text and installs OnGateTrigger, since the test calls neither
    // RefreshGate nor a setter.
    eng->Step(1.0f / 60.0f);
    ASSERT_EQ(c->LevelUnits().size(), 3u);
    Gate* left = group->Gates[0].Get();
    EXPECT_EQ(left->Txt_Num->text, "+5\n年");
    EXPECT_TRUE(static_cast<bool>(left->OnGateTrigger));
    EXPECT_FALSE(group->TriggerComplete());
}

TEST_F(GateTest, OnlyTheFirstPanelOfAGroupCountsUntilTheNextLevelInit) {
    LevelController* c = MakeController(false);
    GateGroup* group = MakePair({T::Subtraction, U::Year, 3}, {T::Multiplication, U::Year, 3}, 0);
    eng->Step(1.0f / 60.0f);
    c->Score = 10;
    level_test::RecordingObserver observer;
    c->AddObserver(observer);
    Gate* left = group->Gates[0].Get();
    Gate* right = group->Gates[1].Get();
    // Two entries delivered back to back, as in one physics step.
    left->OnTriggerEnter(*AnyCollider());
    right->OnTriggerEnter(*AnyCollider());
    left->OnTriggerEnter(*AnyCollider());
    EXPECT_EQ(c->Score, 7);
    EXPECT_TRUE(group->badguy);
    EXPECT_EQ(observer.lines, (Lines{"gate 10->7 CalculateType:Subtraction TimeUnitType:Year Number:3"}));

    // The next level init re-arms it.
    c->InitLevel(6);
    // Set after InitLevel, so the expected 10 * 3 = 30 does not depend on what the init does to
    // the score. The flag badguy, true after the subtraction, now has to read false after a
    // multiplication.
    c->Score = 10;
    right->OnTriggerEnter(*AnyCollider());
    EXPECT_EQ(c->Score, 30);
    EXPECT_FALSE(group->badguy);
    // The observer is a local object, so it is unregistered before the test body ends and destroys
    // it.
    c->RemoveObserver(observer);
}

// The gate just passed goes down into the road and is hidden, so it does not stand over the
// runner; the next level init puts both panels back where they stood.
TEST_F(GateTest, APassedGateSinksOutOfSightAndStandsAgainNextLevel) {
    LevelController* c = MakeController(false);
    GateGroup* group = MakePair({T::Addition, U::Year, 3}, {T::Subtraction, U::Year, 3}, 5.0f);
    eng->Step(1.0f / 60.0f);
    Gate* left = group->Gates[0].Get();
    Gate* right = group->Gates[1].Get();
    // The standing positions are read once the level has started, and the following step proves
    // that an untouched pair stays put. Later checks measure the sinking and the return against
    // these two values.
    const glm::vec3 leftAt = left->GetTransform().LocalPosition();
    const glm::vec3 rightAt = right->GetTransform().LocalPosition();
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(left->GetTransform().LocalPosition(), leftAt) << "a gate not passed stands";

    left->OnTriggerEnter(*AnyCollider());
    eng->Step(1.0f / 60.0f);
    const float early = left->GetTransform().LocalPosition().y;
    EXPECT_LT(early, leftAt.y) << "it starts going down at once";
    EXPECT_GT(early, leftAt.y - GateGroup::kSinkDepth * 0.1f) << "slowly at first";
    EXPECT_FLOAT_EQ(right->GetTransform().LocalPosition().y, early) << "the panel not taken goes with it";
    EXPECT_EQ(left->GetTransform().LocalPosition().z, leftAt.z) << "straight down, where it stood";
    EXPECT_TRUE(left->GameObject().ActiveSelf());

    // The whole sinking time at 60 steps a second. The cast drops any fraction of a step, and the
    // two extra steps make up for that and for rounding in the summed frame times.
    const int frames = static_cast<int>(GateGroup::kSinkSeconds * 60.0f) + 2;
    for (int i = 0; i < frames; ++i) eng->Step(1.0f / 60.0f);
    for (Gate* gate : {left, right}) {
        EXPECT_FALSE(gate->GameObject().ActiveSelf()) << gate->GameObject().Name() << " is hidden once under the road";
        EXPECT_FLOAT_EQ(gate->GetTransform().LocalPosition().y, leftAt.y - GateGroup::kSinkDepth);
    }

    // The panels are inactive at this point, so the init has to reach hidden gates too, restore
    // their exact positions and activate them before they can be entered again.
    c->InitLevel(6);
    EXPECT_EQ(left->GetTransform().LocalPosition(), leftAt);
    EXPECT_EQ(right->GetTransform().LocalPosition(), rightAt);
    EXPECT_TRUE(left->GameObject().ActiveSelf());
    EXPECT_TRUE(right->GameObject().ActiveSelf());
    c->Score = 10;
    right->OnTriggerEnter(*AnyCollider());
    EXPECT_EQ(c->Score, 7) << "and counts again";
}

// The handler behind OnGateTrigger comes from a group during level init. With no group to take the
// entry, the score stays at 10 and does not rise to 15.
TEST_F(GateTest, AGateOutsideAGroupDoesNothing) {
    LevelController* c = MakeController(false);
    Gate* gate = MakeGate("Alone", {T::Addition, U::Year, 5});
    eng->Step(1.0f / 60.0f);
    c->Score = 10;
    gate->OnTriggerEnter(*AnyCollider());
    EXPECT_EQ(c->Score, 10);
}

TEST_F(GateTest, GreenPanelsLeaveTheYearAlone) {
    LevelController* c = MakeController();
    GateGreen* green = World().CreateObject("Green")->AddComponent<GateGreen>();
    c->Score = 10;
    green->OnTriggerEnter(*AnyCollider());
    EXPECT_EQ(c->Score, 10);
    EXPECT_EQ(c->WeaponYear, 0);
}

// The runner drives through a pair with real trigger colliders: both panels are entered in
// the same physics step, and only the first entry counts.
TEST_F(GateTest, TwoPanelsEnteredInOnePhysicsStepCountOnce) {
    // The other tests call OnTriggerEnter themselves; here the entries have to come from the
    // physics system, so it is set up first.
    engine::EnsurePhysics(*eng);
    LevelController* c = MakeController(false);
    GateGroup* group = MakePair({T::Addition, U::Year, 5}, {T::Multiplication, U::Year, 3}, 2.0f);
    eng->Step(1.0f / 60.0f);
    // Applied before the observer is added, so this change is not among the recorded lines. It
    // brings the score to 10, from which the first panel taken gives either 15 (+5) or 30 (×3);
    // the test accepts both because the order of entries within a step is left open.
    c->ChangeScore(GateInfo{T::Addition, U::Year, 10});
    level_test::RecordingObserver observer;
    c->AddObserver(observer);

    engine::SceneObject* runner = World().CreateObject("Runner");
    runner->SetTag("Player");
    runner->AddComponent<engine::BoxCollider>();
    auto* body = runner->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    // At 10 units a second the runner covers about 0.17 per step, so the 30 steps allowed below
    // carry it up to 5 units, well past the pair at z = 2.
    body->SetVelocity({0, 0, 10});

    int entries = 0;
    for (const auto& g : group->Gates) {
        // Wraps the handler that the level init installed, which is why this comes after the first
        // step: earlier there would be nothing to forward to. The old handler is captured by value
        // because the assignment replaces the member it was read from.
        const auto previous = g->OnGateTrigger;
        g->OnGateTrigger = [&entries, previous](Gate& gate) {
            ++entries;
            previous(gate);
        };
    }
    int entriesInFirstFrame = 0;
    // Stops after the first step that delivers an entry, so a count of 2 proves both came in that
    // step. Had they been spread over two steps, the count would be 1.
    for (int frame = 0; frame < 30 && entries == 0; ++frame) {
        eng->Step(1.0f / 60.0f);
        entriesInFirstFrame = entries;
    }
    ASSERT_EQ(entriesInFirstFrame, 2) << "the runner reaches both panels in the same step";
    eng->StepFrames(30);
    // The wrapper counts entries before the group judges them. Two entries against one observer
    // line show that it is the group that drops the second, not the physics.
    EXPECT_EQ(entries, 2) << "each panel is entered once";
    EXPECT_EQ(observer.lines.size(), 1u);
    EXPECT_TRUE(c->Score == 15 || c->Score == 30) << c->Score;
    EXPECT_TRUE(group->TriggerComplete());
    c->RemoveObserver(observer);
}

TEST_F(GateTest, APairFromContent) {
    eng.Content().Write("Materials/Red.json", R"({"name": "Red", "color": "#FF0000"})");
    eng.Content().Write("Materials/Blue.json", R"({"name": "Blue", "color": "#0000FF"})");
    // Builds the Gate fields common to both panels. The two numbers are ids of objects in the same
    // prefab, and each reference also names the component wanted on that object.
    const auto panel = [](int label, int quad) {
        return R"("Txt_Num": {"ref": )" + std::to_string(label) + R"(, "component": "TextMesh"}, "MR_Quad": {"ref": )" +
               std::to_string(quad) + R"(, "component": "MeshRenderer"}, "Mat_Red": "Materials/Red",
               "Mat_Blue": "Materials/Blue")";
    };
    // The Right panel leaves out TimeUnitType, so the template must also load when that field is
    // absent. Materials and templates are referred to by path without the .json ending.
    eng.Content().Write("Prefabs/GatePair.json", R"({"objects": [
        {"id": 1, "name": "Pair", "components": [{"type": "GateGroup",
            "Gates": [{"ref": 2, "component": "Gate"}, {"ref": 3, "component": "Gate"}]}]},
        {"id": 2, "parent": 1, "name": "Left", "components": [{"type": "Gate",
            "GateInfo": {"CalculateType": "Division", "TimeUnitType": "Month", "Number": 24}, )" +
                                                     panel(4, 5) + R"(}]},
        {"id": 3, "parent": 1, "name": "Right", "components": [{"type": "Gate",
            "GateInfo": {"CalculateType": "Addition", "Number": 2}, )" +
                                                     panel(6, 7) + R"(}]},
        {"id": 4, "parent": 2, "name": "Label", "components": [{"type": "TextMesh"}]},
        {"id": 5, "parent": 2, "name": "Quad", "components": [{"type": "MeshRenderer"}]},
        {"id": 6, "parent": 3, "name": "Label", "components": [{"type": "TextMesh"}]},
        {"id": 7, "parent": 3, "name": "Quad", "components": [{"type": "MeshRenderer"}]}
    ]})");
    eng.Content().Write("Prefabs/BadGate.json", R"({"objects": [{"id": 1, "name": "G", "components": [
        {"type": "Gate", "GateInfo": {"CalculateType": "Modulo"}}]}]})");

    LevelController* c = MakeController(false);
    auto pair = eng->Resources().LoadTemplate("Prefabs/GatePair");
    ASSERT_TRUE(pair);
    auto* group = World().Instantiate(*pair)->GetComponent<GateGroup>();
    eng->Step(1.0f / 60.0f);
    ASSERT_EQ(group->Gates.size(), 2u);
    Gate* left = group->Gates[0].Get();
    EXPECT_EQ(left->GateInfo, (GateInfo{T::Division, U::Month, 24}));
    EXPECT_EQ(left->Txt_Num->text, "÷24\n月");
    EXPECT_EQ(left->MR_Quad->sharedMaterial->name, "Red");
    c->Score = 9;
    // 24 months are 2 years, and 9 / 2 = 4.5 is kept as the whole number 4.
    left->OnTriggerEnter(*AnyCollider());
    EXPECT_EQ(c->Score, 4) << "24 months divide by 2";

    // An operation name that is not in the enum makes the entire template fail to load, and the
    // log names the field at fault.
    EXPECT_FALSE(eng->Resources().LoadTemplate("Prefabs/BadGate"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GateInfo.CalculateType"));
}

TEST_F(GateTest, GateConfigWritesOneAllowedSetOntoItsGates) {
    // Set before the level starts, because the controller's WeaponLv is expected to hold this
    // value after the first step.
    PlayerData::Instance().WeaponLv->SetValue(3);
    LevelController* c = MakeController(false);
    engine::SceneObject* road = World().CreateObject("Gates");
    GateConfig* config = road->AddComponent<GateConfig>();
    Gate* a = MakeGate("A", {}, &road->GetTransform());
    Gate* b = MakeGate("B", {}, &road->GetTransform());
    config->GetAllGates();
    ASSERT_EQ(config->GateList.size(), 2u);
    // The leading number is the weapon level a set requires. At level 3 the sets requiring 1 and 3
    // qualify, which are indices 0 and 2; at level 0 none does, and index 0 is the fallback.
    config->GateDatas = {
        {1, {{T::Addition, U::Year, 1}, {T::Addition, U::Year, 2}}},
        {5, {{T::Addition, U::Year, 5}, {T::Addition, U::Year, 6}}},
        {3, {{T::Subtraction, U::Year, 3}, {T::Division, U::Year, 4}}},
    };
    eng->Step(1.0f / 60.0f);
    ASSERT_EQ(c->WeaponLv, 3);
    EXPECT_EQ(config->QualifyingSets(3), (std::vector<size_t>{0, 2}));
    EXPECT_EQ(config->QualifyingSets(0), (std::vector<size_t>{0})) << "none qualifies: the first";

    int seen1 = 0, seen3 = 0;
    // Each init picks among the qualifying sets anew. The first gate's number tells which set was
    // chosen, and the second gate must hold the other value of that same set, so values are never
    // mixed. An even pick gives about 100 of each in 200 rounds with a standard deviation near 7,
    // which leaves the bound of 50 far out of reach of chance.
    for (int i = 0; i < 200; ++i) {
        c->InitLevel(3);
        const int first = a->GateInfo.Number;
        ASSERT_NE(first, 5) << "the set for weapon level 5 is never chosen";
        if (first == 1) {
            ++seen1;
            EXPECT_EQ(b->GateInfo.Number, 2);
        } else {
            ++seen3;
            EXPECT_EQ(b->GateInfo, (GateInfo{T::Division, U::Year, 4}));
            EXPECT_EQ(b->Txt_Num->text, "÷4\n年") << "the gate refreshes its display";
        }
    }
    EXPECT_GT(seen1, 50);
    EXPECT_GT(seen3, 50);
}

TEST_F(GateTest, GateConfigWithTooFewValuesLeavesTheRestAndSaysSo) {
    MakeController(false);
    engine::SceneObject* road = World().CreateObject("Gates");
    GateConfig* config = road->AddComponent<GateConfig>();
    Gate* a = MakeGate("A", {T::Multiplication, U::Year, 9}, &road->GetTransform());
    Gate* b = MakeGate("B", {T::Multiplication, U::Year, 9}, &road->GetTransform());
    config->GateList = {a, b};
    // One value for two gates: the first in GateList takes it and becomes 1, the second keeps its
    // 9, and the error names the set by index.
    config->GateDatas = {{1, {{T::Addition, U::Year, 1}}}};
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(a->GateInfo.Number, 1);
    EXPECT_EQ(b->GateInfo.Number, 9);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "GateDatas[0].Info"));

    config->GateDatas.clear();
    // Cleared so that the next message can only come from the init that meets the empty list.
    log.Clear();
    LevelController::Instance()->InitLevel(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'GateDatas' is empty"));
}

TEST_F(GateTest, SortGateIndexOrdersChildrenByForwardPosition) {
    engine::SceneObject* road = World().CreateObject("Gates");
    GateConfig* config = road->AddComponent<GateConfig>();
    // Created out of order on purpose. The cast to int makes the names "z30", "z10" and "z20";
    // std::to_string on a float would append six decimals. No level is needed, since SortGateIndex
    // works directly on the order of the road's child transforms.
    for (float z : {30.0f, 10.0f, 20.0f})
        World()
            .CreateObject("z" + std::to_string(static_cast<int>(z)), &road->GetTransform())
            ->GetTransform()
            .SetLocalPosition({0, 0, z});
    config->SortGateIndex();
    std::vector<std::string> names;
    for (engine::Transform* t : road->GetTransform().Children()) names.push_back(t->GameObject().Name());
    EXPECT_EQ(names, (std::vector<std::string>{"z10", "z20", "z30"}));
}

}  // namespace
