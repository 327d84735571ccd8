#pragma once
// The pause panel of a level: "暂停", resume ("继续游戏") and back to the menu ("返回主页").
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class SceneObject;
}
class UIButton;

class PauseUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Btn_BtnResume", "Content/BtnResume", UIBindKind::Btn},
        {"Btn_BtnHome", "Content/BtnHome", UIBindKind::Btn},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<UIButton> Btn_BtnResume, Btn_BtnHome;
};

// Showing it pauses the level; closing it, by any path, resumes it. It opens without a scale-in:
// game time stands still while it shows, and a tween on game time would keep it invisible.
class PauseUI : public PauseUIBase {
public:
    static constexpr const char* NAME = "PauseUI";

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;

    void BtnEvnt_BtnResume();
    // Ends the level without a settlement and shows the menu.
    void BtnEvnt_BtnHome();
};
