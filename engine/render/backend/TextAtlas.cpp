#include "engine/render/backend/TextAtlas.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace engine {

namespace {
// Shelves are rounded to this height so runs of nearby sizes share them.
constexpr int kShelfStep = 4;
}  // namespace

TextAtlas::TextAtlas(int pageSize)
    : size_(std::max(16, pageSize)),
      packer_(size_, kShelfStep),
      pixels_(static_cast<size_t>(size_) * static_cast<size_t>(size_), 0) {}

void TextAtlas::Reset() {
    slots_.clear();
    packer_.Clear();
    // Gaps must read as empty again wherever the next runs land.
    std::fill(pixels_.begin(), pixels_.end(), uint8_t{0});
    dirty_.assign(1, AtlasRect{0, 0, size_, size_});
    ++generation_;
}

void TextAtlas::MarkDirty(const AtlasRect& r) {
    if (!dirty_.empty()) {
        AtlasRect& last = dirty_.back();
        if (last.w == size_ && last.h == size_) return;  // the whole page goes up anyway
        // Runs added one after another on a shelf make one strip.
        if (last.y == r.y && last.h == r.h && last.x + last.w == r.x) {
            last.w += r.w;
            return;
        }
    }
    if (dirty_.size() >= kMaxDirtyRects) {
        AtlasRect all = r;
        for (const AtlasRect& d : dirty_) all = all.Union(d);
        dirty_.assign(1, all);
        return;
    }
    dirty_.push_back(r);
}

const TextAtlas::Slot* TextAtlas::Place(const TextRenderer::Run& run) {
    const AlphaImage& image = run.image;
    if (image.width <= 0 || image.height <= 0 ||
        image.alpha.size() < static_cast<size_t>(image.width) * static_cast<size_t>(image.height))
        return nullptr;
    const uint64_t key = KeyOf(run);
    if (auto it = slots_.find(key); it != slots_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    // A run larger than the page keeps its top-left part: drawn clipped, never out of bounds.
    const int w = std::min(image.width, size_ - kGap), h = std::min(image.height, size_ - kGap);
    int x = 0, y = 0;
    if (!packer_.Insert(w + kGap, h + kGap, x, y)) {
        const bool stale =
            std::any_of(slots_.begin(), slots_.end(), [&](const auto& kv) { return kv.second.lastUsed < frame_; });
        if (!stale) {
            // Every run on the page is drawn this frame: this one waits for a quieter one.
            if (!warnedFull_) {
                warnedFull_ = true;
                Log::Warning("render", "the text atlas page is full: some labels are not drawn this frame");
            }
            return nullptr;
        }
        Reset();
        if (!packer_.Insert(w + kGap, h + kGap, x, y)) return nullptr;
    }
    for (int row = 0; row < h; ++row)
        std::copy_n(image.alpha.data() + static_cast<size_t>(row) * image.width, static_cast<size_t>(w),
                    pixels_.data() + static_cast<size_t>(y + row) * size_ + x);
    MarkDirty({x, y, w + kGap, h + kGap});
    Slot& slot = slots_[key];
    const float size = static_cast<float>(size_);
    slot.texels = {x, y, w, h};
    slot.u0 = static_cast<float>(x) / size;
    slot.v0 = static_cast<float>(y) / size;
    slot.u1 = static_cast<float>(x + w) / size;
    slot.v1 = static_cast<float>(y + h) / size;
    slot.lastUsed = frame_;
    return &slot;
}

}  // namespace engine
