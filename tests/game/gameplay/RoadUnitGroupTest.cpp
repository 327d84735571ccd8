/*
 * Checks scenery that swaps its visible variant as the level's year changes. The index lookup is
 * tried alone on plain lists of years; the same tests then run on both group types inside a level,
 * and a last test builds the groups from content. In the level, year changes travel through the
 * global MessageCenter, sent by hand or caused by ChangeScore on the controller. A group hears
 * them from level init, which the first stepped frame brings, until FinishRoad, so the order of
 * Step, messages and finish matters in these tests.
 */
#include "game/gameplay/RoadUnitGroup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/LevelTestKit.h"
#include "game/gameplay/ScreenUnitGroup.h"

namespace {

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

struct IndexCase {
    std::vector<int> years;  // data[i].year
    int year;
    int expected;
};

// With {0, 50, 200} and year 199 the scan from the end passes over 200 and stops at 50, giving 1.
// With {0, 50, 20} and year 30 it stops at once at 20, giving 2, where a scan from the front would
// halt at 50. An empty list also gives 0, so a caller can't take the result as a valid index
// without checking the size.
TEST(RoadUnitGroupIndex, TheLastEntryFromOneWhoseYearIsReachedElseTheDefault) {
    const IndexCase cases[] = {
        {{0, 50, 200}, 49, 0}, {{0, 50, 200}, 50, 1}, {{0, 50, 200}, 199, 1}, {{0, 50, 200}, 1000, 2},
        {{0, 50, 200}, -3, 0}, {{500, 50}, 10, 0},                           // entry 0's own year is never consulted
        {{500, 50}, 60, 1},    {{0}, 1000, 0},        {{0, 50, 20}, 30, 2},  // scanned from the last entry down
        {{}, 10, 0},
    };
    for (const IndexCase& c : cases) {
        std::vector<ScreenObjData> data;
        // The objects are null, so the lookup has to work from the years alone.
        for (int y : c.years) data.push_back({y, nullptr});
        EXPECT_EQ(RoadUnitGroup::IndexForYear(data, c.year), c.expected) << "year " << c.year;
    }
}

// Both scenery group types, in a level: variants for years 0, 50 and 200, the first shown.
template <class Group>
class RoadUnitGroupTest : public level_test::LevelFixture {
protected:
    // No frame is stepped here, so level init still lies ahead when a test begins.
    void SetUp() override {
        LevelFixture::SetUp();
        controller = MakeController(false);
        engine::SceneObject* o = World().CreateObject("Scenery");
        group = o->AddComponent<Group>();
        for (int year : {0, 50, 200}) {
            engine::SceneObject* variant = World().CreateObject("Era" + std::to_string(year), &o->GetTransform());
            variant->SetActive(year == 0);
            group->data.push_back({year, variant});
        }
    }
    // Joins the names of the active variants with commas, so a group that left two of them on
    // would give "Era0,Era50" and fail the comparison.
    std::string Shown() const {
        std::string shown;
        for (const ScreenObjData& d : group->data)
            if (d.obj->ActiveSelf()) shown += (shown.empty() ? "" : ",") + d.obj->Name();
        return shown;
    }

    LevelController* controller = nullptr;
    Group* group = nullptr;
};

using GroupTypes = ::testing::Types<RoadUnitGroup, ScreenUnitGroup>;
// Runs the tests below once for each group type. The fixture is a dependent base there, which is
// why its members are reached through this->.
TYPED_TEST_SUITE(RoadUnitGroupTest, GroupTypes);

// Counted from year 0, the three score changes lead to 60, 600 and 6, which select the entries for
// 50, 200 and 0.
TYPED_TEST(RoadUnitGroupTest, FollowsTheYearFromLevelInitUntilTheRoadFinish) {
    MessageCenter::SendMessage(MessageID::YEAR_CHANGE_IN_LEVEL, 60);
    EXPECT_EQ(this->Shown(), "Era0") << "not listening before level init";
    this->eng->Step(1.0f / 60.0f);  // level init
    EXPECT_EQ(this->Shown(), "Era0") << "the designer's activation stays until the first change";
    this->controller->ChangeScore(GateInfo{ECalculateType::Addition, ETimeUnitType::Year, 60});
    EXPECT_EQ(this->Shown(), "Era50");
    this->controller->ChangeScore(GateInfo{ECalculateType::Multiplication, ETimeUnitType::Year, 10});
    EXPECT_EQ(this->Shown(), "Era200");
    this->controller->ChangeScore(GateInfo{ECalculateType::Division, ETimeUnitType::Year, 100});
    EXPECT_EQ(this->Shown(), "Era0");
    this->controller->FinishRoad();
    EXPECT_FALSE(this->group->IsListening());
    // Year 500 would select Era200 if the group still listened.
    MessageCenter::SendMessage(MessageID::YEAR_CHANGE_IN_LEVEL, 500);
    EXPECT_EQ(this->Shown(), "Era0") << "the run-out no longer changes the scenery";
}

TYPED_TEST(RoadUnitGroupTest, ASingleEntryIsShownAfterTheFirstChange) {
    this->group->data.resize(1);
    // Hidden first, so that the entry can become visible only if the group itself activates it.
    this->group->data[0].obj->SetActive(false);
    this->eng->Step(1.0f / 60.0f);
    MessageCenter::SendMessage(MessageID::YEAR_CHANGE_IN_LEVEL, 1000);
    EXPECT_TRUE(this->group->data[0].obj->ActiveSelf());
}

TYPED_TEST(RoadUnitGroupTest, InitialisedTwiceItListensOnceAndADestroyedGroupHearsNothing) {
    this->eng->Step(1.0f / 60.0f);
    // The stepped frame has already run level init, so this is the second one. Had it registered a
    // second handler, the single Clear below would leave one behind and year 60 would show Era50.
    this->controller->InitLevel(1);
    this->group->Clear();
    MessageCenter::SendMessage(MessageID::YEAR_CHANGE_IN_LEVEL, 60);
    EXPECT_EQ(this->Shown(), "Era0") << "one Clear undoes the listening";

    // Listening is switched on again so that destroying the object, without a Clear from the test,
    // has to end it.
    this->controller->InitLevel(1);
    this->World().Destroy(&this->group->GameObject());
    this->eng->Step(1.0f / 60.0f);
    MessageCenter::SendMessage(MessageID::YEAR_CHANGE_IN_LEVEL, 60);  // would reach a freed group
    EXPECT_FALSE(this->log.Contains(engine::LogLevel::Error, "YEAR_CHANGE_IN_LEVEL"));
}

TEST(ScreenUnitGroupContent, BothTypesReadTheirVariantsFromContent) {
    testing_support::TestEngine eng;
    engine::LogCapture log;
    // Both groups refer to the same two objects by id. Objects 3 and 4 have a parent, which leaves
    // Road and Side as the two roots, in that order. Bronze starts inactive and must still be
    // found by its reference.
    eng.Content().Write("Prefabs/Scenery.json", R"({"objects": [
        {"id": 1, "name": "Road", "components": [{"type": "RoadUnitGroup", "data": [{"year": 0, "obj": {"ref": 3}}, {"year": 50, "obj": {"ref": 4}}]}]},
        {"id": 2, "name": "Side", "components": [{"type": "ScreenUnitGroup", "data": [{"year": 0, "obj": {"ref": 3}}, {"year": 200, "obj": {"ref": 4}}]}]},
        {"id": 3, "parent": 1, "name": "Stone"},
        {"id": 4, "parent": 1, "name": "Bronze", "active": false}
    ]})");
    const auto tmpl = eng->Resources().LoadTemplate("Prefabs/Scenery");
    ASSERT_NE(tmpl, nullptr) << (eng->Resources().TemplateErrors("Prefabs/Scenery").empty()
                                     ? ""
                                     : eng->Resources().TemplateErrors("Prefabs/Scenery").front());
    std::vector<std::string> errors;
    const auto roots = eng->World().InstantiateRoots(*tmpl, nullptr, errors);
    ASSERT_EQ(roots.size(), 2u);
    auto* side = roots[1]->GetComponent<ScreenUnitGroup>();
    ASSERT_NE(side, nullptr);
    ASSERT_EQ(side->data.size(), 2u);
    EXPECT_EQ(side->data[1].year, 200);
    EXPECT_EQ(side->data[1].obj->Name(), "Bronze");
}

}  // namespace
