#pragma once
#include <cstdint>

namespace engine {

// A seedable random source with portable results: the same seed gives the
// same sequence on every compiler (std distributions do not promise that).
class Random {
public:
    explicit Random(uint64_t seed = 0x9E3779B97F4A7C15ull) { Seed(seed); }
    void Seed(uint64_t seed);
    uint64_t NextU64();
    // Uniform in [minInclusive, maxExclusive); returns min when the range is empty.
    int Range(int minInclusive, int maxExclusive);
    // Uniform in [min, max].
    float Range(float minInclusive, float maxInclusive);
    float Value();  // [0, 1]

private:
    uint64_t s_[4]{};
};

}  // namespace engine
