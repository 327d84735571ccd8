// The sweep must find exactly the pairs of the all-pairs reference, whatever moves.
#include <gtest/gtest.h>

#include <random>

#include "engine/physics/BroadPhase.h"

using namespace engine::physics;

namespace {

// Centres fall between the origin and spread, and half extents between 0.1 and 2.1 on each axis,
// so many boxes overlap. The generator comes by reference: each call continues its sequence, and a
// fixed seed repeats the whole test.
std::vector<BroadPhaseProxy> RandomProxies(std::mt19937& rng, size_t count, glm::vec3 spread, float movingShare) {
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<BroadPhaseProxy> out(count);
    for (auto& p : out) {
        const glm::vec3 c{unit(rng) * spread.x, unit(rng) * spread.y, unit(rng) * spread.z};
        const glm::vec3 h{0.1f + unit(rng) * 2.0f, 0.1f + unit(rng) * 2.0f, 0.1f + unit(rng) * 2.0f};
        p.box = {c - h, c + h};
        p.moving = unit(rng) < movingShare;
    }
    return out;
}

// The expected pairs. Callers compare whole vectors with ==, so the sweep must match in the order
// of pairs and the order inside a pair, not just as a set.
std::vector<ProxyPair> Reference(const std::vector<BroadPhaseProxy>& proxies) {
    std::vector<ProxyPair> out;
    FindPairsAllPairs(proxies, out);
    return out;
}

TEST(BroadPhase, SweepMatchesAllPairsAsTheSceneChanges) {
    std::mt19937 rng(7);
    // One sweep serves all frames, so whatever it keeps between calls has to survive proxies that
    // move, leave and arrive.
    SweepAndPrune sweep;
    std::vector<ProxyPair> found;
    auto proxies = RandomProxies(rng, 600, {10, 4, 200}, 0.1f);
    std::uniform_real_distribution<float> jitter(-0.3f, 0.3f);
    for (int frame = 0; frame < 20; ++frame) {
        SCOPED_TRACE(frame);
        sweep.FindPairs(proxies, found);
        EXPECT_EQ(found, Reference(proxies));
        for (auto& p : proxies)
            if (p.moving) p.box = p.box.Translated({jitter(rng), 0, 1.0f + jitter(rng)});
        // The count goes from 600 to 450 here and to 550 after frame 14, so the next call meets
        // indices that are gone or stand for other proxies.
        if (frame == 10) proxies.resize(450);  // colliders leave
        if (frame == 14) {                     // and new ones come
            auto more = RandomProxies(rng, 100, {10, 4, 200}, 0.5f);
            proxies.insert(proxies.end(), more.begin(), more.end());
        }
    }
    EXPECT_EQ(sweep.Axis(), 2) << "the level runs along z";
    // The last change of count was at frame 14, so the indices found in the last frame still fit
    // the list.
    for (const auto& pair : found) EXPECT_TRUE(proxies[pair.a].moving || proxies[pair.b].moving);
}

TEST(BroadPhase, SweepFollowsTheAxisOfLargestSpread) {
    std::mt19937 rng(11);
    SweepAndPrune sweep;
    std::vector<ProxyPair> found;
    // The widest axis goes from x to z to y with the same sweep, which therefore has to change its
    // axis between calls.
    for (glm::vec3 spread : {glm::vec3(300, 5, 5), glm::vec3(5, 5, 300), glm::vec3(5, 300, 5)}) {
        const auto proxies = RandomProxies(rng, 400, spread, 0.2f);
        sweep.FindPairs(proxies, found);
        EXPECT_EQ(found, Reference(proxies));
        EXPECT_EQ(spread[sweep.Axis()], 300.0f);
    }
}

TEST(BroadPhase, StaticProxiesNeverPairAndTouchingCounts) {
    std::vector<BroadPhaseProxy> proxies(3);
    proxies[0].box = {{0, 0, 0}, {1, 1, 1}};
    proxies[1].box = {{0.5f, 0, 0}, {2, 1, 1}};  // overlaps 0, both static
    // Both boxes share only the plane x = 2, so the overlap test must include equality.
    proxies[2].box = {{2, 0, 0}, {3, 1, 1}};     // touches 1
    proxies[2].moving = true;
    SweepAndPrune sweep;
    std::vector<ProxyPair> found;
    sweep.FindPairs(proxies, found);
    EXPECT_EQ(found, (std::vector<ProxyPair>{{1, 2}}));
    EXPECT_EQ(found, Reference(proxies));
    // The vector still holds the pair from above; an empty input has to clear it.
    sweep.FindPairs({}, found);
    EXPECT_TRUE(found.empty());
}

}  // namespace
