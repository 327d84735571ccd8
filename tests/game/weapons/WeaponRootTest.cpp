/*
 * Checks how WeaponRoot gathers the WeaponUnits below it and passes level hooks and frame updates
 * on to them. Test units write the hooks they get into one journal held by the fixture, so a
 * single list shows both who was reached and in what order. Collection shows up in the first
 * frame, so tests mostly build the hierarchy, step one frame and then call the hooks they are
 * about. The year thresholds are checked on a root without units.
 */
#include "game/weapons/WeaponRoot.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "game/weapons/WeaponUnit.h"
#include "support/TestEngine.h"

namespace {

using Lines = std::vector<std::string>;

// Writes every hook it receives as "<name> <hook>"; per-frame updates are only counted.
class JournalUnit : public WeaponUnit {
public:
    // Must point at a list before the first hook arrives, since Write dereferences it unchecked;
    // the fixture's Unit() sets it right after adding the component.
    Lines* journal = nullptr;
    std::string name;
    int frames = 0;
    float lastDelta = 0.0f;

    void OnLoaded() override { Write("loaded"); }
    void FrameUpdate(float deltaTime) override {
        ++frames;
        lastDelta = deltaTime;
    }
    void OnLevelInit() override { Write("init"); }
    void OnLevelStart() override { Write("start"); }
    void OnLevelFinish() override { Write("finish"); }
    void OnRoadFinish() override { Write("road"); }
    void OnWeaponYearChange(int year) override { Write("year " + std::to_string(year)); }
    void Clear() override { Write("clear"); }

private:
    void Write(const std::string& what) { journal->push_back(name + " " + what); }
};

class WeaponRootTest : public ::testing::Test {
protected:
    WeaponRootTest() {
        runner = eng->World().CreateObject("Runner");
        // Deliberately far from OriginalPos, so that a test can see the root being moved there.
        runner->GetTransform().SetLocalPosition({3.0f, 0.0f, 40.0f});
        root = runner->AddComponent<WeaponRoot>();
        root->OriginalPos = {0.0f, 0.5f, 0.0f};
    }
    // Adds a unit on its own child object of the parent, so the order of these calls is also the
    // sibling order under that parent.
    JournalUnit* Unit(const std::string& name, engine::SceneObject* parent) {
        auto* u = eng->World().CreateObject(name, &parent->GetTransform())->AddComponent<JournalUnit>();
        u->journal = &journal;
        u->name = name;
        return u;
    }
    void Frame() { eng->Step(1.0f / 60.0f); }

    testing_support::TestEngine eng;
    engine::LogCapture log;  // the runner without movement or model holder reports both
    engine::SceneObject* runner = nullptr;
    WeaponRoot* root = nullptr;
    Lines journal;
};

TEST(WeaponRootYears, NextYearIsTheFirstThresholdAboveOrTheFirstPastTheLast) {
    testing_support::TestEngine eng;
    engine::LogCapture log;
    WeaponRoot* root = eng->World().CreateObject("Runner")->AddComponent<WeaponRoot>();
    root->SetYearList({2, 20, 100});
    struct Case {
        int year;
        int next;
    };
    // The comparison is strict: 2 gives 20, not 2. From the last threshold on, the answer falls
    // back to the first, so both 100 and 5000 give 2.
    for (const Case& c :
         {Case{0, 2}, Case{1, 2}, Case{2, 20}, Case{19, 20}, Case{99, 100}, Case{100, 2}, Case{5000, 2}, Case{-3, 2}})
        EXPECT_EQ(root->GetNextYear(c.year), c.next) << "year " << c.year;

    // The last list given wins.
    root->SetYearList({10, 50});
    EXPECT_EQ(root->GetYearList(), (std::vector<int>{10, 50}));
    // The old list would have answered 100 here, so 50 shows that the new one is in use.
    EXPECT_EQ(root->GetNextYear(20), 50);
    // No holder has supplied thresholds yet.
    root->SetYearList({});
    EXPECT_EQ(root->GetNextYear(20), 0);
}

TEST_F(WeaponRootTest, FirstFrameCollectsActiveUnitsInHierarchyOrderAndLoadsThemOnce) {
    // Body is created before A and C, so the walk goes down into it first and B is expected ahead
    // of A, although A was added earlier.
    engine::SceneObject* body = eng->World().CreateObject("Body", &runner->GetTransform());
    Unit("A", runner);
    Unit("B", body);
    Unit("C", runner);
    JournalUnit* parked = Unit("Parked", runner);
    // Switched off before the first frame, so it must be missing from both the journal and the
    // unit count.
    parked->GameObject().SetActive(false);

    Frame();
    // A second frame would add further "loaded" lines if the units were collected again.
    Frame();
    EXPECT_EQ(journal, (Lines{"B loaded", "A loaded", "C loaded"}));
    ASSERT_EQ(root->WeaponUnits().size(), 3u);
    EXPECT_EQ(runner->GetTransform().LocalPosition(), glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no MoveControl"));
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no WeaponParentNode"));
}

TEST_F(WeaponRootTest, HooksGoToEveryUnitInOrderWhateverTheLevelState) {
    Unit("A", runner);
    Unit("B", runner);
    Frame();
    // Drops the "loaded" lines of the first frame, leaving only the hooks called below.
    journal.clear();

    // Delivered before any level starts and after it finished alike.
    root->OnRoadFinish();
    root->OnLevelInit();
    root->OnWeaponYearChange(7);
    root->OnLevelStart();
    root->OnLevelFinish();
    root->OnWeaponYearChange(3);
    EXPECT_EQ(journal, (Lines{"A road", "B road", "A init", "B init", "A year 7", "B year 7", "A start", "B start",
                              "A finish", "B finish", "A year 3", "B year 3"}));
}

TEST_F(WeaponRootTest, PerFrameUpdatesFlowOnlyWhileALevelRuns) {
    JournalUnit* a = Unit("A", runner);
    JournalUnit* b = Unit("B", runner);
    Frame();
    root->OnLevelInit();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(a->frames, 0) << "no update before the level starts";

    root->OnLevelStart();
    EXPECT_TRUE(root->IsLevelStart());
    for (int i = 0; i < 4; ++i) Frame();
    EXPECT_EQ(a->frames, 4);
    EXPECT_EQ(b->frames, 4);
    // The units get the engine's own frame time, not a value of the root's.
    EXPECT_FLOAT_EQ(a->lastDelta, eng->Time().deltaTime);

    // The road end does not stop the updates; the level finish does.
    root->OnRoadFinish();
    Frame();
    EXPECT_EQ(a->frames, 5);
    root->OnLevelFinish();
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(a->frames, 5);
    EXPECT_FALSE(root->IsLevelStart());
}

TEST_F(WeaponRootTest, ClearPutsTheRootBackAndClearsEveryUnit) {
    Unit("A", runner);
    Frame();
    root->OnLevelStart();
    // Moves the runner away again, because the first frame has already put it at OriginalPos and
    // Clear would otherwise have nothing to undo.
    runner->GetTransform().SetLocalPosition({1.5f, 0.5f, 120.0f});
    root->OnLevelFinish();
    journal.clear();

    root->Clear();
    EXPECT_EQ(runner->GetTransform().LocalPosition(), glm::vec3(0.0f, 0.5f, 0.0f));
    EXPECT_EQ(journal, (Lines{"A clear"}));
}

TEST_F(WeaponRootTest, ALevelInitBeforeTheFirstFrameStillReachesTheUnits) {
    // The level scene can start in the same frame as the figure.
    Unit("A", runner);
    root->OnLevelInit();
    Frame();
    // Loading has to come before the init even though the init was called first, so a unit can
    // rely on having been loaded.
    EXPECT_EQ(journal, (Lines{"A loaded", "A init"}));
}

TEST_F(WeaponRootTest, ADestroyedUnitIsSkipped) {
    JournalUnit* a = Unit("A", runner);
    JournalUnit* b = Unit("B", runner);
    Frame();
    root->OnLevelStart();
    // From here on a must not be used; the root has to notice by itself that a collected unit is
    // gone.
    eng->World().Destroy(&a->GameObject());
    Frame();
    Frame();
    EXPECT_EQ(b->frames, 2);
    journal.clear();
    root->OnLevelFinish();
    EXPECT_EQ(journal, (Lines{"B finish"}));
}

TEST_F(WeaponRootTest, TransRootIsTheDesignatedNodeOrTheRootItself) {
    // With TransRoot unset, the root answers with its own object's transform.
    EXPECT_EQ(&root->GetTransRoot(), &runner->GetTransform());
    engine::SceneObject* pivot = eng->World().CreateObject("Pivot", &runner->GetTransform());
    root->TransRoot = pivot;
    EXPECT_EQ(&root->GetTransRoot(), &pivot->GetTransform());
}

}  // namespace
