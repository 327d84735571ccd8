/*
 * Declares the home screen in two layers. The base class holds a compile-time table that ties
 * field names to object paths under the screen root, plus the references for those objects. The
 * derived class adds the button handlers, the refresh methods and the references to the two
 * upgrade groups and the start button. Control arrives through the show and close overrides and
 * through the button handlers, and other code reaches the upgrade groups through two accessors.
 */
#pragma once
#include <array>

#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Button;
class SceneObject;
class Text;
}  // namespace engine
class UIButton;
class UpgradeGroup;

class MenuUIBase : public UIBase {
public:
    // A row gives the field name, the path below the screen root and the kind of object, then
    // where needed whether it is required and a component's name. Paths must match the scene's
    // names exactly, spaces included.
    static constexpr UIBinding kBindings[] = {
        {"Txt_Lvid1", "Top/Level/Image/Lvid1", UIBindKind::Txt},
        {"Txt_Lvid2", "Top/Level/Image (1)/Lvid2", UIBindKind::Txt},
        {"Txt_Lvid3", "Top/Level/Image (2)/Lvid3", UIBindKind::Txt},
        {"Txt_Lvid4", "Top/Level/Image (3)/Lvid4", UIBindKind::Txt},
        {"Txt_Lvid5", "Top/Level/Image (4)/Lvid5", UIBindKind::Txt},
        {"Btn_Setting", "Top/Setting", UIBindKind::Btn},
        {"Btn_Shop", "Right/Shop", UIBindKind::Btn},
        {"Btn_Roulette", "Right/Roulette", UIBindKind::Btn},
        {"Gobj_AgeBtn", "Right/AgeBtn", UIBindKind::Gobj},
        {"Gobj_YearUp", "Center/Upgrade/YearUp", UIBindKind::Gobj, UIBindNeed::Required, "UpgradeGroup"},
        {"Gobj_IncomeUp", "Center/Upgrade/IncomeUp", UIBindKind::Gobj, UIBindNeed::Required, "UpgradeGroup"},
        {"Btn_Sign", "Left/Sign", UIBindKind::Btn},
        {"Btn_Quillo", "Left/Quillo", UIBindKind::Btn, UIBindNeed::Optional},  // always hidden
        {"Gobj_Quillo_RedPointQuillo", "Left/Quillo/RedPointQuillo", UIBindKind::Gobj, UIBindNeed::Optional},
        {"Btn_MoreGame", "Left/MoreGame", UIBindKind::Btn},
        // Bound by MenuUI: a plain button (no click sound, no cool-down), the only way into a level.
        {"Btn_ClickStart", "ClickStart", UIBindKind::Gobj, UIBindNeed::Required, "Button"},
    };
    // Overrides the canvas chosen by UIBase; a screen without this override takes the base's
    // canvas.
    EUICanvas GetUICanvas() const override { return EUICanvas::Bottom; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    // Holds the five Lvid texts, indexed from 0, so Txt_Lvid1 belongs to index 0.
    std::array<engine::Ref<engine::Text>, 5> Txt_Lvid;
    engine::Ref<UIButton> Btn_Setting, Btn_Shop, Btn_Roulette, Btn_Sign, Btn_Quillo, Btn_MoreGame;
    engine::Ref<engine::SceneObject> Gobj_AgeBtn, Gobj_YearUp, Gobj_IncomeUp, Gobj_Quillo_RedPointQuillo;
};

// The home screen between levels: the next five level numbers, the two upgrade panels, the
// feature buttons and the start button.
class MenuUI : public MenuUIBase {
public:
    static constexpr const char* NAME = "MenuUI";
    static constexpr const char* MoreGameChannel = "oppo";

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    ~MenuUI() override;

    void BtnEvnt_Setting();
    void BtnEvnt_Shop();
    void BtnEvnt_Start();
    void BtnEvnt_Roulette();
    void BtnEvnt_Sign();
    void BtnEvnt_Quillo();
    void BtnEvnt_MoreGame();
    void BtnEvnt_Box();
    void ShowLevel();
    void ChangeQuillo();
    void ChangeMoreGame();
    void ChangeAgeBtn();

    // The result can be null while the reference is empty, so callers test it before use.
    UpgradeGroup* WeaponGroup() const { return _weaponGroup.Get(); }
    UpgradeGroup* IncomeGroup() const { return _incomeGroup.Get(); }

private:
    engine::Ref<UpgradeGroup> _weaponGroup, _incomeGroup;
    engine::Ref<engine::Button> Btn_ClickStart;
    bool listening_ = false;
};
