// A model sent out of sight leaves no ribbon across to where it waits, and one brought back
// starts a fresh ribbon on the road.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/TrailRenderer.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "game/weapons/WeaponNode.h"
#include "support/TestEngine.h"

namespace {

// The widest sideways step between two neighbouring points of the ribbon.
float WidestStep(const engine::TrailRenderer& trail) {
    float widest = 0.0f;
    const auto& points = trail.Points();
    for (size_t i = 1; i < points.size(); ++i)
        widest = std::max(widest, std::abs(points[i].position.x - points[i - 1].position.x));
    return widest;
}

TEST(WeaponNodeTrail, NoRibbonJoinsTheRoadToTheWaitingPlace) {
    testing_support::TestEngine eng;
    engine::SceneObject* model = eng->World().CreateObject("Model");
    auto* node = model->AddComponent<WeaponNode>();
    engine::SceneObject* effect = eng->World().CreateObject("RunEffect", &model->GetTransform());
    auto* trail = effect->AddComponent<engine::TrailRenderer>();
    trail->time = 10.0f;
    trail->minVertexDistance = 0.1f;
    node->OnLoaded();  // starts out of sight
    node->SetInSight();
    auto drive = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            glm::vec3 p = model->GetTransform().LocalPosition();
            p.z += 0.2f;
            model->GetTransform().SetLocalPosition(p);
            eng->StepFrames(1);
        }
    };
    drive(10);
    ASSERT_GE(trail->PositionCount(), 5) << "a ribbon along the road";
    EXPECT_LT(WidestStep(*trail), 1.0f);

    node->SetOutSight();
    drive(5);
    EXPECT_LT(WidestStep(*trail), 1.0f) << "nothing joins the road to x = " << WeaponNode::kOutOfSightX;
    node->SetInSight();
    drive(5);
    EXPECT_LT(WidestStep(*trail), 1.0f) << "nor the waiting place back to the road";
    EXPECT_GE(trail->PositionCount(), 2);
}

}  // namespace
