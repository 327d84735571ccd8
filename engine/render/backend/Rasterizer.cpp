/*
 * Draws clip-space triangles into a pixel buffer on the CPU. FillTriangle and TextureTriangle each
 * build a span callback and pass it to DrawClipped, which rejects or clips the triangle, projects
 * its corners with ToScreen and hands the pieces to Raster; Raster then calls the callback once
 * per covered row. SetTarget has to come first, because it sizes the depth buffer and resets the
 * row band that SetRows may then narrow. Clears and draws all keep to that band. Pixel rows lie
 * `pitch` apart, but depth rows lie `width` apart.
 */
#include "engine/render/backend/Rasterizer.h"

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Triangles are cut to a band this many times the view around it, which keeps every
// screen coordinate small enough for exact float edge maths.
constexpr float kGuardBand = 4.0f;
constexpr int kPlanes = 6;

// Signed distance of a clip-space point to plane i; inside where >= 0.
float PlaneDistance(const glm::vec4& p, int plane) {
    switch (plane) {
        case 0: return p.z + p.w;                // near
        case 1: return p.w - p.z;                // far
        case 2: return kGuardBand * p.w - p.x;   // right
        case 3: return kGuardBand * p.w + p.x;   // left
        case 4: return kGuardBand * p.w - p.y;   // top
        default: return kGuardBand * p.w + p.y;  // bottom
    }
}

// Bit i set: outside plane i (the planes of PlaneDistance, in its order).
unsigned OutCode(const glm::vec4& p) {
    // The codes let DrawClipped decide with one AND and one OR whether a triangle can be dropped
    // or needs no clipping.
    const float band = kGuardBand * p.w;
    return (p.z + p.w < 0.0f ? 1u : 0u) | (p.w - p.z < 0.0f ? 2u : 0u) | (band - p.x < 0.0f ? 4u : 0u) |
           (band + p.x < 0.0f ? 8u : 0u) | (band - p.y < 0.0f ? 16u : 0u) | (band + p.y < 0.0f ? 32u : 0u);
}

// Adding 127 rounds to the nearest value: 10 to 20 at 128 is (1270 + 2560 + 127) / 255 = 15. The
// ends are exact, so 0 gives `from` and 255 gives `to`.
uint8_t Lerp8(uint32_t from, uint32_t to, uint32_t t255) {
    return static_cast<uint8_t>((from * (255 - t255) + to * t255 + 127) / 255);
}

// The alpha bytes of both inputs are ignored; the weight comes from `alpha255` alone and the
// result is always opaque.
uint32_t BlendOver(uint32_t dst, uint32_t src, uint32_t alpha255) {
    const uint32_t r = Lerp8((dst >> 16) & 0xFF, (src >> 16) & 0xFF, alpha255);
    const uint32_t g = Lerp8((dst >> 8) & 0xFF, (src >> 8) & 0xFF, alpha255);
    const uint32_t b = Lerp8(dst & 0xFF, src & 0xFF, alpha255);
    return 0xFF000000u | (r << 16) | (g << 8) | b;
}

// An opaque span: each pixel nearer than what is there takes the colour and its depth.
void FillSpan(uint32_t* px, float* zb, int count, float depth, float step, uint32_t argb) {
    // Shared by both loops: for 10 pixels the SSE2 loop does 0 to 7 and the scalar loop finishes 8
    // and 9. Without SSE2 the scalar loop does them all.
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time; this loop is where a frame spends most of its time.
    const __m128 lanes = _mm_setr_ps(0.0f, step, 2.0f * step, 3.0f * step);
    const __m128i colour = _mm_set1_epi32(static_cast<int>(argb));
    for (; x + 4 <= count; x += 4) {
        // Depth is worked out from the span's start for each block, not accumulated, so rounding
        // errors do not build up along a long span.
        const __m128 d = _mm_add_ps(_mm_set1_ps(depth + step * static_cast<float>(x)), lanes);
        const __m128 old = _mm_loadu_ps(zb + x);
        // The comparison is strict, so at equal depth the pixel drawn first stays. Each lane
        // becomes all ones or all zeros, which serves as the mask for the colour store below.
        const __m128i nearer = _mm_castps_si128(_mm_cmpgt_ps(d, old));
        _mm_storeu_ps(zb + x, _mm_max_ps(d, old));
        auto* p = reinterpret_cast<__m128i*>(px + x);
        const __m128i was = _mm_loadu_si128(p);
        _mm_storeu_si128(p, _mm_or_si128(_mm_and_si128(nearer, colour), _mm_andnot_si128(nearer, was)));
    }
#endif
    for (; x < count; ++x) {
        const float d = depth + step * static_cast<float>(x);
        if (d > zb[x]) {
            zb[x] = d;
            px[x] = argb;
        }
    }
}

// std::ceil for the small coordinates of the guard band, without the library call: a row's
// two ends are found this way for every row of every triangle.
inline int CeilToInt(float v) {
    // The cast truncates towards zero, which is already the ceiling for negatives: -1.5 gives -1.
    // Only a positive fraction needs the extra one: 2.3 gives 2, then 3. The value must fit in an
    // int.
    const int t = static_cast<int>(v);
    return t + (static_cast<float>(t) < v ? 1 : 0);
}

// A row of one colour, four pixels a store (the clears cover the frame every frame).
void FillRow(uint32_t* px, int count, uint32_t argb) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i colour = _mm_set1_epi32(static_cast<int>(argb));
    for (; x + 4 <= count; x += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(px + x), colour);
#endif
    for (; x < count; ++x) px[x] = argb;
}

// Attribute plane over the screen: value = base + dx * (x - x0) + dy * (y - y0).
struct Gradient {
    float dx = 0.0f, dy = 0.0f;
};

}  // namespace

void Rasterizer::SetTarget(const PixelTarget& target) {
    target_ = target;
    // The band goes back to the full height here, so a SetRows call made before SetTarget has no
    // effect.
    rowTop_ = 0;
    rowBottom_ = std::max(target.height, 0);
    const size_t need =
        static_cast<size_t>(std::max(target.width, 0)) * static_cast<size_t>(std::max(target.height, 0));
    // Only newly added entries start at zero. Older ones keep the depths of earlier drawing, so
    // ClearDepth is still needed before a new picture.
    if (depth_.size() < need) depth_.resize(need, 0.0f);
}

void Rasterizer::Clear(uint32_t argb) {
    for (int y = rowTop_; y < rowBottom_; ++y) {
        FillRow(target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch, target_.width, argb);
    }
}

void Rasterizer::ClearGradient(uint32_t top, uint32_t bottom) {
    const int h = std::max(target_.height, 1);
    for (int y = rowTop_; y < rowBottom_; ++y) {
        // `y` counts from the top of the target, not of the band, so separate bands join without a
        // seam. With 480 rows, row 0 gives 0 and row 479 gives 254, just short of `bottom`.
        const uint32_t t = static_cast<uint32_t>(y * 255 / h);
        FillRow(target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch, target_.width, BlendOver(top, bottom, t));
    }
}

void Rasterizer::ClearDepth() {
    const auto width = static_cast<ptrdiff_t>(std::max(target_.width, 0));
    std::fill(depth_.begin() + rowTop_ * width, depth_.begin() + rowBottom_ * width, 0.0f);
}

// The top is settled first because it is the lower limit for the bottom. A reversed range such as
// (5, 3) becomes the empty band 5 to 5.
void Rasterizer::SetRows(int top, int bottom) {
    rowTop_ = std::clamp(top, 0, std::max(target_.height, 0));
    rowBottom_ = std::clamp(bottom, rowTop_, std::max(target_.height, 0));
}

// Outside the target this returns 0, the same key as a cleared pixel.
float Rasterizer::DepthAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= target_.width || y >= target_.height) return 0.0f;
    return depth_[static_cast<size_t>(y) * static_cast<size_t>(target_.width) + static_cast<size_t>(x)];
}

// Sutherland-Hodgman clipping: each plane reads `poly_`, writes the surviving corners to
// `scratch_` in the same order, and swaps the two. A convex polygon gains at most one corner per
// plane, so a triangle ends with nine at most.
bool Rasterizer::ClipPolygon() {
    for (int plane = 0; plane < kPlanes; ++plane) {
        scratch_.clear();
        const size_t n = poly_.size();
        for (size_t i = 0; i < n; ++i) {
            const ClipVertex& cur = poly_[i];
            const ClipVertex& next = poly_[(i + 1) % n];
            const float dc = PlaneDistance(cur.clip, plane);
            const float dn = PlaneDistance(next.clip, plane);
            if (dc >= 0.0f) scratch_.push_back(cur);
            if ((dc >= 0.0f) != (dn >= 0.0f)) {
                // The two distances lie on opposite sides of the plane, so the divisor cannot be
                // zero. With 3 and -1, t is 0.75. Interpolating before the divide by w keeps `uv`
                // correct in perspective.
                const float t = dc / (dc - dn);
                scratch_.push_back({cur.clip + (next.clip - cur.clip) * t, cur.uv + (next.uv - cur.uv) * t});
            }
        }
        poly_.swap(scratch_);
        if (poly_.size() < 3) return false;
    }
    return true;
}

// The orthographic key runs from 1 at the near plane (nz = -1) down to 0.001 at the far plane (nz
// = 1).
Rasterizer::ScreenVertex Rasterizer::ToScreen(const ClipVertex& v) const {
    // Inside both the near and far planes w cannot be negative, but it can reach zero; the floor
    // keeps the division finite.
    const float w = v.clip.w > 1e-6f ? v.clip.w : 1e-6f;
    const float invW = 1.0f / w;
    const float nx = v.clip.x * invW, ny = v.clip.y * invW, nz = v.clip.z * invW;
    ScreenVertex s;
    s.x = (nx * 0.5f + 0.5f) * static_cast<float>(target_.width);
    // Clip space has y up and the target has row 0 at the top, hence the flip: with 200 rows, ny =
    // 0.5 lands at 50.
    s.y = (0.5f - ny * 0.5f) * static_cast<float>(target_.height);
    // Orthographic keys stay above zero so they always beat a cleared buffer.
    s.depth = orthographic_ ? 1.0f - (nz * 0.5f + 0.5f) * 0.999f : invW;
    s.invW = invW;
    // u / w and v / w change linearly across the screen, while u and v do not. TextureTriangle
    // undoes the division at each pixel.
    s.u = v.uv.x * invW;
    s.v = v.uv.y * invW;
    return s;
}

template <class Shade>
void Rasterizer::Raster(const ScreenVertex& a, const ScreenVertex& b, const ScreenVertex& c, Shade&& shade) {
    // Twice the signed area. Either winding is drawn, as the sign cancels out in the gradients;
    // culling back faces is up to the caller.
    const float area = (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
    // Written as a negated comparison so that a NaN area is rejected as well as a sliver, before
    // the division by it.
    if (!(std::abs(area) > 1e-8f)) return;
    // Wholly above or below the rows drawn (another band's): the same test the row loop makes.
    if (CeilToInt(std::min({a.y, b.y, c.y}) - 0.5f) >= rowBottom_ ||
        CeilToInt(std::max({a.y, b.y, c.y}) - 0.5f) <= rowTop_)
        return;
    const float inv = 1.0f / area;
    // Solves for the plane through three corner values. For corners (0,0), (10,0), (0,10) with
    // values 0, 1, 0 the area is 100, so dx = 0.1 and dy = 0.
    auto gradient = [&](float va, float vb, float vc) {
        return Gradient{((vb - va) * (c.y - a.y) - (vc - va) * (b.y - a.y)) * inv,
                        ((vc - va) * (b.x - a.x) - (vb - va) * (c.x - a.x)) * inv};
    };
    const Gradient gd = gradient(a.depth, b.depth, c.depth);
    const Gradient gw = gradient(a.invW, b.invW, c.invW);
    const Gradient gu = gradient(a.u, b.u, c.u);
    const Gradient gv = gradient(a.v, b.v, c.v);

    // Top to bottom: v0 is the highest vertex on screen.
    const ScreenVertex* v0 = &a;
    const ScreenVertex* v1 = &b;
    const ScreenVertex* v2 = &c;
    // Three compare-and-swaps sort by y. Only the pointers move, so `a` stays the anchor of the
    // gradients.
    if (v1->y < v0->y) std::swap(v0, v1);
    if (v2->y < v1->y) std::swap(v1, v2);
    if (v1->y < v0->y) std::swap(v0, v1);

    // A row is covered when its centre lies in [top, bottom). From y = 2.5 to 5.5 that is rows 2,
    // 3 and 4; a neighbour starting at 5.5 begins at row 5, so a shared edge is neither drawn
    // twice nor left open.
    const int yStart = std::max(rowTop_, CeilToInt(v0->y - 0.5f));
    const int yEnd = std::min(rowBottom_, CeilToInt(v2->y - 0.5f));
    const float longDy = v2->y - v0->y;
    if (yStart >= yEnd || longDy <= 0.0f) return;
    const float longSlope = (v2->x - v0->x) / longDy;
    // Which side the long edge is on: the middle vertex left or right of it.
    const float longAtMid = v0->x + (v1->y - v0->y) * longSlope;
    const bool longIsLeft = longAtMid < v1->x;

    const float topDy = v1->y - v0->y;
    const float botDy = v2->y - v1->y;
    // A flat top or bottom has no height to divide by. Its zero slope is not used, since no row
    // centre falls in that half.
    const float topSlope = topDy > 0.0f ? (v1->x - v0->x) / topDy : 0.0f;
    const float botSlope = botDy > 0.0f ? (v2->x - v1->x) / botDy : 0.0f;

    for (int y = yStart; y < yEnd; ++y) {
        const float yc = static_cast<float>(y) + 0.5f;
        const float xLong = v0->x + (yc - v0->y) * longSlope;
        const float xShort = yc < v1->y ? v0->x + (yc - v0->y) * topSlope : v1->x + (yc - v1->y) * botSlope;
        const float xl = longIsLeft ? xLong : xShort;
        const float xr = longIsLeft ? xShort : xLong;
        // Columns follow the same centre rule: 3.2 to 7.5 covers pixels 3 to 6. Clamping is needed
        // because the guard band lets triangles reach well past the target's sides.
        const int x0 = std::max(0, CeilToInt(xl - 0.5f));
        const int x1 = std::min(target_.width, CeilToInt(xr - 0.5f));
        if (x0 >= x1) continue;
        // Values are taken at the centre of the first pixel actually drawn, after clamping, and
        // afresh for each row, so no error carries from row to row.
        const float dxs = static_cast<float>(x0) + 0.5f - a.x;
        const float dys = yc - a.y;
        shade(y, x0, x1, a.depth + gd.dx * dxs + gd.dy * dys, gd.dx, a.invW + gw.dx * dxs + gw.dy * dys, gw.dx,
              a.u + gu.dx * dxs + gu.dy * dys, gu.dx, a.v + gv.dx * dxs + gv.dy * dys, gv.dx);
    }
}

template <class Shade>
void Rasterizer::DrawClipped(const ClipVertex& a, const ClipVertex& b, const ClipVertex& c, Shade&& shade) {
    if (target_.pixels == nullptr || target_.width <= 0 || target_.height <= 0) return;
    const unsigned ca = OutCode(a.clip), cb = OutCode(b.clip), cc = OutCode(c.clip);
    if (ca & cb & cc) return;  // wholly outside one plane
    // No corner is outside any plane, so clipping is skipped. Codes 4, 4 and 0 pass neither test
    // and go on to ClipPolygon.
    if ((ca | cb | cc) == 0) {
        Raster(ToScreen(a), ToScreen(b), ToScreen(c), shade);
        return;
    }
    poly_.clear();
    poly_.push_back(a);
    poly_.push_back(b);
    poly_.push_back(c);
    if (!ClipPolygon()) return;
    const ScreenVertex first = ToScreen(poly_[0]);
    ScreenVertex prev = ToScreen(poly_[1]);
    // The clipped polygon is convex, so a fan around its first corner covers it: five corners make
    // three triangles.
    for (size_t i = 2; i < poly_.size(); ++i) {
        const ScreenVertex cur = ToScreen(poly_[i]);
        Raster(first, prev, cur, shade);
        prev = cur;
    }
}

void Rasterizer::FillTriangle(const glm::vec4& a, const glm::vec4& b, const glm::vec4& c, uint32_t argb, bool blend) {
    const uint32_t alpha = argb >> 24;
    if (blend && alpha == 0) return;
    // Without `blend` the alpha is ignored. At alpha 255 blending would equal overwriting, so that
    // case takes the opaque path too, which also writes depth.
    const bool opaque = !blend || alpha == 255;
    auto shade = [&](int y, int x0, int x1, float d, float dd, float, float, float, float, float, float) {
        uint32_t* px = target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch;
        float* zb = depth_.data() + static_cast<ptrdiff_t>(y) * target_.width;
        if (opaque) {
            FillSpan(px + x0, zb + x0, x1 - x0, d, dd, argb);
        } else {
            // Depth is tested but not stored, so a see-through triangle does not hide what is
            // drawn behind it later.
            for (int x = x0; x < x1; ++x, d += dd)
                if (d > zb[x]) px[x] = BlendOver(px[x], argb, alpha);
        }
        // Counts the whole span, including pixels that failed the depth test.
        pixelsWritten_ += static_cast<uint64_t>(x1 - x0);
    };
    DrawClipped({a, {}}, {b, {}}, {c, {}}, shade);
}

void Rasterizer::TextureTriangle(const TexVertex& a, const TexVertex& b, const TexVertex& c, const AlphaImage& image,
                                 uint32_t argb) {
    // An image with fewer coverage bytes than its size claims is refused, which keeps the texel
    // lookup below within the array.
    if (image.width <= 0 || image.height <= 0 || image.alpha.size() < static_cast<size_t>(image.width) * image.height)
        return;
    const uint32_t tintAlpha = argb >> 24;
    if (tintAlpha == 0) return;
    const float fw = static_cast<float>(image.width), fh = static_cast<float>(image.height);
    auto shade = [&](int y, int x0, int x1, float d, float dd, float iw, float diw, float u, float du, float v,
                     float dv) {
        uint32_t* px = target_.pixels + static_cast<ptrdiff_t>(y) * target_.pitch;
        const float* zb = depth_.data() + static_cast<ptrdiff_t>(y) * target_.width;
        for (int x = x0; x < x1; ++x, d += dd, iw += diw, u += du, v += dv) {
            if (!(d > zb[x])) continue;
            // Inverting the interpolated 1/w gives back w, and multiplying by it recovers the true
            // u and v.
            const float w = iw > 0.0f ? 1.0f / iw : 0.0f;
            // Nearest texel. The clamp matters at the far edge: u = 1 on a 64-wide image gives 64,
            // which becomes 63.
            const int tx = std::clamp(static_cast<int>(u * w * fw), 0, image.width - 1);
            const int ty = std::clamp(static_cast<int>(v * w * fh), 0, image.height - 1);
            const uint32_t cover = image.alpha[static_cast<size_t>(ty) * image.width + tx];
            if (cover == 0) continue;
            // Coverage and tint alpha multiply as fractions of 255: 128 and 128 give 64.
            px[x] = BlendOver(px[x], argb, cover * tintAlpha / 255);
        }
        pixelsWritten_ += static_cast<uint64_t>(x1 - x0);
    };
    DrawClipped({a.clip, a.uv}, {b.clip, b.uv}, {c.clip, c.uv}, shade);
}

}  // namespace engine
