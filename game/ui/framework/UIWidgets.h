#pragma once
#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/FieldFwd.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Image.h"
#include "engine/ui/PointerEvents.h"

namespace engine {
class Outline;
class Text;
}  // namespace engine

// Plays "ButtonSound" when its object is clicked (through the button on the object, or as
// its own press target when there is none).
class UIClickSound : public engine::Component, public engine::IPointerHandler {
public:
    void Awake() override;
    bool TakesPress() const override { return !hasButton_; }
    void OnPointerClick(const engine::PointerEventData&) override;
    static void Play();

private:
    bool hasButton_ = false;
};

// An invisible hit area: draws nothing, takes touches.
class Empty4Raycast : public engine::EmptyGraphic {};

// Colours the graphic on its node from bottomColor (lowest edge) to topColor (highest),
// keeping the graphic's own opacity (so fades still work).
// Content fields: "topColor", "bottomColor".
class Gradient : public engine::UIMeshEffect {
public:
    engine::Color topColor = engine::Color::White();
    engine::Color bottomColor = engine::Color::Black();
    void ModifyColors(engine::Color& top, engine::Color& bottom) const override;
};

struct OutlineColors {
    engine::Color normal = engine::Color::Black();
    engine::Color gray = engine::Color::Black();
    static void DescribeFields(engine::FieldList<OutlineColors>& f);
};

// Text greying: SetGray(true) shows the text in colorGray and its outline in
// outlineColor.gray; SetGray(false) returns to the colours captured when it woke.
// Content fields: "colorGray", "outLine", "outlineColor".
class UIText : public engine::Component {
public:
    engine::Color colorGray{0.5f, 0.5f, 0.5f, 1.0f};
    engine::Ref<engine::Outline> outLine;
    OutlineColors outlineColor;

    void Awake() override;
    void SetGray(bool isGray);

private:
    engine::Color normalColor_ = engine::Color::White();
};
