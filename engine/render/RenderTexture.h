#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "engine/core/Color.h"

namespace engine {

// An off-screen picture a camera can draw into: 24-bit RGB, rows from the bottom up
// (pixel (0, 0) is the lower left corner, like screen points).
class RenderTexture {
public:
    // Larger sides are cut to this (a bad size must not exhaust memory).
    static constexpr int kMaxSide = 8192;

    struct Rgb {
        uint8_t r = 0, g = 0, b = 0;
        bool operator==(const Rgb&) const = default;
    };

    RenderTexture() = default;
    // Black; negative sides become 0, sides above kMaxSide become kMaxSide.
    RenderTexture(int width, int height);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Empty() const { return width_ == 0 || height_ == 0; }
    // width * height * 3 bytes, row by row from the bottom.
    std::span<const uint8_t> Pixels() const { return pixels_; }
    std::span<uint8_t> Pixels() { return pixels_; }

    // Black outside the picture.
    Rgb GetPixel(int x, int y) const;
    // Ignored outside the picture.
    void SetPixel(int x, int y, Rgb value);
    void Fill(const Color& color);

    static Rgb ToRgb(const Color& color);

private:
    int width_ = 0;
    int height_ = 0;
    std::vector<uint8_t> pixels_;
};

}  // namespace engine
