/*
 * Turns a UI path into an injected touch. Check resolves the path to a button and rejects it at
 * the first condition a finger could not meet; Tap runs Check, then presses the point it worked
 * out. The press stays down until Advance has run twice, and meanwhile further taps are refused,
 * so one instance handles one touch at a time.
 */
#include "app/UITapper.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/scene/World.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UISystem.h"

namespace app {

const char* UITapper::Describe(Result result) {
    switch (result) {
        case Result::Tapped: return "tapped";
        case Result::NotFound: return "no such node under /UIRoot";
        case Result::NotAButton: return "the node has no button";
        case Result::Hidden: return "the button is hidden";
        case Result::NotInteractable: return "the button is not interactable";
        case Result::Covered: return "another graphic covers the button";
        case Result::Busy: return "a tap is still in progress";
    }
    return "?";
}

// Tests run from lookup to visibility to hit test, so the result names the first obstacle. `at` is
// written once the rectangle is known, which means it also holds the centre when the answer is
// Covered.
UITapper::Result UITapper::Check(const std::string& path, glm::vec2& at) const {
    engine::SceneObject* root = engine_.World().Find("/UIRoot");
    if (!root) return Result::NotFound;
    std::string relative = path;
    if (relative.rfind("/UIRoot/", 0) == 0) relative = relative.substr(8);
    engine::Transform* node = root->GetTransform().Find(relative);
    if (!node) return Result::NotFound;
    engine::SceneObject& o = node->GameObject();
    auto* button = o.GetComponent<engine::Selectable>();
    if (!button) return Result::NotAButton;
    if (!o.ActiveInHierarchy() || !button->Enabled()) return Result::Hidden;
    if (!button->IsInteractable()) return Result::NotInteractable;
    const auto* rect = o.GetComponent<engine::RectTransform>();
    if (!rect) return Result::NotAButton;
    const engine::Rect2D r = rect->ScreenRect();
    if (r.width <= 0.0f || r.height <= 0.0f) return Result::Hidden;
    // The centre of the screen rectangle: x 100 with width 40 gives 120. The hit test below uses
    // this same point, so what is checked is what gets pressed.
    at = {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    if (engine::EnsureUI(engine_).PressTargetAt(at) != button) return Result::Covered;
    return Result::Tapped;
}

UITapper::Result UITapper::Tap(const std::string& path) {
    if (pressed_) return Result::Busy;
    glm::vec2 at{0.0f};
    const Result result = Check(path, at);
    if (result != Result::Tapped) return result;
    engine_.Input().InjectTouchDown(at);
    at_ = at;
    pressed_ = true;
    releaseNext_ = false;
    return result;
}

// After a Tap, the first call only arms the release and the second lifts the finger at the pressed
// point. Releasing on the first call could end the touch before a frame has seen it down.
void UITapper::Advance() {
    if (!pressed_) return;
    if (!releaseNext_) {  // the press is read at the start of the next frame
        releaseNext_ = true;
        return;
    }
    engine_.Input().InjectTouchUp(at_);
    pressed_ = false;
}

}  // namespace app
