/*
 * Walks the showing screens from the top down and lets the first one listed in kEntries decide the
 * outcome. For a Press entry, the binding field name is translated to a node path through the
 * screen's registered bindings, and the button is then read from the live view. Field names here
 * must therefore match the binding tables: an unknown one finds no button.
 */
#include "game/ui/screens/BackKey.h"

#include <array>
#include <string_view>

#include "engine/object/SceneObject.h"
#include "engine/ui/Graphic.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"

namespace {

enum class Action { Press, Keep, Exit };

// A screen's answer: for Press, its binding fields in order of preference (the first that a
// finger could tap is pressed). Screens not listed let the press through to the ones below.
struct Entry {
    std::string_view screen;
    Action action;
    std::array<std::string_view, 3> buttons{};
};

// Row order carries no priority, since ShowingTopDown sets which screen is asked first. Order
// within a row does: BoxUI tries Btn_BtnCloseEnd before Btn_BtnClose.
constexpr Entry kEntries[] = {
    {"PauseUI", Action::Press, {"Btn_BtnResume"}},
    {"GameOverUI", Action::Keep},
    {"SignInUI", Action::Press, {"Btn_BtnClose"}},
    {"RouletteUI", Action::Press, {"Btn_Close", "Btn_Back"}},
    {"BoxUI", Action::Press, {"Btn_BtnCloseEnd", "Btn_BtnClose", "Btn_BGClose"}},
    {"SettingUI", Action::Press, {"Btn_Close"}},
    {"ShopUI", Action::Press, {"Btn_Close"}},
    {"StartGameAwardUI", Action::Press, {"Btn_Close"}},
    {"GiftOpenUI", Action::Press, {"Btn_BtnClose"}},
    {"RewardUI", Action::Press, {"Btn_BtnClose"}},
    {"ExtraBonusUI", Action::Press, {"Btn_BtnClose"}},
    {"AgeTipUI", Action::Press, {"Btn_BtnClose"}},
    {"VideoShareUI", Action::Press, {"Btn_close"}},
    {"GameUI", Action::Press, {"Btn_Pause"}},
    {"MenuUI", Action::Exit},
};

const Entry* EntryOf(std::string_view screen) {
    for (const Entry& e : kEntries)
        if (e.screen == screen) return &e;
    return nullptr;
}

// What a finger could tap: shown, interactable and not cooling down after its last click.
bool Tappable(const UIButton& button) {
    if (!button.IsActiveAndEnabled() || !button.IsInteractable()) return false;
    const engine::Graphic* hit = button._raycaster.Get();
    // UIButton::CDControl clears this flag during a cool-down. A button without a graphic has no
    // flag to read and counts as tappable.
    return !hit || hit->raycastTarget;
}

UIButton* BoundButton(const std::string& screen, std::string_view field) {
    engine::SceneObject* view = UIManager::Instance().ViewOf(screen);
    if (!view || field.empty()) return nullptr;
    for (const UIBinding& b : UIFramework::Internal::UIManager_GetUIClass::BindingsOf(screen))
        if (field == b.field) return UIBinder::Component<UIButton>(view->GetTransform(), b.path).Get();
    return nullptr;
}

}  // namespace

// With Btn_Close cooling down and Btn_Back tappable, RouletteUI gives Btn_Back.
UIButton* BackKey::ButtonFor(const std::string& screen) {
    const Entry* entry = EntryOf(screen);
    if (!entry || entry->action != Action::Press) return nullptr;
    for (std::string_view field : entry->buttons)
        if (UIButton* button = BoundButton(screen, field); button && Tappable(*button)) return button;
    return nullptr;
}

BackKey::Result BackKey::Handle() {
    // The list is a copy, so a press that opens or closes screens cannot disturb it.
    for (const std::string& screen : UIManager::Instance().ShowingTopDown()) {
        const Entry* entry = EntryOf(screen);
        if (!entry) continue;
        if (entry->action == Action::Exit) return {Outcome::Exit, screen};
        if (entry->action == Action::Keep) return {Outcome::Kept, screen};
        UIButton* button = ButtonFor(screen);
        // Stops here instead of trying lower screens: with SettingUI over MenuUI and its close
        // button cooling down, the press is kept and does not reach the menu's Exit.
        if (!button) return {Outcome::Kept, screen};
        button->Press();
        return {Outcome::Pressed, screen};
    }
    return {};
}
