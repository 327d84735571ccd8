/*
 * Derives a node's rectangle from its anchors, pivot and parent, and keeps its Transform in step
 * with them. Sizes are computed on demand by climbing through the parent rectangles, while
 * positions live in the Transform. The anchor reference last used is remembered, so Relayout can
 * shift the node by the change in reference alone.
 */
#include "engine/ui/RectTransform.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"

namespace engine {

RectTransform* RectTransform::ParentRect() const {
    const Transform* parent = GetTransform().Parent();
    return parent ? parent->GameObject().GetComponent<RectTransform>() : nullptr;
}

glm::vec2 RectTransform::Size() const {
    const RectTransform* parent = ParentRect();
    return SizeIn(parent, parent ? parent->Size() : glm::vec2(0.0f));
}

glm::vec2 RectTransform::SizeIn(const RectTransform* parent, glm::vec2 parentSize) const {
    // With a parent 400 wide, anchors at 0.25 and 0.75 and a sizeDelta of -20, the width is 400 *
    // 0.5 - 20 = 180.
    return (parent ? parentSize : glm::vec2(0.0f)) * (anchorMax - anchorMin) + sizeDelta;
}

Rect2D RectTransform::LocalRect() const {
    const glm::vec2 size = Size();
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

Rect2D RectTransform::ScreenRect() const {
    const Transform& t = GetTransform();
    const glm::vec3 p = t.Position();
    const glm::vec3 s = t.LossyScale();
    const glm::vec2 size = Size() * glm::vec2(s.x, s.y);
    return {p.x - pivot.x * size.x, p.y - pivot.y * size.y, size.x, size.y};
}

glm::vec2 RectTransform::AnchorReference() const {
    const RectTransform* parent = ParentRect();
    return AnchorReferenceIn(parent, parent ? parent->Size() : glm::vec2(0.0f));
}

glm::vec2 RectTransform::AnchorReferenceIn(const RectTransform* parent, glm::vec2 parentSize) const {
    if (!parent) return glm::vec2(0.0f);
    const glm::vec2 parentMin = -parent->pivot * parentSize;
    // In a parent 400 wide with pivot 0.5, the left edge is -200; both anchors at 0.25 put the
    // reference at -100.
    return parentMin + parentSize * (anchorMin + (anchorMax - anchorMin) * pivot);
}

glm::vec2 RectTransform::AnchoredPosition() const {
    const glm::vec3 p = GetTransform().LocalPosition();
    return glm::vec2(p.x, p.y) - AnchorReference();
}

void RectTransform::SetAnchoredPosition(glm::vec2 position) { ApplyAnchoredPosition(position, AnchorReference()); }

void RectTransform::ApplyAnchoredPosition(glm::vec2 position, glm::vec2 reference) {
    Transform& t = GetTransform();
    t.SetLocalPosition({reference.x + position.x, reference.y + position.y, t.LocalPosition().z});
    appliedReference_ = reference;
    applied_ = true;
}

void RectTransform::SetOffsets(glm::vec2 offsetMin, glm::vec2 offsetMax) {
    // offsetMin = rect min − anchor min corner; offsetMax = rect max − anchor max corner.
    sizeDelta = offsetMax - offsetMin;
    // Needs the new sizeDelta: offsets 10 and -10 with pivot 0.5 give sizeDelta -20 and position
    // 10 - 10 = 0, centred between the anchors.
    SetAnchoredPosition(offsetMin + sizeDelta * pivot);
}

void RectTransform::Relayout() {
    const RectTransform* parent = ParentRect();
    RelayoutIn(parent, parent ? parent->Size() : glm::vec2(0.0f));
}

void RectTransform::RelayoutIn(const RectTransform* parent, glm::vec2 parentSize) {
    const glm::vec2 reference = AnchorReferenceIn(parent, parentSize);
    // Nothing has been placed yet, so the authored position is used instead of a shift.
    if (!applied_) {
        ApplyAnchoredPosition(anchoredPosition, reference);
        return;
    }
    if (reference == appliedReference_) return;
    Transform& t = GetTransform();
    const glm::vec3 p = t.LocalPosition();
    // Adding the difference keeps moves made directly through the Transform: when the reference
    // goes from -200 to -300, x goes from -150 to -250 and stays 50 from it.
    t.SetLocalPosition({p.x + reference.x - appliedReference_.x, p.y + reference.y - appliedReference_.y, p.z});
    appliedReference_ = reference;
}

void RectTransform::Awake() {
    // A position already set by code or by a layout pass is not overwritten by the authored one.
    if (!applied_) SetAnchoredPosition(anchoredPosition);
}

}  // namespace engine
