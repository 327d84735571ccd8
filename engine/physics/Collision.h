#pragma once
#include <glm/vec3.hpp>

namespace engine {

class Collider;
class Rigidbody;
class SceneObject;

// What OnCollisionEnter tells a component about a new solid contact. The pointers
// are valid during the call; keep a Ref to hold on to anything.
struct Collision {
    Collider* collider = nullptr;        // the other collider
    SceneObject* gameObject = nullptr;   // the other collider's object (its tag: gameObject->Tag())
    Rigidbody* rigidbody = nullptr;      // the other collider's body, or null for a static collider
    Collider* thisCollider = nullptr;    // the collider of the receiving side that touched
    glm::vec3 point{0.0f};               // a point of the contact area, world space
    glm::vec3 normal{0.0f, 1.0f, 0.0f};  // unit, from the other collider towards this one
    glm::vec3 relativeVelocity{0.0f};    // the other's velocity minus this one's, just before contact
};

// The nearest hit of a ray cast.
struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the collider's body, or null
    glm::vec3 point{0.0f};
    glm::vec3 normal{0.0f};  // unit, the surface's outward normal (against the ray when inside)
    float distance = 0.0f;   // from the origin along the ray; 0 when the origin is inside
};

}  // namespace engine
