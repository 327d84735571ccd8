/*
 * Checks that EnemyColor picks one colour for a figure from RandomColors and gives it to the
 * renderers listed on it, leaving an unlisted one alone. MakeFigure builds the figure, but the
 * pick happens on its first frame, so a test can still change the list until it steps the engine.
 * The outcome is read back from the renderers, as the effective colour or as a property block that
 * was never set.
 */
#include "game/gameplay/EnemyColor.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/object/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace {

const std::vector<engine::Color> kColors = {{1, 0, 0, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}};

class EnemyColorTest : public ::testing::Test {
protected:
    // A figure with two coloured parts and one part left alone.
    EnemyColor* MakeFigure() {
        engine::SceneObject* o = eng->World().CreateObject("Enemy");
        auto* color = o->AddComponent<EnemyColor>();
        for (const char* part : {"Head", "Body"})
            color->Renderers.push_back(
                eng->World().CreateObject(part, &o->GetTransform())->AddComponent<engine::MeshRenderer>());
        eng->World().CreateObject("Eyes", &o->GetTransform())->AddComponent<engine::MeshRenderer>();
        color->RandomColors = kColors;
        return color;
    }
    // The colour a figure was given on its first frame, with the game's random source at `seed`.
    std::vector<engine::Color> ColoursWithSeed(uint64_t seed, int figures) {
        eng->Random().Seed(seed);
        std::vector<EnemyColor*> made;
        for (int i = 0; i < figures; ++i) made.push_back(MakeFigure());
        eng->Step(1.0f / 60.0f);
        std::vector<engine::Color> picked;
        for (EnemyColor* c : made) picked.push_back(c->Renderers[0]->EffectiveColor());
        return picked;
    }

    // Declared before the engine, so it is constructed first and outlives it.
    engine::LogCapture log;
    testing_support::TestEngine eng;
};

TEST_F(EnemyColorTest, EveryListedRendererGetsTheSamePickedColour) {
    EnemyColor* color = MakeFigure();
    eng->Step(1.0f / 60.0f);
    const engine::Color head = color->Renderers[0]->EffectiveColor();
    EXPECT_NE(std::find(kColors.begin(), kColors.end(), head), kColors.end());
    EXPECT_EQ(color->Renderers[1]->EffectiveColor(), head);
    EXPECT_FALSE(
        color->GetTransform().Find("Eyes")->GameObject().GetComponent<engine::MeshRenderer>()->HasPropertyBlock());
}

TEST_F(EnemyColorTest, PicksFollowTheSharedRandomSourceAndCoverTheList) {
    const std::vector<engine::Color> first = ColoursWithSeed(7, 30);
    // The thirty figures of the first call are still in the world, so the match also relies on
    // their drawing nothing more from the source after their first frame.
    EXPECT_EQ(ColoursWithSeed(7, 30), first) << "the same seed colours the same figures alike";
    std::set<int> seen;
    // A colour that is not in the list would get index 3, the end of the list, and so break the
    // comparison with 0, 1 and 2.
    for (const engine::Color& c : first)
        seen.insert(static_cast<int>(std::find(kColors.begin(), kColors.end(), c) - kColors.begin()));
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2})) << "every colour, and nothing else, is picked";
}

TEST_F(EnemyColorTest, AnEmptyListIsReportedAndColoursNothing) {
    EnemyColor* color = MakeFigure();
    color->RandomColors.clear();
    eng->Step(1.0f / 60.0f);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "field 'RandomColors' is empty"));
    EXPECT_FALSE(color->Renderers[0]->HasPropertyBlock());
}

}  // namespace
