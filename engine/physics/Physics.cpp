/*
 * Static entry points that look up the current engine on each call and pass the request to its
 * world or physics system. Layer questions go to the world, while ray casts, gravity and the layer
 * matrix go to the physics system. When the target is not there, queries return a fallback and
 * setters log an error without remembering the value.
 */
#include "engine/physics/Physics.h"

#include "engine/core/Log.h"
#include "engine/scene/World.h"

namespace engine {

uint32_t LayerMask::GetMaskOf(std::initializer_list<std::string_view> names) {
    Engine* engine = Engine::TryCurrent();
    uint32_t mask = 0;
    for (std::string_view name : names) {
        // Without an engine the layer is -1, which Bit turns into 0, so such a name is logged just
        // like an unknown one.
        const int layer = engine ? engine->World().NameToLayer(name) : -1;
        const uint32_t bit = Bit(layer);
        if (bit == 0) Log::Error("physics", "LayerMask.GetMask: no layer named \"" + std::string(name) + "\"");
        mask |= bit;
    }
    return mask;
}

int LayerMask::NameToLayer(std::string_view name) {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->World().NameToLayer(name) : -1;
}

std::string LayerMask::LayerToName(int layer) {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->World().LayerToName(layer) : std::string();
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                      RaycastHit& hit, QueryTriggerInteraction triggers) {
    const PhysicsSystem* p = PhysicsSystem::Find();
    return p && p->Raycast(origin, direction, maxDistance, layerMask, hit, triggers);
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask) {
    RaycastHit hit;
    return Raycast(origin, direction, maxDistance, layerMask, hit);
}

glm::vec3 Physics::Gravity() {
    const PhysicsSystem* p = PhysicsSystem::Find();
    // Without a system this still gives a usual downward gravity, not zero.
    return p ? p->Gravity() : glm::vec3(0.0f, -9.81f, 0.0f);
}

void Physics::SetGravity(const glm::vec3& g) {
    if (PhysicsSystem* p = PhysicsSystem::Find()) p->SetGravity(g);
    else Log::Error("physics", "SetGravity: the engine has no physics system");
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
    if (PhysicsSystem* p = PhysicsSystem::Find()) p->IgnoreLayerCollision(layerA, layerB, ignore);
    else Log::Error("physics", "IgnoreLayerCollision: the engine has no physics system");
}

bool Physics::GetIgnoreLayerCollision(int layerA, int layerB) {
    const PhysicsSystem* p = PhysicsSystem::Find();
    // Without a system the answer is false, meaning that the layers are not ignored.
    return p && p->GetIgnoreLayerCollision(layerA, layerB);
}

}  // namespace engine
