/*
 * Finds the pairs of overlapping boxes in which at least one side moves, either by testing all
 * pairs or by sweeping along one axis. The sweep visits boxes by their lower edge and tests each
 * against those still open on that axis. SweepAndPrune keeps its axis and order between calls, so
 * proxies that hold their index and move little are cheap to sort again.
 */
#include "engine/physics/BroadPhase.h"

#include <algorithm>
#include <numeric>

namespace engine::physics {

void FindPairsAllPairs(std::span<const BroadPhaseProxy> proxies, std::vector<ProxyPair>& out) {
    out.clear();
    const auto n = static_cast<uint32_t>(proxies.size());
    for (uint32_t i = 0; i < n; ++i)
        for (uint32_t j = i + 1; j < n; ++j)
            if ((proxies[i].moving || proxies[j].moving) && proxies[i].box.Overlaps(proxies[j].box))
                out.push_back({i, j});
}

void SweepAndPrune::Sort(std::span<const BroadPhaseProxy> proxies) {
    const size_t n = proxies.size();
    // The axis the centres spread most on; switching needs a clear lead, so the order is not thrown away often.
    double mean[3] = {0, 0, 0}, square[3] = {0, 0, 0};
    for (const auto& p : proxies) {
        const glm::vec3 c = p.box.Center();
        for (int k = 0; k < 3; ++k) {
            mean[k] += c[k];
            square[k] += static_cast<double>(c[k]) * c[k];
        }
    }
    int axis = axis_;
    if (n > 0) {
        double variance[3];
        for (int k = 0; k < 3; ++k) {
            mean[k] /= static_cast<double>(n);
            variance[k] = square[k] / static_cast<double>(n) - mean[k] * mean[k];
        }
        int best = 0;
        for (int k = 1; k < 3; ++k)
            if (variance[k] > variance[best]) best = k;
        // If the current axis has a variance of 10, another needs more than 15 to replace it.
        if (variance[best] > 1.5f * variance[axis_]) axis = best;
    }
    const auto key = [&](uint32_t i) { return proxies[i].box.min[axis]; };
    // Equal lower edges are ordered by index, so the insertion sort and the full sort give the
    // same order.
    const auto less = [&](uint32_t a, uint32_t b) { return key(a) < key(b) || (key(a) == key(b) && a < b); };

    // A changed count may leave indices out of range or absent, and a new axis makes the old order
    // useless, so both start afresh.
    if (order_.size() != n || axis != axis_) {
        axis_ = axis;
        order_.resize(n);
        std::iota(order_.begin(), order_.end(), 0u);
        std::sort(order_.begin(), order_.end(), less);
        return;
    }
    // Insertion sort: linear when little moved; a badly shuffled order falls back to a full sort.
    size_t shifts = 0;
    // For 100 proxies this allows 864 shifts.
    const size_t budget = 8 * n + 64;
    for (size_t i = 1; i < n; ++i) {
        const uint32_t v = order_[i];
        size_t j = i;
        while (j > 0 && less(v, order_[j - 1])) {
            order_[j] = order_[j - 1];
            --j;
            if (++shifts > budget) {
                // v has been lifted out and its neighbour copied over the gap; without putting it
                // back, one index would be lost and another appear twice.
                order_[j] = v;
                std::sort(order_.begin(), order_.end(), less);
                return;
            }
        }
        order_[j] = v;
    }
}

void SweepAndPrune::Reserve(size_t proxies) {
    order_.reserve(proxies);
    activeMoving_.reserve(proxies);
    activeStatic_.reserve(proxies);
}

void SweepAndPrune::FindPairs(std::span<const BroadPhaseProxy> proxies, std::vector<ProxyPair>& out) {
    out.clear();
    Sort(proxies);
    activeMoving_.clear();
    activeStatic_.clear();
    const int axis = axis_;
    const auto expire = [&](std::vector<uint32_t>& list, float from) {
        // Lower edges only grow during the sweep, so a box that ends before this one starts cannot
        // meet a later one either. The strict comparison keeps boxes that just touch for Overlaps
        // to decide.
        std::erase_if(list, [&](uint32_t i) { return proxies[i].box.max[axis] < from; });
    };
    const auto emit = [&](uint32_t a, uint32_t b) {
        // The sweep meets a pair in either order; the smaller index goes first, as in
        // FindPairsAllPairs.
        if (proxies[a].box.Overlaps(proxies[b].box)) out.push_back({std::min(a, b), std::max(a, b)});
    };
    for (uint32_t i : order_) {
        const BroadPhaseProxy& p = proxies[i];
        const float from = p.box.min[axis];
        // Static entries pile up between moving ones and are pruned only when a moving one needs them.
        expire(activeMoving_, from);
        for (uint32_t j : activeMoving_) emit(i, j);
        // A static box is tested against moving ones only, so pairs of two static boxes are not
        // formed.
        if (p.moving) {
            expire(activeStatic_, from);
            for (uint32_t j : activeStatic_) emit(i, j);
            activeMoving_.push_back(i);
        } else {
            activeStatic_.push_back(i);
        }
    }
    // Makes the output order independent of the sweep axis.
    std::sort(out.begin(), out.end());
}

}  // namespace engine::physics
