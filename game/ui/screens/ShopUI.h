#pragma once
// The skin shop on the bottom canvas: three pages of skins (SkinItem entries in a scroll view),
// the selected skin turning in the preview rig's picture, a random coin skin at a rising price,
// a random free skin or free coins for a video, and switching owned skins on and off.
#include <cstdint>
#include <functional>
#include <glm/vec3.hpp>
#include <string>
#include <vector>

#include "engine/core/Color.h"
#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Animator;
class Button;
class Image;
class RawImage;
class SceneObject;
class Text;
class Toggle;
}  // namespace engine
namespace Config {
class ShopData;
enum class EShopType : int;
}  // namespace Config
class UIButton;

class ShopUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_PreviewIcon", "Content/Preview/PreviewIcon", UIBindKind::Gobj},
        {"Gobj_Default", "Content/Preview/PreviewIcon/Default", UIBindKind::Gobj},
        {"RImg_ShopSkinModel", "Content/Preview/PreviewIcon/ShopSkinModel", UIBindKind::RImg},
        {"Tog_Coin", "Content/Toggle/Coin", UIBindKind::Tog},
        {"Tog_Free", "Content/Toggle/Free", UIBindKind::Tog},
        {"Tog_Other", "Content/Toggle/Other", UIBindKind::Tog},
        {"Gobj_SkinItem", "Content/SkinGroup/Scroll View/Viewport/Content/SkinItem", UIBindKind::Gobj,
         UIBindNeed::Required, "SkinItem"},
        {"Btn_BtnBuy", "Content/SkinGroup/Btn/BtnBuy", UIBindKind::Btn},
        {"Txt_TextBuyCoinNum", "Content/SkinGroup/Btn/BtnBuy/Layout/TextBuyCoinNum", UIBindKind::Txt},
        {"Btn_BtnBuyAD", "Content/SkinGroup/Btn/BtnBuyAD", UIBindKind::Btn},
        {"Btn_BtnCoinAD", "Content/SkinGroup/Btn/BtnCoinAD", UIBindKind::Btn},
        {"Txt_TextFreeCoinNum", "Content/SkinGroup/Btn/BtnCoinAD/Layout/TextFreeCoinNum", UIBindKind::Txt},
        {"Txt_TextDes", "Content/SkinGroup/TextDes", UIBindKind::Txt},
        {"Btn_BtnEquip", "Content/SkinGroup/BtnEquip", UIBindKind::Btn},
        {"Btn_BtnUnload", "Content/SkinGroup/BtnUnload", UIBindKind::Btn},
        {"Img_ImgLock", "Content/Sprite/ImgLock", UIBindKind::Img},
        {"Img_ImgUnlock", "Content/Sprite/ImgUnlock", UIBindKind::Img},
        {"Img_ImgEquip", "Content/Sprite/ImgEquip", UIBindKind::Img},
        {"Gobj_Choose", "Content/Choose", UIBindKind::Gobj},
        {"Btn_Close", "Close", UIBindKind::Btn},
        // The close slide; without it the shop still closes, after the same delay.
        {"animShopUI", "", UIBindKind::Tran, UIBindNeed::Optional, "Animator"},
    };
    EUICanvas GetUICanvas() const override { return EUICanvas::Bottom; }
    // Binds only (the screen attaches its handlers itself).
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_PreviewIcon, Gobj_Default, Gobj_SkinItem, Gobj_Choose;
    engine::Ref<engine::RawImage> RImg_ShopSkinModel;
    engine::Ref<engine::Toggle> Tog_Coin, Tog_Free, Tog_Other;
    engine::Ref<UIButton> Btn_BtnBuy, Btn_BtnBuyAD, Btn_BtnCoinAD, Btn_BtnEquip, Btn_BtnUnload, Btn_Close;
    engine::Ref<engine::Text> Txt_TextBuyCoinNum, Txt_TextFreeCoinNum, Txt_TextDes;
    engine::Ref<engine::Image> Img_ImgLock, Img_ImgUnlock, Img_ImgEquip;
};

// One entry of the shop's list: the skin's icon on a background that says locked, owned or on.
// A click on its button selects the skin. Content fields: "BtnChoose", "ImgBG", "ImgIcon".
class SkinItem : public engine::Component {
public:
    engine::Ref<engine::Button> BtnChoose;
    engine::Ref<engine::Image> ImgBG;
    engine::Ref<engine::Image> ImgIcon;
    const Config::ShopData* shopData = nullptr;
    std::function<void(const Config::ShopData*)> OnChooseFunc;

    void Start() override;
    void SetValue(const Config::ShopData* shopdata, std::function<void(const Config::ShopData*)> onchoose);
    void UpdateState();
    void BtnEvnt_Choose();
};

class ShopUI : public ShopUIBase {
public:
    static constexpr const char* NAME = "ShopUI";
    static constexpr const char* HintNoCoin = "金钱不足";
    static constexpr float CloseTime = 0.2f;
    static constexpr float SlideTime = 0.2f;

    // The entry backgrounds and icon tints, taken from the template when the screen is built.
    static inline std::string Spr_Lock, Spr_Unlock, Spr_Equip;
    static inline engine::Color color_lock{0.0f, 0.0f, 0.0f, 0.49019608f};
    static inline engine::Color color_unlock = engine::Color::White();

    std::vector<engine::Ref<SkinItem>> skinList;
    std::vector<const Config::ShopData*> freeDataList, coinDataList, otherDataList;
    engine::Ref<engine::Animator> animShopUI;
    const Config::ShopData* curChooseSkin = nullptr;
    Config::EShopType curShopType;
    int MoveEndY = 2000;
    glm::vec3 ShowSize{1.0f, 1.0f, 1.0f};

    ShopUI();
    ~ShopUI() override;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void DoShowAnimation() override {}
    void DoCloseAnimation(UICallback callback) override;

    void BtnEvnt_Close();
    void BtnEvnt_BtnBuyCoin();
    void BtnEvnt_BtnBuyAD();
    void BtnEvnt_BtnCoinAD();
    void BtnEvnt_Equip();
    void BtnEvnt_Unload();
    void TogEvnt_Free(bool state);
    void TogEvnt_Coin(bool state);
    void TogEvnt_Other(bool state);

    void OnChooseSkin(const Config::ShopData* data);
    void OnChangeSkin(uint32_t id);
    void OnBuyNewSkin(const Config::ShopData* data);
    void UpdateList();
    void UpdateSkinData();
    void UpdateShopTypeBtnState();
    void UpdateSkinBtnState();
    void UpdateChooseState();
    void ShowPreview(const Config::ShopData* data);

    // The price of the next coin skin.
    static int CoinPrice(int coinBuyCount);
    // True while a video asked for by this screen has not come back.
    bool WaitingVideo() const { return !waitingVideo_.empty(); }

private:
    void OnVideo(const std::string& key);
    void OnVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    void AskVideo(const std::string& key);
    void SetVideoButtons(bool enabled);
    void ShowPreviewModel(const Config::ShopData* data);
    void ShowPage(bool toggleOn, Config::EShopType page);
    const std::vector<const Config::ShopData*>& PageRows() const;

    void CloseAnimationDone();

    bool listening_ = false;
    bool videoWatched_ = false;  // the video buttons' look follows the ad facade, while showing
    UICallback closeCallback_;
    std::string waitingVideo_;   // the ad scene key asked for, empty when none
    uint64_t videoRequest_ = 0;  // the latest request this screen made
};
