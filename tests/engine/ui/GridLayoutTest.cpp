// The grid layout of a scroll view's content: cells in sibling order, rows from the top, hidden
// children skipped, the content's height following its rows, and the scroll view clamping a
// drag to what the grid holds.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/UIKit.h"

namespace {

using namespace ui_test;

class GridLayout : public ::testing::Test {
protected:
    // A 300x300 viewport in the middle of the 720x1280 screen (y 490..790), its content hung
    // from the top edge and laid out by a grid.
    void SetUp() override {
        engine::SceneObject* canvas = AddCanvas(eng->World(), "Canvas");
        engine::SceneObject* view = AddNode(eng->World(), canvas, "Scroll", {300, 300});
        view->AddComponent<engine::Image>();
        view->AddComponent<engine::RectMask2D>();
        scroll = view->AddComponent<engine::ScrollRect>();
        content = AddNode(eng->World(), view, "Content", {0, 0}, {0, 0}, {0.5f, 1.0f}, {0.5f, 1.0f});
        auto* r = content->GetComponent<engine::RectTransform>();
        r->anchorMin = {0.0f, 1.0f};
        r->anchorMax = {1.0f, 1.0f};
        r->sizeDelta = {0.0f, 10.0f};
        scroll->content = r;
        grid = content->AddComponent<engine::GridLayoutGroup>();
        grid->cellSize = {100, 80};
        grid->spacing = {10, 20};
        grid->padding = {5, 6};
    }
    void AddCells(int n) {
        for (int i = 0; i < n; ++i)
            cells.push_back(AddImage(eng->World(), content, "Cell" + std::to_string(cells.size()), {10, 10}, {0, 0}));
    }
    engine::RectTransform* ContentRect() { return content->GetComponent<engine::RectTransform>(); }
    engine::Rect2D CellRect(size_t i) { return cells[i]->Rect()->ScreenRect(); }

    testing_support::TestEngine eng;
    engine::ScrollRect* scroll = nullptr;
    engine::SceneObject* content = nullptr;
    engine::GridLayoutGroup* grid = nullptr;
    std::vector<engine::Image*> cells;
};

// Where the last cell lands and how tall the content becomes, for counts and row widths.
TEST_F(GridLayout, CellsFillRowsFromTheTopLeftAndTheHeightFollowsTheRows) {
    const struct Case {
        int cells, columns;
        int lastColumn, lastRow;
        float height;
    } cases[] = {
        {0, 2, 0, 0, 12.0f},                   // only the padding
        {1, 2, 0, 0, 12.0f + 80.0f},           // one row
        {2, 2, 1, 0, 12.0f + 80.0f},           //
        {3, 2, 0, 1, 12.0f + 160.0f + 20.0f},  // the third starts a second row
        {7, 3, 0, 2, 12.0f + 240.0f + 40.0f},  //
        {3, 0, 0, 2, 12.0f + 240.0f + 40.0f},  // no columns asked: one per row
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.cells) + " cells, " + std::to_string(c.columns) + " columns");
        AddCells(c.cells - static_cast<int>(cells.size()));
        for (size_t i = 0; i < cells.size(); ++i) cells[i]->GameObject().SetActive(static_cast<int>(i) < c.cells);
        grid->constraintCount = c.columns;
        eng->StepFrames(1);
        EXPECT_FLOAT_EQ(ContentRect()->Size().y, c.height);
        EXPECT_EQ(grid->HeightFor(c.cells), c.height);
        if (c.cells == 0) continue;
        // The viewport's top left corner is (210, 790) on screen.
        const engine::Rect2D last = CellRect(static_cast<size_t>(c.cells - 1));
        EXPECT_NEAR(last.x, 210.0f + 5.0f + 110.0f * static_cast<float>(c.lastColumn), 0.01f);
        EXPECT_NEAR(last.y + last.height, 790.0f - 6.0f - 100.0f * static_cast<float>(c.lastRow), 0.01f);
        EXPECT_NEAR(last.width, 100.0f, 0.01f);
        EXPECT_NEAR(last.height, 80.0f, 0.01f);
    }
}

// A hidden cell leaves no gap and a cell moved to the front takes the first place.
TEST_F(GridLayout, HiddenCellsAreSkippedAndSiblingOrderDecidesThePlace) {
    grid->constraintCount = 2;
    AddCells(4);
    cells[1]->GameObject().SetActive(false);
    eng->StepFrames(1);
    EXPECT_NEAR(CellRect(2).x, 215.0f + 110.0f, 0.01f) << "the third takes the hidden one's place";
    cells[3]->GetTransform().SetSiblingIndex(0);
    grid->LayoutNow();
    EXPECT_NEAR(CellRect(3).x, 215.0f, 0.01f);
    EXPECT_NEAR(CellRect(3).y + CellRect(3).height, 784.0f, 0.01f) << "first place: top left";
}

// A drag moves the content no further than its rows reach; when cells go, the next drag stops
// at the start edge again.
TEST_F(GridLayout, TheScrollViewClampsADragToWhatTheGridHolds) {
    grid->constraintCount = 2;
    grid->spacing = {10, 0};
    grid->padding = {0, 0};
    AddCells(8);  // four rows of 80: 320 tall in a 300 view
    eng->StepFrames(1);
    const struct Step {
        int shown;
        float dragUp;
        float expectY;
    } steps[] = {
        {8, 100.0f, 20.0f},    // 20 units left to show
        {8, -500.0f, 0.0f},    // back to the top, no further
        {12, 500.0f, 180.0f},  // six rows: 480 - 300
        {4, 200.0f, 0.0f},     // two rows fit: it stays at the top
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(std::to_string(s.shown) + " cells, drag " + std::to_string(s.dragUp));
        AddCells(s.shown - static_cast<int>(cells.size()));
        for (size_t i = 0; i < cells.size(); ++i) cells[i]->GameObject().SetActive(static_cast<int>(i) < s.shown);
        eng->StepFrames(1);
        Drag(*eng, {360, 640}, {360, 640 + s.dragUp});
        EXPECT_NEAR(ContentRect()->AnchoredPosition().y, s.expectY, 0.01f);
    }
}

}  // namespace
