#pragma once
// Text-run coverage packed into one 8-bit page, so a GPU canvas draws every label from one
// texture. Runs keep their place while they are drawn; when the page is full it is emptied and
// runs are added again as they are drawn (that frame uploads the page, steady frames do not).
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/render/backend/TextRenderer.h"
#include "engine/render/backend/UiAtlas.h"

namespace engine {

class TextAtlas {
public:
    static constexpr int kPageSize = 2048;
    // Empty texels around each run, so smooth sampling never reaches a neighbour.
    static constexpr int kGap = 1;
    // More dirty rectangles than this are merged into one.
    static constexpr size_t kMaxDirtyRects = 64;

    // Where a run is: texels (a run larger than the page keeps only its top-left part, so it
    // is drawn clipped) and texture coordinates (v down from the page's first row).
    struct Slot {
        AtlasRect texels;
        float u0 = 0.0f, v0 = 0.0f, u1 = 0.0f, v1 = 0.0f;
        uint64_t lastUsed = 0;
    };

    explicit TextAtlas(int pageSize = kPageSize);

    // A new frame: runs used from now on count as drawn in it.
    void BeginFrame() { ++frame_; }
    // The run's place, copied in on first use. When the page is full, it is emptied (if it
    // holds runs of earlier frames) and Generation() changes: places handed out before are
    // gone, so a caller that already used some this frame lays them out again. Null when the
    // run has nothing to draw, or the page is full of this frame's runs.
    const Slot* Place(const TextRenderer::Run& run);

    // Changes each time the page is emptied.
    uint64_t Generation() const { return generation_; }
    int PageSize() const { return size_; }
    const std::vector<uint8_t>& Pixels() const { return pixels_; }  // size * size coverage
    // The texels written since the last MarkUploaded (whole page after emptying).
    const std::vector<AtlasRect>& DirtyRects() const { return dirty_; }
    void MarkUploaded() { dirty_.clear(); }
    size_t RunCount() const { return slots_.size(); }

    // What a run is known by: the renderer's id, unique for its life.
    static uint64_t KeyOf(const TextRenderer::Run& run) { return run.id; }

private:
    void Reset();
    void MarkDirty(const AtlasRect& r);

    int size_;
    ShelfPacker packer_;
    std::vector<uint8_t> pixels_;
    std::unordered_map<uint64_t, Slot> slots_;
    std::vector<AtlasRect> dirty_;
    uint64_t frame_ = 1;
    uint64_t generation_ = 0;
    bool warnedFull_ = false;
};

}  // namespace engine
