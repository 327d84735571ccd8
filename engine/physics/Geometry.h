#pragma once
// Shape tests shared by the physics step, the colliders and the ray casts.
#include <cstdint>
#include <glm/mat4x4.hpp>
#include <glm/vec3.hpp>

namespace engine::physics {

// An axis-aligned box by its corners; the broad phase and the contact tests work on these.
struct Aabb {
    glm::vec3 min{0.0f};
    glm::vec3 max{0.0f};

    // Closed: touching boxes overlap.
    bool Overlaps(const Aabb& o) const {
        return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
               o.min.z <= max.z;
    }
    Aabb Translated(const glm::vec3& d) const { return {min + d, max + d}; }
    Aabb Expanded(float margin) const { return {min - glm::vec3(margin), max + glm::vec3(margin)}; }
    Aabb Union(const Aabb& o) const;
    glm::vec3 Center() const { return (min + max) * 0.5f; }
};

// A collider as the step sees it: boxes by their world bounds, spheres exactly.
struct WorldShape {
    enum class Kind : uint8_t { Box, Sphere };
    Kind kind = Kind::Box;
    Aabb box;                // world bounds (of the sphere too)
    glm::vec3 center{0.0f};  // sphere centre
    float radius = 0.0f;     // sphere radius

    WorldShape Translated(const glm::vec3& d) const {
        WorldShape s = *this;
        s.box = box.Translated(d);
        s.center += d;
        return s;
    }
    // The smallest size across the shape: how far it may move in one sub-step without skipping anything.
    float MinExtent() const;
};

// World bounds of a local box (centre, size) under a transform matrix.
Aabb TransformBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size);
// The largest scale factor of a transform matrix (spheres stay round).
float MaxScale(const glm::mat4& m);
inline bool NonZero(const glm::vec3& v) { return v.x != 0.0f || v.y != 0.0f || v.z != 0.0f; }

struct Contact {
    bool touching = false;      // overlapping, or apart by no more than the tolerance
    float depth = 0.0f;         // penetration along the normal (negative: the gap)
    glm::vec3 normal{0, 1, 0};  // from b towards a: the way a leaves b
    glm::vec3 point{0.0f};
};

// Contact between two shapes. `motion` is how far a moved relative to b in the last
// sub-step; it picks the side a came in from, so a fast body is pushed back the way it came.
Contact ComputeContact(const WorldShape& a, const WorldShape& b, const glm::vec3& motion, float tolerance);

// Ray tests; `dir` is a unit vector. Origins inside a shape hit at distance 0.
bool RayAabb(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const Aabb& box, float& distance,
             glm::vec3& normal);
bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center, float radius,
               float& distance, glm::vec3& normal);

}  // namespace engine::physics
