#include "engine/render/backend/TextRenderer.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

namespace engine {

namespace {

// Where fonts-wqy-microhei and its relatives put their files.
constexpr const char* kFontCandidates[] = {
    "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",    "/usr/share/fonts/wqy-microhei/wqy-microhei.ttc",
    "/usr/share/fonts/truetype/wqy/wqy-zenhei.ttc",      "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
    "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc", "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
};

// A frame-count age after which an unused run may go once the cache is over its size, or give
// its storage to the spares while they run low.
constexpr uint64_t kStaleAge = 120;
// Frames between looks for stale runs while the cache is under its size.
constexpr uint64_t kSweepEvery = 30;
// Room made in a spare key's text: a label of a dozen Chinese characters.
constexpr size_t kKeyRoom = 48;
// Room made in a spare's picture: a road label or a HUD number (up to about 300 x 100 pixels), so new
// runs of play find their coverage buffer made.
constexpr size_t kPictureRoom = 32 * 1024;

}  // namespace

TextRenderer::TextRenderer() {
    spare_.reserve(kSpareRuns);
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) Log::Error("render", std::string("SDL_ttf cannot start: ") + TTF_GetError());
}

TextRenderer::~TextRenderer() {
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    if (ttfReady_) TTF_Quit();
}

std::string TextRenderer::FindSystemFont() {
    std::error_code ec;
    // The error_code overload turns a missing or unreadable path into false instead of an
    // exception, so the search moves on to the next candidate.
    for (const char* path : kFontCandidates)
        if (std::filesystem::is_regular_file(path, ec)) return path;
    return {};
}

bool TextRenderer::Open(const std::string& fontFile, std::string& error) {
    if (!ttfReady_) {
        error = std::string("SDL_ttf cannot start: ") + TTF_GetError();
        return false;
    }
    std::ifstream in(fontFile, std::ios::binary);
    if (!in) {
        error = "font file '" + fontFile + "' cannot be read";
        return false;
    }
    std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (data.empty()) {
        error = "font file '" + fontFile + "' is empty";
        return false;
    }
    // Opening one size proves the file is a font before anything depends on it.
    SDL_RWops* rw = SDL_RWFromConstMem(data.data(), static_cast<int>(data.size()));
    TTF_Font* probe = rw ? TTF_OpenFontRW(rw, 1, 16) : nullptr;
    if (!probe) {
        error = "font file '" + fontFile + "' is not a font SDL_ttf can read (" + TTF_GetError() + ")";
        return false;
    }
    runs_.clear();
    spare_.clear();
    for (auto& [size, font] : fonts_) TTF_CloseFont(font);
    fonts_.clear();
    fontData_ = std::move(data);
    fontFile_ = fontFile;
    // The spares are made now, so the first new runs of play take a node and a key from them.
    for (size_t i = 0; i < kSpareRuns; ++i) {
        Runs::node_type node = runs_.extract(runs_.emplace(Key{}, Run{}).first);
        node.key().text.reserve(kKeyRoom);
        node.mapped().image.alpha.reserve(kPictureRoom);
        spare_.push_back(std::move(node));
    }
    TTF_CloseFont(probe);  // it read the old buffer address; reopen per size from the kept one
    return true;
}

// The font reads its glyphs from fontData_ without a copy, so that buffer must stay unchanged
// while the font is open. A failed size is not stored here, and the next call for it tries again.
TTF_Font* TextRenderer::FontAt(int pixelSize) {
    if (auto it = fonts_.find(pixelSize); it != fonts_.end()) return it->second;
    SDL_RWops* rw = SDL_RWFromConstMem(fontData_.data(), static_cast<int>(fontData_.size()));
    TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, pixelSize) : nullptr;
    if (!font) {
        Log::Error("render", "font '" + fontFile_ + "' cannot be opened at size " + std::to_string(pixelSize) + ": " +
                                 TTF_GetError());
        return nullptr;
    }
    TTF_SetFontHinting(font, TTF_HINTING_LIGHT);
    fonts_.emplace(pixelSize, font);
    return font;
}

bool TextRenderer::Rasterise(std::string_view text, int pixelSize, TextHAlign align, float lineSpacing, Run& out) {
    TTF_Font* font = FontAt(pixelSize);
    if (!font) return false;
    std::vector<Line>& lines = lines_;
    lines.clear();
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = std::min(text.find('\n', start), text.size());
        line_.assign(text.substr(start, end - start));
        Line l;
        if (!line_.empty()) {
            l.surface = TTF_RenderUTF8_Blended(font, line_.c_str(), SDL_Color{255, 255, 255, 255});
            if (l.surface && l.surface->format->format != SDL_PIXELFORMAT_ARGB8888) {
                SDL_Surface* converted = SDL_ConvertSurfaceFormat(l.surface, SDL_PIXELFORMAT_ARGB8888, 0);
                SDL_FreeSurface(l.surface);
                l.surface = converted;
            }
            if (l.surface) l.width = l.surface->w;
        }
        lines.push_back(l);
        start = end + 1;
    }
    const int height = TTF_FontHeight(font);
    const int skip = std::max(1, static_cast<int>(std::lround(TTF_FontLineSkip(font) * std::max(lineSpacing, 0.0f))));
    int width = 0;
    for (const Line& l : lines) width = std::max(width, l.width);
    const int totalHeight = height + skip * static_cast<int>(lines.size() - 1);
    bool drew = false;
    if (width > 0 && totalHeight > 0) {
        out.image.width = width;
        out.image.height = totalHeight;
        const size_t pixels = static_cast<size_t>(width) * static_cast<size_t>(totalHeight);
        // Grown with room to spare: a run of a number that grows by a digit reuses it later.
        if (out.image.alpha.capacity() < pixels) out.image.alpha.reserve(pixels + pixels / 4);
        out.image.alpha.assign(pixels, 0);
        for (size_t i = 0; i < lines.size(); ++i) {
            SDL_Surface* s = lines[i].surface;
            if (!s) continue;
            const int x0 = align == TextHAlign::Left     ? 0
                           : align == TextHAlign::Center ? (width - s->w) / 2
                                                         : width - s->w;
            const int y0 = static_cast<int>(i) * skip;
            SDL_LockSurface(s);
            for (int y = 0; y < s->h && y0 + y < totalHeight; ++y) {
                const auto* row =
                    reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(s->pixels) + y * s->pitch);
                uint8_t* dst = out.image.alpha.data() + static_cast<size_t>(y0 + y) * width + x0;
                for (int x = 0; x < s->w; ++x) dst[x] = std::max(dst[x], static_cast<uint8_t>(row[x] >> 24));
            }
            SDL_UnlockSurface(s);
            drew = true;
        }
    }
    for (Line& l : lines)
        if (l.surface) SDL_FreeSurface(l.surface);
    lines.clear();
    out.lineHeight = skip;
    out.pixelSize = pixelSize;
    ++rasterised_;
    return drew;
}

const TextRenderer::Run* TextRenderer::Get(std::string_view text, int pixelSize, TextHAlign align, float lineSpacing) {
    if (!HasFont() || text.empty()) return nullptr;
    pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
    const int spacing = static_cast<int>(std::lround(std::clamp(lineSpacing, 0.0f, 10.0f) * 100.0f));
    const KeyView view{pixelSize, static_cast<int>(align), spacing, text};
    auto it = runs_.find(view);
    if (it == runs_.end()) {
        // A dropped run's node, key text and coverage buffer are reused when there is one.
        Runs::node_type node;
        if (!spare_.empty()) {
            // The roomiest buffer, so the big ones keep circulating instead of growing new ones.
            const auto roomiest = std::max_element(spare_.begin(), spare_.end(), [](const auto& a, const auto& b) {
                return a.mapped().image.alpha.capacity() < b.mapped().image.alpha.capacity();
            });
            if (roomiest != spare_.end() - 1) std::swap(*roomiest, spare_.back());
            node = std::move(spare_.back());
            spare_.pop_back();
            Key& key = node.key();
            key.size = pixelSize;
            key.align = static_cast<int>(align);
            key.spacing = spacing;
            key.text.assign(text);
            Run& run = node.mapped();
            run.image.width = 0;
            run.image.height = 0;
            run.image.alpha.clear();
            run.lineHeight = 0;
            run.pixelSize = 0;
            run.lastUsed = 0;
        }
        Run scratch;
        Run& run = node ? node.mapped() : scratch;
        run.id = nextId_++;
        // A run with nothing to draw is remembered too, so it is not tried every frame.
        Rasterise(text, pixelSize, align, static_cast<float>(spacing) / 100.0f, run);
        it = node ? runs_.insert(std::move(node)).position
                  : runs_.emplace(Key{pixelSize, static_cast<int>(align), spacing, std::string(text)}, std::move(run))
                        .first;
    }
    it->second.lastUsed = clock_;
    return it->second.image.width > 0 ? &it->second : nullptr;
}

void TextRenderer::EndFrame() {
    ++clock_;
    if (runs_.size() <= kMaxRuns) {
        // Under the limit, runs long unused give their storage to the spares while those run
        // low: a number that keeps changing or a label stepping through sizes as it comes
        // closer makes its new runs in the buffers of the ones it left behind.
        if (spare_.size() >= kSpareRuns / 2 || clock_ % kSweepEvery != 0) return;
        for (auto it = runs_.begin(); it != runs_.end() && spare_.size() < kSpareRuns;) {
            if (clock_ - it->second.lastUsed > kStaleAge) it = Drop(it);
            else ++it;
        }
        return;
    }
    // Over the limit: drop what has not been used lately; if that is not enough, the oldest.
    for (auto it = runs_.begin(); it != runs_.end();) {
        if (clock_ - it->second.lastUsed > kStaleAge) {
            it = Drop(it);
        } else {
            ++it;
        }
    }
    while (runs_.size() > kMaxRuns) {
        auto oldest = std::min_element(runs_.begin(), runs_.end(), [](const auto& a, const auto& b) {
            return a.second.lastUsed < b.second.lastUsed;
        });
        Drop(oldest);
    }
}

TextRenderer::Runs::iterator TextRenderer::Drop(Runs::iterator it) {
    if (spare_.size() >= kSpareRuns) return runs_.erase(it);
    const auto next = std::next(it);
    spare_.push_back(runs_.extract(it));
    return next;
}

}  // namespace engine
