/*
 * Works out contacts between boxes and spheres, and where rays enter them, as plain functions
 * without shared state. ComputeContact picks the test by the two kinds and turns a box against a
 * sphere round, so one sphere-box routine serves both orders. A sphere whose centre lies inside a
 * box is handled as a box itself. Ray tests expect a unit direction and report distance 0 for an
 * origin inside the shape.
 */
#include "engine/physics/Geometry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>

namespace engine::physics {

Aabb Aabb::Union(const Aabb& o) const { return {glm::min(min, o.min), glm::max(max, o.max)}; }

float WorldShape::MinExtent() const {
    if (kind == Kind::Sphere) return 2.0f * radius;
    const glm::vec3 s = box.max - box.min;
    return std::min({s.x, s.y, s.z});
}

// The absolute matrix entries add up how far each local half size reaches along a world axis,
// which gives the tight bounds of the turned box. A 2 x 2 x 2 box turned 45 degrees about y gets
// half sizes of about 1.414, 1 and 1.414. Mirrored scales and negative sizes come out positive.
Aabb TransformBox(const glm::mat4& m, const glm::vec3& center, const glm::vec3& size) {
    const glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
    const glm::vec3 h = glm::abs(size) * 0.5f;
    glm::vec3 e;
    for (int row = 0; row < 3; ++row)
        e[row] = std::abs(m[0][row]) * h.x + std::abs(m[1][row]) * h.y + std::abs(m[2][row]) * h.z;
    return {c - e, c + e};
}

float MaxScale(const glm::mat4& m) {
    return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

namespace {

Contact BoxBox(const Aabb& a, const Aabb& b, const glm::vec3& motion, float tolerance) {
    Contact r;
    const glm::vec3 lo = glm::max(a.min, b.min), hi = glm::min(a.max, b.max);
    const glm::vec3 overlap = hi - lo;  // negative on an axis: a gap there
    r.touching = overlap.x >= -tolerance && overlap.y >= -tolerance && overlap.z >= -tolerance;
    if (!r.touching) return r;
    r.point = (lo + hi) * 0.5f;

    // Out along the shallowest axis: a box sliding over the seam between two road pieces is
    // lifted, not stopped. The side is the one a came in from when it crossed onto that axis
    // during the last move (a fast body deep in a thin wall goes back), else the nearer one.
    int axis = 0;
    for (int k = 1; k < 3; ++k)
        if (overlap[k] < overlap[axis]) axis = k;
    // The overlap on the chosen axis before the move; zero or less means a was still clear of b
    // there. With a wall at 10 to 10.2 and a now at 9.9 to 10.9 after moving +1, a was at 8.9 to
    // 9.9, the result is -0.1, and the sign becomes -1 although a's centre is past the wall's.
    const float before =
        std::min(a.max[axis] - motion[axis], b.max[axis]) - std::max(a.min[axis] - motion[axis], b.min[axis]);
    float sign;
    if (motion[axis] != 0.0f && before <= 0.0f) sign = motion[axis] > 0.0f ? -1.0f : 1.0f;
    else sign = a.Center()[axis] >= b.Center()[axis] ? 1.0f : -1.0f;
    r.normal = glm::vec3(0.0f);
    r.normal[axis] = sign;
    r.depth = overlap[axis];
    return r;
}

Contact SphereBox(const glm::vec3& c, float radius, const Aabb& sphereBox, const Aabb& b, const glm::vec3& motion,
                  float tolerance) {
    // The point of the box nearest to the centre; it equals the centre when that is inside or on a
    // face, and then there is no direction to take a normal from.
    const glm::vec3 q = glm::clamp(c, b.min, b.max);
    const glm::vec3 d = c - q;
    const float dist2 = glm::dot(d, d);
    if (dist2 > 0.0f) {
        Contact r;
        const float dist = std::sqrt(dist2);
        r.touching = dist <= radius + tolerance;
        r.depth = radius - dist;
        r.normal = d / dist;
        r.point = q;
        return r;
    }
    // The centre is inside the box: push out like a box, the way it came in.
    Contact r = BoxBox(sphereBox, b, motion, tolerance);
    r.touching = true;
    r.point = c;
    return r;
}

Contact SphereSphere(const glm::vec3& ca, float ra, const glm::vec3& cb, float rb, const glm::vec3& motion,
                     float tolerance) {
    Contact r;
    const glm::vec3 d = ca - cb;
    const float dist = glm::length(d);
    r.touching = dist <= ra + rb + tolerance;
    if (!r.touching) return r;
    r.depth = ra + rb - dist;
    // Nearly equal centres give no usable direction, so the way back along the motion is taken,
    // and straight up without any motion.
    if (dist > 1e-6f) r.normal = d / dist;
    else if (glm::dot(motion, motion) > 0.0f) r.normal = -glm::normalize(motion);
    else r.normal = {0, 1, 0};
    r.point = cb + r.normal * rb;
    return r;
}

}  // namespace

Contact ComputeContact(const WorldShape& a, const WorldShape& b, const glm::vec3& motion, float tolerance) {
    using K = WorldShape::Kind;
    if (a.kind == K::Box && b.kind == K::Box) return BoxBox(a.box, b.box, motion, tolerance);
    if (a.kind == K::Sphere && b.kind == K::Sphere)
        return SphereSphere(a.center, a.radius, b.center, b.radius, motion, tolerance);
    if (a.kind == K::Sphere) return SphereBox(a.center, a.radius, a.box, b.box, motion, tolerance);
    // Here b is the sphere, so the motion is negated to be b's relative to a, and the normal is
    // flipped back to point from b to a.
    Contact r = SphereBox(b.center, b.radius, b.box, a.box, -motion, tolerance);
    r.normal = -r.normal;
    return r;
}

bool RayAabb(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const Aabb& box, float& distance,
             glm::vec3& normal) {
    if (origin.x >= box.min.x && origin.y >= box.min.y && origin.z >= box.min.z && origin.x <= box.max.x &&
        origin.y <= box.max.y && origin.z <= box.max.z) {
        distance = 0.0f;
        normal = -dir;
        return true;
    }
    float tmin = 0.0f, tmax = maxDistance;
    int axis = -1;
    float sign = 0.0f;
    // Narrows the stretch tmin..tmax to the part inside all three slabs. From z = 10 looking along
    // -z at a box from 5 to 7, t1 = 5 and t2 = 3 are swapped, so the ray enters at 3 through the
    // upper face and the normal is +z.
    for (int k = 0; k < 3; ++k) {
        // A ray parallel to this slab cannot enter it, so it must start between the faces; this
        // also avoids dividing by almost zero.
        if (std::abs(dir[k]) < 1e-12f) {
            if (origin[k] < box.min[k] || origin[k] > box.max[k]) return false;
            continue;
        }
        const float inv = 1.0f / dir[k];
        float t1 = (box.min[k] - origin[k]) * inv, t2 = (box.max[k] - origin[k]) * inv;
        float s = -1.0f;  // entering through the lower face
        if (t1 > t2) {
            std::swap(t1, t2);
            s = 1.0f;
        }
        if (t1 > tmin) {
            tmin = t1;
            axis = k;
            sign = s;
        }
        tmax = std::min(tmax, t2);
        if (tmin > tmax) return false;
    }
    if (axis < 0) return false;
    distance = tmin;
    normal = glm::vec3(0.0f);
    normal[axis] = sign;
    return true;
}

bool RaySphere(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, const glm::vec3& center, float radius,
               float& distance, glm::vec3& normal) {
    const glm::vec3 m = origin - center;
    const float c = glm::dot(m, m) - radius * radius;
    if (c <= 0.0f) {
        distance = 0.0f;
        normal = -dir;
        return true;
    }
    // The quadratic for a unit direction, with b half the usual coefficient. For a centre 10 ahead
    // and radius 2, c = 96, b = -10, disc = 4 and t = 8. A positive b means the ray leads away
    // from the sphere.
    const float b = glm::dot(m, dir);
    if (b > 0.0f) return false;
    const float disc = b * b - c;
    if (disc < 0.0f) return false;
    const float t = -b - std::sqrt(disc);
    if (t > maxDistance) return false;
    distance = std::max(t, 0.0f);
    normal = glm::normalize(origin + dir * distance - center);
    return true;
}

}  // namespace engine::physics
