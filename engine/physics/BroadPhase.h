#pragma once
// Finding the collider pairs worth a closer look. Only pairs with at least one
// moving proxy (a collider on a rigid body) are wanted: two colliders without a
// body never touch each other as far as the step is concerned.
#include <compare>
#include <cstdint>
#include <span>
#include <vector>

#include "engine/physics/Geometry.h"

namespace engine::physics {

struct BroadPhaseProxy {
    Aabb box;
    bool moving = false;
};

// Indices into the proxy list, a < b.
struct ProxyPair {
    uint32_t a = 0;
    uint32_t b = 0;
    auto operator<=>(const ProxyPair&) const = default;
};

// The reference: every pair tested. Output sorted.
void FindPairsAllPairs(std::span<const BroadPhaseProxy> proxies, std::vector<ProxyPair>& out);

// Sort and sweep along the axis the proxies spread most on (a level runs along z).
// The order is kept between calls, so a scene that barely moves re-sorts in linear
// time. Static proxies are only tested against moving ones. Output sorted, equal to
// FindPairsAllPairs for the same proxies.
class SweepAndPrune {
public:
    void FindPairs(std::span<const BroadPhaseProxy> proxies, std::vector<ProxyPair>& out);
    int Axis() const { return axis_; }
    // Room for `proxies` proxies, so that later calls with as many do not allocate.
    void Reserve(size_t proxies);

private:
    void Sort(std::span<const BroadPhaseProxy> proxies);

    std::vector<uint32_t> order_;
    std::vector<uint32_t> activeMoving_;
    std::vector<uint32_t> activeStatic_;
    int axis_ = 2;
};

}  // namespace engine::physics
