/*
 * Holds a picture as one byte array, three bytes per pixel. The constructor clamps the sides
 * before sizing the array, and the pixel methods check their coordinates against those sides
 * before computing an offset.
 */
#include "engine/render/RenderTexture.h"
#include "engine/core/Color.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
int ClampSide(int side) { return std::clamp(side, 0, RenderTexture::kMaxSide); }
}  // namespace

// pixels_ is sized from the clamped members, so it must stay declared after width_ and height_.
RenderTexture::RenderTexture(int width, int height)
    : width_(ClampSide(width)),
      height_(ClampSide(height)),
      pixels_(static_cast<size_t>(width_) * static_cast<size_t>(height_) * 3, 0) {}

RenderTexture::Rgb RenderTexture::GetPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return {};
    // In a picture 4 wide, pixel (1, 2) starts at byte (2 * 4 + 1) * 3 = 27.
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
}

void RenderTexture::SetPixel(int x, int y, Rgb value) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width_) + static_cast<size_t>(x)) * 3;
    pixels_[i] = value.r;
    pixels_[i + 1] = value.g;
    pixels_[i + 2] = value.b;
}

void RenderTexture::Fill(const Color& color) {
    const Rgb c = ToRgb(color);
    // Written as i + 2 < size because size - 2 would wrap round for an empty picture.
    for (size_t i = 0; i + 2 < pixels_.size(); i += 3) {
        pixels_[i] = c.r;
        pixels_[i + 1] = c.g;
        pixels_[i + 2] = c.b;
    }
}

RenderTexture::Rgb RenderTexture::ToRgb(const Color& color) {
    return {ChannelToByte(color.r), ChannelToByte(color.g), ChannelToByte(color.b)};
}

}  // namespace engine
