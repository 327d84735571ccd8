// The software executor's canvas: sprites, text and rectangles blended straight into the frame
// surface (CanvasBlit), the geometry from CanvasLayout; SDL's software renderer only for the
// rare kinds (vertical gradients and raw pictures such as the shop's 3D preview).
// Sections: sprites and their scaled copies; the fill run (dimming backdrops merged); the
// drawing calls (pictures, nine slices, radial pies, text, the SDL kinds); the command walk;
// SoftwareCanvas.
#include "engine/render/backend/software/SoftwareCanvas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <unordered_map>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Log.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/CanvasLayout.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/render/backend/software/CanvasBlit.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

// Raw-image textures and scaled sprite copies not drawn for this many frames are freed.
constexpr uint64_t kUnusedFrames = 120;
// Scaled copies not drawn for this many frames give their storage (the map's node and the
// pixels) to the spares while there is room: a bar or panel changing size every frame then
// makes its new copies in the old ones' storage, not on the heap.
constexpr uint64_t kRecycleAfterFrames = 2;
constexpr size_t kSpareCopies = 32;
// Larger copies (a pop-up's panel) are let go rather than kept as spares: at most 32 MB waits.
constexpr size_t kSparePixelsMax = size_t{256} * 1024;
// Above this many bytes of scaled copies (a pop-up growing in makes a copy per frame), the
// copies not drawn in the frame just finished go at once.
constexpr size_t kScaledBudgetBytes = size_t{96} << 20;
// The largest scaled copy made: four frames of 1080x1920, and no side beyond SDL's scaling limit.
constexpr int64_t kMaxCopyPixels = int64_t{4} * 1080 * 1920;
constexpr int kMaxCopySide = 65535;

SDL_Color ToSdl(const Color& c) {
    return {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}
BlitTint ToTint(const Color& c) {
    const SDL_Color s = ToSdl(c);
    return {s.r, s.g, s.b, s.a};
}
SDL_FRect ToSdl(const TopDownRect& r) { return {r.x, r.y, r.w, r.h}; }

// A destination in whole pixels as SDL's software renderer takes a float one: each of x, y,
// width and height cut towards zero.
BlitRect CopyPixels(const TopDownRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), static_cast<int>(r.w), static_cast<int>(r.h)};
}
// ... and a filled rectangle: the same, at least one pixel each way.
BlitRect FillPixels(const TopDownRect& r) {
    return {static_cast<int>(r.x), static_cast<int>(r.y), std::max(static_cast<int>(r.w), 1),
            std::max(static_cast<int>(r.h), 1)};
}

// A picture of 32-bit pixels (0xAARRGGBB, straight alpha) owned here.
struct Picture {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    BlitImage View() const { return {pixels.data(), width, height, width}; }
};

// A sprite file: its pixels, and the texture SDL's renderer draws it from (gradients), made
// on first use from the surface as loaded.
struct Sprite {
    Picture picture;
    SDL_Surface* loaded = nullptr;
    SDL_Texture* texture = nullptr;
    bool ok = false;
};

// A sprite's part scaled to a size once, blitted unscaled while it is drawn at that size.
struct ScaledKey {
    const Sprite* sprite = nullptr;
    PixelRect source;
    int width = 0, height = 0;
    bool operator==(const ScaledKey&) const = default;
};
struct ScaledKeyHash {
    size_t operator()(const ScaledKey& k) const {
        size_t h = std::hash<const void*>()(k.sprite);
        for (int v : {k.source.x, k.source.y, k.source.w, k.source.h, k.width, k.height})
            h = h * 1000003u ^ static_cast<size_t>(static_cast<unsigned>(v));
        return h;
    }
};
struct ScaledCopy {
    Picture picture;
    uint64_t lastUsed = 0;
};

// SDL's own smooth scaling (the one its renderer used every frame), into `out`.
bool ScaleLinear(const Picture& from, const PixelRect& part, Picture& out) {
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(from.pixels.data()), from.width,
                                                          from.height, 32, from.width * 4, SDL_PIXELFORMAT_ARGB8888);
    SDL_Surface* dst = SDL_CreateRGBSurfaceWithFormatFrom(out.pixels.data(), out.width, out.height, 32, out.width * 4,
                                                          SDL_PIXELFORMAT_ARGB8888);
    const SDL_Rect r{part.x, part.y, part.w, part.h};
    const bool ok = src && dst && SDL_SoftStretchLinear(src, &r, dst, nullptr) == 0;
    if (src) SDL_FreeSurface(src);
    if (dst) SDL_FreeSurface(dst);
    return ok;
}

}  // namespace

// ---------------------------------------------------------------------------------------
struct SoftwareCanvas::Impl {
    explicit Impl(Resources* resources) : resources_(resources) { spareCopies_.reserve(kSpareCopies); }
    ~Impl() {
        for (auto& [path, sprite] : sprites_) {
            if (sprite.texture) SDL_DestroyTexture(sprite.texture);
            if (sprite.loaded) SDL_FreeSurface(sprite.loaded);
        }
        for (auto& [ptr, raw] : raw_)
            if (raw.texture) SDL_DestroyTexture(raw.texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }

    struct RawTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    // ---- Sprites --------------------------------------------------------------------------
    Sprite& SpriteOf(std::string_view path) {
        if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
        const std::string name(path);
        Sprite& sprite = sprites_[name];  // failures are remembered: one error per sprite
        const auto file = resources_ ? resources_->Resolve(name, ".png") : std::nullopt;
        if (!file) {
            Log::Error("render",
                       "sprite '" + name + "' not found (no file " + name + ".png inside the content folder)");
            return sprite;
        }
        sprite.loaded = IMG_Load(file->string().c_str());
        if (!sprite.loaded) {
            Log::Error("render", "sprite '" + name + "': " + file->string() + " is not a readable image (" +
                                     IMG_GetError() + ")");
            return sprite;
        }
        if (SDL_Surface* argb = SDL_ConvertSurfaceFormat(sprite.loaded, SDL_PIXELFORMAT_ARGB8888, 0)) {
            Picture& p = sprite.picture;
            p.width = argb->w;
            p.height = argb->h;
            p.pixels.resize(static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
            for (int y = 0; y < p.height; ++y) {
                const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(argb->pixels) +
                                                                    static_cast<ptrdiff_t>(y) * argb->pitch);
                std::copy(row, row + p.width, p.pixels.begin() + static_cast<ptrdiff_t>(y) * p.width);
            }
            SDL_FreeSurface(argb);
            sprite.ok = p.width > 0 && p.height > 0;
        }
        if (!sprite.ok) Log::Error("render", "sprite '" + name + "': cannot convert " + file->string());
        return sprite;
    }

    SDL_Texture* TextureOf(Sprite& sprite) {
        if (!sprite.texture && sprite.loaded) {
            sprite.texture = SDL_CreateTextureFromSurface(renderer_, sprite.loaded);
            if (sprite.texture) {
                SDL_SetTextureBlendMode(sprite.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(sprite.texture, SDL_ScaleModeLinear);
            }
        }
        return sprite.texture;
    }

    // `part` of the sprite at `width` x `height`: the sprite itself at its own size, else its
    // scaled copy (made now when there is none). Null for a copy too large to keep (a size no
    // screen asks for: a runaway tween), which is then not drawn.
    const Picture* Sized(const Sprite& sprite, const PixelRect& part, int width, int height, PixelRect& from) {
        if (part.w == width && part.h == height) {
            from = part;
            return &sprite.picture;
        }
        if (static_cast<int64_t>(width) * height > kMaxCopyPixels || width > kMaxCopySide || height > kMaxCopySide)
            return nullptr;
        from = {0, 0, width, height};
        const ScaledKey key{&sprite, part, width, height};
        auto it = scaled_.find(key);
        const bool made = it == scaled_.end();
        if (made) it = MakeCopy(key);
        ScaledCopy& copy = it->second;
        copy.lastUsed = frame_;
        if (made) {
            const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(height);
            copy.picture.width = width;
            copy.picture.height = height;
            // With room to spare, so a copy growing a little each frame reuses its buffer.
            if (copy.picture.pixels.capacity() < pixels) copy.picture.pixels.reserve(pixels + pixels / 4);
            copy.picture.pixels.resize(pixels);
            scaledBytes_ += copy.picture.pixels.size() * 4;
            if (!ScaleLinear(sprite.picture, part, copy.picture))
                std::fill(copy.picture.pixels.begin(), copy.picture.pixels.end(), 0u);
        }
        return &copy.picture;
    }

    // A new entry for `key`, in a spare's storage when there is one (the roomiest).
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash>::iterator MakeCopy(const ScaledKey& key) {
        if (spareCopies_.empty()) return scaled_.try_emplace(key).first;
        const auto roomiest =
            std::max_element(spareCopies_.begin(), spareCopies_.end(), [](const auto& a, const auto& b) {
                return a.mapped().picture.pixels.capacity() < b.mapped().picture.pixels.capacity();
            });
        if (roomiest != spareCopies_.end() - 1) std::swap(*roomiest, spareCopies_.back());
        auto node = std::move(spareCopies_.back());
        spareCopies_.pop_back();
        node.key() = key;
        node.mapped().lastUsed = 0;
        return scaled_.insert(std::move(node)).position;
    }

    // ---- The fill run ---------------------------------------------------------------------
    // Consecutive fills of one rectangle (after clipping) are drawn in one pass when the run
    // ends: stacked pop-ups dim the screen once, not once each.
    void QueueFill(const TopDownRect& rect, const Color& color) {
        const BlitRect r = FillPixels(rect).Intersect(clipRect_);
        if (r.Empty()) return;
        if (fills_.Count() > 0 &&
            (r.x != fillRect_.x || r.y != fillRect_.y || r.w != fillRect_.w || r.h != fillRect_.h))
            FlushFills();
        fillRect_ = r;
        fills_.Add(ToTint(color));
    }
    void FlushFills() {
        if (fills_.Count() == 0) return;
        fills_.Draw(target_, fillRect_);
        fills_.Reset();
    }
    // Before drawing into the pixels directly: the fills waiting and SDL's queued calls land first.
    void BeforeDirect() {
        if (sdlQueued_) {
            SDL_RenderFlush(renderer_);
            sdlQueued_ = false;
        }
    }
    // Before a call through SDL's renderer.
    void BeforeSdl() {
        FlushFills();
        if (sdlClipStale_) {
            SDL_RenderSetClipRect(renderer_, clipOn_ ? &sdlClip_ : nullptr);
            sdlClipStale_ = false;
        }
        sdlQueued_ = true;
    }

    // ---- Drawing --------------------------------------------------------------------------
    // `part` of a sprite drawn over `dest`, tinted.
    void DrawPart(const Sprite& sprite, const PixelRect& part, const TopDownRect& dest, const Color& tint) {
        const BlitRect d = CopyPixels(dest);
        // The part inside the picture (SDL cut the source to its texture too).
        const BlitRect inside =
            BlitRect{0, 0, sprite.picture.width, sprite.picture.height}.Intersect({part.x, part.y, part.w, part.h});
        if (d.Empty() || inside.Empty()) return;
        FlushFills();
        BeforeDirect();
        PixelRect from;
        const Picture* p = Sized(sprite, {inside.x, inside.y, inside.w, inside.h}, d.w, d.h, from);
        if (!p) return;
        BlitOver(target_, clipRect_, p->View(), from.x, from.y, from.w, from.h, d.x, d.y, ToTint(tint),
                 PlainBlend::Sprite);
    }

    // A filled picture (a plain rectangle without a sprite) showing `fill.amount` of itself.
    void DrawFilled(const Sprite* sprite, const Rect2D& rect, const Color& color, const ImageFill& fill) {
        FillPart part;
        switch (FilledPart(rect, fill, static_cast<float>(target_.height), part)) {
            case FillShape::Nothing: return;
            case FillShape::Radial: DrawRadial(sprite, rect, color, fill); return;
            case FillShape::Rect: break;
        }
        if (!sprite) {
            QueueFill(part.dest, color);
            return;
        }
        DrawPart(*sprite, FillSourcePixels(part, sprite->picture.width, sprite->picture.height), part.dest, color);
    }

    // A sprite in nine pieces: corners at their on-screen size, rims and middle stretched.
    void DrawSliced(const Sprite& sprite, const Canvas2D::Command& c) {
        std::array<SlicePiece, 9> pieces;
        const int n = SlicedPieces(sprite.picture.width, sprite.picture.height, c.slice, c.rect, c.sliceDest,
                                   static_cast<float>(target_.height), pieces);
        for (int i = 0; i < n; ++i)
            DrawPart(sprite, pieces[static_cast<size_t>(i)].source, pieces[static_cast<size_t>(i)].dest, c.color);
    }

    // A pie (CanvasLayout's fan) of the sprite scaled to the rectangle, or of a plain colour.
    // Each triangle of the fan covers the pixels whose centres lie inside it; neighbours share
    // their edge exactly, so no pixel is blended twice.
    void DrawRadial(const Sprite* sprite, const Rect2D& rect, const Color& color, const ImageFill& fill) {
        const TopDownRect r = ToTopDown(rect, static_cast<float>(target_.height));
        std::array<FanPoint, 8> fan;
        const int n = RadialFan(r, fill, fan);
        const BlitRect d = CopyPixels(r);
        const Picture* picture = nullptr;
        PixelRect from;
        if (sprite) {
            if (d.Empty()) return;
            picture = Sized(*sprite, {0, 0, sprite->picture.width, sprite->picture.height}, d.w, d.h, from);
            if (!picture) return;
        }
        FlushFills();
        BeforeDirect();
        const BlitRect bounds = clipRect_.Intersect({0, 0, target_.width, target_.height});
        const BlitTint tint = ToTint(color);
        FillPlan plain;
        plain.Add(tint);
        for (int i = 1; i + 1 < n; ++i)
            FillTriangle(fan[0], fan[static_cast<size_t>(i)], fan[static_cast<size_t>(i) + 1], bounds,
                         [&](int y, int x0, int x1) {
                             if (!picture) {
                                 plain.Draw(target_, {x0, y, x1 - x0, 1});
                                 return;
                             }
                             // The scaled picture's pixel under each frame pixel.
                             const int sy = std::clamp(y - d.y, 0, d.h - 1);
                             const int sx0 = std::clamp(x0 - d.x, 0, d.w - 1);
                             const int count = std::min(x1 - x0, d.w - sx0);
                             if (count > 0)
                                 BlitOver(target_, bounds, picture->View(), sx0, sy, count, 1, x0, y, tint,
                                          PlainBlend::Sprite);
                         });
    }

    // Calls `span(y, x0, x1)` for each row of the triangle's pixels inside `bounds`.
    template <class Span>
    static void FillTriangle(const FanPoint& a, const FanPoint& b, const FanPoint& c, const BlitRect& bounds,
                             Span&& span) {
        const float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
        if (!(std::abs(cross) > 1e-6f)) return;
        const FanPoint* corners[3] = {&a, &b, &c};
        const float top = std::min({a.y, b.y, c.y}), bottom = std::max({a.y, b.y, c.y});
        const int y0 = std::max(bounds.y, static_cast<int>(std::ceil(top - 0.5f)));
        const int y1 = std::min(bounds.y + bounds.h, static_cast<int>(std::ceil(bottom - 0.5f)));
        for (int y = y0; y < y1; ++y) {
            const float yc = static_cast<float>(y) + 0.5f;
            float left = -1e30f, right = 1e30f;
            for (int e = 0; e < 3; ++e) {
                const FanPoint* p = corners[e];
                const FanPoint* q = corners[(e + 1) % 3];
                const FanPoint* other = corners[(e + 2) % 3];
                if (p->y == q->y) continue;  // the row range already keeps to it
                // The same two points in the same order for both triangles sharing the edge.
                if (q->y < p->y || (q->y == p->y && q->x < p->x)) std::swap(p, q);
                const float x = p->x + (q->x - p->x) * ((yc - p->y) / (q->y - p->y));
                const bool otherRight = (q->x - p->x) * (other->y - p->y) - (q->y - p->y) * (other->x - p->x) < 0.0f;
                if (otherRight) left = std::max(left, x);
                else right = std::min(right, x);
            }
            const int x0 = std::max(bounds.x, static_cast<int>(std::ceil(std::max(left, -1e6f) - 0.5f)));
            const int x1 = std::min(bounds.x + bounds.w, static_cast<int>(std::ceil(std::min(right, 1e6f) - 0.5f)));
            if (x0 < x1) span(y, x0, x1);
        }
    }

    void DrawTextRun(const Canvas2D& canvas, const Canvas2D::Command& c, TextRenderer& text) {
        const TopDownRect box = ToTopDown(c.rect, static_cast<float>(target_.height));
        if (IsRichText(canvas.TextOf(c))) {
            pieces_.clear();
            LayoutRichText(canvas.TextOf(c), box, c.style, c.color, text, spans_, pieces_);
            for (const RichPiece& piece : pieces_) DrawRun(*piece.run, piece.dest, piece.color);
            return;
        }
        const TextRenderer::Run* run = text.Get(canvas.TextOf(c), c.style.size, c.style.hAlign);
        if (!run || run->image.width <= 0) return;
        DrawRun(*run, PlaceTextRun(box, run->image.width, run->image.height, c.style.hAlign, c.style.vAlign), c.color);
    }
    void DrawRun(const TextRenderer::Run& run, const TopDownRect& dest, const Color& color) {
        FlushFills();
        BeforeDirect();
        const BlitRect d = CopyPixels(dest);
        BlitCoverage(target_, clipRect_, run.image.alpha, run.image.width, run.image.height, d.x, d.y, ToTint(color));
    }

    // A whole rectangle or sprite with a vertical colour fade (top: color, bottom: bottomColor).
    void DrawGradient(SDL_Texture* tex, const Canvas2D::Command& c) {
        BeforeSdl();
        const TopDownRect r = ToTopDown(c.rect, static_cast<float>(target_.height));
        const SDL_Color top = ToSdl(c.color), bottom = ToSdl(c.bottomColor);
        const std::array<SDL_Vertex, 4> v{{{{r.x, r.y}, top, {0, 0}},
                                           {{r.x + r.w, r.y}, top, {1, 0}},
                                           {{r.x + r.w, r.y + r.h}, bottom, {1, 1}},
                                           {{r.x, r.y + r.h}, bottom, {0, 1}}}};
        const std::array<int, 6> idx{0, 1, 2, 0, 2, 3};
        if (tex) {
            SDL_SetTextureColorMod(tex, 255, 255, 255);
            SDL_SetTextureAlphaMod(tex, 255);
        }
        SDL_RenderGeometry(renderer_, tex, v.data(), 4, idx.data(), 6);
    }

    // A render target's picture (rows from the bottom) stretched over the rectangle.
    void DrawRaw(const RenderTexture& picture, const Canvas2D::Command& c) {
        RawTexture& raw = raw_[&picture];
        if (raw.texture && (raw.width != picture.Width() || raw.height != picture.Height())) {
            SDL_DestroyTexture(raw.texture);
            raw.texture = nullptr;
        }
        if (!raw.texture) {
            raw.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING,
                                            picture.Width(), picture.Height());
            raw.width = picture.Width();
            raw.height = picture.Height();
            if (raw.texture) {
                SDL_SetTextureBlendMode(raw.texture, SDL_BLENDMODE_BLEND);
                SDL_SetTextureScaleMode(raw.texture, SDL_ScaleModeLinear);
            }
        }
        raw.lastUsed = frame_;
        if (!raw.texture) return;
        BeforeSdl();
        SDL_UpdateTexture(raw.texture, nullptr, picture.Pixels().data(), picture.Width() * 3);
        const SDL_Color s = ToSdl(c.color);
        SDL_SetTextureColorMod(raw.texture, s.r, s.g, s.b);
        SDL_SetTextureAlphaMod(raw.texture, s.a);
        const SDL_FRect dst = ToSdl(ToTopDown(c.rect, static_cast<float>(target_.height)));
        SDL_RenderCopyExF(renderer_, raw.texture, nullptr, &dst, 0.0, nullptr, SDL_FLIP_VERTICAL);
    }

    // ---- The command walk -----------------------------------------------------------------
    void SetClip(const Canvas2D::Command& c) {
        if (!c.clipped) {
            if (clipOn_) sdlClipStale_ = true;
            clipOn_ = false;
            clipRect_ = {0, 0, target_.width, target_.height};
            return;
        }
        const PixelRect p = ClipPixels(c.clip, static_cast<float>(target_.height));
        if (clipOn_ && p.x == sdlClip_.x && p.y == sdlClip_.y && p.w == sdlClip_.w && p.h == sdlClip_.h) return;
        sdlClip_ = {p.x, p.y, p.w, p.h};
        clipOn_ = true;
        sdlClipStale_ = true;
        clipRect_ = BlitRect{p.x, p.y, p.w, p.h}.Intersect({0, 0, target_.width, target_.height});
    }

    void Execute(const Canvas2D& canvas, const Canvas2D::Command& c, TextRenderer& text) {
        if (!DrawsCommand(c)) return;
        SetClip(c);
        switch (c.kind) {
            case Canvas2D::Kind::Rect:
                if (c.gradient) DrawGradient(nullptr, c);
                else DrawFilled(nullptr, c.rect, c.color, c.fill);
                break;
            case Canvas2D::Kind::Sprite: {
                Sprite& sprite = SpriteOf(canvas.TextOf(c));
                if (!sprite.ok) {
                    // A missing picture shows as a magenta box where it should be (logged once).
                    DrawFilled(nullptr, c.rect, Color{1.0f, 0.0f, 1.0f, c.color.a}, c.fill);
                } else if (c.gradient) {
                    if (SDL_Texture* tex = TextureOf(sprite)) DrawGradient(tex, c);
                } else if (c.slice.Any() && c.fill.amount >= 1.0f) {
                    DrawSliced(sprite, c);
                } else {
                    DrawFilled(&sprite, c.rect, c.color, c.fill);
                }
                break;
            }
            case Canvas2D::Kind::RawImage:
                if (c.texture && !c.texture->Empty()) DrawRaw(*c.texture, c);
                break;
            case Canvas2D::Kind::Text: DrawTextRun(canvas, c, text); break;
        }
    }

    void Draw(const Canvas2D& canvas, TextRenderer& text, ExecutorStats& stats) {
        int count = 0;
        clipOn_ = false;
        clipRect_ = {0, 0, target_.width, target_.height};
        sdlClipStale_ = true;
        for (int layer = 0; layer < kCanvasLayerCount; ++layer)
            for (const Canvas2D::Command& c : canvas.Commands(static_cast<CanvasLayer>(layer))) {
                Execute(canvas, c, text);
                ++count;
            }
        FlushFills();
        if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
        stats.drawCalls += count;
    }

    void EndFrame() {
        ++frame_;
        // Pictures and scaled copies not drawn lately are let go.
        for (auto it = raw_.begin(); it != raw_.end();) {
            if (frame_ - it->second.lastUsed > kUnusedFrames) {
                SDL_DestroyTexture(it->second.texture);
                it = raw_.erase(it);
            } else {
                ++it;
            }
        }
        const uint64_t keep = scaledBytes_ > kScaledBudgetBytes ? 1 : kUnusedFrames;
        for (auto it = scaled_.begin(); it != scaled_.end();) {
            const uint64_t unused = frame_ - it->second.lastUsed;
            const bool recycle = unused > kRecycleAfterFrames && spareCopies_.size() < kSpareCopies &&
                                 it->second.picture.pixels.capacity() <= kSparePixelsMax;
            if (unused > keep || recycle) {
                scaledBytes_ -= it->second.picture.pixels.size() * 4;
                auto next = std::next(it);
                if (recycle) spareCopies_.push_back(scaled_.extract(it));
                else scaled_.erase(it);
                it = next;
            } else {
                ++it;
            }
        }
    }

    Resources* resources_;
    SDL_Renderer* renderer_ = nullptr;
    BlitTarget target_;
    std::map<std::string, Sprite, std::less<>> sprites_;
    std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash> scaled_;
    std::vector<std::unordered_map<ScaledKey, ScaledCopy, ScaledKeyHash>::node_type> spareCopies_;
    size_t scaledBytes_ = 0;
    std::map<const RenderTexture*, RawTexture> raw_;
    uint64_t frame_ = 0;
    // The clip: in frame pixels for the direct calls, and as SDL's renderer was last told.
    BlitRect clipRect_;
    bool clipOn_ = false;
    SDL_Rect sdlClip_{};
    bool sdlClipStale_ = true;
    bool sdlQueued_ = false;
    FillPlan fills_;
    BlitRect fillRect_;
    std::vector<RichSpan> spans_;
    std::vector<RichPiece> pieces_;
};

SoftwareCanvas::SoftwareCanvas(Resources* resources) : impl_(std::make_unique<Impl>(resources)) {}
SoftwareCanvas::~SoftwareCanvas() = default;

bool SoftwareCanvas::Init(SDL_Surface* surface, std::string& error) {
    impl_->renderer_ = SDL_CreateSoftwareRenderer(surface);
    if (!impl_->renderer_) {
        error = std::string("cannot make the software renderer: ") + SDL_GetError();
        return false;
    }
    impl_->target_ = {static_cast<uint32_t*>(surface->pixels), surface->w, surface->h, surface->pitch / 4};
    SDL_SetRenderDrawBlendMode(impl_->renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void SoftwareCanvas::Flush() {
    impl_->FlushFills();
    SDL_RenderFlush(impl_->renderer_);
    impl_->sdlQueued_ = false;
}

void SoftwareCanvas::Draw(const Canvas2D& canvas, TextRenderer& text, ExecutorStats& stats) {
    impl_->Draw(canvas, text, stats);
}

void SoftwareCanvas::EndFrame() { impl_->EndFrame(); }

}  // namespace engine
