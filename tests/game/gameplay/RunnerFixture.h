#pragma once
// A runner on a road with real physics: a dynamic body carrying the weapon root and the
// three movement units, a static road on the layer "Level". The first frame has run, so
// the root has loaded its units.
#include <gtest/gtest.h>

#include <glm/vec3.hpp>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/scene/World.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/MoveInput.h"
#include "game/weapons/RotateControl.h"
#include "game/weapons/WeaponRoot.h"
#include "support/TestEngine.h"

namespace movement_test {

constexpr float kFrame = 1.0f / 60.0f;

class RunnerFixture : public ::testing::Test {
protected:
    RunnerFixture() : physics(engine::EnsurePhysics(*eng)) {
        W().SetLayerNames({"Default", "Level", "Player"});
        road = Block("Road", "Level", {0.0f, -0.5f, 250.0f}, {10.0f, 1.0f, 520.0f});

        runner = W().CreateObject("Runner");
        runner->SetLayer(W().NameToLayer("Player"));
        runner->GetTransform().SetPosition({0.0f, 0.5f, 0.0f});
        bottom = W().CreateObject("Bottom", &runner->GetTransform());
        bottom->GetTransform().SetLocalPosition({0.0f, -0.45f, 0.0f});

        body = runner->AddComponent<engine::Rigidbody>();
        body->mass = 2.0f;
        body->isKinematic = true;
        input = runner->AddComponent<MoveInput>();
        input->InputRatio = 0.5f;
        move = runner->AddComponent<MoveControl>();
        move->normalIncreaseDuration = 1.0f;
        move->skillIncreaseDuration = 0.5f;
        move->reduceIncreaseDuration = 2.0f;
        move->defaultStartSpeed = 2.0f;
        move->trans_bottom = bottom;
        move->distance = 0.2f;
        rotate = runner->AddComponent<RotateControl>();
        root = runner->AddComponent<WeaponRoot>();
        eng->Step(kFrame);  // the root starts and loads its units
    }

    engine::World& W() { return eng->World(); }
    engine::Input& In() { return eng->Input(); }

    engine::SceneObject* Block(const char* name, const char* layer, glm::vec3 position, glm::vec3 size) {
        engine::SceneObject* o = W().CreateObject(name);
        o->SetLayer(W().NameToLayer(layer));
        o->GetTransform().SetPosition(position);
        o->AddComponent<engine::BoxCollider>()->size = size;
        return o;
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) eng->Step(kFrame);
    }
    float X() const { return runner->GetTransform().Position().x; }
    void SetX(float x) {
        glm::vec3 p = runner->GetTransform().Position();
        p.x = x;
        runner->GetTransform().SetPosition(p);
    }

    engine::LogCapture log;  // the runner has no model holder; its error stays out of the output
    testing_support::TestEngine eng;
    engine::PhysicsSystem& physics;
    engine::SceneObject* road = nullptr;
    engine::SceneObject* runner = nullptr;
    engine::SceneObject* bottom = nullptr;
    engine::Rigidbody* body = nullptr;
    MoveInput* input = nullptr;
    MoveControl* move = nullptr;
    RotateControl* rotate = nullptr;
    WeaponRoot* root = nullptr;
};

}  // namespace movement_test
