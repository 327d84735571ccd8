// Sections: batches (when a new one opens); vertices (quads cut to their clip, fans, text);
// the command walk (the software canvas's choices, call by call); Build.
#include "engine/render/backend/CanvasBatcher.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Canvas2D.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/backend/TextAtlas.h"
#include "engine/render/backend/TextRenderer.h"
#include "engine/render/backend/UiAtlas.h"

namespace engine {

namespace {
// A missing sprite shows as this box (the software canvas draws the same).
constexpr Color kMissing{1.0f, 0.0f, 1.0f, 1.0f};

// Touching the clip's edges counts as inside, since a cut exactly on the edge removes nothing. Any
// NaN coordinate makes the test fail, so such a shape is treated as crossing.
bool Inside(float x0, float y0, float x1, float y1, const PixelRect& r) {
    return x0 >= static_cast<float>(r.x) && y0 >= static_cast<float>(r.y) && x1 <= static_cast<float>(r.x + r.w) &&
           y1 <= static_cast<float>(r.y + r.h);
}

// Alpha fades along with the colour. t is not clamped; Quad passes the cut's share of the height,
// which lies between 0 and 1.
Color Lerp(const Color& a, const Color& b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}
}  // namespace

// ---------------------------------------------------------------------------------------
void CanvasBatcher::Require(const PixelRect* clip, const Bounds& area, int page, const RenderTexture* raw) {
    // Only the last batch is a candidate, because draws blend in call order and joining an older
    // batch would move this one underneath later ones.
    if (!batches_.empty()) {
        UiBatch& open = batches_.back();
        // A draw that needs a scissor must find exactly the same box. One without can still join a
        // scissored batch if it lies wholly inside, as the scissor then removes none of it.
        // batchClip_ is read only while the open batch has a scissor, so an old value left in it
        // does no harm.
        const bool scissorFits = clip ? open.scissor && batchClip_ == *clip
                                      : !open.scissor || Inside(area.x0, area.y0, area.x1, area.y1, batchClip_);
        // A missing page on either side matches. A plain quad, a sprite on page 1 and a text quad
        // share one batch; a sprite on page 0 after them opens the next.
        const bool pageFits = page < 0 || batchPage_ < 0 || batchPage_ == page;
        const bool rawFits = !raw || !open.rawImage || open.rawImage == raw;
        if (scissorFits && pageFits && rawFits) {
            // A batch begun without a page or raw image takes the first one asked for. From then
            // on a different one no longer fits.
            if (page >= 0) batchPage_ = open.spritePage = page;
            if (raw) open.rawImage = raw;
            return;
        }
        if (open.vertexCount == 0) batches_.pop_back();
    }
    UiBatch& b = batches_.emplace_back();
    // Starting at the current end of the array keeps the batches back to back: each Push adds one
    // vertex and counts it in the last batch.
    b.firstVertex = static_cast<uint32_t>(vertices_.size());
    b.scissor = clip != nullptr;
    if (clip) {
        batchClip_ = *clip;
        b.scissorX = clip->x;
        // GL measures from the bottom of the screen. On a 720 high screen a clip at y 100 with
        // height 50 gets 720 - 150 = 570. batchClip_ keeps the y-down box for later comparisons.
        b.scissorY = height_ - (clip->y + clip->h);
        b.scissorWidth = clip->w;
        b.scissorHeight = clip->h;
    }
    // batchPage_ keeps the -1 that spritePage turns into 0. Without it a batch that samples no
    // sprite would look tied to page 0 and refuse page 1.
    batchPage_ = page;
    b.spritePage = std::max(page, 0);
    b.rawImage = raw;
}

// ---------------------------------------------------------------------------------------
void CanvasBatcher::Push(float x, float y, float u, float v, const Color& color, UiMode mode) {
    UiVertex& out = vertices_.emplace_back();
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    out.r = ChannelToByte(color.r);
    out.g = ChannelToByte(color.g);
    out.b = ChannelToByte(color.b);
    out.a = ChannelToByte(color.a);
    out.mode = mode;
    // Counts into the last batch, so Require must have run before the first Push of a shape.
    ++batches_.back().vertexCount;
}

void CanvasBatcher::Quad(TopDownRect d, float u0, float v0, float u1, float v1, const Color& top, const Color& bottom,
                         UiMode mode, const PixelRect* clip, int page, const RenderTexture* raw) {
    float x0 = d.x, x1 = d.x + d.w, y0 = d.y, y1 = d.y + d.h;
    if (!(x1 > x0) || !(y1 > y0)) return;  // no area (or not a number): no pixel is covered
    Color ct = top, cb = bottom;
    if (clip) {
        // Cutting the quad covers the same pixel centres a scissor would keep, and the linear
        // uv and colour at every pixel stay as they were.
        const float cx0 = std::max(x0, static_cast<float>(clip->x)),
                    cx1 = std::min(x1, static_cast<float>(clip->x + clip->w));
        const float cy0 = std::max(y0, static_cast<float>(clip->y)),
                    cy1 = std::min(y1, static_cast<float>(clip->y + clip->h));
        if (!(cx1 > cx0) || !(cy1 > cy0)) return;
        // uv per pixel of the uncut quad. With x from 100 to 200, u from 0 to 1 and a clip
        // starting at 150, su is 0.01 and the new left u is 0.5. A picture with v running from 1
        // down to 0 just gets a negative step.
        const float su = (u1 - u0) / (x1 - x0), sv = (v1 - v0) / (y1 - y0);
        const float nu0 = u0 + (cx0 - x0) * su, nu1 = u0 + (cx1 - x0) * su;
        const float nv0 = v0 + (cy0 - y0) * sv, nv1 = v0 + (cy1 - y0) * sv;
        // The fade is cut by the same share as the height: losing 10 of 40 rows at the top starts
        // the quad a quarter of the way from top to bottom. Equal colours skip this and stay
        // exact.
        if (!(top == bottom)) {
            ct = Lerp(top, bottom, (cy0 - y0) / (y1 - y0));
            cb = Lerp(top, bottom, (cy1 - y0) / (y1 - y0));
        }
        // The corners are replaced only now, because the uv and colour steps above still measure
        // from the uncut ones.
        x0 = cx0, x1 = cx1, y0 = cy0, y1 = cy1;
        u0 = nu0, u1 = nu1, v0 = nv0, v1 = nv1;
    }
    Require(nullptr, {x0, y0, x1, y1}, page, raw);
    // Two triangles sharing the diagonal from top left to bottom right, both wound the same way.
    // The upper corners carry ct and the lower ones cb, which gives the vertical fade.
    Push(x0, y0, u0, v0, ct, mode);
    Push(x1, y0, u1, v0, ct, mode);
    Push(x1, y1, u1, v1, cb, mode);
    Push(x0, y0, u0, v0, ct, mode);
    Push(x1, y1, u1, v1, cb, mode);
    Push(x0, y1, u0, v1, cb, mode);
}

void CanvasBatcher::Fan(const std::array<FanPoint, 8>& points, int count, float u0, float v0, float u1, float v1,
                        const Color& color, UiMode mode, const PixelRect* clip, int page) {
    // Fewer than three points make no triangle; leaving before Require avoids opening a batch with
    // no vertices.
    if (count < 3) return;
    Bounds area{points[0].x, points[0].y, points[0].x, points[0].y};
    for (int i = 1; i < count; ++i) {
        const FanPoint& p = points[static_cast<size_t>(i)];
        area = {std::min(area.x0, p.x), std::min(area.y0, p.y), std::max(area.x1, p.x), std::max(area.y1, p.y)};
    }
    // A pie inside its clip needs no scissor; one crossing it is cut by one.
    const bool needsScissor = clip && !Inside(area.x0, area.y0, area.x1, area.y1, *clip);
    // The points stay uncut even when the pie crosses its clip, so the scissor does all the
    // cutting. The area passed is the box around the points, which can be larger than the pie
    // itself.
    Require(needsScissor ? clip : nullptr, area, page, nullptr);
    const auto vertex = [&](const FanPoint& p) {
        Push(p.x, p.y, u0 + p.u * (u1 - u0), v0 + p.v * (v1 - v0), color, mode);
    };
    // Every triangle starts at the centre, so n points give n - 2 triangles: 4 points make 2
    // triangles and 6 vertices.
    for (int i = 1; i + 1 < count; ++i) {
        vertex(points[0]);
        vertex(points[static_cast<size_t>(i)]);
        vertex(points[static_cast<size_t>(i + 1)]);
    }
}

void CanvasBatcher::TextQuad(const TextRenderer::Run& run, const TopDownRect& dest, const Color& color, TextAtlas& runs,
                             const PixelRect* clip) {
    // Placing a run may empty the text page and move runs placed earlier; Build detects that
    // through the generation and walks again.
    const TextAtlas::Slot* slot = runs.Place(run);
    if (!slot) return;
    // A run cut to the page is drawn at the size kept, from its top left.
    const TopDownRect d{dest.x, dest.y, static_cast<float>(slot->texels.w), static_cast<float>(slot->texels.h)};
    Quad(d, slot->u0, slot->v0, slot->u1, slot->v1, color, color, UiMode::Text, clip, -1, nullptr);
}

// ---------------------------------------------------------------------------------------
void CanvasBatcher::Draw(const Canvas2D& canvas, const Canvas2D::Command& c, TextRenderer& text, UiAtlas& sprites,
                         TextAtlas& runs) {
    // Tested before any lookup, so a call that cannot be seen takes no room on the text page.
    if (!DrawsCommand(c)) return;
    const float screenH = static_cast<float>(height_);
    PixelRect clipBox;
    const PixelRect* clip = nullptr;
    if (c.clipped) {
        clipBox = ClipPixels(c.clip, screenH);
        // Only the screen is drawn: a clip wholly off it draws nothing.
        const int x0 = std::max(clipBox.x, 0), y0 = std::max(clipBox.y, 0);
        // Cuts the clip to the screen, which keeps every scissor box within it. A clip from x -20
        // with width 100 becomes 0 to 80.
        const int x1 = std::min(clipBox.x + clipBox.w, width_), y1 = std::min(clipBox.y + clipBox.h, height_);
        if (x1 <= x0 || y1 <= y0) return;
        clipBox = {x0, y0, x1 - x0, y1 - y0};
        clip = &clipBox;
    }
    const float wu = sprites.WhiteU(), wv = sprites.WhiteV();
    // A plain or sprite fill of `fill.amount` of the rectangle (Execute's DrawFilled).
    const auto filled = [&](const UiAtlas::Sprite* s, const Color& color) {
        FillPart part;
        switch (FilledPart(c.rect, c.fill, screenH, part)) {
            case FillShape::Nothing: return;
            case FillShape::Radial: {
                std::array<FanPoint, 8> points;
                const int n = RadialFan(ToTopDown(c.rect, screenH), c.fill, points);
                if (s) Fan(points, n, s->u0, s->v0, s->u1, s->v1, color, UiMode::Sprite, clip, s->page);
                else Fan(points, n, wu, wv, wu, wv, color, UiMode::Color, clip, -1);
                return;
            }
            case FillShape::Rect: break;
        }
        // A plain fill needs only the destination, not the picture's share. It keeps at least one
        // pixel each way, so a bar 0.4 pixels wide still shows.
        if (!s) {
            Quad(CopyPixels(part.dest, true), wu, wv, wu, wv, color, color, UiMode::Color, clip, -1, nullptr);
            return;
        }
        // The share is taken in whole texels of the sprite, then moved to the sprite's place on
        // the page. The left half of a 64 wide sprite at texel 256 of a 1024 page runs from u 0.25
        // to 0.28125.
        const PixelRect src = FillSourcePixels(part, s->width, s->height);
        const float size = static_cast<float>(sprites.PageSize());
        const float u0 = static_cast<float>(s->texels.x + src.x) / size,
                    v0 = static_cast<float>(s->texels.y + src.y) / size;
        Quad(CopyPixels(part.dest, false), u0, v0, u0 + static_cast<float>(src.w) / size,
             v0 + static_cast<float>(src.h) / size, color, color, UiMode::Sprite, clip, s->page, nullptr);
    };
    switch (c.kind) {
        case Canvas2D::Kind::Rect:
            // A gradient covers the whole rectangle; c.fill is not consulted on this path.
            if (c.gradient)
                Quad(ToTopDown(c.rect, screenH), wu, wv, wu, wv, c.color, c.bottomColor, UiMode::Color, clip, -1,
                     nullptr);
            else filled(nullptr, c.color);
            break;
        case Canvas2D::Kind::Sprite: {
            const UiAtlas::Sprite* s = sprites.Find(canvas.TextOf(c));
            if (!s) {
                // The missing picture's box, where it should be (logged once by the atlas).
                filled(nullptr, kMissing.WithAlpha(c.color.a));
            } else if (c.gradient) {
                // The gradient is tested first, so it wins over both slices and a partial fill.
                Quad(ToTopDown(c.rect, screenH), s->u0, s->v0, s->u1, s->v1, c.color, c.bottomColor, UiMode::Sprite,
                     clip, s->page, nullptr);
            } else if (c.slice.Any() && c.fill.amount >= 1.0f) {
                // Slices apply only to a whole picture. At an amount of 0.5 the same sprite goes
                // through filled and is drawn without slices.
                std::array<SlicePiece, 9> pieces;
                const int n = SlicedPieces(s->width, s->height, c.slice, c.rect, c.sliceDest, screenH, pieces);
                const float size = static_cast<float>(sprites.PageSize());
                for (int i = 0; i < n; ++i) {
                    const SlicePiece& p = pieces[static_cast<size_t>(i)];
                    const float u0 = static_cast<float>(s->texels.x + p.source.x) / size;
                    const float v0 = static_cast<float>(s->texels.y + p.source.y) / size;
                    Quad(p.dest, u0, v0, u0 + static_cast<float>(p.source.w) / size,
                         v0 + static_cast<float>(p.source.h) / size, c.color, c.color, UiMode::Sprite, clip, s->page,
                         nullptr);
                }
            } else {
                filled(s, c.color);
            }
            break;
        }
        // In contrast to a missing sprite, a missing or empty texture draws nothing, with no box
        // in its place.
        case Canvas2D::Kind::RawImage:
            // The picture's rows run from the bottom: its top is v = 1.
            if (c.texture && !c.texture->Empty())
                Quad(CopyPixels(ToTopDown(c.rect, screenH), false), 0.0f, 1.0f, 1.0f, 0.0f, c.color, c.color,
                     UiMode::RawImage, clip, -1, c.texture);
            break;
        case Canvas2D::Kind::Text: {
            const std::string_view all = canvas.TextOf(c);
            const TopDownRect box = ToTopDown(c.rect, screenH);
            if (IsRichText(all)) {
                // LayoutRichText appends, so pieces of the previous text command must go first.
                // Clearing keeps the capacity.
                pieces_.clear();
                LayoutRichText(all, box, c.style, c.color, text, spans_, pieces_);
                // All spans are fetched before the first is drawn, so the run pointers in pieces_
                // have to stay valid through the whole layout.
                for (const RichPiece& p : pieces_) TextQuad(*p.run, p.dest, p.color, runs, clip);
            } else if (const TextRenderer::Run* run = text.Get(all, c.style.size, c.style.hAlign)) {
                TextQuad(*run, PlaceTextRun(box, run->image.width, run->image.height, c.style.hAlign, c.style.vAlign),
                         c.color, runs, clip);
            }
            break;
        }
    }
}

// Resets everything it builds, so Build can call it twice in a frame without doubling the
// vertices.
void CanvasBatcher::Walk(const Canvas2D& canvas, TextRenderer& text, UiAtlas& sprites, TextAtlas& runs) {
    vertices_.clear();
    batches_.clear();
    batchPage_ = -1;
    // Layers are walked in rising order and each one's commands as recorded. This order alone
    // decides what covers what.
    for (int layer = 0; layer < kCanvasLayerCount; ++layer)
        for (const Canvas2D::Command& c : canvas.Commands(static_cast<CanvasLayer>(layer)))
            Draw(canvas, c, text, sprites, runs);
    if (!batches_.empty() && batches_.back().vertexCount == 0) batches_.pop_back();
}

// ---------------------------------------------------------------------------------------
void CanvasBatcher::Build(const Canvas2D& canvas, TextRenderer& text, UiAtlas& sprites, TextAtlas& runs,
                          int screenWidth, int screenHeight) {
    width_ = screenWidth;
    height_ = screenHeight;
    runs.BeginFrame();
    // Read after BeginFrame, so only a change made during the walk causes a second one.
    const uint64_t generation = runs.Generation();
    Walk(canvas, text, sprites, runs);
    // The text page was emptied part way: runs placed before then moved, so lay out again
    // (every run is of this frame now, so the page is not emptied twice).
    if (runs.Generation() != generation) Walk(canvas, text, sprites, runs);
    // The size test comes first so memcmp never reads past previous_. Comparing bytes works
    // because the padding is set to zero. Batches are not compared: a moved scissor alone leaves
    // changed_ false, so they must be read afresh after every Build.
    changed_ = vertices_.size() != previous_.size() ||
               (!vertices_.empty() &&
                std::memcmp(vertices_.data(), previous_.data(), vertices_.size() * sizeof(UiVertex)) != 0);
    if (changed_) previous_ = vertices_;
}

}  // namespace engine
