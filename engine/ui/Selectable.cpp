/*
 * Runs the state and input of buttons, toggles and sliders. Pointer events set the hover and press
 * flags, from which RefreshTint picks the tint of the target graphic, and each widget adds its own
 * reaction on top. Toggles and groups call each other: a toggle coming on tells its group, which
 * switches the others off through SetIsOn. Slider input ends in SetValue, which moves the fill and
 * handle before listeners hear of the change.
 */
#include "engine/ui/Selectable.h"

#include <algorithm>
#include <cmath>

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// ---- Selectable ------------------------------------------------------------------------

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = GameObject().GetComponent<Graphic>();
}

// Refreshed each update because a canvas group or the interactable field can change without a
// pointer event.
void Selectable::Update() { RefreshTint(); }

void Selectable::OnDisable() {
    // Both flags are cleared before the tint is refreshed, so a widget disabled in mid-press does
    // not keep its pressed look.
    pressed_ = false;
    hovered_ = false;
    RefreshTint();
}

bool Selectable::IsInteractable() const {
    if (!interactable) return false;
    for (const Transform* t = &GetTransform(); t; t = t->Parent()) {
        const CanvasGroup* g = t->GameObject().GetComponent<CanvasGroup>();
        // A disabled group is skipped whole, its ignoreParentGroups included.
        if (!g || !g->Enabled()) continue;
        if (!g->interactable) return false;
        // Tested after the group's own interactable flag, so such a group can still forbid input
        // itself but shields the widget from groups higher up.
        if (g->ignoreParentGroups) break;
    }
    return true;
}

void Selectable::RefreshTint() {
    Graphic* g = targetGraphic.Get();
    if (!g) return;
    // The order sets the priority: disabled beats pressed, and pressed beats hovered.
    g->stateTint = !IsInteractable() ? colors.disabledColor
                   : pressed_        ? colors.pressedColor
                   : hovered_        ? colors.highlightedColor
                                     : colors.normalColor;
}

void Selectable::OnPointerEnter(const PointerEventData&) {
    hovered_ = true;
    RefreshTint();
}
void Selectable::OnPointerExit(const PointerEventData&) {
    hovered_ = false;
    RefreshTint();
}
void Selectable::OnPointerDown(const PointerEventData&) {
    pressed_ = IsInteractable();
    RefreshTint();
}
void Selectable::OnPointerUp(const PointerEventData&) {
    pressed_ = false;
    RefreshTint();
}

// ---- Button ----------------------------------------------------------------------------

void Button::OnPointerClick(const PointerEventData&) { Press(); }

void Button::Press() {
    // Calls from code pass the same checks as a tap, so a disabled button stays silent.
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    onClick.Invoke();
}

// ---- Toggle ----------------------------------------------------------------------------

void Toggle::Awake() {
    Selectable::Awake();
    if (ToggleGroup* g = group.Get()) {
        g->Register(*this);
        // When several toggles of a group are authored on, each one that wakes switches off those
        // already registered, so the last to wake stays on.
        if (isOn) g->NotifyToggleOn(*this);
    }
    ShowGraphic();
}

void Toggle::OnDestroy() {
    if (ToggleGroup* g = group.Get()) g->Unregister(*this);
}

void Toggle::SetGroup(ToggleGroup* newGroup) {
    if (ToggleGroup* old = group.Get()) old->Unregister(*this);
    group = newGroup;
    // A toggle that joins while on takes over from the one that was on in the new group; a null
    // group just leaves it ungrouped.
    if (newGroup) {
        newGroup->Register(*this);
        if (isOn) newGroup->NotifyToggleOn(*this);
    }
}

void Toggle::OnPointerClick(const PointerEventData&) {
    if (!IsActiveAndEnabled() || !IsInteractable()) return;
    const ToggleGroup* g = group.Get();
    if (isOn && g && !g->allowSwitchOff) return;  // the group keeps one on
    SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on, bool notify) {
    // Ends the exchange with the group: toggles already off return here without an event.
    if (on == isOn) return;
    // Set before the group is told, so listeners of the other toggles already see this one on.
    isOn = on;
    if (on)
        if (ToggleGroup* g = group.Get()) g->NotifyToggleOn(*this);
    // The check mark is updated before the toggle's own listeners run.
    ShowGraphic();
    if (notify) onValueChanged.Invoke(isOn);
}

void Toggle::ShowGraphic() {
    if (Graphic* g = graphic.Get()) g->SetEnabled(isOn);
}

void ToggleGroup::Register(Toggle& toggle) {
    // Registering twice leaves a single entry.
    for (const auto& t : toggles_)
        if (t.Get() == &toggle) return;
    toggles_.emplace_back(&toggle);
}

void ToggleGroup::Unregister(Toggle& toggle) {
    // Also drops references whose toggle is gone.
    std::erase_if(toggles_, [&](const Ref<Toggle>& t) { return !t || t.Get() == &toggle; });
}

void ToggleGroup::NotifyToggleOn(Toggle& toggle) {
    // A copy: switching one off may run listeners that change the group.
    const std::vector<Ref<Toggle>> toggles = toggles_;
    // The others raise their events here, before the newly switched toggle raises its own.
    for (const auto& t : toggles)
        if (Toggle* other = t.Get(); other && other != &toggle) other->SetIsOn(false);
}

bool ToggleGroup::AnyTogglesOn() const { return ActiveToggle() != nullptr; }

Toggle* ToggleGroup::ActiveToggle() const {
    for (const auto& t : toggles_)
        if (Toggle* toggle = t.Get(); toggle && toggle->isOn) return toggle;
    return nullptr;
}

void ToggleGroup::SetAllTogglesOff() {
    // Copied for the same reason as in NotifyToggleOn: listeners may register or unregister
    // toggles during the loop.
    const std::vector<Ref<Toggle>> toggles = toggles_;
    for (const auto& t : toggles)
        if (Toggle* toggle = t.Get()) toggle->SetIsOn(false);
}

// ---- Slider ----------------------------------------------------------------------------

void Slider::Awake() {
    Selectable::Awake();
    // Taking the min and max of both ends lets minValue exceed maxValue, which std::clamp does not
    // accept directly. The authored value is corrected without raising onValueChanged.
    value = std::clamp(value, std::min(minValue, maxValue), std::max(minValue, maxValue));
    UpdateVisuals();
}

float Slider::NormalizedValue() const {
    // An empty range would divide by zero, so it counts as the start.
    if (maxValue == minValue) return 0.0f;
    return std::clamp((value - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

// With a range of 10 to 20, n = 0.25 gives 12.5, which whole numbers then round to 13.
void Slider::SetNormalizedValue(float n) { SetValue(minValue + std::clamp(n, 0.0f, 1.0f) * (maxValue - minValue)); }

void Slider::SetValue(float v, bool notify) {
    v = std::clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) v = std::round(v);
    // Compared after clamping and rounding, so a drag within one whole step raises no event.
    if (v == value) return;
    value = v;
    UpdateVisuals();
    if (notify) onValueChanged.Invoke(value);
}

void Slider::UpdateVisuals() {
    const float n = NormalizedValue();
    const bool horizontal = direction == SliderDirection::LeftToRight || direction == SliderDirection::RightToLeft;
    const bool reversed = direction == SliderDirection::RightToLeft || direction == SliderDirection::TopToBottom;
    const int axis = horizontal ? 0 : 1;
    if (RectTransform* fill = fillRect.Get()) {
        if (reversed) {
            // At n = 0.3 a reversed fill spans 0.7 to 1, growing from the far end; a normal one
            // spans 0 to 0.3.
            fill->anchorMin[axis] = 1.0f - n;
            fill->anchorMax[axis] = 1.0f;
        } else {
            fill->anchorMin[axis] = 0.0f;
            fill->anchorMax[axis] = n;
        }
        // Moving the anchors moves the reference point, so the node must be laid out again to keep
        // its anchored position.
        fill->Relayout();
    }
    if (RectTransform* handle = handleRect.Get()) {
        handle->anchorMin[axis] = handle->anchorMax[axis] = reversed ? 1.0f - n : n;
        handle->Relayout();
    }
}

void Slider::FromPointer(glm::vec2 screen) {
    const RectTransform* rect = GameObject().GetComponent<RectTransform>();
    if (!rect || !IsInteractable()) return;
    const Rect2D r = rect->ScreenRect();
    float n = 0.0f;
    switch (direction) {
        case SliderDirection::LeftToRight: n = r.width > 0 ? (screen.x - r.x) / r.width : 0.0f; break;
        // A press at x = 150 on a bar from 100 to 300 is a quarter of the way along, so right to
        // left gives 0.75. An empty bar gives 0.
        case SliderDirection::RightToLeft: n = r.width > 0 ? 1.0f - (screen.x - r.x) / r.width : 0.0f; break;
        case SliderDirection::BottomToTop: n = r.height > 0 ? (screen.y - r.y) / r.height : 0.0f; break;
        case SliderDirection::TopToBottom: n = r.height > 0 ? 1.0f - (screen.y - r.y) / r.height : 0.0f; break;
    }
    // Points past either end are clamped there, so a drag may leave the widget.
    SetNormalizedValue(n);
}

void Slider::OnPointerDown(const PointerEventData& e) {
    // The base sets the pressed state and tint first; the value then jumps to the pressed point
    // without waiting for a drag.
    Selectable::OnPointerDown(e);
    FromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) { FromPointer(e.position); }

}  // namespace engine
