/*
 * Registers the pause panel, binds its two buttons and ties the level's paused state to the panel
 * being shown. The button handlers do not resume the level themselves: they close the panel
 * through the UI manager, and the close callback resumes it.
 */
#include "game/ui/screens/PauseUI.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "game/flow/LevelController.h"
#include "game/flow/LevelManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"

namespace {
// The constant exists for its initializer, which registers the class while statics are
// initialized.
const bool kRegisteredPauseUI = UIFramework::Internal::RegisterUIClass<PauseUI>("PauseUI", PauseUIBase::kBindings);
}  // namespace

void PauseUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    // Indices follow the row order of kBindings, so reordering rows means changing them here.
    Btn_BtnResume = UIBinder::Component<UIButton>(uiRoot, kBindings[0].path);
    Btn_BtnHome = UIBinder::Component<UIButton>(uiRoot, kBindings[1].path);
}

void PauseUI::OnInitialize(engine::Transform& uiRoot) {
    PauseUIBase::OnInitialize(uiRoot);
    if (UIButton* b = Btn_BtnResume.Get()) b->onClick.AddListener([this] { BtnEvnt_BtnResume(); });
    if (UIButton* b = Btn_BtnHome.Get()) b->onClick.AddListener([this] { BtnEvnt_BtnHome(); });
}

void PauseUI::OnShow(const UIParas&) {
    if (LevelController* level = LevelController::Instance()) level->Pause();
}

void PauseUI::OnClose() {
    if (LevelController* level = LevelController::Instance()) level->Resume();
}

void PauseUI::BtnEvnt_BtnResume() { UIManager::Instance().CloseGameUI(NAME); }

void PauseUI::BtnEvnt_BtnHome() {
    // The close comes first, since OnClose resumes the level that LeaveLevel then ends.
    UIManager::Instance().CloseGameUI(NAME);
    LevelManager::Instance().LeaveLevel();
}
