#pragma once
#include "game/ui/framework/UIBase.h"

// The first-run drag hint: a hand sliding from side to side over a short line of text. Its motion
// is a looping tween on the template; the level's DragHint opens and closes it.
class DragHintUI : public UIBase {
public:
    static constexpr const char* NAME = "DragHintUI";
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Hand", "Hand", UIBindKind::Gobj, UIBindNeed::Optional},
        {"Txt_Tip", "Tip", UIBindKind::Txt, UIBindNeed::Optional},
    };
    EUICanvas GetUICanvas() const override { return EUICanvas::Top; }
};
