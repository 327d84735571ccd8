#pragma once
#include <array>
#include <cstddef>
#include <glm/vec3.hpp>

namespace engine {

// The part of triangle `tri` between the planes lo <= p[axis] <= hi, as a convex polygon of at
// most five corners in `out` (their count returned; below 3: nothing is left). Both executors
// cut long triangles with it for the curved world, so neighbours cut at the same plane meet.
inline size_t ClipTriangleToSlab(const std::array<glm::vec3, 3>& tri, int axis, float lo, float hi,
                                 std::array<glm::vec3, 8>& out) {
    std::array<glm::vec3, 8> in{};
    size_t count = 3;
    std::copy(tri.begin(), tri.end(), in.begin());
    for (int side = 0; side < 2 && count >= 3; ++side) {
        size_t outCount = 0;
        for (size_t i = 0; i < count; ++i) {
            const glm::vec3& pa = in[i];
            const glm::vec3& pb = in[(i + 1) % count];
            const float dp = side == 0 ? pa[axis] - lo : hi - pa[axis];
            const float dq = side == 0 ? pb[axis] - lo : hi - pb[axis];
            if (dp >= 0.0f) out[outCount++] = pa;
            if ((dp >= 0.0f) != (dq >= 0.0f) && outCount < out.size())
                out[outCount++] = pa + (pb - pa) * (dp / (dp - dq));
        }
        in = out;
        count = outCount;
    }
    out = in;
    return count;
}

}  // namespace engine
