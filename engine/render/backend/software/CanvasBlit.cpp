#include "engine/render/backend/software/CanvasBlit.h"

#include <algorithm>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

constexpr uint32_t kOpaque = 0xFF000000u;

inline uint32_t Div255(uint32_t x) { return x / 255u; }  // exact; compiled to a multiply

// An untinted sprite pixel over the frame, as SDL blends a picture of the other byte order:
// red and blue mixed together in one word, green in another, each shifted down by 8.
inline uint32_t OverSprite(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 255) return s;
    uint32_t rb = d & 0xFF00FFu;
    rb = (rb + (((s & 0xFF00FFu) - rb) * a >> 8)) & 0xFF00FFu;
    uint32_t g = d & 0xFF00u;
    g = (g + (((s & 0xFF00u) - g) * a >> 8)) & 0xFF00u;
    return kOpaque | rb | g;
}

#if defined(__SSE2__)
// x * y / 255 rounded down for 16-bit lanes holding bytes: exact (x * 0x8081 >> 23 for x <= 255 * 255).
inline __m128i MulDiv255(__m128i x, __m128i y) {
    return _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(x, y), _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}
// The low 32 bits of each lane's product (SSE2 multiplies two lanes at a time).
inline __m128i MulLow32(__m128i x, __m128i y) {
    const __m128i even = _mm_mul_epu32(x, y);
    const __m128i odd = _mm_mul_epu32(_mm_srli_epi64(x, 32), _mm_srli_epi64(y, 32));
    return _mm_unpacklo_epi32(_mm_shuffle_epi32(even, _MM_SHUFFLE(0, 0, 2, 0)),
                              _mm_shuffle_epi32(odd, _MM_SHUFFLE(0, 0, 2, 0)));
}
// OverSprite on four pixels, the same sums in the same 32-bit words.
inline __m128i OverSprite4(__m128i d, __m128i s) {
    const __m128i rbMask = _mm_set1_epi32(0x00FF00FF), gMask = _mm_set1_epi32(0x0000FF00);
    const __m128i a = _mm_srli_epi32(s, 24);
    const __m128i drb = _mm_and_si128(d, rbMask), dg = _mm_and_si128(d, gMask);
    const __m128i rb = _mm_and_si128(
        _mm_add_epi32(drb, _mm_srli_epi32(MulLow32(_mm_sub_epi32(_mm_and_si128(s, rbMask), drb), a), 8)), rbMask);
    const __m128i g = _mm_and_si128(
        _mm_add_epi32(dg, _mm_srli_epi32(MulLow32(_mm_sub_epi32(_mm_and_si128(s, gMask), dg), a), 8)), gMask);
    const __m128i mixed = _mm_or_si128(_mm_or_si128(rb, g), _mm_set1_epi32(static_cast<int>(kOpaque)));
    const __m128i opaque = _mm_cmpeq_epi32(a, _mm_set1_epi32(255));
    return _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, mixed));
}
// OverTinted on two pixels in 16-bit lanes: the tint multiplied in, premultiplied, blended.
inline __m128i OverTinted2(__m128i d16, __m128i s16, __m128i tint16) {
    const __m128i m = MulDiv255(s16, tint16);
    const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(m, _MM_SHUFFLE(3, 3, 3, 3)), _MM_SHUFFLE(3, 3, 3, 3));
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
    return _mm_add_epi16(MulDiv255(m, alpha), MulDiv255(d16, inverse));
}
// OverTinted on four pixels (the frame's alpha byte set).
inline __m128i OverTinted4(__m128i d, __m128i s, __m128i tint16) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = OverTinted2(_mm_unpacklo_epi8(d, zero), _mm_unpacklo_epi8(s, zero), tint16);
    const __m128i hi = OverTinted2(_mm_unpackhi_epi8(d, zero), _mm_unpackhi_epi8(s, zero), tint16);
    return _mm_or_si128(_mm_packus_epi16(lo, hi), _mm_set1_epi32(static_cast<int>(kOpaque)));
}
// The tint in the lanes of two pixels (blue, green, red, alpha as the frame's bytes run).
inline __m128i TintLanes(const BlitTint& t) { return _mm_setr_epi16(t.b, t.g, t.r, t.a, t.b, t.g, t.r, t.a); }
#endif

// A row of untinted sprite pixels. Most of a sprite is wholly opaque or wholly clear: four
// such pixels at a time are copied or skipped, the others mixed four at a time.
void OverSpriteRow(uint32_t* d, const uint32_t* s, int count) {
    int x = 0;
#if defined(__SSE2__)
    const __m128i alphaMask = _mm_set1_epi32(static_cast<int>(kOpaque));
    for (; x + 4 <= count; x += 4) {
        const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
        const __m128i alpha = _mm_and_si128(p, alphaMask);
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, alphaMask)) == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), p);
            continue;
        }
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(alpha, _mm_setzero_si128())) == 0xFFFF) continue;
        auto* q = reinterpret_cast<__m128i*>(d + x);
        _mm_storeu_si128(q, OverSprite4(_mm_loadu_si128(q), p));
    }
#endif
    for (; x < count; ++x)
        if (const uint32_t p = s[x]; p >> 24) d[x] = OverSprite(d[x], p);
}

// An untinted pixel of the frame's own byte order: each channel's two shares shifted down by 8.
inline uint32_t OverSameOrder(uint32_t d, uint32_t s) {
    const uint32_t a = s >> 24;
    if (a == 0) return d;
    if (a == 255) return s;
    const uint32_t ia = 255 - a;
    const uint32_t r = ((((s >> 16) & 0xFF) * a) >> 8) + ((((d >> 16) & 0xFF) * ia) >> 8);
    const uint32_t g = ((((s >> 8) & 0xFF) * a) >> 8) + ((((d >> 8) & 0xFF) * ia) >> 8);
    const uint32_t b = (((s & 0xFF) * a) >> 8) + (((d & 0xFF) * ia) >> 8);
    return kOpaque | (r << 16) | (g << 8) | b;
}

// A tinted pixel: the tint multiplied in, then premultiplied and blended, each step rounded
// down (SDL's generic blitter).
inline uint32_t OverTinted(uint32_t d, uint32_t sr, uint32_t sg, uint32_t sb, uint32_t sa) {
    if (sa < 255) {
        sr = Div255(sr * sa);
        sg = Div255(sg * sa);
        sb = Div255(sb * sa);
    }
    const uint32_t ia = 255 - sa;
    const uint32_t r = sr + Div255(ia * ((d >> 16) & 0xFF));
    const uint32_t g = sg + Div255(ia * ((d >> 8) & 0xFF));
    const uint32_t b = sb + Div255(ia * (d & 0xFF));
    return kOpaque | (r << 16) | (g << 8) | b;
}

// What of `src`'s `w` x `h` from (sx, sy) drawn at (dx, dy) lands inside `clip` and the target;
// false when nothing does. Moves the corners to the part that is drawn.
bool ClipBlit(const BlitTarget& target, const BlitRect& clip, int& sx, int& sy, int& w, int& h, int& dx, int& dy) {
    const BlitRect bounds = clip.Intersect({0, 0, target.width, target.height});
    const BlitRect drawn = bounds.Intersect({dx, dy, w, h});
    if (drawn.Empty()) return false;
    sx += drawn.x - dx;
    sy += drawn.y - dy;
    dx = drawn.x;
    dy = drawn.y;
    w = drawn.w;
    h = drawn.h;
    return true;
}

// One fill of premultiplied `c` with alpha `a` over a row: d * (255 - a) / 255 + c, per channel.
void FillRow(uint32_t* px, int count, uint32_t a, uint32_t pr, uint32_t pg, uint32_t pb) {
    const uint32_t ia = 255 - a;
    int x = 0;
#if defined(__SSE2__)
    // Four pixels at a time, the division by 255 exact (x * 0x8081 >> 23 for x <= 255 * 255).
    const __m128i zero = _mm_setzero_si128();
    const __m128i inv = _mm_set1_epi16(static_cast<short>(ia));
    const __m128i magic = _mm_set1_epi16(static_cast<short>(0x8081));
    const __m128i add = _mm_set1_epi32(static_cast<int>(kOpaque | (pr << 16) | (pg << 8) | pb));
    const __m128i keepColour = _mm_set1_epi32(0x00FFFFFF);
    for (; x + 4 <= count; x += 4) {
        auto* p = reinterpret_cast<__m128i*>(px + x);
        const __m128i d = _mm_loadu_si128(p);
        __m128i lo = _mm_unpacklo_epi8(d, zero);
        __m128i hi = _mm_unpackhi_epi8(d, zero);
        lo = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(lo, inv), magic), 7);
        hi = _mm_srli_epi16(_mm_mulhi_epu16(_mm_mullo_epi16(hi, inv), magic), 7);
        const __m128i scaled = _mm_and_si128(_mm_packus_epi16(lo, hi), keepColour);
        _mm_storeu_si128(p, _mm_add_epi32(scaled, add));
    }
#endif
    for (; x < count; ++x) {
        const uint32_t d = px[x];
        const uint32_t r = Div255(((d >> 16) & 0xFF) * ia) + pr;
        const uint32_t g = Div255(((d >> 8) & 0xFF) * ia) + pg;
        const uint32_t b = Div255((d & 0xFF) * ia) + pb;
        px[x] = kOpaque | (r << 16) | (g << 8) | b;
    }
}

}  // namespace

BlitRect BlitRect::Intersect(const BlitRect& o) const {
    const int x0 = std::max(x, o.x), y0 = std::max(y, o.y);
    const int x1 = std::min(x + w, o.x + o.w), y1 = std::min(y + h, o.y + o.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void BlitOver(const BlitTarget& target, const BlitRect& clip, const BlitImage& src, int sx, int sy, int w, int h,
              int dx, int dy, const BlitTint& tint, PlainBlend plain) {
    // The part of the picture that exists, then the part of that which lands on the target.
    const BlitRect inside = BlitRect{0, 0, src.width, src.height}.Intersect({sx, sy, w, h});
    dx += inside.x - sx;
    dy += inside.y - sy;
    sx = inside.x;
    sy = inside.y;
    w = inside.w;
    h = inside.h;
    if (inside.Empty() || !ClipBlit(target, clip, sx, sy, w, h, dx, dy)) return;
    const bool tinted = !tint.Plain();
#if defined(__SSE2__)
    const __m128i tint16 = TintLanes(tint);
#endif
    for (int y = 0; y < h; ++y) {
        const uint32_t* s = src.pixels + static_cast<ptrdiff_t>(sy + y) * src.pitch + sx;
        uint32_t* d = target.pixels + static_cast<ptrdiff_t>(dy + y) * target.pitch + dx;
        if (tinted) {
            int x = 0;
#if defined(__SSE2__)
            for (; x + 4 <= w; x += 4) {
                auto* q = reinterpret_cast<__m128i*>(d + x);
                _mm_storeu_si128(q, OverTinted4(_mm_loadu_si128(q),
                                                _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), tint16));
            }
#endif
            for (; x < w; ++x) {
                const uint32_t p = s[x];
                const uint32_t sa = Div255((p >> 24) * tint.a);
                if (sa == 0) {
                    // Nothing added, but the channels are still rounded as SDL rounds them.
                    d[x] |= kOpaque;
                    continue;
                }
                d[x] = OverTinted(d[x], Div255(((p >> 16) & 0xFF) * tint.r), Div255(((p >> 8) & 0xFF) * tint.g),
                                  Div255((p & 0xFF) * tint.b), sa);
            }
        } else if (plain == PlainBlend::Sprite) {
            OverSpriteRow(d, s, w);
        } else {
            for (int x = 0; x < w; ++x) d[x] = OverSameOrder(d[x], s[x]);
        }
    }
}

void BlitCoverage(const BlitTarget& target, const BlitRect& clip, std::span<const uint8_t> alpha, int width, int height,
                  int dx, int dy, const BlitTint& tint) {
    if (width <= 0 || height <= 0 || alpha.size() < static_cast<size_t>(width) * static_cast<size_t>(height)) return;
    int sx = 0, sy = 0, w = width, h = height;
    if (!ClipBlit(target, clip, sx, sy, w, h, dx, dy)) return;
    const bool tinted = !tint.Plain();
#if defined(__SSE2__)
    const __m128i tint16 = TintLanes(tint);
    const __m128i zero = _mm_setzero_si128();
#endif
    for (int y = 0; y < h; ++y) {
        const uint8_t* s = alpha.data() + static_cast<ptrdiff_t>(sy + y) * width + sx;
        uint32_t* d = target.pixels + static_cast<ptrdiff_t>(dy + y) * target.pitch + dx;
        for (int x = 0; x < w;) {
#if defined(__SSE2__)
            // Text is mostly clear: sixteen clear pixels at a time are skipped, tinted text
            // mixed four at a time.
            if (x + 16 <= w && _mm_movemask_epi8(_mm_cmpeq_epi8(
                                   _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x)), zero)) == 0xFFFF) {
                x += 16;
                continue;
            }
            if (tinted && x + 4 <= w) {
                uint32_t four = 0;
                std::memcpy(&four, s + x, 4);
                if (four != 0) {
                    const __m128i cover =
                        _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(four)), zero), zero);
                    const __m128i white = _mm_or_si128(_mm_slli_epi32(cover, 24), _mm_set1_epi32(0x00FFFFFF));
                    auto* q = reinterpret_cast<__m128i*>(d + x);
                    _mm_storeu_si128(q, OverTinted4(_mm_loadu_si128(q), white, tint16));
                }
                x += 4;
                continue;
            }
#endif
            const uint32_t cover = s[x];
            if (!tinted) {
                d[x] = OverSameOrder(d[x], (cover << 24) | 0x00FFFFFFu);
            } else if (const uint32_t sa = Div255(cover * tint.a); sa != 0) {
                d[x] = OverTinted(d[x], tint.r, tint.g, tint.b, sa);
            }
            ++x;
        }
    }
}

void FillPlan::Add(const BlitTint& c) {
    if (count_ == 0) {
        first_ = c;
        count_ = 1;
        return;
    }
    if (count_ == 1) {
        // A second fill: from now on each channel goes through a table of what the fills make of it.
        for (int ch = 0; ch < 3; ++ch)
            for (int v = 0; v < 256; ++v) table_[ch][v] = static_cast<uint8_t>(v);
        Compose(first_);
    }
    Compose(c);
    ++count_;
}

void FillPlan::Compose(const BlitTint& c) {
    const uint32_t a = c.a, ia = 255 - a;
    const uint32_t colour[3] = {Div255(uint32_t{c.r} * a), Div255(uint32_t{c.g} * a), Div255(uint32_t{c.b} * a)};
    for (int ch = 0; ch < 3; ++ch)
        for (int v = 0; v < 256; ++v)
            table_[ch][v] = static_cast<uint8_t>(Div255(uint32_t{table_[ch][v]} * ia) + colour[ch]);
}

void FillPlan::Draw(const BlitTarget& target, const BlitRect& rect) const {
    const BlitRect r = rect.Intersect({0, 0, target.width, target.height});
    if (count_ == 0 || r.Empty()) return;
    const uint32_t a = first_.a;
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint32_t* px = target.pixels + static_cast<ptrdiff_t>(y) * target.pitch + r.x;
        if (count_ > 1) {
            for (int x = 0; x < r.w; ++x) {
                const uint32_t d = px[x];
                px[x] = kOpaque | (uint32_t{table_[0][(d >> 16) & 0xFF]} << 16) |
                        (uint32_t{table_[1][(d >> 8) & 0xFF]} << 8) | table_[2][d & 0xFF];
            }
        } else if (a == 255) {
            std::fill(px, px + r.w, kOpaque | (uint32_t{first_.r} << 16) | (uint32_t{first_.g} << 8) | first_.b);
        } else if (a > 0) {
            FillRow(px, r.w, a, Div255(uint32_t{first_.r} * a), Div255(uint32_t{first_.g} * a),
                    Div255(uint32_t{first_.b} * a));
        }
    }
}

}  // namespace engine
