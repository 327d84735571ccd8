#pragma once
#include <span>
#include <glm/vec2.hpp>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class Graphic;
class RectTransform;

// The state colours a selectable multiplies into its target graphic.
struct ColorBlock {
    Color normalColor = Color::White();
    Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
    Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
    Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
    static void DescribeFields(FieldList<ColorBlock>& f);
};

// Base of the widgets a finger works: `interactable` (and every canvas group above it that
// is interactable) decides whether it reacts; `targetGraphic` (its own graphic when unset)
// shows the state by its tint.
// Content fields: "interactable", "targetGraphic", "colors".
class Selectable : public Component, public IPointerHandler {
public:
    bool interactable = true;
    Ref<Graphic> targetGraphic;
    ColorBlock colors;

    void Awake() override;
    void Update() override;
    void OnDisable() override;

    // Interactable itself and under no canvas group that forbids it.
    bool IsInteractable() const;
    bool IsPressed() const { return pressed_; }
    bool IsHighlighted() const { return hovered_; }

    bool TakesPress() const override { return true; }
    void OnPointerEnter(const PointerEventData&) override;
    void OnPointerExit(const PointerEventData&) override;
    void OnPointerDown(const PointerEventData&) override;
    void OnPointerUp(const PointerEventData&) override;

protected:
    void RefreshTint();

private:
    bool pressed_ = false;
    bool hovered_ = false;
};

// A button: a click (press and release on it) raises onClick while it is interactable.
class Button : public Selectable {
public:
    UIEvent<> onClick;
    void OnPointerClick(const PointerEventData&) override;
    // A click from code (what a tap does).
    void Press();
};

class ToggleGroup;

// A switch: a click flips isOn (inside a group that forbids switching all off, a toggle
// that is on stays on); onValueChanged(isOn) follows every change. `graphic` (the check
// mark) is shown only while on.
// Content fields: "isOn", "graphic", "group".
class Toggle : public Selectable {
public:
    bool isOn = true;
    Ref<Graphic> graphic;
    Ref<ToggleGroup> group;
    UIEvent<bool> onValueChanged;

    void Awake() override;
    void OnDestroy() override;
    void OnPointerClick(const PointerEventData&) override;
    void SetIsOn(bool on, bool notify = true);
    void SetGroup(ToggleGroup* newGroup);

private:
    void ShowGraphic();
};

// Keeps at most one of its toggles on (exactly one unless `allowSwitchOff`).
// Content fields: "allowSwitchOff".
class ToggleGroup : public Component {
public:
    bool allowSwitchOff = false;

    void Register(Toggle& toggle);
    void Unregister(Toggle& toggle);
    // Turns the others off when `toggle` came on.
    void NotifyToggleOn(Toggle& toggle);
    bool AnyTogglesOn() const;
    Toggle* ActiveToggle() const;
    void SetAllTogglesOff();

private:
    std::vector<Ref<Toggle>> toggles_;
};

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
std::span<const EnumEntry<SliderDirection>> EnumEntries(SliderDirection);

// A value between minValue and maxValue set by pressing or dragging along the widget; the
// fill node's anchors and the handle's follow the value.
// Content fields: "minValue", "maxValue", "wholeNumbers", "value", "direction",
// "fillRect", "handleRect".
class Slider : public Selectable {
public:
    float minValue = 0.0f;
    float maxValue = 1.0f;
    bool wholeNumbers = false;
    float value = 0.0f;
    SliderDirection direction = SliderDirection::LeftToRight;
    Ref<RectTransform> fillRect;
    Ref<RectTransform> handleRect;
    UIEvent<float> onValueChanged;

    void Awake() override;
    void SetValue(float v, bool notify = true);
    float NormalizedValue() const;
    void SetNormalizedValue(float n);

    bool TakesDrag() const override { return true; }
    void OnPointerDown(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;

private:
    void FromPointer(glm::vec2 screen);
    void UpdateVisuals();
};

}  // namespace engine
