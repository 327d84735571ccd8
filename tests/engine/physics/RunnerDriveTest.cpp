// A runner driven the way the game drives it: a ground probe against the road layer,
// a regulating force added every frame and the sideways and vertical velocity cancelled,
// at 60 frames a second over 50 physics steps a second.
#include "PhysicsTestKit.h"

using namespace engine;
using physics_test::PhysicsWorld;

namespace {

class Drive : public Component {
public:
    float targetSpeed = 10.0f;
    float force = 10.0f;  // mass 1: from 0 to 10 units/s in a second
    int groundedFrames = 0;

    void Update() override {
        auto* rb = GameObject().GetComponent<Rigidbody>();
        const glm::vec3 bottom = GetTransform().Position() - glm::vec3(0, 0.45f, 0);
        RaycastHit hit;
        const bool grounded = Physics::Raycast(bottom, -GetTransform().Up(), 0.2f, LayerMask::GetMask("Level"), hit);
        groundedFrames += grounded ? 1 : 0;
        rb->useGravity = !grounded;
        const glm::vec3 forward = GetTransform().Forward();
        if (rb->Velocity().z < targetSpeed) rb->AddForce(forward * force);
        if (rb->Velocity().z > targetSpeed) rb->AddForce(-forward * force);
        rb->SetAngularVelocity({0, 0, 0});
        const glm::vec3 v = rb->Velocity();
        rb->SetVelocity({0, grounded ? 0.0f : v.y, v.z});
    }
};

class RunnerDrive : public PhysicsWorld {};

TEST_F(RunnerDrive, DrivesOverTheRoadThroughEveryGateOnce) {
    W().SetLayerNames({"Default", "Level", "Player"});
    for (int i = 0; i < 4; ++i) Box("Road" + std::to_string(i), {0, -0.5f, 10.0f * i}, {4, 1, 10})->SetLayer(1);
    for (float z : {5.0f, 12.0f, 18.0f}) Box("Gate" + std::to_string(int(z)), {0, 1, z}, {4, 2, 0.2f}, true);
    SceneObject* runner = Box("Runner", {0, 0.5f, -4}, {1, 1, 1});
    runner->SetLayer(2);
    Body(runner, true);
    auto* drive = runner->AddComponent<Drive>();

    eng->StepFrames(180);  // three seconds
    const glm::vec3 p = runner->GetTransform().Position();
    EXPECT_NEAR(p.y, 0.5f, 1e-3f) << "held on the road, neither sunk nor lifted";
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_NEAR(runner->GetComponent<Rigidbody>()->Velocity().z, 10.0f, 0.5f);
    EXPECT_NEAR(p.z, -4.0f + 5.0f + 20.0f, 1.5f) << "a second of speeding up, two at speed";
    EXPECT_EQ(drive->groundedFrames, 180);
    const auto lines = Take();
    for (const char* gate : {"Gate5", "Gate12", "Gate18"}) {
        EXPECT_EQ(Count(lines, std::string("Runner enter ") + gate), 1) << gate;
        EXPECT_EQ(Count(lines, std::string("Runner exit ") + gate), 1) << gate;
    }
}

}  // namespace
