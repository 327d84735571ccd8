/*
 * Checks how a road section's year pickups pick a bracket model from the controller's year, hide
 * it once collected and pass their operation on to the controller. The fixture writes small model
 * templates into a temporary content tree, builds a section whose group holds the bracket list,
 * and hangs two pickups below it. Brackets and pickups have to be in place before the first frame,
 * because level init reads the list, makes the models and arms the pickups. After that the tests
 * push years through the controller or call the trigger handler directly, then read child names,
 * active flags, score, sounds and observer lines.
 */
#include "game/gameplay/AgeUnit.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "RoadContentKit.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "game/gameplay/AgeUnitGroup.h"
#include "game/gameplay/Coin.h"

namespace {

using T = ECalculateType;
using U = ETimeUnitType;
using level_test::Lines;

// A road section with brackets 0, 50 and 200 and one raising and one lowering pickup.
class AgeUnitTest : public road_test::RoadContentFixture {
protected:
    // The order matters: the templates and the bracket list must exist before InitLevel makes the
    // models, and the section must exist before MakePickup, which uses it as the default parent.
    void SetUp() override {
        RoadContentFixture::SetUp();
        for (const char* score : {"0", "50", "200"}) {
            WriteModel(std::string("Units/Add") + score, std::string("Add") + score, "[0, 0.5, 0]");
            WriteModel(std::string("Units/Dec") + score, std::string("Dec") + score, "[0, 0.5, 0]");
        }
        // copy_file does not create missing folders, so the target folder comes first. The
        // project's own smoke effect is used, and its instances are the "smoke(Clone)" children
        // that Smokes counts.
        std::filesystem::create_directories(eng.Content().Path() / "Effect");
        std::filesystem::copy_file(testing_support::ProjectContent() / "Effect/smoke.json",
                                   eng.Content().Path() / "Effect/smoke.json");
        controller = MakeController(false);
        section = World().CreateObject("Section");
        group = section->AddComponent<AgeUnitGroup>();
        for (const int score : {0, 50, 200})
            group->scoreList.push_back(
                {score, "Units/Add" + std::to_string(score), "Units/Dec" + std::to_string(score)});
        raising = MakePickup("Raise", {T::Addition, U::Year, 5});
        lowering = MakePickup("Lower", {T::Subtraction, U::Year, 10});
    }

    // Without a parent the pickup goes directly below the section, where the group finds it.
    // Pickups made after InitLevel would miss the arming done there, so tests add theirs earlier.
    AgeUnit* MakePickup(const std::string& name, GateInfo info, engine::Transform* parent = nullptr) {
        engine::SceneObject* o = World().CreateObject(name, parent ? parent : &section->GetTransform());
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->isTrigger = true;
        AgeUnit* unit = o->AddComponent<AgeUnit>();
        unit->unitInfo = info;
        return unit;
    }
    // The first frame: the controller starts and initialises the level.
    void InitLevel() { eng->Step(1.0f / 60.0f); }
    // Writes the year straight into the controller and announces it, leaving Score untouched. This
    // separates the model's reaction from the arithmetic of ChangeScore.
    void YearBecomes(int year) {
        controller->WeaponYear = year;
        controller->DispatchYearChange();
    }
    // The bracket models under `unit` (children named with that prefix), active ones marked "*".
    static Lines Models(const AgeUnit& unit, const std::string& prefix) {
        Lines out;
        for (const engine::Transform* child : unit.GetTransform().Children()) {
            const engine::SceneObject& o = child->GameObject();
            // rfind with position 0 can match only at the start of the name, so this is a prefix
            // test. It also keeps the smoke child out of the list.
            if (o.Name().rfind(prefix, 0) == 0) out.push_back(o.Name() + (o.ActiveSelf() ? "*" : ""));
        }
        return out;
    }
    // Counts active smokes only, so a hidden one gives 0 just like a missing one. A test that
    // cares about leftover objects has to look at ChildCount as well.
    static int Smokes(const AgeUnit& unit) {
        int n = 0;
        for (const engine::Transform* child : unit.GetTransform().Children())
            n += child->GameObject().Name() == "smoke(Clone)" && child->GameObject().ActiveSelf();
        return n;
    }

    LevelController* controller = nullptr;
    engine::SceneObject* section = nullptr;
    AgeUnitGroup* group = nullptr;
    AgeUnit* raising = nullptr;
    AgeUnit* lowering = nullptr;
};

// Each step: the year dispatched, the bracket model then shown and the models there (all of
// them made at level init, so a year change in play only shows and hides).
struct BracketStep {
    int year;
    // The bracket's threshold as text. It serves as the suffix of the model name and, through
    // stoi, as the expected curSource.
    const char* shown;
    Lines models;
};

// The years sit on the edges of the brackets: 49 still belongs to 0 while 50 already belongs to
// 50, and 199 and 200 split the same way. 1000 stays in the last bracket. Comparing the full child
// list at each step would expose a model made a second time.
TEST_F(AgeUnitTest, EachBracketHasItsModelMadeOnceAndShownAgainOnTheWayBack) {
    const std::vector<BracketStep> steps = {
        {49, "0", {"0*", "50", "200"}},   {50, "50", {"0", "50*", "200"}},   {1000, "200", {"0", "50", "200*"}},
        {40, "0", {"0*", "50", "200"}},  // back down: bracket 0's model again, no new object
        {199, "50", {"0", "50*", "200"}}, {200, "200", {"0", "50", "200*"}},
    };
    InitLevel();
    for (AgeUnit* unit : {raising, lowering}) {
        const std::string prefix = unit == raising ? "Add" : "Dec";
        EXPECT_EQ(unit->TriggerSound, unit == raising ? "GotUnit" : "BeHit");
        EXPECT_EQ(unit->badguy, unit == lowering);
    }
    for (const BracketStep& step : steps) {
        YearBecomes(step.year);
        for (AgeUnit* unit : {raising, lowering}) {
            const std::string prefix = unit == raising ? "Add" : "Dec";
            Lines expected;
            for (const std::string& m : step.models) {
                // The star has to end up behind the clone suffix: for a raising pickup "50*" loses
                // its star, becomes "Add50(Clone)" and gets the star back as "Add50(Clone)*".
                const bool shown = m.back() == '*';
                expected.push_back(prefix + m.substr(0, m.size() - (shown ? 1 : 0)) + "(Clone)" + (shown ? "*" : ""));
            }
            EXPECT_EQ(Models(*unit, prefix), expected) << "year " << step.year;
            EXPECT_EQ(unit->curSource, std::stoi(step.shown)) << "year " << step.year;
            // An assertion rather than an expectation, because the next line dereferences the
            // model.
            ASSERT_NE(unit->ShownModel(), nullptr);
            EXPECT_EQ(unit->ShownModel()->Name(), prefix + step.shown + "(Clone)");
        }
    }
    EXPECT_EQ(Models(*raising, "Dec"), Lines{}) << "a raising pickup never makes a lowering model";
    EXPECT_EQ(Models(*lowering, "Add"), Lines{});
}

TEST_F(AgeUnitTest, ThePickupsShowTheFirstBracketAtLevelStartWhateverTheYear) {
    // Must be set before InitLevel, since the controller derives its starting year from the weapon
    // level during init.
    PlayerData::Instance().WeaponLv->SetValue(101);  // starting year 200
    InitLevel();
    ASSERT_EQ(controller->WeaponYear, 200);
    EXPECT_EQ(Models(*raising, "Add"), (Lines{"Add0(Clone)*", "Add50(Clone)", "Add200(Clone)"}));
    EXPECT_EQ(Models(*lowering, "Dec"), (Lines{"Dec0(Clone)*", "Dec50(Clone)", "Dec200(Clone)"}));
    // The year is the same 200 as before. It is the dispatch that moves the pickups from bracket 0
    // to bracket 200, not a difference in value.
    YearBecomes(200);
    EXPECT_EQ(raising->ShownModel()->Name(), "Add200(Clone)");
}

TEST_F(AgeUnitTest, TheModelFollowsTheYearThroughTheControllersChanges) {
    InitLevel();
    // Goes through the real score change instead of YearBecomes: adding 60 years lands between 50
    // and 200, so the middle bracket shows.
    controller->ChangeScore(GateInfo{T::Addition, U::Year, 60});
    EXPECT_EQ(raising->ShownModel()->Name(), "Add50(Clone)");
}

// What collecting each kind of pickup does: the year, the sound and the observer's record.
struct PickupCase {
    GateInfo info;
    // Worked from 30: 30 + 5 = 35, 30 - 10 = 20 and 30 x 2 = 60. The division is given in months,
    // so 36 months count as 3 years and 30 / 3 = 10.
    int expectedScore;  // from 30
    const char* sound;
    bool lowering;
};

TEST_F(AgeUnitTest, CollectingAppliesTheOperationOnceForThePlayerOnly) {
    const PickupCase cases[] = {
        {{T::Addition, U::Year, 5}, 35, "GotUnit", false},
        {{T::Subtraction, U::Year, 10}, 20, "BeHit", true},
        {{T::Multiplication, U::Year, 2}, 60, "GotUnit", false},
        {{T::Division, U::Month, 36}, 10, "BeHit", true},
    };
    std::vector<AgeUnit*> pickups;
    for (const PickupCase& c : cases) pickups.push_back(MakePickup("P" + std::to_string(pickups.size()), c.info));
    InitLevel();
    road_test::RoadObserver observer;
    controller->AddObserver(observer);
    engine::BoxCollider* crate = Toucher("Untagged");
    engine::BoxCollider* player = Toucher("Player");

    for (size_t i = 0; i < pickups.size(); ++i) {
        const PickupCase& c = cases[i];
        AgeUnit& pickup = *pickups[i];
        SCOPED_TRACE(c.info.ToString());
        // The pickups share one controller, so the score, the observer's lines and the sounds are
        // reset before each case. Otherwise the result of one would leak into the next.
        controller->Score = 30;
        observer.lines.clear();
        Sounds().Clear();
        EXPECT_EQ(Smokes(pickup), c.lowering ? 1 : 0);

        pickup.OnTriggerEnter(*crate);
        EXPECT_FALSE(pickup.isTriggered) << "only the player collects";
        EXPECT_EQ(controller->Score, 30);

        pickup.OnTriggerEnter(*player);
        // The second entry must change nothing. Applied twice, the first case would end at 40
        // instead of 35 and the sound count would be 2.
        pickup.OnTriggerEnter(*player);
        EXPECT_TRUE(pickup.isTriggered);
        EXPECT_EQ(controller->Score, c.expectedScore);
        EXPECT_EQ(Sounds().CountOf(c.sound), 1u);
        EXPECT_EQ(Sounds().TotalPlays(), 1u);
        EXPECT_TRUE(Vibrating());
        EXPECT_FALSE(pickup.ShownModel()->ActiveSelf()) << "the model hides";
        EXPECT_EQ(Smokes(pickup), 0) << "and so does the smoke";
        const std::string op = c.info.ToString();
        // The order is part of the check: the score change is reported first, then the pickup
        // itself.
        EXPECT_EQ(observer.lines, (Lines{"pickup 30->" + std::to_string(c.expectedScore) + " " + op,
                                         std::string(c.lowering ? "lowering" : "raising") + " pickup " + op}));
    }
    // The observer is a local of this test while the controller belongs to the fixture and
    // outlives it, so it has to be taken off before it goes out of scope.
    controller->RemoveObserver(observer);
}

TEST_F(AgeUnitTest, ACollectedPickupKeepsItsHiddenModelThroughLaterYearChanges) {
    InitLevel();
    raising->OnTriggerEnter(*Toucher("Player"));  // the year goes to 5
    const Lines before = Models(*raising, "Add");
    // 1000 and 60 belong to two other brackets than the year 5 at collection, so a pickup that
    // still followed would show a model again.
    YearBecomes(1000);
    YearBecomes(60);
    EXPECT_EQ(Models(*raising, "Add"), before);
    EXPECT_EQ(before, (Lines{"Add0(Clone)", "Add50(Clone)", "Add200(Clone)"}));
    EXPECT_EQ(lowering->ShownModel()->Name(), "Dec50(Clone)") << "the others still follow";
}

TEST_F(AgeUnitTest, ALevelInitialisedTwiceKeepsOneSmokeAndOneModel) {
    InitLevel();
    controller->InitLevel(1);  // the flow initialises again before the start
    EXPECT_EQ(Smokes(*lowering), 1);
    // ChildCount includes inactive children, so it also catches a hidden duplicate that Smokes and
    // Models could miss: 1 smoke + 3 models = 4.
    EXPECT_EQ(lowering->GetTransform().ChildCount(), 4) << "the smoke and one model per bracket";
    lowering->OnTriggerEnter(*Toucher("Player"));
    EXPECT_EQ(Smokes(*lowering), 0) << "no second smoke is left standing";
}

TEST_F(AgeUnitTest, TheGroupArmsTheActiveContentBelowItsChildrenAndClearsItAtTheEnd) {
    engine::SceneObject* row = World().CreateObject("Row", &section->GetTransform());
    // Sits at Section/Row/Sub/Nested, two levels deeper than the fixture's pickups, to show that
    // the group searches the whole depth below its children.
    AgeUnit* nested = MakePickup("Nested", {T::Addition, U::Year, 1},
                                 &World().CreateObject("Sub", &row->GetTransform())->GetTransform());
    engine::SceneObject* coinObject = World().CreateObject("Coin", &row->GetTransform());
    auto* coinBox = coinObject->AddComponent<engine::BoxCollider>();
    coinBox->isTrigger = true;
    Coin* coin = coinObject->AddComponent<Coin>();
    engine::SceneObject* hidden = World().CreateObject("Hidden", &section->GetTransform());
    AgeUnit* inactive = MakePickup("Inactive", {T::Addition, U::Year, 1}, &hidden->GetTransform());
    // Only the parent is switched off. The pickup's own active flag stays set, so the group has to
    // judge by the hierarchy to skip it.
    hidden->SetActive(false);
    coinBox->SetEnabled(false);
    InitLevel();

    ASSERT_EQ(group->unitList.size(), 3u);
    EXPECT_EQ(group->unitList[0].Get(), raising);
    EXPECT_EQ(group->unitList[1].Get(), lowering);
    EXPECT_EQ(group->unitList[2].Get(), nested);
    ASSERT_EQ(group->coinList.size(), 1u);
    EXPECT_EQ(group->coinList[0].Get(), coin);
    EXPECT_TRUE(coinBox->Enabled()) << "Init switches the coin's collider on";
    EXPECT_EQ(inactive->GetTransform().ChildCount(), 0) << "inactive pickups are left alone";

    coinObject->SetActive(false);
    controller->FinishLevel();
    EXPECT_EQ(raising->curSource, 0);
    EXPECT_TRUE(raising->unitPool.empty());
    // Emptying the pool drops the references but destroys nothing, so the three bracket models
    // remain as children.
    EXPECT_EQ(raising->GetTransform().ChildCount(), 3) << "the models stay where they are";
    EXPECT_TRUE(coinObject->ActiveSelf()) << "coins show again";
}

TEST_F(AgeUnitTest, AMissingBracketTemplateIsReportedAndShowsNothing) {
    // Breaks only the raising side of bracket 50. This must happen before InitLevel, where the
    // templates are resolved.
    group->scoreList[1].obj_AddUnit = "Units/Missing";
    InitLevel();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "'obj_AddUnit': no usable object template 'Units/Missing'"))
        << "reported when the models are made, at level init";
    YearBecomes(50);
    EXPECT_EQ(raising->ShownModel(), nullptr);
    // Neither remaining model has a star: the model of bracket 0 is hidden although bracket 50 has
    // nothing to show in its place.
    EXPECT_EQ(Models(*raising, "Add"), (Lines{"Add0(Clone)", "Add200(Clone)"}));
    controller->Score = 1;
    raising->OnTriggerEnter(*Toucher("Player"));
    EXPECT_EQ(controller->Score, 6) << "a pickup without a model still works";
}

TEST_F(AgeUnitTest, AnEmptyBracketListIsReportedOnce) {
    group->scoreList.clear();
    InitLevel();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "field 'scoreList' is empty"));
    EXPECT_EQ(raising->GetTransform().ChildCount(), 0);
}

TEST_F(AgeUnitTest, ARunnerDrivingThroughCollectsOnce) {
    engine::EnsurePhysics(*eng);
    raising->GetTransform().SetPosition({0.0f, 0.5f, 3.0f});
    // Five units to the side of the runner's path along x = 0, so this pickup must stay untouched.
    lowering->GetTransform().SetPosition({5.0f, 0.5f, 3.0f});
    InitLevel();
    engine::SceneObject* runner = World().CreateObject("Runner");
    runner->SetTag("Player");
    runner->GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
    runner->AddComponent<engine::BoxCollider>();
    auto* body = runner->AddComponent<engine::Rigidbody>();
    body->useGravity = false;
    // At 10 units a second the runner needs about 0.3 seconds for the 3 units to the raising
    // pickup. Without gravity it keeps its height of 0.5 and passes straight through.
    body->SetVelocity({0.0f, 0.0f, 10.0f});
    road_test::RoadObserver observer;
    controller->AddObserver(observer);
    eng->StepFrames(60);
    EXPECT_EQ(observer.lines, (Lines{"pickup 0->5 CalculateType:Addition TimeUnitType:Year Number:5",
                                     "raising pickup CalculateType:Addition TimeUnitType:Year Number:5"}));
    EXPECT_FALSE(lowering->isTriggered);
    controller->RemoveObserver(observer);
}

TEST_F(AgeUnitTest, AuthoringCommandsPlaceTheDefaultModelAndClearEveryChild) {
    WriteModel("Units/Default", "Default", "[0, 1, 0]");
    // Placed below its own object, outside the section, so the group does not add bracket models
    // and the child count reflects the authoring commands alone.
    AgeUnit* loose = MakePickup("Loose", {T::Addition, U::Year, 1}, &World().CreateObject("Authoring")->GetTransform());
    loose->obj_default = "Units/Default";
    loose->EditorCreate();
    loose->EditorCreate();
    // A second EditorCreate adds another model instead of replacing the first, hence two children.
    ASSERT_EQ(loose->GetTransform().ChildCount(), 2);
    EXPECT_EQ(loose->GetTransform().GetChild(0)->LocalPosition(), glm::vec3(0, 1, 0)) << "the template's placement";
    loose->EditorClear();
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(loose->GetTransform().ChildCount(), 0);
}

}  // namespace
