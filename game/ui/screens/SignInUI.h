#pragma once
// The seven-day sign-in calendar (a pop-up on the middle canvas) and its day items.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Text;
struct Material;
}  // namespace engine
class UIButton;

// One day of the calendar. Its references are set on the template.
// Content fields: "TxtNum", "ImgBG", "ImgIcon", "ImgDay".
class SignInItem : public engine::Component {
public:
    engine::Ref<engine::Text> TxtNum;
    engine::Ref<engine::Image> ImgBG;
    engine::Ref<engine::Image> ImgIcon;
    engine::Ref<engine::Image> ImgDay;

    // Fills the references from the children "TextNum", "BG", "Icon" and "Day".
    void Init();
    // The day's coin number, except on the last day, whose template text names the skin.
    void SetValue(int index);
    // Claimable or still to come (`state` true) in colour, claimed in grey; `bg` always.
    void SetState(bool state, const std::string& bg);
};

class SignInUIBase : public PopAnimUIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Gift", "Content/Gift", UIBindKind::Gobj},
        {"Btn_BtnMultip", "Content/BtnMultip", UIBindKind::Btn},
        {"Btn_BtnOne", "Content/BtnOne", UIBindKind::Btn},
        {"Txt_BtnOne_Text", "Content/BtnOne/Text", UIBindKind::Txt, UIBindNeed::Optional},
        {"Btn_BtnClose", "Content/BtnClose", UIBindKind::Btn},
        {"Img_StateTrue", "Content/StateTrue", UIBindKind::Img},
        {"Img_StateFalse", "Content/StateFalse", UIBindKind::Img},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_Gift;
    engine::Ref<UIButton> Btn_BtnMultip, Btn_BtnOne, Btn_BtnClose;
    engine::Ref<engine::Text> Txt_BtnOne_Text;
    engine::Ref<engine::Image> Img_StateTrue, Img_StateFalse;
};

// Each calendar day the next day's reward may be claimed once, plainly or doubled by a
// video; the record and the award belong to PlayerData.
class SignInUI : public SignInUIBase {
public:
    static constexpr const char* NAME = "SignInUI";
    static constexpr const char* AdKey = "signin";
    static constexpr const char* InterstitialKey = "sign";

    std::vector<engine::Ref<SignInItem>> AllSignItem;
    std::string SprTrue;
    std::string SprFalse;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void UpdateState();
    void BtnEvnt_BtnOne();
    void BtnEvnt_BtnMultip();
    void AwardVideoSuccess(const std::string& key);
    void BtnEvnt_Close();
    void GetReward(int multip);

private:
    void OnVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    void SetButtons(bool enabled);
    bool watchingVideo_ = false;
    bool waitingVideo_ = false;
    uint64_t videoRequest_ = 0;  // the latest request this screen made

public:
    ~SignInUI() override;
};
