/*
 * Registers the small UI components with their content fields and implements click sounds,
 * gradient colours and text greying. The click sound and the greying both depend on Awake, which
 * looks up sibling components and captures the starting colours.
 */
#include "game/ui/framework/UIWidgets.h"

#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/render/RenderFields.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"
#include "game/feedback/SoundManager.h"

namespace {
const bool kRegisteredUIWidgets = [] {
    engine::RegisterComponent<UIClickSound>("UIClickSound");
    engine::RegisterComponent<Empty4Raycast>("Empty4Raycast", [](engine::FieldList<Empty4Raycast>& f) {
        // The member is inherited, so its address has a base class's pointer type; the cast turns
        // it into the type the field list works with.
        f.Field("raycastTarget", static_cast<bool Empty4Raycast::*>(&Empty4Raycast::raycastTarget));
    });
    engine::RegisterComponent<Gradient>("Gradient", [](engine::FieldList<Gradient>& f) {
        f.Field("topColor", &Gradient::topColor).Field("bottomColor", &Gradient::bottomColor);
    });
    engine::RegisterComponent<UIText>("UIText", [](engine::FieldList<UIText>& f) {
        f.Field("colorGray", &UIText::colorGray)
            .Field("outLine", &UIText::outLine)
            .Field("outlineColor", &UIText::outlineColor);
    });
    return true;
}();
}  // namespace

void OutlineColors::DescribeFields(engine::FieldList<OutlineColors>& f) {
    f.Field("normal", &OutlineColors::normal).Field("gray", &OutlineColors::gray);
}

void UIClickSound::Awake() {
    if (auto* button = GameObject().GetComponent<engine::Button>()) {
        // Makes TakesPress false, so the sound comes through the button alone and not a second
        // time through OnPointerClick.
        hasButton_ = true;
        button->onClick.AddListener([] { Play(); });
    }
}

void UIClickSound::OnPointerClick(const engine::PointerEventData&) { Play(); }

void UIClickSound::Play() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Const::Sound::BtnClick, 0);
}

void Gradient::ModifyColors(engine::Color& top, engine::Color& bottom) const {
    // Read before top is overwritten, and applied to both ends: at 0.5, a bottomColor alpha of 0.8
    // gives 0.4.
    const float alpha = top.a;
    top = topColor.WithAlpha(topColor.a * alpha);
    bottom = bottomColor.WithAlpha(bottomColor.a * alpha);
}

void UIText::Awake() {
    if (const auto* label = GameObject().GetComponent<engine::Text>()) normalColor_ = label->color;
    if (!outLine) outLine = GameObject().GetComponent<engine::Outline>();
    if (const engine::Outline* o = outLine.Get()) outlineColor.normal = outlineColor.gray = o->effectColor;
}

// Ungreying writes back the captured colour, so a label colour set after Awake is lost.
void UIText::SetGray(bool isGray) {
    if (auto* label = GameObject().GetComponent<engine::Text>()) label->color = isGray ? colorGray : normalColor_;
    if (engine::Outline* o = outLine.Get()) o->effectColor = isGray ? outlineColor.gray : outlineColor.normal;
}
