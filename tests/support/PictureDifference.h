#pragma once
// How far two pictures of one size are apart, for the tests comparing the two executors: each
// pixel's largest channel difference (0..255), its mean over the picture, its 99th percentile
// and its largest.
#include <algorithm>
#include <array>
#include <cstdlib>

#include "engine/render/RenderTexture.h"

namespace testing_support {

struct PictureDifference {
    double mean = 0.0;
    int p99 = 0;
    int worst = 0;
};

// `map`, when given, becomes a picture of where they differ: red over a dimmed copy of `a`.
inline PictureDifference ComparePictures(const engine::RenderTexture& a, const engine::RenderTexture& b,
                                         engine::RenderTexture* map = nullptr) {
    PictureDifference d;
    if (map) *map = engine::RenderTexture(a.Width(), a.Height());
    std::array<size_t, 256> histogram{};
    const auto pa = a.Pixels(), pb = b.Pixels();
    const size_t pixels = std::min(pa.size(), pb.size()) / 3;
    double sum = 0.0;
    for (size_t i = 0; i < pixels; ++i) {
        int diff = 0;
        for (size_t c = 0; c < 3; ++c) diff = std::max(diff, std::abs(int{pa[i * 3 + c]} - int{pb[i * 3 + c]}));
        ++histogram[static_cast<size_t>(diff)];
        sum += diff;
        d.worst = std::max(d.worst, diff);
        if (map) {
            auto pm = map->Pixels();
            pm[i * 3] = static_cast<uint8_t>(std::min(255, pa[i * 3] / 3 + diff * 4));
            pm[i * 3 + 1] = static_cast<uint8_t>(pa[i * 3 + 1] / 3);
            pm[i * 3 + 2] = static_cast<uint8_t>(pa[i * 3 + 2] / 3);
        }
    }
    d.mean = pixels ? sum / static_cast<double>(pixels) : 0.0;
    size_t seen = 0;
    for (int v = 0; v < 256; ++v) {
        seen += histogram[static_cast<size_t>(v)];
        if (static_cast<double>(seen) >= 0.99 * static_cast<double>(pixels)) {
            d.p99 = v;
            break;
        }
    }
    return d;
}

}  // namespace testing_support
