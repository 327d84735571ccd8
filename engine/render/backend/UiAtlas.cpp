// Sections: AtlasRect and the shelf packer; reading pictures; UiAtlas (pages, packing with
// padding, preloading folders, sprites on first use).
#include "engine/render/backend/UiAtlas.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace engine {

// The empty cases come first because a cleared rectangle sits at 0,0 with no size, and taking its
// corner into the minimum would stretch the result to the page's origin. Example: {8,0,20,12}
// joined with {40,4,10,10} gives x from 8 to 50 and y from 0 to 14, so {8,0,42,14}.
AtlasRect AtlasRect::Union(const AtlasRect& o) const {
    if (o.Empty()) return *this;
    if (Empty()) return o;
    const int x0 = std::min(x, o.x), y0 = std::min(y, o.y);
    const int x1 = std::max(x + w, o.x + o.w), y1 = std::max(y + h, o.y + o.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

// `x` and `y` are written only on success. Space is handed out left to right and single rectangles
// are not given back; only Clear frees it, all at once.
bool ShelfPacker::Insert(int w, int h, int& x, int& y) {
    if (w <= 0 || h <= 0 || w > size_ || h > size_) return false;
    // The shortest shelf that takes it wastes the least height.
    Shelf* best = nullptr;
    for (Shelf& s : shelves_)
        if (s.height >= h && size_ - s.used >= w && (!best || s.height < best->height)) best = &s;
    if (!best) {
        // Shelves are stacked without gaps and appended in order, so the last one's lower edge is
        // where the free part of the page begins.
        const int top = shelves_.empty() ? 0 : shelves_.back().y + shelves_.back().height;
        // Rounds the height up to a multiple of the step, but not past the page's end. With step
        // 8, a height of 13 opens a shelf of 16; if only 14 rows are left the shelf gets 14, which
        // still holds it, and with 12 left the insert fails.
        const int height = std::min(size_ - top, (h + step_ - 1) / step_ * step_);
        if (height < h) return false;
        best = &shelves_.emplace_back(Shelf{top, height, 0});
    }
    x = best->used;
    y = best->y;
    best->used += w;
    return true;
}

// ---------------------------------------------------------------------------------------
struct UiAtlas::Picture {
    // Becomes the key in `sprites_`, so it has to be spelled as Find is asked for it.
    std::string name;
    int width = 0, height = 0;
    // Rows are packed without gaps, width * 4 bytes each; Insert relies on that when it indexes
    // texels.
    std::vector<uint8_t> rgba;
};

namespace {

// The size a PNG file declares (its header), read without decoding it; false when the file
// does not start like a PNG.
bool PngSize(const std::filesystem::path& file, int& width, int& height) {
    std::ifstream in(file, std::ios::binary);
    unsigned char head[24] = {};
    // 24 bytes reach just past the height: 8 of signature, 4 of chunk length, 4 of chunk type,
    // then width at 16 and height at 20. A shorter file fails the read and counts as no PNG.
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return false;
    static constexpr unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (!std::equal(std::begin(kSignature), std::end(kSignature), head) ||
        std::string_view(reinterpret_cast<char*>(head + 12), 4) != "IHDR")
        return false;
    // PNG stores its numbers with the high byte first. The bytes are widened to unsigned before
    // shifting, so a high byte of 0x80 or more does not run into an int's sign.
    const auto be32 = [&](int at) {
        return (uint32_t{head[at]} << 24) | (uint32_t{head[at + 1]} << 16) | (uint32_t{head[at + 2]} << 8) |
               head[at + 3];
    };
    // The cap keeps the value positive as an int and leaves room for the caller to add the padding
    // without overflow.
    width = static_cast<int>(std::min<uint32_t>(be32(16), 1u << 30));
    height = static_cast<int>(std::min<uint32_t>(be32(20), 1u << 30));
    return true;
}

}  // namespace

void UiAtlas::ReportTooLarge(const std::string& name, int width, int height) const {
    Log::Error("render", "sprite '" + name + "': " + std::to_string(width) + "x" + std::to_string(height) +
                             " pixels do not fit a " + std::to_string(pageSize_) + "x" + std::to_string(pageSize_) +
                             " sprite atlas page");
}

// Only reads and logs; recording the name as missing is left to Add and Preload. `out` is filled
// only on success.
bool UiAtlas::ReadPicture(const Resources* resources, const std::string& name, Picture& out) const {
    const auto file = resources ? resources->Resolve(name, ".png") : std::nullopt;
    if (!file) {
        Log::Error("render", "sprite '" + name + "' not found (no file " + name + ".png inside the content folder)");
        return false;
    }
    // A picture that cannot fit is refused before it is decoded (a small file may declare
    // an enormous picture).
    int declaredW = 0, declaredH = 0;
    // The padding counts too: a page of 2048 takes pictures up to 2044 pixels a side. A file whose
    // header cannot be read this way goes on to the decoder, and Insert then finds out whether it
    // fits.
    if (PngSize(*file, declaredW, declaredH) &&
        (declaredW + 2 * kPadding > pageSize_ || declaredH + 2 * kPadding > pageSize_)) {
        ReportTooLarge(name, declaredW, declaredH);
        return false;
    }
    SDL_Surface* loaded = IMG_Load(file->string().c_str());
    // RGBA32 means the bytes R, G, B, A in memory on either byte order, which is the layout of the
    // pages. The conversion makes a new surface, so the loaded one is freed whether or not it
    // worked.
    SDL_Surface* s = loaded ? SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0) : nullptr;
    if (loaded) SDL_FreeSurface(loaded);
    if (!s) {
        Log::Error("render",
                   "sprite '" + name + "': " + file->string() + " is not a readable image (" + IMG_GetError() + ")");
        return false;
    }
    out.name = name;
    out.width = s->w;
    out.height = s->h;
    out.rgba.resize(static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4);
    SDL_LockSurface(s);
    // Copied row by row because a surface's pitch may be larger than width * 4.
    for (int row = 0; row < s->h; ++row)
        std::copy_n(static_cast<const uint8_t*>(s->pixels) + static_cast<ptrdiff_t>(row) * s->pitch,
                    static_cast<size_t>(s->w) * 4, out.rgba.data() + static_cast<size_t>(row) * s->w * 4);
    SDL_UnlockSurface(s);
    SDL_FreeSurface(s);
    return true;
}

namespace {

// A folder name that stays inside the content root.
bool SafeFolder(std::string_view folder) {
    // Judged from the text of the path alone: "Image/UI" passes, while "", "/Image" and
    // "Image/../UI" do not. The root name is tested separately because on Windows "C:Image" has
    // one without being absolute.
    const std::filesystem::path p(folder);
    if (folder.empty() || p.is_absolute() || p.has_root_name()) return false;
    return std::none_of(p.begin(), p.end(), [](const std::filesystem::path& part) { return part == ".."; });
}

}  // namespace

// ---------------------------------------------------------------------------------------
UiAtlas::UiAtlas(const Resources* resources, int pageSize) : resources_(resources), pageSize_(std::max(16, pageSize)) {
    // The white region plain fills sample, so they can share a batch with sprites.
    constexpr int kWhite = 8;
    int page = 0, x = 0, y = 0;
    // The first placement opens page 0 and lands in its corner. It cannot fail, as a page is at
    // least 16 pixels wide, and it must stay first for the white region to be on page 0.
    Place(kWhite, kWhite, page, x, y);
    const std::vector<uint8_t> white(kWhite * kWhite * 4, 255);
    Blit(page, x, y, kWhite, kWhite, white.data(), kWhite * 4);
    // The middle of the region, so smooth sampling there blends white texels only. With x = 0 and
    // a page of 2048 this is 4 / 2048.
    whiteU_ = (static_cast<float>(x) + kWhite * 0.5f) / static_cast<float>(pageSize_);
    whiteV_ = (static_cast<float>(y) + kWhite * 0.5f) / static_cast<float>(pageSize_);
}

// Earlier pages are tried first, so small pictures can still fill room left there. `packers_[i]`
// keeps the books for `pages_[i]`, so the two lists must grow together.
bool UiAtlas::Place(int w, int h, int& page, int& x, int& y) {
    // Checked before a page is opened; otherwise a rectangle that fits nowhere would add an empty
    // page on every try.
    if (w > pageSize_ || h > pageSize_) return false;
    for (size_t i = 0; i < packers_.size(); ++i)
        if (packers_[i].Insert(w, h, x, y)) {
            page = static_cast<int>(i);
            return true;
        }
    // Pages are only added when the others are full.
    Page& fresh = pages_.emplace_back();
    fresh.rgba.assign(static_cast<size_t>(pageSize_) * static_cast<size_t>(pageSize_) * 4, 0);
    packers_.emplace_back(pageSize_);
    page = static_cast<int>(pages_.size()) - 1;
    return packers_.back().Insert(w, h, x, y);
}

// Nothing is checked against the page's bounds: the rectangle must come from Place. `pitch` is the
// source's row length in bytes.
void UiAtlas::Blit(int page, int x, int y, int w, int h, const uint8_t* rgba, int pitch) {
    Page& p = pages_[static_cast<size_t>(page)];
    for (int row = 0; row < h; ++row)
        std::copy_n(rgba + static_cast<ptrdiff_t>(row) * pitch, static_cast<size_t>(w) * 4,
                    p.rgba.data() + (static_cast<size_t>(y + row) * pageSize_ + x) * 4);
    p.dirty = p.dirty.Union({x, y, w, h});
}

// The returned pointer stays good while other sprites are added, because map nodes do not move and
// entries are not erased.
const UiAtlas::Sprite* UiAtlas::Insert(Picture&& picture) {
    Entry& entry = sprites_[picture.name];
    int page = 0, x = 0, y = 0;
    const int w = picture.width + 2 * kPadding, h = picture.height + 2 * kPadding;
    if (!Place(w, h, page, x, y)) {
        ReportTooLarge(picture.name, picture.width, picture.height);
        entry.missing = true;
        return nullptr;
    }
    // The picture with its edge pixels repeated kPadding times on every side.
    padded_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
    for (int row = 0; row < h; ++row) {
        // Clamping repeats the edge: with 10 rows and a padding of 2, rows 0 to 2 take source row
        // 0, row 3 takes row 1, and rows 11 to 13 take row 9.
        const int sy = std::clamp(row - kPadding, 0, picture.height - 1);
        for (int col = 0; col < w; ++col) {
            const int sx = std::clamp(col - kPadding, 0, picture.width - 1);
            std::copy_n(picture.rgba.data() + (static_cast<size_t>(sy) * picture.width + sx) * 4, 4,
                        padded_.data() + (static_cast<size_t>(row) * w + col) * 4);
        }
    }
    Blit(page, x, y, w, h, padded_.data(), w * 4);
    Sprite& s = entry.sprite;
    s.page = page;
    // Points inside the padding: a 16x16 picture placed at 8,0 gets the texels {10,2,16,16}, and
    // on a page of 2048 u runs from 10/2048 to 26/2048.
    s.texels = {x + kPadding, y + kPadding, picture.width, picture.height};
    s.width = picture.width;
    s.height = picture.height;
    const float size = static_cast<float>(pageSize_);
    s.u0 = static_cast<float>(s.texels.x) / size;
    s.v0 = static_cast<float>(s.texels.y) / size;
    s.u1 = static_cast<float>(s.texels.x + s.texels.w) / size;
    s.v1 = static_cast<float>(s.texels.y + s.texels.h) / size;
    entry.missing = false;
    return &s;
}

const UiAtlas::Sprite* UiAtlas::Add(const std::string& name) {
    Picture picture;
    if (!ReadPicture(resources_, name, picture)) {
        sprites_[name].missing = true;  // remembered: one error per sprite
        return nullptr;
    }
    return Insert(std::move(picture));
}

// Works in two passes, reading every picture before placing one, since the sort needs them all;
// the decoded pictures are therefore in memory together. It reads through the `resources` given
// here, not the member.
int UiAtlas::Preload(const Resources& resources, std::initializer_list<std::string_view> folders) {
    std::vector<Picture> pictures;
    for (std::string_view folder : folders) {
        if (!SafeFolder(folder)) {
            Log::Error("render", "sprite folder '" + std::string(folder) + "' is not a folder inside the content root");
            continue;
        }
        std::error_code ec;
        const std::filesystem::path dir = resources.Root() / folder;
        // A folder that does not exist is passed over silently.
        if (!std::filesystem::is_directory(dir, ec)) continue;
        for (auto it = std::filesystem::recursive_directory_iterator(
                 dir, std::filesystem::directory_options::skip_permission_denied, ec);
             !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
            if (!it->is_regular_file(ec) || it->path().extension() != ".png") continue;
            // Root/Image/UI/Coin.png found under "Image" becomes "Image/UI/Coin". The generic form
            // has forward slashes on every platform, so the key matches the path given to Find.
            const std::string name =
                (std::filesystem::path(folder) / it->path().lexically_relative(dir).replace_extension())
                    .generic_string();
            if (sprites_.contains(name)) continue;
            Picture picture;
            if (ReadPicture(&resources, name, picture)) pictures.push_back(std::move(picture));
            else sprites_[name].missing = true;
        }
    }
    // Tallest first: shelves fill evenly and the page holds more.
    std::sort(pictures.begin(), pictures.end(), [](const Picture& a, const Picture& b) {
        // Width and then name break ties, so the layout does not depend on the order in which the
        // file system lists the files.
        return a.height != b.height ? a.height > b.height : a.width != b.width ? a.width > b.width : a.name < b.name;
    });
    int added = 0;
    for (Picture& p : pictures) added += Insert(std::move(p)) != nullptr;
    return added;
}

// A known name, missing or not, is answered from the map without touching the disk or building a
// string. A first use may write to a page, so dirty pages have to be uploaded after the lookups
// and before drawing.
const UiAtlas::Sprite* UiAtlas::Find(std::string_view path) {
    if (auto it = sprites_.find(path); it != sprites_.end()) return it->second.missing ? nullptr : &it->second.sprite;
    return Add(std::string(path));
}

// To be called right after the upload: the whole rectangle is cleared, including texels packed
// since the copy was taken. An index out of range is ignored.
void UiAtlas::MarkUploaded(int page) {
    if (page >= 0 && page < PageCount()) pages_[static_cast<size_t>(page)].dirty = {};
}

size_t UiAtlas::SpriteCount() const {
    // Failed names share the map with the sprites, so its size would count them too.
    return static_cast<size_t>(
        std::count_if(sprites_.begin(), sprites_.end(), [](const auto& kv) { return !kv.second.missing; }));
}

}  // namespace engine
