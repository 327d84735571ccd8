#pragma once
#include <glm/vec2.hpp>

#include "engine/object/Component.h"

namespace engine {

// Lays its active children out in equal cells, in sibling order: `constraintCount` cells to a
// row from its top-left corner (inset by `padding`, left and top), rows going down. With
// `fitHeight` its own height follows the rows it holds, so a scroll view's content clamps to
// what is in it. Children are placed each late update and whenever LayoutNow() is called.
// Content fields: "cellSize", "spacing", "constraintCount", "padding", "fitHeight".
class GridLayoutGroup : public Component {
public:
    glm::vec2 cellSize{100.0f};
    glm::vec2 spacing{0.0f};
    int constraintCount = 1;  // cells per row; below 1 counts as 1
    glm::vec2 padding{0.0f};  // left, top (the same is kept free on the right and bottom)
    bool fitHeight = true;

    void LateUpdate() override { LayoutNow(); }
    void LayoutNow();

    // Rows needed for `cells` cells.
    int RowCount(int cells) const;
    // The height that holds `cells` cells with the padding above and below.
    float HeightFor(int cells) const;
};

}  // namespace engine
