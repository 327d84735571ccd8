/*
 * Lets a test build a scene, run fixed steps and compare the callbacks that came out as plain
 * text. PhysicsWorld holds an engine with its physics system, and its helpers give each object
 * they make a ContactRecorder. The recorders append to one shared list in the order the callbacks
 * arrive. Steps makes that list grow and Take empties it, so a test sees exactly what happened
 * since its last Take.
 */
#pragma once
// A small world for physics tests: boxes, spheres, bodies and a component that
// writes down every contact callback as "<object> <event> <other object>".
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/object/SceneObject.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/PhysicsSystem.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/scene/World.h"
#include "support/TestEngine.h"

namespace physics_test {

// The local static of an inline function is one object for all source files that include this
// header, so recorders and fixtures see the same list. It outlives each test.
inline std::vector<std::string>& Contacts() {
    static std::vector<std::string> lines;
    return lines;
}

class ContactRecorder : public engine::Component {
public:
    // Optional hook that runs inside the callback, after the line is written, so a test can change
    // the world in the middle of delivery.
    std::function<void(engine::Collider&)> onEnter;
    // A copy of the latest event as this object saw it, which tests read after the step; each new
    // collision overwrites it.
    engine::Collision lastCollision;
    int collisions = 0;

    void OnTriggerEnter(engine::Collider& other) override {
        Note("enter", other);
        if (onEnter) onEnter(other);
    }
    void OnTriggerExit(engine::Collider& other) override { Note("exit", other); }
    void OnCollisionEnter(const engine::Collision& c) override {
        ++collisions;
        lastCollision = c;
        Note("collide", *c.collider);
    }

private:
    // The first name is the object that received the callback, the second the object that holds
    // the other collider. On a compound body these need not be the objects with the Rigidbody.
    void Note(const char* what, engine::Collider& other) {
        Contacts().push_back(GameObject().Name() + " " + what + " " + other.GameObject().Name());
    }
};

class PhysicsWorld : public ::testing::Test {
protected:
    static constexpr float kDt = 0.02f;

    // The list may still hold lines of the test before, so each fixture starts by clearing it.
    PhysicsWorld() : physics(engine::EnsurePhysics(*eng)) { Contacts().clear(); }

    engine::World& W() { return eng->World(); }

    engine::SceneObject* Object(const std::string& name, glm::vec3 position, engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = W().CreateObject(name, parent ? &parent->GetTransform() : nullptr);
        o->GetTransform().SetPosition(position);
        o->AddComponent<ContactRecorder>();
        return o;
    }
    engine::SceneObject* Box(const std::string& name, glm::vec3 position, glm::vec3 size, bool trigger = false,
                             engine::SceneObject* parent = nullptr) {
        engine::SceneObject* o = Object(name, position, parent);
        auto* box = o->AddComponent<engine::BoxCollider>();
        box->size = size;
        box->isTrigger = trigger;
        return o;
    }
    engine::SceneObject* Ball(const std::string& name, glm::vec3 position, float radius, bool trigger = false) {
        engine::SceneObject* o = Object(name, position);
        auto* s = o->AddComponent<engine::SphereCollider>();
        s->radius = radius;
        s->isTrigger = trigger;
        return o;
    }
    // Gravity is off unless asked for, so a free body flies straight and a test can work out its
    // position: speed 10 gives 0.2 per step.
    static engine::Rigidbody* Body(engine::SceneObject* o, bool gravity = false, float mass = 1.0f) {
        auto* b = o->AddComponent<engine::Rigidbody>();
        b->useGravity = gravity;
        b->mass = mass;
        return b;
    }
    // Whole frames that each hold exactly one fixed step.
    void Steps(int count) {
        for (int i = 0; i < count; ++i) eng->Step(kDt);
    }
    static std::vector<std::string> Take() {
        std::vector<std::string> out;
        // The swap hands over the lines and leaves the shared list empty in one go.
        std::swap(out, Contacts());
        return out;
    }
    static int Count(const std::vector<std::string>& lines, const std::string& line) {
        return static_cast<int>(std::count(lines.begin(), lines.end(), line));
    }
    static float X(engine::SceneObject* o) { return o->GetTransform().Position().x; }
    static float Y(engine::SceneObject* o) { return o->GetTransform().Position().y; }

    // Must stay above physics: members are built in the order they are declared, and physics is
    // set from *eng.
    testing_support::TestEngine eng;
    engine::PhysicsSystem& physics;
};

}  // namespace physics_test
