#pragma once
#include <glm/vec3.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"

namespace engine {

// A ribbon left behind a moving object. It records the object's world
// position after each frame's updates while emitting and forgets points older
// than `time` seconds; a renderer draws them from start to end width and colour.
class TrailRenderer : public Component {
public:
    // Room for a trail's points made when the trail is built, so a running trail (points expire
    // as fast as they come) takes no new storage in play.
    TrailRenderer() { points_.reserve(kReservedPoints); }
    static constexpr size_t kReservedPoints = 256;

    float time = 5.0f;  // seconds a point lives
    float startWidth = 1.0f;
    float endWidth = 1.0f;
    Color startColor = Color::White();
    Color endColor = Color::White();
    float minVertexDistance = 0.1f;  // a new point needs this much movement
    bool emitting = true;

    struct Point {
        glm::vec3 position{0.0f};
        double time = 0.0;  // game time when recorded
    };

    // Removes every point (after a teleport, so no ribbon joins the old and new places).
    void Clear() { points_.clear(); }
    int PositionCount() const { return static_cast<int>(points_.size()); }
    // Oldest first.
    const std::vector<Point>& Points() const { return points_; }

    void OnDisable() override { Clear(); }
    void LateUpdate() override;

private:
    std::vector<Point> points_;
};

}  // namespace engine
