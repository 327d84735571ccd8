// Where the nine pieces of a sliced picture come from and where they are drawn.
#include <gtest/gtest.h>

#include <array>

#include "engine/render/Canvas2D.h"

using engine::NineSlice;
using engine::Rect2D;
using engine::SliceEdges;

namespace {

// Columns and rows as cut positions: the pieces are the spans between neighbouring cuts.
struct Cuts {
    std::array<float, 4> x, y;
};

void ExpectPieces(const std::array<engine::SlicePatch, 9>& pieces, const Cuts& source, const Cuts& dest) {
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col) {
            SCOPED_TRACE("row " + std::to_string(row) + ", column " + std::to_string(col));
            const auto& p = pieces[static_cast<size_t>(row * 3 + col)];
            EXPECT_FLOAT_EQ(p.source.x, source.x[col]);
            EXPECT_FLOAT_EQ(p.source.width, source.x[col + 1] - source.x[col]);
            EXPECT_FLOAT_EQ(p.source.y, source.y[row]);
            EXPECT_FLOAT_EQ(p.source.height, source.y[row + 1] - source.y[row]);
            // Destination rows are listed top first, in a space whose y runs up.
            EXPECT_FLOAT_EQ(p.dest.x, dest.x[col]);
            EXPECT_FLOAT_EQ(p.dest.width, dest.x[col + 1] - dest.x[col]);
            EXPECT_FLOAT_EQ(p.dest.y + p.dest.height, dest.y[row]);
            EXPECT_FLOAT_EQ(p.dest.y, dest.y[row + 1]);
        }
}

}  // namespace

TEST(NineSlice, CornersKeepTheirSizeAndTheRestStretches) {
    // A 100x60 picture with rims 10 (left), 20 (right), 5 (top), 15 (bottom).
    const SliceEdges rims{10, 20, 5, 15};
    const Cuts source{{0, 10, 80, 100}, {0, 5, 45, 60}};
    const struct {
        const char* name;
        Rect2D dest;
        SliceEdges destRims;
        Cuts expected;  // destination cuts: x left to right, y top to bottom
    } cases[] = {
        {"its own size", {0, 0, 100, 60}, rims, {{0, 10, 80, 100}, {60, 55, 15, 0}}},
        {"wider and taller, moved", {50, 100, 300, 200}, rims, {{50, 60, 330, 350}, {300, 295, 115, 100}}},
        {"rims drawn twice as thick", {0, 0, 400, 300}, {20, 40, 10, 30}, {{0, 20, 360, 400}, {300, 290, 30, 0}}},
        {"exactly its rims: no middle", {0, 0, 30, 20}, rims, {{0, 10, 10, 30}, {20, 15, 15, 0}}},
        // Narrower than its two rims: both shrink in proportion (10:20 of 15), no middle.
        {"narrower than its rims", {0, 0, 15, 60}, rims, {{0, 5, 5, 15}, {60, 55, 15, 0}}},
        {"lower than its rims", {0, 0, 100, 10}, rims, {{0, 10, 80, 100}, {10, 7.5f, 7.5f, 0}}},
        {"no size at all", {5, 5, 0, 0}, rims, {{5, 5, 5, 5}, {5, 5, 5, 5}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ExpectPieces(NineSlice(100, 60, rims, c.dest, c.destRims), source, c.expected);
    }
}

TEST(NineSlice, RimsThatDoNotFitThePictureShareItAndNegativeRimsCountAsNone) {
    const Rect2D dest{0, 0, 200, 200};
    // Rims of 30 + 90 on a 60-pixel picture: cut at 15 (30:90 of 60).
    ExpectPieces(NineSlice(60, 60, {30, 90, 0, 0}, dest, {30, 90, 0, 0}), {{0, 15, 15, 60}, {0, 0, 60, 60}},
                 {{0, 30, 110, 200}, {200, 200, 0, 0}});
    ExpectPieces(NineSlice(60, 60, {-5, 10, -1, 0}, dest, {-5, 10, -1, 0}), {{0, 0, 50, 60}, {0, 0, 60, 60}},
                 {{0, 0, 190, 200}, {200, 200, 0, 0}});
}
