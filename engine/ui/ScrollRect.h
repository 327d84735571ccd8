#pragma once
#include <span>
#include <glm/vec2.hpp>

#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UIEvent.h"

namespace engine {

class RectTransform;

enum class ScrollMovement { Unrestricted, Clamped };
std::span<const EnumEntry<ScrollMovement>> EnumEntries(ScrollMovement);

// A scroll view: dragging a finger over it moves `content` inside `viewport` (its own node
// when unset; give the viewport a RectMask2D to clip). Clamped movement keeps the content
// covering the viewport (a content smaller than the viewport stays at its start edge).
// Content fields: "content", "viewport", "horizontal", "vertical", "movementType".
class ScrollRect : public Component, public IPointerHandler {
public:
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;
    bool horizontal = false;
    bool vertical = true;
    ScrollMovement movementType = ScrollMovement::Clamped;
    UIEvent<glm::vec2> onValueChanged;  // the content's anchored position

    bool TakesDrag() const override { return true; }
    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData&) override {}

    // Moves the content to `anchored` (clamped when the movement is).
    void SetContentPosition(glm::vec2 anchored);

private:
    glm::vec2 Clamp(glm::vec2 anchored) const;
    RectTransform* View() const;
    glm::vec2 start_{0.0f};
};

}  // namespace engine
