#include "engine/ui/GridLayoutGroup.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

int GridLayoutGroup::RowCount(int cells) const {
    const int columns = std::max(1, constraintCount);
    return cells <= 0 ? 0 : (cells + columns - 1) / columns;
}

float GridLayoutGroup::HeightFor(int cells) const {
    const int rows = RowCount(cells);
    const float body =
        rows == 0 ? 0.0f : static_cast<float>(rows) * cellSize.y + static_cast<float>(rows - 1) * spacing.y;
    return body + 2.0f * padding.y;
}

void GridLayoutGroup::LayoutNow() {
    RectTransform* self = GameObject().GetComponent<RectTransform>();
    if (!self) return;
    const std::vector<Transform*>& children = GetTransform().Children();
    int cells = 0;
    for (const Transform* child : children)
        if (child->GameObject().ActiveSelf() && child->GameObject().GetComponent<RectTransform>()) ++cells;
    if (fitHeight) {
        // The height is the stretch of the anchors plus sizeDelta: set the part that is ours.
        const RectTransform* parent = self->ParentRect();
        const float stretched = parent ? parent->Size().y * (self->anchorMax.y - self->anchorMin.y) : 0.0f;
        const float wanted = HeightFor(cells) - stretched;
        // The pivot stays put, so a content hung from its top edge grows downwards.
        self->sizeDelta.y = wanted;
    }
    const glm::vec2 size = self->Size();
    const glm::vec2 topLeft{-self->pivot.x * size.x, (1.0f - self->pivot.y) * size.y};
    const int columns = std::max(1, constraintCount);
    int index = 0;
    for (Transform* child : children) {
        if (!child->GameObject().ActiveSelf()) continue;
        RectTransform* cell = child->GameObject().GetComponent<RectTransform>();
        if (!cell) continue;
        const int column = index % columns, row = index / columns;
        ++index;
        const glm::vec2 corner{topLeft.x + padding.x + static_cast<float>(column) * (cellSize.x + spacing.x),
                               topLeft.y - padding.y - static_cast<float>(row) * (cellSize.y + spacing.y)};
        // Anchored at our centre so that the placement does not depend on the cell's anchors.
        cell->anchorMin = cell->anchorMax = {0.5f, 0.5f};
        cell->sizeDelta = cellSize;
        const glm::vec2 pivotAt{corner.x + cell->pivot.x * cellSize.x, corner.y - (1.0f - cell->pivot.y) * cellSize.y};
        const glm::vec2 centre = (self->pivot - glm::vec2(0.5f)) * size * -1.0f;  // our centre from our pivot
        const glm::vec2 wanted = pivotAt - centre;
        if (cell->AnchoredPosition() != wanted) cell->SetAnchoredPosition(wanted);
    }
}

}  // namespace engine
