/*
 * Checks that the camera keeps the distance it has from the runner's TransRoot when the level is
 * initialised, and follows only once the level has started. Prepare builds the scene and runs the
 * first frame, which takes the offset; a test then moves the TransRoot and steps another frame
 * before reading the camera. The sideways axis is separate: xFollow decides whether the camera's x
 * moves with the runner or stays put.
 */
#include "game/flow/CameraFollow.h"

#include <gtest/gtest.h>

#include "LevelTestKit.h"

namespace {

class CameraFollowTest : public level_test::LevelFixture {
protected:
    // Controller, runner (its TransRoot a child at z = 0) and a camera 5 up, 8 back and 0.3 aside;
    // then the first frame prepares the level.
    CameraFollow* Prepare(bool xFollow) {
        controller = MakeController(false);
        WeaponRoot* root = MakeRunner();
        followed = World().CreateObject("TransRoot", &root->GetTransform());
        root->TransRoot = followed;
        engine::SceneObject* cam = World().CreateObject("Camera");
        cam->GetTransform().SetLocalPosition({0.3f, 5.0f, -8.0f});
        camera = cam->AddComponent<CameraFollow>();
        camera->xFollow = xFollow;
        // The controller, the runner and the camera must all exist before this frame, because the
        // offset is taken in it. The TransRoot has not been moved yet, so the offset equals the
        // camera's own position.
        eng->Step(1.0f / 60.0f);
        return camera;
    }
    glm::vec3 CameraAt() const { return camera->GetTransform().LocalPosition(); }

    LevelController* controller = nullptr;
    engine::SceneObject* followed = nullptr;
    CameraFollow* camera = nullptr;
};

TEST_F(CameraFollowTest, OffsetIsTakenAtLevelInit) {
    Prepare(false);
    EXPECT_EQ(camera->target.Get(), followed) << "the weapon root's TransRoot";
    EXPECT_EQ(camera->Offset, glm::vec3(0.3f, 5.0f, -8.0f));
}

TEST_F(CameraFollowTest, CameraStaysUntilTheLevelStarts) {
    Prepare(true);
    followed->GetTransform().SetLocalPosition({1.0f, 0.0f, 30.0f});
    eng->Step(1.0f / 60.0f);
    EXPECT_EQ(CameraAt(), glm::vec3(0.3f, 5.0f, -8.0f));
    EXPECT_FALSE(camera->IsFollowing());
}

TEST_F(CameraFollowTest, KeepsItsSidewaysPlaceWhileTheRunnerSteers) {
    Prepare(false);
    controller->StartLevel();
    followed->GetTransform().SetLocalPosition({1.5f, 0.25f, 20.0f});
    eng->Step(1.0f / 60.0f);
    EXPECT_FLOAT_EQ(CameraAt().x, 0.3f) << "the initial sideways offset";
    // Height and depth are the runner's plus the offset: 0.25 + 5 = 5.25 and 20 - 8 = 12.
    EXPECT_FLOAT_EQ(CameraAt().y, 5.25f);
    EXPECT_FLOAT_EQ(CameraAt().z, 12.0f);
}

TEST_F(CameraFollowTest, FollowsSidewaysWithXFollow) {
    Prepare(true);
    controller->StartLevel();
    followed->GetTransform().SetLocalPosition({1.5f, 0.25f, 20.0f});
    eng->Step(1.0f / 60.0f);
    // The runner's 1.5 plus the offset of 0.3.
    EXPECT_FLOAT_EQ(CameraAt().x, 1.8f);
    EXPECT_FLOAT_EQ(CameraAt().y, 5.25f);
    EXPECT_FLOAT_EQ(CameraAt().z, 12.0f);
}

// Something that moves the runner in its Update (as the physics and movement do) must be
// seen by the camera in the same frame.
class Mover : public engine::Component {
public:
    engine::Transform* moved = nullptr;
    void Update() override {
        glm::vec3 p = moved->LocalPosition();
        p.z += 1.0f;
        moved->SetLocalPosition(p);
    }
};

TEST_F(CameraFollowTest, FollowsAfterTheFramesUpdates) {
    Prepare(false);
    controller->StartLevel();
    auto* mover = World().CreateObject("Mover")->AddComponent<Mover>();
    mover->moved = &followed->GetTransform();
    eng->Step(1.0f / 60.0f);  // the mover starts
    eng->Step(1.0f / 60.0f);
    // The mover adds 1 in each Update, so a camera placed before the updates would end up 9 behind
    // instead of 8.
    EXPECT_FLOAT_EQ(CameraAt().z, followed->GetTransform().LocalPosition().z - 8.0f);
}

}  // namespace
