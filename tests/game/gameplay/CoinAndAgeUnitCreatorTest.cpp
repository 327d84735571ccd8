/*
 * Checks where CoinAndAgeUnitCreator places coins and pickups and how it fills its own transform
 * with copies of a template. GridPositions is tested on plain numbers; the other tests run the
 * commands on a live world, with templates the fixture writes as JSON. CreateCoinAndPart either
 * lays a grid out beside the existing children or, with byCreated set, puts one new item where
 * each child stands and destroys the old ones. Destruction takes effect at the end of a frame, so
 * children are counted after a step.
 */
#include "game/gameplay/CoinAndAgeUnitCreator.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/resources/Resources.h"
#include "engine/scene/World.h"
#include "game/gameplay/AgeUnit.h"
#include "game/gameplay/Coin.h"
#include "support/TestEngine.h"

namespace {

struct GridCase {
    bool isLeft;
    GridSize size;
    float roadWidth, spaceX, spaceY;
    std::vector<glm::vec3> expected;  // column by column, rows within a column
};

TEST(CoinAndAgeUnitCreatorGrid, ColumnsFromTheChosenRoadEdgeAndRowsForward) {
    // In the first case the left edge is at x = -4 / 2 = -2 and each column moves 1 towards the
    // middle, giving -2, -1, 0, while the rows stand at z = 0 and 2. With isLeft false the columns
    // start at +2 and count down. A column count of 0 or a row count of -1 yields an empty list.
    const GridCase cases[] = {
        {true, {3, 2}, 4, 1, 2, {{-2, 0, 0}, {-2, 0, 2}, {-1, 0, 0}, {-1, 0, 2}, {0, 0, 0}, {0, 0, 2}}},
        {false, {3, 2}, 4, 1, 2, {{2, 0, 0}, {2, 0, 2}, {1, 0, 0}, {1, 0, 2}, {0, 0, 0}, {0, 0, 2}}},
        {true, {1, 3}, 6, 1.5f, 3, {{-3, 0, 0}, {-3, 0, 3}, {-3, 0, 6}}},
        {true, {0, 4}, 4, 1, 2, {}},
        {false, {2, -1}, 4, 1, 2, {}},
    };
    for (const GridCase& c : cases)
        EXPECT_EQ(CoinAndAgeUnitCreator::GridPositions(c.isLeft, c.size, c.roadWidth, c.spaceX, c.spaceY), c.expected)
            << "isLeft " << c.isLeft << " size " << c.size.x << "x" << c.size.y;
}

// The commands as a content tool runs them: on a live world, with templates from the content folder.
class CoinAndAgeUnitCreatorTest : public ::testing::Test {
protected:
    // The Coin template has a height of 1, which the grid test expects to be replaced by 0. Pickup
    // carries Number 5, by which a copy of it is recognised later.
    CoinAndAgeUnitCreatorTest() {
        eng.Content().Write("Prefabs/Coin.json", R"({"objects": [{"id": 1, "name": "Coin", "tag": "Coin",
            "transform": {"position": [0, 1, 0]},
            "components": [{"type": "SphereCollider", "isTrigger": true, "radius": 0.5}, {"type": "Coin"}]}]})");
        eng.Content().Write("Prefabs/Pickup.json", R"({"objects": [{"id": 1, "name": "Pickup",
            "components": [{"type": "BoxCollider", "isTrigger": true},
                           {"type": "AgeUnit", "unitInfo": {"CalculateType": "Addition", "Number": 5}}]}]})");
        creator = eng->World().CreateObject("Coins")->AddComponent<CoinAndAgeUnitCreator>();
        creator->obj_item = "Prefabs/Coin";
        creator->isLeft = true;
        creator->size = {3, 2};
        creator->roadWidth = 4;
        creator->spaceX = 1;
        creator->spaceY = 2;
    }
    // Children marked for destruction stay in the list until the frame ends, so they are skipped.
    // The result keeps the child order, which the tests compare exactly.
    std::vector<glm::vec3> ChildPositions() const {
        std::vector<glm::vec3> out;
        for (const engine::Transform* child : creator->GetTransform().Children())
            if (!child->GameObject().IsDestroying()) out.push_back(child->LocalPosition());
        return out;
    }

    testing_support::TestEngine eng;
    engine::LogCapture log;
    CoinAndAgeUnitCreator* creator = nullptr;
};

TEST_F(CoinAndAgeUnitCreatorTest, LaysTheGridOutBesideTheChildrenAlreadyThere) {
    eng->World().CreateObject("Existing", &creator->GetTransform())->GetTransform().SetLocalPosition({9, 0, 9});
    const auto made = creator->CreateCoinAndPart();
    ASSERT_EQ(made.size(), 6u);
    EXPECT_EQ(made[0]->GetComponent<Coin>()->addCoin, 1);
    EXPECT_EQ(made[0]->Tag(), "Coin");
    EXPECT_EQ(ChildPositions(),
              (std::vector<glm::vec3>{{9, 0, 9}, {-2, 0, 0}, {-2, 0, 2}, {-1, 0, 0}, {-1, 0, 2}, {0, 0, 0}, {0, 0, 2}}))
        << "the item's own height gives way to the grid's local position";
}

TEST_F(CoinAndAgeUnitCreatorTest, RecreatesItemsWhereTheChildrenAre) {
    // Neither place lies on the fixture's grid (x of -2, -1, 0 and z of 0, 2), so matching
    // positions can only come from the old children.
    for (const glm::vec3 p : {glm::vec3(-1, 0.5f, 4), glm::vec3(1.5f, 0, 7)}) {
        engine::SceneObject* old = eng->World().CreateObject("Old", &creator->GetTransform());
        old->GetTransform().SetLocalPosition(p);
    }
    creator->obj_item = "Prefabs/Pickup";
    creator->byCreated = true;
    const auto made = creator->CreateCoinAndPart();
    // Two children give two items; the 3 by 2 size, which would give six, plays no part in this
    // mode.
    ASSERT_EQ(made.size(), 2u);
    eng->Step(1.0f / 60.0f);  // the old children go at the end of the frame
    ASSERT_EQ(creator->GetTransform().ChildCount(), 2);
    EXPECT_EQ(ChildPositions(), (std::vector<glm::vec3>{{-1, 0.5f, 4}, {1.5f, 0, 7}}));
    for (const engine::Transform* child : creator->GetTransform().Children()) {
        EXPECT_EQ(child->GameObject().Name(), "Pickup(Clone)");
        EXPECT_EQ(child->GameObject().GetComponent<AgeUnit>()->unitInfo.Number, 5);
    }
}

TEST_F(CoinAndAgeUnitCreatorTest, ClearChildRemovesEveryChild) {
    creator->CreateCoinAndPart();
    creator->ClearChild();
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(creator->GetTransform().ChildCount(), 0);
}

TEST_F(CoinAndAgeUnitCreatorTest, AMissingItemIsReportedAndKeepsTheChildren) {
    eng->World().CreateObject("Keep", &creator->GetTransform());
    // This mode destroys the old children, so an unusable template has to stop the command before
    // any child is touched.
    creator->byCreated = true;
    for (const char* path : {"Prefabs/Missing", ""}) {
        creator->obj_item = path;
        EXPECT_TRUE(creator->CreateCoinAndPart().empty());
        EXPECT_TRUE(log.Contains(engine::LogLevel::Error,
                                 "field 'obj_item': no usable object template '" + std::string(path) + "'"));
    }
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(creator->GetTransform().ChildCount(), 1) << "nothing was destroyed";
}

TEST_F(CoinAndAgeUnitCreatorTest, TheCreatorReadsItsSettingsFromContent) {
    eng.Content().Write("Prefabs/Row.json", R"({"objects": [{"id": 1, "name": "Row", "components": [
        {"type": "CoinAndAgeUnitCreator", "obj_item": "Prefabs/Coin", "isLeft": false,
         "size": {"x": 2, "y": 3}, "roadWidth": 6, "spaceX": 1.5, "spaceY": 2.5}]}]})");
    const auto tmpl = eng->Resources().LoadTemplate("Prefabs/Row");
    ASSERT_NE(tmpl, nullptr);
    auto* row = eng->World().Instantiate(*tmpl)->GetComponent<CoinAndAgeUnitCreator>();
    ASSERT_NE(row, nullptr);
    const auto made = row->CreateCoinAndPart();
    ASSERT_EQ(made.size(), 6u);
    // The right edge is at 6 / 2 = 3, so the second column is at 3 - 1.5 = 1.5, and the third row
    // is at 2 * 2.5 = 5.
    EXPECT_EQ(made.back()->GetTransform().LocalPosition(), glm::vec3(1.5f, 0, 5));
}

}  // namespace
