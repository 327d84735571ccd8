#pragma once
#include <glm/vec2.hpp>

#include "engine/object/Component.h"
#include "engine/render/Canvas2D.h"

namespace engine {

// The rectangle of a UI node, laid out in its parent's rectangle by anchors:
//   size        = parent size × (anchorMax − anchorMin) + sizeDelta
//   the pivot   = the node's Transform position; its local position is measured from the
//                 parent's pivot in the parent's units
//   anchoredPosition = local position − the anchor reference point (the anchors' box at the
//                 pivot's fraction), applied when the node first wakes and kept when the
//                 parent's rectangle changes later
// Tweens and code move UI nodes through the Transform as any object; world positions of UI
// nodes are screen pixels (the root canvas maps its units onto the screen), so two screens'
// nodes can be compared and aimed at each other. Rotation is not drawn.
// Content fields: "anchorMin", "anchorMax", "pivot", "sizeDelta", "anchoredPosition".
class RectTransform : public Component {
public:
    glm::vec2 anchorMin{0.5f};
    glm::vec2 anchorMax{0.5f};
    glm::vec2 pivot{0.5f};
    glm::vec2 sizeDelta{100.0f};
    glm::vec2 anchoredPosition{0.0f};  // as authored; AnchoredPosition() reads the live value

    void Awake() override;

    // The size in the node's own units.
    glm::vec2 Size() const;
    // The rectangle in local units, relative to the pivot.
    Rect2D LocalRect() const;
    // The rectangle in screen pixels (y up), from the world pivot and scale.
    Rect2D ScreenRect() const;

    glm::vec2 AnchoredPosition() const;
    void SetAnchoredPosition(glm::vec2 position);
    // Stretch between the anchors with the given edge offsets (both zero: fill the anchors' box).
    void SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax);
    // Keeps the anchored position when the parent's rectangle has changed since it was applied.
    void Relayout();
    // The same with the parent's rectangle node and its Size() known (a walk down the tree
    // passes them on instead of climbing to the root for every node).
    void RelayoutIn(const RectTransform* parent, glm::vec2 parentSize);
    // Size() with the parent's rectangle node and its Size() known.
    glm::vec2 SizeIn(const RectTransform* parent, glm::vec2 parentSize) const;

    // The parent's rectangle node, null at a root canvas or under a plain object.
    RectTransform* ParentRect() const;

private:
    glm::vec2 AnchorReference() const;
    glm::vec2 AnchorReferenceIn(const RectTransform* parent, glm::vec2 parentSize) const;
    void ApplyAnchoredPosition(glm::vec2 position, glm::vec2 reference);
    glm::vec2 appliedReference_{0.0f};
    bool applied_ = false;
};

}  // namespace engine
