/*
 * Shows the steering hint at level start until the player has dragged far enough sideways, then
 * stores that it was learned. OnLevelStart opens the screen, Update measures the drag, and Hide
 * closes it on success, level end or destruction.
 */
#include "game/ui/screens/DragHint.h"

#include <cmath>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Input.h"
#include "engine/object/FieldCodec.h"
#include "game/core/extend/PrefsValue.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/DragHintUI.h"

using Extend::PlayerPrefsValues::PrefsBool;

namespace {
const bool kRegisteredDragHint = engine::RegisterComponent<DragHint>(
    "DragHint", [](engine::FieldList<DragHint>& f) { f.Field("MinDragPixels", &DragHint::MinDragPixels); });
const bool kScreenRegistered =
    UIFramework::Internal::RegisterUIClass<DragHintUI>(DragHintUI::NAME, DragHintUI::kBindings);
}  // namespace

// Defined here, where PrefsBool is complete; the header only declares it, and unique_ptr needs the
// full type to delete it.
DragHint::DragHint() = default;
DragHint::~DragHint() = default;

void DragHint::OnLevelStart() {
    if (!_done) _done = std::make_unique<PrefsBool>(std::string(DoneKey), false);
    if (_done->GetValue() || _showing) return;
    _showing = true;
    _dragged = 0.0f;
    UIManager::Instance().ShowGameUI(DragHintUI::NAME);
}

void DragHint::Update() {
    if (!_showing) return;
    const engine::Input& input = engine::Engine::Current().Input();
    if (input.TouchCount() == 0) {
        _dragged = 0.0f;
        return;
    }
    const engine::Touch& touch = input.GetTouch(0);
    // Distance adds up in both directions: moves of 5 and -4 pixels make 9, past the default 8.
    // Lifting the finger starts again from zero.
    if (touch.phase == engine::TouchPhase::Moved) _dragged += std::fabs(touch.deltaPosition.x);
    if (_dragged < MinDragPixels) return;
    // _done is never null here, as _showing is set only after OnLevelStart created it.
    _done->SetValue(true);
    Hide();
}

void DragHint::OnLevelFinish() { Hide(); }

void DragHint::OnDestroy() {
    Hide();
    LevelUnit::OnDestroy();
}

void DragHint::Hide() {
    if (!_showing) return;
    _showing = false;
    if (UIManager::HasInstance()) UIManager::Instance().CloseGameUI(DragHintUI::NAME);
}
