#pragma once
#include <cstdint>
#include <glm/vec3.hpp>
#include <initializer_list>
#include <limits>
#include <string>
#include <string_view>

#include "engine/physics/Collision.h"
#include "engine/physics/PhysicsSystem.h"

namespace engine {

// Layer bits for queries, from the world's layer names.
class LayerMask {
public:
    static constexpr uint32_t kEverything = 0xFFFFFFFFu;

    // The mask of the named layers of the current engine's world; an unknown name adds no bit and logs an error.
    template <class... Names>
    static uint32_t GetMask(const Names&... names) {
        return GetMaskOf({std::string_view(names)...});
    }
    static uint32_t GetMaskOf(std::initializer_list<std::string_view> names);
    // The bit of a layer number (0 outside 0..31).
    static uint32_t Bit(int layer) {
        return layer >= 0 && layer < PhysicsSystem::kLayerCount ? (1u << static_cast<unsigned>(layer)) : 0u;
    }
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
};

// Queries and settings of the current engine's physics (EnsurePhysics adds it).
// Without a physics system queries find nothing.
class Physics {
public:
    static constexpr float kInfinity = std::numeric_limits<float>::infinity();

    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, uint32_t layerMask,
                        RaycastHit& hit, QueryTriggerInteraction triggers = QueryTriggerInteraction::UseGlobal);
    static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                        uint32_t layerMask = LayerMask::kEverything);

    static glm::vec3 Gravity();
    static void SetGravity(const glm::vec3& g);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool GetIgnoreLayerCollision(int layerA, int layerB);
};

}  // namespace engine
