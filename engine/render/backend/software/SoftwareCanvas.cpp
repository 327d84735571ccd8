// The software executor's canvas: SDL's software renderer on the frame surface.
// Sections: colour helpers; rich-text spans (colour tags split into runs); SoftwareCanvas::Impl
// (sprites, text runs and raw images as textures, fills, nine-sliced sprites, radial fills,
// text and rich text, clips and gradients, the command walk); SoftwareCanvas.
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
#include "engine/render/RenderTexture.h"
#include "engine/render/Canvas2D.h"
#include "engine/render/backend/RenderBackend.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/resources/Resources.h"

namespace engine {

namespace {

constexpr float kPi = 3.14159265358979f;
// Raw-image textures not drawn for this many frames are freed.
constexpr int kRawTextureAge = 120;

SDL_Color ToSdl(const Color& c) {
    return {ChannelToByte(c.r), ChannelToByte(c.g), ChannelToByte(c.b), ChannelToByte(c.a)};
}

// ---------------------------------------------------------------------------------------
// Rich-text spans of one line: "<color=#RRGGBB[AA]>" opens a colour, "</color>" returns to
// the one before (the label's own colour outside every tag).
struct RichSpan {
    std::string_view text;
    Color color;
    const TextRenderer::Run* run = nullptr;
};

bool ParseHexColor(std::string_view hex, Color& out) {
    if (!hex.empty() && hex.front() == '#') hex.remove_prefix(1);
    if (hex.size() != 6 && hex.size() != 8) return false;
    float ch[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < hex.size() / 2; ++i) {
        int v = 0;
        for (size_t k = 0; k < 2; ++k) {
            const char h = hex[i * 2 + k];
            const int d = h >= '0' && h <= '9'   ? h - '0'
                          : h >= 'a' && h <= 'f' ? h - 'a' + 10
                          : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                 : -1;
            if (d < 0) return false;
            v = v * 16 + d;
        }
        ch[i] = static_cast<float>(v) / 255.0f;
    }
    out = {ch[0], ch[1], ch[2], ch[3]};
    return true;
}

void SplitRich(std::string_view line, const Color& base, Color& current, std::vector<RichSpan>& out) {
    // One level of nesting back to the label's colour is what the screens use.
    size_t pos = 0;
    while (pos < line.size()) {
        const size_t open = line.find("<color=", pos);
        const size_t close = line.find("</color>", pos);
        const size_t next = std::min(open, close);
        if (next == std::string_view::npos) {
            out.push_back({line.substr(pos), current});
            return;
        }
        if (next > pos) out.push_back({line.substr(pos, next - pos), current});
        if (next == close) {
            current = base;
            pos = close + 8;
            continue;
        }
        const size_t gt = line.find('>', open);
        Color parsed;
        if (gt == std::string_view::npos || !ParseHexColor(line.substr(open + 7, gt - open - 7), parsed)) {
            out.push_back({line.substr(open, 7), current});  // not a tag: shown as written
            pos = open + 7;
            continue;
        }
        current = parsed;
        pos = gt + 1;
    }
}

}  // namespace

// ---------------------------------------------------------------------------------------
struct SoftwareCanvas::Impl {
    explicit Impl(Resources* resources) : resources_(resources) {}
    ~Impl() {
        for (auto& [path, tex] : sprites_)
            if (tex) SDL_DestroyTexture(tex);
        for (auto& [ptr, raw] : raw_)
            if (raw.texture) SDL_DestroyTexture(raw.texture);
        for (auto& [id, run] : runs_)
            if (run.texture) SDL_DestroyTexture(run.texture);
        if (renderer_) SDL_DestroyRenderer(renderer_);
    }

    struct RunTexture {
        SDL_Texture* texture = nullptr;
        uint64_t lastUsed = 0;
    };

    // The texture of a text run: white, its coverage as alpha; made on first use.
    SDL_Texture* TextureOf(const TextRenderer::Run& run) {
        RunTexture& entry = runs_[run.id];
        entry.lastUsed = frame_;
        if (entry.texture || run.image.width <= 0) return entry.texture;
        SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                           run.image.width, run.image.height);
        if (!t) return nullptr;
        runPixels_.resize(run.image.alpha.size());
        for (size_t i = 0; i < runPixels_.size(); ++i)
            runPixels_[i] = (uint32_t{run.image.alpha[i]} << 24) | 0x00FFFFFFu;
        SDL_UpdateTexture(t, nullptr, runPixels_.data(), run.image.width * 4);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
        entry.texture = t;
        return t;
    }

    void Draw(const Canvas2D& canvas, TextRenderer& text, ExecutorStats& stats) {
        int count = 0;
        for (int layer = 0; layer < kCanvasLayerCount; ++layer)
            for (const Canvas2D::Command& c : canvas.Commands(static_cast<CanvasLayer>(layer))) {
                Execute(canvas, c, text);
                ++count;
            }
        if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
        clipOn_ = false;
        stats.drawCalls += count;
    }

    void EndFrame() {
        ++frame_;
        // Pictures and runs not drawn lately are let go.
        for (auto it = raw_.begin(); it != raw_.end();) {
            if (frame_ - it->second.lastUsed > kRawTextureAge) {
                SDL_DestroyTexture(it->second.texture);
                it = raw_.erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = runs_.begin(); it != runs_.end();) {
            if (frame_ - it->second.lastUsed > kRawTextureAge) {
                if (it->second.texture) SDL_DestroyTexture(it->second.texture);
                it = runs_.erase(it);
            } else {
                ++it;
            }
        }
    }

    struct RawTexture {
        SDL_Texture* texture = nullptr;
        int width = 0, height = 0;
        uint64_t lastUsed = 0;
    };

    // Screen rectangle (y up) to SDL's (y down).
    SDL_FRect ToSdlRect(const Rect2D& r) const {
        return {r.x, static_cast<float>(height_) - (r.y + r.height), r.width, r.height};
    }

    SDL_Texture* Sprite(std::string_view path) {
        if (auto it = sprites_.find(path); it != sprites_.end()) return it->second;
        SDL_Texture* tex = nullptr;
        const std::string name(path);
        const auto file = resources_ ? resources_->Resolve(name, ".png") : std::nullopt;
        if (!file) {
            Log::Error("render",
                       "sprite '" + name + "' not found (no file " + name + ".png inside the content folder)");
        } else if (SDL_Surface* s = IMG_Load(file->string().c_str())) {
            tex = SDL_CreateTextureFromSurface(renderer_, s);
            SDL_FreeSurface(s);
            if (tex) {
                SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
                // Sprites are drawn at many sizes: sampled smoothly, not in blocks of pixels.
                SDL_SetTextureScaleMode(tex, SDL_ScaleModeLinear);
            }
        } else {
            Log::Error("render", "sprite '" + name + "': " + file->string() + " is not a readable image (" +
                                     IMG_GetError() + ")");
        }
        sprites_.emplace(name, tex);  // failures are remembered: one error per sprite
        return tex;
    }

    SDL_Texture* Raw(const RenderTexture& picture) {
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
        if (raw.texture) SDL_UpdateTexture(raw.texture, nullptr, picture.Pixels().data(), picture.Width() * 3);
        raw.lastUsed = frame_;
        return raw.texture;
    }

    static void Modulate(SDL_Texture* t, const Color& c) {
        const SDL_Color s = ToSdl(c);
        SDL_SetTextureColorMod(t, s.r, s.g, s.b);
        SDL_SetTextureAlphaMod(t, s.a);
    }

    // A filled image (or plain rectangle when `tex` is null) showing `fill.amount` of itself.
    void DrawFilled(SDL_Texture* tex, const Rect2D& rect, const Color& color, const ImageFill& fill) {
        if (fill.amount <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
        int tw = 1, th = 1;
        if (tex) SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        if (fill.method == FillMethod::Radial360 && fill.amount < 1.0f) {
            DrawRadial(tex, rect, color, fill);
            return;
        }
        Rect2D part = rect;
        float u0 = 0.0f, u1 = 1.0f, v0 = 0.0f, v1 = 1.0f;  // v from the top of the image
        if (fill.method == FillMethod::Horizontal) {
            part.width = rect.width * fill.amount;
            if (fill.fromEnd) {
                part.x = rect.x + rect.width - part.width;
                u0 = 1.0f - fill.amount;
            } else {
                u1 = fill.amount;
            }
        } else if (fill.method == FillMethod::Vertical) {
            part.height = rect.height * fill.amount;
            if (fill.fromEnd) part.y = rect.y + rect.height - part.height;
            // Growing from the bottom shows the lower part of the picture.
            if (fill.fromEnd) v1 = fill.amount;
            else v0 = 1.0f - fill.amount;
        }
        const SDL_FRect dst = ToSdlRect(part);
        if (!tex) {
            const SDL_Color s = ToSdl(color);
            SDL_SetRenderDrawColor(renderer_, s.r, s.g, s.b, s.a);
            SDL_RenderFillRectF(renderer_, &dst);
            return;
        }
        const SDL_Rect src{static_cast<int>(std::lround(u0 * tw)), static_cast<int>(std::lround(v0 * th)),
                           std::max(1, static_cast<int>(std::lround((u1 - u0) * tw))),
                           std::max(1, static_cast<int>(std::lround((v1 - v0) * th)))};
        Modulate(tex, color);
        SDL_RenderCopyF(renderer_, tex, &src, &dst);
    }

    // A sprite in nine pieces: corners at their on-screen size, rims and middle stretched.
    // Piece edges are rounded to whole pixels once, so neighbours meet without seams.
    void DrawSliced(SDL_Texture* tex, const Canvas2D::Command& c) {
        int tw = 1, th = 1;
        SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
        Modulate(tex, c.color);
        for (const SlicePatch& p :
             NineSlice(static_cast<float>(tw), static_cast<float>(th), c.slice, c.rect, c.sliceDest)) {
            const SDL_Rect src{
                static_cast<int>(std::lround(p.source.x)), static_cast<int>(std::lround(p.source.y)),
                static_cast<int>(std::lround(p.source.x + p.source.width)) - static_cast<int>(std::lround(p.source.x)),
                static_cast<int>(std::lround(p.source.y + p.source.height)) -
                    static_cast<int>(std::lround(p.source.y))};
            const SDL_FRect f = ToSdlRect(p.dest);
            const float x0 = std::round(f.x), y0 = std::round(f.y);
            const SDL_FRect dst{x0, y0, std::round(f.x + f.w) - x0, std::round(f.y + f.h) - y0};
            if (src.w <= 0 || src.h <= 0 || dst.w <= 0.0f || dst.h <= 0.0f) continue;
            SDL_RenderCopyF(renderer_, tex, &src, &dst);
        }
    }

    // A pie from `startAngle` (twelve o'clock turned counter-clockwise by it), clockwise (or
    // not), as a fan reaching the rectangle's edges.
    void DrawRadial(SDL_Texture* tex, const Rect2D& rect, const Color& color, const ImageFill& fill) {
        const SDL_FRect r = ToSdlRect(rect);
        const float cx = r.x + r.w * 0.5f, cy = r.y + r.h * 0.5f, hw = r.w * 0.5f, hh = r.h * 0.5f;
        const float end = fill.amount * 2.0f * kPi;
        // Angles clockwise from straight up, in screen space: the pie is the span [lo, lo + end]
        // whichever way it fills; the corners in between keep the edges straight.
        const float start = -fill.startAngle * kPi / 180.0f;
        const float lo = fill.clockwise ? start : start - end;
        std::array<float, 7> angles{};
        size_t n = 0;
        angles[n++] = lo;
        const float a = std::atan2(hw, hh);
        float corners[8];
        size_t cornerCount = 0;
        for (float corner : {a, kPi - a, kPi + a, 2.0f * kPi - a}) {
            // The corner's turn that lies in [lo, lo + 2π).
            float c = corner + 2.0f * kPi * std::ceil((lo - corner) / (2.0f * kPi));
            if (c <= lo) c += 2.0f * kPi;
            if (c < lo + end) corners[cornerCount++] = c;
        }
        std::sort(corners, corners + cornerCount);
        for (size_t i = 0; i < cornerCount; ++i) angles[n++] = corners[i];
        angles[n++] = lo + end;
        const SDL_Color col = ToSdl(color);
        std::array<SDL_Vertex, 8> v{};
        v[0] = {{cx, cy}, col, {0.5f, 0.5f}};
        for (size_t i = 0; i < n; ++i) {
            const float s = std::sin(angles[i]), c = std::cos(angles[i]);
            const float t =
                std::min(std::abs(s) > 1e-6f ? hw / std::abs(s) : 1e9f, std::abs(c) > 1e-6f ? hh / std::abs(c) : 1e9f);
            const float px = cx + s * t, py = cy - c * t;
            v[i + 1] = {{px, py}, col, {(px - r.x) / r.w, (py - r.y) / r.h}};
        }
        std::array<int, 18> idx{};
        size_t m = 0;
        for (size_t i = 1; i < n; ++i) {
            idx[m++] = 0;
            idx[m++] = static_cast<int>(i);
            idx[m++] = static_cast<int>(i + 1);
        }
        if (tex) Modulate(tex, Color::White());
        SDL_RenderGeometry(renderer_, tex, v.data(), static_cast<int>(n + 1), idx.data(), static_cast<int>(m));
    }

    void DrawTextRun(const Canvas2D& canvas, const Canvas2D::Command& c, TextRenderer& text) {
        if (canvas.TextOf(c).find("<color=") != std::string_view::npos) {
            DrawRichText(canvas.TextOf(c), c, text);
            return;
        }
        const TextRenderer::Run* run = text.Get(canvas.TextOf(c), c.style.size, c.style.hAlign);
        if (!run) return;
        SDL_Texture* tex = TextureOf(*run);
        if (!tex) return;
        const SDL_FRect box = ToSdlRect(c.rect);
        const float w = static_cast<float>(run->image.width), h = static_cast<float>(run->image.height);
        const float x = c.style.hAlign == TextHAlign::Left     ? box.x
                        : c.style.hAlign == TextHAlign::Center ? box.x + (box.w - w) * 0.5f
                                                               : box.x + box.w - w;
        const float y = c.style.vAlign == TextVAlign::Top      ? box.y
                        : c.style.vAlign == TextVAlign::Middle ? box.y + (box.h - h) * 0.5f
                                                               : box.y + box.h - h;
        const SDL_FRect dst{std::round(x), std::round(y), w, h};
        Modulate(tex, c.color);
        SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
    }

    // Clipping is set per call and only when it changes.
    void ApplyClip(const Canvas2D::Command& c) {
        if (!c.clipped) {
            if (clipOn_) SDL_RenderSetClipRect(renderer_, nullptr);
            clipOn_ = false;
            return;
        }
        const SDL_FRect f = ToSdlRect(c.clip);
        const SDL_Rect r{static_cast<int>(std::floor(f.x)), static_cast<int>(std::floor(f.y)),
                         std::max(0, static_cast<int>(std::ceil(f.x + f.w)) - static_cast<int>(std::floor(f.x))),
                         std::max(0, static_cast<int>(std::ceil(f.y + f.h)) - static_cast<int>(std::floor(f.y)))};
        if (clipOn_ && r.x == clip_.x && r.y == clip_.y && r.w == clip_.w && r.h == clip_.h) return;
        clip_ = r;
        clipOn_ = true;
        SDL_RenderSetClipRect(renderer_, &clip_);
    }

    // A whole rectangle or sprite with a vertical colour fade (top: color, bottom: bottomColor).
    void DrawGradient(SDL_Texture* tex, const Canvas2D::Command& c) {
        const SDL_FRect r = ToSdlRect(c.rect);
        const SDL_Color top = ToSdl(c.color), bottom = ToSdl(c.bottomColor);
        const std::array<SDL_Vertex, 4> v{{{{r.x, r.y}, top, {0, 0}},
                                           {{r.x + r.w, r.y}, top, {1, 0}},
                                           {{r.x + r.w, r.y + r.h}, bottom, {1, 1}},
                                           {{r.x, r.y + r.h}, bottom, {0, 1}}}};
        const std::array<int, 6> idx{0, 1, 2, 0, 2, 3};
        if (tex) Modulate(tex, Color::White());
        SDL_RenderGeometry(renderer_, tex, v.data(), 4, idx.data(), 6);
    }

    // Rich text: each line is cut into coloured spans, rasterised apart and laid side by side.
    void DrawRichText(std::string_view all, const Canvas2D::Command& c, TextRenderer& text) {
        const SDL_FRect box = ToSdlRect(c.rect);
        int lines = 1;
        for (char ch : all) lines += ch == '\n';
        const TextRenderer::Run* probe = text.Get("Ag", c.style.size, TextHAlign::Left);
        const float lineH = probe ? static_cast<float>(probe->lineHeight) : static_cast<float>(c.style.size);
        const float totalH = lineH * static_cast<float>(lines);
        float y = c.style.vAlign == TextVAlign::Top      ? box.y
                  : c.style.vAlign == TextVAlign::Middle ? box.y + (box.h - totalH) * 0.5f
                                                         : box.y + box.h - totalH;
        Color current = c.color;
        size_t start = 0;
        while (start <= all.size()) {
            size_t end = all.find('\n', start);
            if (end == std::string_view::npos) end = all.size();
            spans_.clear();
            SplitRich(all.substr(start, end - start), c.color, current, spans_);
            float width = 0.0f;
            for (RichSpan& sp : spans_) {
                sp.run = text.Get(sp.text, c.style.size, TextHAlign::Left);
                if (sp.run) width += static_cast<float>(sp.run->image.width);
            }
            float x = c.style.hAlign == TextHAlign::Left     ? box.x
                      : c.style.hAlign == TextHAlign::Center ? box.x + (box.w - width) * 0.5f
                                                             : box.x + box.w - width;
            for (const RichSpan& sp : spans_) {
                if (!sp.run) continue;
                if (SDL_Texture* tex = TextureOf(*sp.run)) {
                    const SDL_FRect dst{std::round(x), std::round(y), static_cast<float>(sp.run->image.width),
                                        static_cast<float>(sp.run->image.height)};
                    Modulate(tex, sp.color.WithAlpha(sp.color.a * c.color.a));
                    SDL_RenderCopyF(renderer_, tex, nullptr, &dst);
                }
                x += static_cast<float>(sp.run->image.width);
            }
            y += lineH;
            start = end + 1;
        }
    }

    void Execute(const Canvas2D& canvas, const Canvas2D::Command& c, TextRenderer& text) {
        if (c.color.a <= 0.0f && !(c.gradient && c.bottomColor.a > 0.0f)) return;
        if (c.clipped && (c.clip.width <= 0.0f || c.clip.height <= 0.0f)) return;
        ApplyClip(c);
        switch (c.kind) {
            case Canvas2D::Kind::Rect:
                if (c.gradient) DrawGradient(nullptr, c);
                else DrawFilled(nullptr, c.rect, c.color, c.fill);
                break;
            case Canvas2D::Kind::Sprite:
                if (SDL_Texture* tex = Sprite(canvas.TextOf(c))) {
                    if (c.gradient) DrawGradient(tex, c);
                    else if (c.slice.Any() && c.fill.amount >= 1.0f) DrawSliced(tex, c);
                    else DrawFilled(tex, c.rect, c.color, c.fill);
                } else {
                    // A missing picture shows as a magenta box where it should be (logged once).
                    DrawFilled(nullptr, c.rect, Color{1.0f, 0.0f, 1.0f, c.color.a}, c.fill);
                }
                break;
            case Canvas2D::Kind::RawImage:
                if (c.texture && !c.texture->Empty())
                    if (SDL_Texture* tex = Raw(*c.texture)) {
                        const SDL_FRect dst = ToSdlRect(c.rect);
                        Modulate(tex, c.color);
                        // The picture's rows run from the bottom.
                        SDL_RenderCopyExF(renderer_, tex, nullptr, &dst, 0.0, nullptr, SDL_FLIP_VERTICAL);
                    }
                break;
            case Canvas2D::Kind::Text: DrawTextRun(canvas, c, text); break;
        }
    }

    Resources* resources_;
    SDL_Renderer* renderer_ = nullptr;
    int height_ = 0;
    std::unordered_map<uint64_t, RunTexture> runs_;
    std::vector<uint32_t> runPixels_;
    std::map<std::string, SDL_Texture*, std::less<>> sprites_;
    std::map<const RenderTexture*, RawTexture> raw_;
    uint64_t frame_ = 0;
    bool clipOn_ = false;
    SDL_Rect clip_{};
    std::vector<RichSpan> spans_;
};

SoftwareCanvas::SoftwareCanvas(Resources* resources) : impl_(std::make_unique<Impl>(resources)) {}
SoftwareCanvas::~SoftwareCanvas() = default;

bool SoftwareCanvas::Init(SDL_Surface* surface, std::string& error) {
    impl_->renderer_ = SDL_CreateSoftwareRenderer(surface);
    if (!impl_->renderer_) {
        error = std::string("cannot make the software renderer: ") + SDL_GetError();
        return false;
    }
    impl_->height_ = surface->h;
    SDL_SetRenderDrawBlendMode(impl_->renderer_, SDL_BLENDMODE_BLEND);
    return true;
}

void SoftwareCanvas::Flush() { SDL_RenderFlush(impl_->renderer_); }

void SoftwareCanvas::Draw(const Canvas2D& canvas, TextRenderer& text, ExecutorStats& stats) {
    impl_->Draw(canvas, text, stats);
}

void SoftwareCanvas::EndFrame() { impl_->EndFrame(); }

}  // namespace engine
