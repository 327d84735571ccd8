/*
 * Pins down the results of the game's small helpers with fixed inputs: float draws, list and text
 * conversion, placing a copied object, first-touch queries, weighted draws and a shared grey
 * material. The float and text tests call the helpers directly, while the others first build a
 * local TestEngine. Touch tests work in a fixed order: inject the input, step the engine, then
 * query.
 */
#include <gtest/gtest.h>

#include "engine/render/Material.h"
#include "engine/scene/World.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "support/TestEngine.h"

using testing_support::TestEngine;

TEST(CommonFunction, NextFloatStepsOfAHundredth) {
    engine::Random r(5);
    // Equal bounds give that bound back, although the upper one is otherwise excluded.
    EXPECT_FLOAT_EQ(CommonFunction::NextFloat(r, 0.5f, 0.5f), 0.5f);
    for (int i = 0; i < 200; ++i) {
        const float v = CommonFunction::NextFloat(r, 0.1f, 0.3f);
        // Hundredths from 0.10 up to 0.29: the upper bound is excluded.
        EXPECT_GE(v, 0.1f - 1e-6f);
        EXPECT_LE(v, 0.29f + 1e-6f);
        // The tolerance is in hundredths, so a value such as 0.17 passes and 0.175 fails.
        EXPECT_NEAR(v * 100.0f, std::round(v * 100.0f), 1e-3f) << v;
    }
}

TEST(CommonFunction, TextLists) {
    using CF = CommonFunction;
    // A trailing separator adds no empty entry, so the text written by ListToString, with its
    // separator after each number, can be read back.
    EXPECT_EQ(CF::ToStringList("1,2,3,", ','), (std::vector<std::string>{"1", "2", "3"}));
    EXPECT_EQ(CF::ToStringList("", ','), (std::vector<std::string>{}));
    EXPECT_EQ(CF::ToIntList("1,,2", ','), (std::vector<int>{1, 2}));
    EXPECT_EQ(CF::ToUintList("301|302|", '|'), (std::vector<uint32_t>{301, 302}));
    EXPECT_EQ(CF::ListToString({4, 5}, ','), "4,5,");
    // One suffix is stripped per call, so a copy of a copy keeps the first.
    EXPECT_EQ(CF::RemoveCloneStr("Car(Clone)(Clone)"), "Car(Clone)");
    EXPECT_EQ(CF::RemoveCloneStr("Car"), "Car");
    EXPECT_TRUE(CF::IsConfigStringNull(std::string_view("0")));
    EXPECT_TRUE(CF::IsConfigStringNull(static_cast<const std::string*>(nullptr)));
    EXPECT_FALSE(CF::IsConfigStringNull(std::string_view("00")));
    EXPECT_EQ(CF::SetConfigStringToEmptyIf0("0"), "");
    EXPECT_EQ(CF::GetTimeUnitString(0), "年");
    EXPECT_EQ(CF::GetTimeUnitString(1), "月");
    EXPECT_EQ(CF::GetWeaponYear(1), 0);
    EXPECT_EQ(CF::GetWeaponYear(4), 6);
    EXPECT_EQ(CF::GetWeaponYear(Const::MaxWeaponLv), 24);
}

TEST(CommonFunction, CreateSceneObjectPlacesTheCopy) {
    TestEngine eng;
    std::vector<std::string> errors;
    const engine::Template t = engine::Template::Parse(
        R"({"objects": [{"id": 1, "name": "Item", "transform": {"position": [3, 3, 3], "scale": [2, 2, 2]}}]})",
        "Item.json", errors);
    engine::SceneObject* parent = eng->World().CreateObject("Parent");
    EXPECT_EQ(CommonFunction::CreateSceneObject(&t, nullptr, false), nullptr);
    EXPECT_EQ(eng->World().ObjectCount(), 1u) << "nothing was created";
    // The flag chooses between resetting the copy to position 0 and scale 1 and keeping the
    // template's own position 3.
    engine::SceneObject* reset = CommonFunction::CreateSceneObject(&t, &parent->GetTransform(), false);
    engine::SceneObject* kept = CommonFunction::CreateSceneObject(&t, &parent->GetTransform(), true);
    EXPECT_EQ(reset->GetTransform().LocalPosition(), glm::vec3(0));
    EXPECT_EQ(reset->GetTransform().LocalScale(), glm::vec3(1));
    EXPECT_EQ(kept->GetTransform().LocalPosition(), glm::vec3(3));
    EXPECT_EQ(kept->GetTransform().Parent(), &parent->GetTransform());
}

TEST(MouseEvent, FirstTouchQueries) {
    TestEngine eng;
    eng->Step(1 / 60.0f);
    EXPECT_FALSE(MouseEvent::IsPointUp()) << "no finger";
    EXPECT_FALSE(MouseEvent::IsPointMove());
    eng->Input().InjectTouchDown({100, 200});
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(MouseEvent::IsPointDown());
    EXPECT_FLOAT_EQ(MouseEvent::Position().x, 100);
    // No new input before this step: the press lasts one frame, while the held finger still counts
    // as moving.
    eng->Step(1 / 60.0f);
    EXPECT_FALSE(MouseEvent::IsPointDown());
    EXPECT_TRUE(MouseEvent::IsPointMove()) << "a resting finger counts";
    eng->Input().InjectTouchUp({100, 200});
    eng->Step(1 / 60.0f);
    EXPECT_TRUE(MouseEvent::IsPointUp());
}

TEST(RandomHelper, WeightedChoiceFollowsWeights) {
    TestEngine eng;
    struct Item : Extend::RandomTool::IRandomObject {
        int id = 0;
    };
    std::vector<Item> items(3);
    // The weights add up to 4, so item 1 should get 3/4 of the 4000 draws, about 3000, with 200
    // either way allowed.
    items[0].Weight = 0, items[1].Weight = 3, items[2].Weight = 1;
    for (int i = 0; i < 3; ++i) items[static_cast<size_t>(i)].id = i;
    int counts[3] = {};
    for (int i = 0; i < 4000; ++i) ++counts[Extend::RandomTool::RandomHelper::GetRandomOne_TrueRatio(items)->id];
    EXPECT_EQ(counts[0], 0);
    EXPECT_NEAR(counts[1] / 4000.0, 0.75, 0.05);
    auto order = Extend::RandomTool::RandomHelper::GetRandomList_TrueRatio(items);
    EXPECT_EQ(order.size(), 3u);
    EXPECT_EQ(order.back().id, 0) << "a zero weight is never drawn before the others";
}

TEST(CommonFunction, GreyMaterialFromContentKeptAfterTheFirstLoad) {
    TestEngine eng(true);
    auto grey = CommonFunction::MAT_GRAY();
    ASSERT_NE(grey, nullptr);
    // Comparing addresses shows that the second call returns the kept material instead of loading
    // another.
    EXPECT_EQ(grey.get(), CommonFunction::MAT_GRAY().get());
    EXPECT_NEAR(grey->color.r, 128.0f / 255.0f, 1e-3f);
}
