#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/render/Canvas2D.h"
#include "engine/render/backend/Rasterizer.h"

struct _TTF_Font;
struct SDL_Surface;

namespace engine {

// Text with SDL2_ttf: one font file (a CJK-capable one, so "年" and "月" show), opened at
// the pixel sizes asked for, and a cache of rasterised runs so steady frames do not
// rasterise unchanged labels again. Runs beyond the cache's size are dropped, and runs unused
// for a while while the spares run low; a dropped run's storage (the cache's node, the key's
// text, the coverage buffer) is kept as a spare for the next new run, some spares are made when
// the font opens, and the rasteriser's line buffers are reused: a number that changes or a label
// stepping through sizes costs no allocation once its buffers have been made.
class TextRenderer {
public:
    struct Run {
        AlphaImage image;    // white text coverage, lines laid out and aligned
        int lineHeight = 0;  // pixels from one line to the next
        int pixelSize = 0;
        // Unique for the renderer's life: executors key their textures of the run by it, and
        // let a texture go when its run has not been asked for lately.
        uint64_t id = 0;
        uint64_t lastUsed = 0;
    };

    // Runs beyond this many are dropped, least recently used first.
    static constexpr size_t kMaxRuns = 512;
    static constexpr int kMinPixelSize = 4;
    static constexpr int kMaxPixelSize = 256;
    // Dropped runs kept for their storage, at most.
    static constexpr size_t kSpareRuns = 128;

    TextRenderer();
    ~TextRenderer();
    TextRenderer(const TextRenderer&) = delete;
    TextRenderer& operator=(const TextRenderer&) = delete;

    // The first font of the usual places that has CJK glyphs; empty when none is installed.
    static std::string FindSystemFont();

    // Reads the font file; false with `error` naming it when it is missing or not a font.
    [[nodiscard]] bool Open(const std::string& fontFile, std::string& error);
    bool HasFont() const { return !fontData_.empty(); }
    const std::string& FontFile() const { return fontFile_; }

    // The run of `text` at `pixelSize` (clamped to the limits); null without a font or for
    // text that has nothing to draw. Valid until the next EndFrame.
    const Run* Get(std::string_view text, int pixelSize, TextHAlign align = TextHAlign::Left, float lineSpacing = 1.0f);
    // Advances the use clock and trims the cache.
    void EndFrame();
    size_t CachedRuns() const { return runs_.size(); }
    uint64_t Rasterised() const { return rasterised_; }

private:
    struct Key {
        int size;
        int align;
        int spacing;  // line spacing in hundredths
        std::string text;
    };
    struct KeyView {
        int size;
        int align;
        int spacing;
        std::string_view text;
    };
    struct KeyLess {
        using is_transparent = void;
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return std::tie(a.size, a.align, a.spacing) < std::tie(b.size, b.align, b.spacing) ||
                   (std::tie(a.size, a.align, a.spacing) == std::tie(b.size, b.align, b.spacing) &&
                    std::string_view(a.text) < std::string_view(b.text));
        }
    };

    struct Line {
        SDL_Surface* surface = nullptr;
        int width = 0;
    };
    using Runs = std::map<Key, Run, KeyLess>;

    _TTF_Font* FontAt(int pixelSize);
    bool Rasterise(std::string_view text, int pixelSize, TextHAlign align, float lineSpacing, Run& out);
    // Drops the run: its node goes to the spares while there is room.
    Runs::iterator Drop(Runs::iterator it);

    std::string fontFile_;
    std::vector<uint8_t> fontData_;
    std::map<int, _TTF_Font*> fonts_;
    Runs runs_;
    std::vector<Runs::node_type> spare_;
    std::vector<Line> lines_;  // Rasterise's, reused
    std::string line_;
    uint64_t nextId_ = 1;
    uint64_t clock_ = 1;
    uint64_t rasterised_ = 0;
    bool ttfReady_ = false;
};

}  // namespace engine
