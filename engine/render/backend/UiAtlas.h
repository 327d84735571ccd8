#pragma once
// Every UI sprite packed into RGBA pages, so a GPU canvas draws sprites, fills and gradients
// from one texture in one batch. CPU only: the GPU side uploads pages (their dirty rectangle)
// and samples them. Pixels are RGBA8 with straight alpha, rows from the top.
#include <cstdint>
#include <initializer_list>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Resources;

// A rectangle of texels, origin at the top left (the first row of a page's buffer).
struct AtlasRect {
    int x = 0, y = 0, w = 0, h = 0;
    bool Empty() const { return w <= 0 || h <= 0; }
    bool operator==(const AtlasRect&) const = default;
    // The smallest rectangle holding both (an empty one adds nothing).
    AtlasRect Union(const AtlasRect& o) const;
};

// Packs rectangles into a square page in rows ("shelves"): each goes on the lowest shelf that
// is tall enough and has room, or opens a new one under the others. New shelves are rounded
// up to `shelfStep` pixels so similar heights share them.
class ShelfPacker {
public:
    explicit ShelfPacker(int size = 0, int shelfStep = 1) : size_(size), step_(shelfStep < 1 ? 1 : shelfStep) {}
    // The place of a `w` x `h` rectangle; false when the page has no room left for it.
    bool Insert(int w, int h, int& x, int& y);
    // Everything is free again.
    void Clear() { shelves_.clear(); }
    int Size() const { return size_; }

private:
    struct Shelf {
        int y, height, used;
    };
    int size_;
    int step_;
    std::vector<Shelf> shelves_;
};

class UiAtlas {
public:
    static constexpr int kPageSize = 2048;
    // Each picture is surrounded by this many copies of its own edge pixels, so smooth
    // sampling at its rim never reaches a neighbour.
    static constexpr int kPadding = 2;

    // Where a sprite is: its page and texels (without the padding), and the same as texture
    // coordinates (u to the right, v down from the page's first row).
    struct Sprite {
        int page = 0;
        AtlasRect texels;
        int width = 0, height = 0;  // the picture's own size
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
    };
    struct Page {
        std::vector<uint8_t> rgba;  // size * size * 4
        AtlasRect dirty;            // texels changed since the last MarkUploaded (empty: none)
    };

    // Sprites not preloaded are read through `resources` (may be null: every sprite missing).
    explicit UiAtlas(const Resources* resources, int pageSize = kPageSize);

    // Reads every picture (*.png) below these folders of the content root ("Image" holds
    // "Image/Coin"), largest first so they pack tightly; returns how many were added.
    int Preload(const Resources& resources, std::initializer_list<std::string_view> folders);
    // The sprite "Image/Coin" (Image/Coin.png under the content root), read and packed on
    // first use; null when it is missing, unreadable or larger than a page (logged once with
    // its name; executors draw the magenta box).
    const Sprite* Find(std::string_view path);

    // A white region for plain colour: its centre texel on page 0.
    float WhiteU() const { return whiteU_; }
    float WhiteV() const { return whiteV_; }

    int PageSize() const { return pageSize_; }
    int PageCount() const { return static_cast<int>(pages_.size()); }
    const Page& PageAt(int index) const { return pages_[static_cast<size_t>(index)]; }
    // The GPU copy of the page is up to date: its dirty rectangle is cleared.
    void MarkUploaded(int page);
    size_t SpriteCount() const;

private:
    // A decoded picture: RGBA8, straight alpha, rows from the top.
    struct Picture;
    // Reads "<name>.png" under the content root; false (logged) when missing or unreadable.
    bool ReadPicture(const Resources* resources, const std::string& name, Picture& out) const;
    void ReportTooLarge(const std::string& name, int width, int height) const;
    const Sprite* Add(const std::string& name);
    const Sprite* Insert(Picture&& picture);
    bool Place(int w, int h, int& page, int& x, int& y);
    void Blit(int page, int x, int y, int w, int h, const uint8_t* rgba, int pitch);

    const Resources* resources_;
    int pageSize_;
    std::vector<Page> pages_;
    std::vector<ShelfPacker> packers_;
    // Failures are kept too, so each is logged once.
    struct Entry {
        Sprite sprite;
        bool missing = false;
    };
    std::map<std::string, Entry, std::less<>> sprites_;
    std::vector<uint8_t> padded_;  // scratch: one picture with its padding
    float whiteU_ = 0.0f, whiteV_ = 0.0f;
};

}  // namespace engine
