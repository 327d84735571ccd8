/*
 * Moves the content node as a drag goes on and reports each new position. A drag start records the
 * content's position; later drag events add the whole travel since the press to it and hand the
 * result to SetContentPosition. Clamping compares screen rectangles, then converts back to the
 * units of the content's parent.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::View() const {
    if (RectTransform* v = viewport.Get()) return v;
    return GameObject().GetComponent<RectTransform>();
}

void ScrollRect::OnBeginDrag(const PointerEventData&) {
    if (RectTransform* c = content.Get()) start_ = c->AnchoredPosition();
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    RectTransform* c = content.Get();
    if (!c) return;
    // Screen pixels to the content's parent units.
    const Transform* parent = c->GetTransform().Parent();
    const glm::vec3 s = parent ? parent->LossyScale() : glm::vec3(1.0f);
    // Measured from the press, not added up frame by frame, so travel cut off by clamping does not
    // build up as an error.
    glm::vec2 travel = e.position - e.pressPosition;
    travel.x = horizontal && s.x != 0.0f ? travel.x / s.x : 0.0f;
    travel.y = vertical && s.y != 0.0f ? travel.y / s.y : 0.0f;
    SetContentPosition(start_ + travel);
}

void ScrollRect::SetContentPosition(glm::vec2 anchored) {
    RectTransform* c = content.Get();
    if (!c) return;
    const glm::vec2 target = movementType == ScrollMovement::Clamped ? Clamp(anchored) : anchored;
    // Pushing against a clamped edge changes nothing, so listeners are not called.
    if (target == c->AnchoredPosition()) return;
    c->SetAnchoredPosition(target);
    onValueChanged.Invoke(target);
}

glm::vec2 ScrollRect::Clamp(glm::vec2 anchored) const {
    RectTransform* c = content.Get();
    RectTransform* v = View();
    if (!c || !v) return anchored;
    const glm::vec2 now = c->AnchoredPosition();
    const Rect2D cr = c->ScreenRect(), vr = v->ScreenRect();
    const Transform* parent = c->GetTransform().Parent();
    const glm::vec3 s = parent ? parent->LossyScale() : glm::vec3(1.0f);
    glm::vec2 out = anchored;
    // For each axis: the content's edges (in parent units, relative to now) must stay
    // outside the viewport's; a smaller content keeps its start edge (top or left) on the view's.
    auto clampAxis = [&](int axis, float cMin, float cSize, float vMin, float vSize, float scale, bool startAtMax) {
        if (scale == 0.0f) return;
        const float delta = (out[axis] - now[axis]) * scale;  // proposed screen travel
        float lo, hi;
        if (cSize <= vSize) {
            // Lower and upper limits coincide, which pins the small content to its start edge
            // whatever the drag.
            const float d = startAtMax ? (vMin + vSize) - (cMin + cSize) : vMin - cMin;
            lo = hi = d;
        } else {
            // Content from -50 to 250 over a view from 0 to 100 may travel from -150 to 50, so a
            // drag of 80 is cut to 50.
            lo = (vMin + vSize) - (cMin + cSize);
            hi = vMin - cMin;
        }
        out[axis] = now[axis] + std::clamp(delta, lo, hi) / scale;
    };
    clampAxis(0, cr.x, cr.width, vr.x, vr.width, s.x, false);
    // Screen y points up, so the top, where vertical content starts, is the maximum edge.
    clampAxis(1, cr.y, cr.height, vr.y, vr.height, s.y, true);
    if (!horizontal) out.x = now.x;
    if (!vertical) out.y = now.y;
    return out;
}

}  // namespace engine
