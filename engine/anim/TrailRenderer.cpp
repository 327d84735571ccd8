/*
 * Records where a moving object has been as a list of timed points. Each LateUpdate first drops
 * the points that are too old, then adds the current position if the object has moved far enough.
 */
#include "engine/anim/TrailRenderer.h"

#include <algorithm>
#include <glm/geometric.hpp>

#include "engine/core/Time.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/Transform.h"

namespace engine {

namespace {
const bool kRegisteredTrailRenderer =
    RegisterComponent<TrailRenderer>("TrailRenderer", [](FieldList<TrailRenderer>& f) {
        f.Field("time", &TrailRenderer::time)
            .Field("startWidth", &TrailRenderer::startWidth)
            .Field("endWidth", &TrailRenderer::endWidth)
            .Field("startColor", &TrailRenderer::startColor)
            .Field("endColor", &TrailRenderer::endColor)
            .Field("minVertexDistance", &TrailRenderer::minVertexDistance)
            .Field("emitting", &TrailRenderer::emitting);
    });
}  // namespace

void TrailRenderer::LateUpdate() {
    const double now = CurrentTime().time;
    // Points are in time order, so the expired ones are a prefix.
    const auto firstLive = std::find_if(points_.begin(), points_.end(),
                                        [&](const Point& p) { return now - p.time < static_cast<double>(time); });
    // Done before the `emitting` check, so an existing trail still runs out after emission is
    // switched off.
    points_.erase(points_.begin(), firstLive);
    if (!emitting) return;
    const glm::vec3 here = GetTransform().Position();
    // Distance is measured from the last recorded point, not the last frame, so slow movement adds
    // up: at 0.04 per frame along a line and a minimum of 0.1, every third frame records a point.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance)
        points_.push_back(Point{here, now});
}

}  // namespace engine
