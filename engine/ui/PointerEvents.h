#pragma once
#include <glm/vec2.hpp>

namespace engine {

// One pointer (the first finger, or the mouse) as the UI sees it, in screen pixels.
struct PointerEventData {
    glm::vec2 position{0.0f};
    glm::vec2 pressPosition{0.0f};
    glm::vec2 delta{0.0f};  // travel since the previous frame
    bool dragging = false;
};

// What a widget component answers. Events go to the nearest node, from the touched graphic
// upwards, whose component takes that kind: presses (down, up, click) and drags separately,
// so a button inside a scroll view is pressed while the view is dragged.
class IPointerHandler {
public:
    virtual bool TakesPress() const { return false; }
    virtual bool TakesDrag() const { return false; }
    virtual void OnPointerEnter(const PointerEventData&) {}
    virtual void OnPointerExit(const PointerEventData&) {}
    virtual void OnPointerDown(const PointerEventData&) {}
    virtual void OnPointerUp(const PointerEventData&) {}
    virtual void OnPointerClick(const PointerEventData&) {}
    virtual void OnBeginDrag(const PointerEventData&) {}
    virtual void OnDrag(const PointerEventData&) {}
    virtual void OnEndDrag(const PointerEventData&) {}

protected:
    ~IPointerHandler() = default;
};

}  // namespace engine
