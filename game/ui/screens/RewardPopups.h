#pragma once
// The reward pop-ups on the middle canvas: the start bonus, the gift, the new skin, the extra
// coins and the age notice (with the menu's age button component).
#include <cstdint>
#include <string>

#include "engine/object/Component.h"
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine
namespace Config {
class ShopData;
}
class UIButton;

// ---- start bonus ----------------------------------------------------------------------

class StartGameAwardUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_AddYearObj", "BG/AddYearObj", UIBindKind::Gobj},
        {"Txt_AddYearCount", "BG/AddYearObj/AddYearCount", UIBindKind::Txt},
        {"Gobj_TrySkinObj", "BG/TrySkinObj", UIBindKind::Gobj},
        {"Img_SkinIcon", "BG/TrySkinObj/SkinIcon", UIBindKind::Img},
        {"Btn_AdGet", "BG/AdGet", UIBindKind::Btn},
        {"Btn_Close", "BG/Close", UIBindKind::Btn},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_AddYearObj, Gobj_TrySkinObj;
    engine::Ref<engine::Text> Txt_AddYearCount;
    engine::Ref<engine::Image> Img_SkinIcon;
    engine::Ref<UIButton> Btn_AdGet, Btn_Close;
};

// Offers extra starting years or a one-level try-out of a locked skin for a video; whatever the
// player chooses, the level starts when it closes.
class StartGameAwardUI : public StartGameAwardUIBase {
public:
    static constexpr const char* NAME = "StartGameAwardUI";
    static constexpr const char* AdKey = "startreward";

    int Year = 0;
    const Config::ShopData* skinData = nullptr;
    bool isYear = false;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void BtnEvnt_AdGet();
    void OnRewardADFinish(const std::string& key);
    void BtnEvnt_Close();
    void ResetData();

    ~StartGameAwardUI() override;

private:
    // The bonus a video won: the years, or the try-out skin (0: none).
    struct Bonus {
        bool isYear = false;
        int year = 0;
        uint32_t skin = 0;
    };
    void OnVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    void SetButtons(bool enabled);
    // Starts the level with the bonus and closes the offer.
    void Claim(const Bonus& bonus);
    bool watchingVideo_ = false;
    bool waitingVideo_ = false;
    uint64_t videoRequest_ = 0;  // the latest request this screen made
    Bonus asked_;                // what that request wins
    // Won by a video that ended after the offer closed: claimed when the offer next opens.
    bool kept_ = false;
    Bonus keptBonus_;
};

// ---- gift ------------------------------------------------------------------------------

class GiftOpenUIBase : public PopAnimUIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Img_GiftIcon", "Content/Box/GiftIcon", UIBindKind::Img},
        {"Btn_BtnBuy", "Content/BtnBuy", UIBindKind::Btn},
        {"Btn_BtnClose", "Content/BtnClose", UIBindKind::Btn},
        {"Txt_BtnClose_Text", "Content/BtnClose/Text", UIBindKind::Txt, UIBindNeed::Optional},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<engine::Image> Img_GiftIcon;
    engine::Ref<UIButton> Btn_BtnBuy, Btn_BtnClose;
    engine::Ref<engine::Text> Txt_BtnClose_Text;
};

// The full gift bar's reward: a random locked free skin for a video. Closing, in every way,
// continues the post-settlement step.
class GiftOpenUI : public GiftOpenUIBase {
public:
    static constexpr const char* NAME = "GiftOpenUI";
    static constexpr const char* AdKey = "giftopen";
    const Config::ShopData* curSkin = nullptr;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void BtnEvnt_BtnBuy();
    void BtnEvnt_BtnClose();

private:
    void OnVideo(const std::string& key);
    void OnVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    void SetButtons(bool enabled);
    void CloseAndGoOn();
    bool watchingVideo_ = false;
    bool waitingVideo_ = false;
    uint64_t videoRequest_ = 0;  // the latest request this screen made
    uint32_t askedSkin_ = 0;     // the skin it wins

public:
    ~GiftOpenUI() override;
};

// ---- new skin --------------------------------------------------------------------------

class RewardUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Skin", "Content/BG/Skin", UIBindKind::Gobj, UIBindNeed::Optional},
        {"Img_SkinIcon", "Content/BG/Skin/SkinIcon", UIBindKind::Img},
        {"Btn_BtnClose", "Content/BG/BtnClose", UIBindKind::Btn},
        {"Txt_BtnClose_Text", "Content/BG/BtnClose/Text", UIBindKind::Txt, UIBindNeed::Optional},
        {"Btn_BtnUse", "Content/BG/BtnUse", UIBindKind::Btn},
        {"Txt_BtnUse_Text", "Content/BG/BtnUse/Text", UIBindKind::Txt, UIBindNeed::Optional},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_Skin;
    engine::Ref<engine::Image> Img_SkinIcon;
    engine::Ref<UIButton> Btn_BtnClose, Btn_BtnUse;
    engine::Ref<engine::Text> Txt_BtnClose_Text, Txt_BtnUse_Text;
};

// Shows a skin just obtained and offers to switch it on.
class RewardUI : public RewardUIBase {
public:
    static constexpr const char* NAME = "RewardUI";
    static inline uint32_t SkinID = 0;
    float MaxHight = 530.0f;
    float MaxWidth = 530.0f;

    static void SetReward(uint32_t skinid) { SkinID = skinid; }
    static void ResetData() { SkinID = 0; }
    // The uniform scale that fits a picture in the box, at most doubled.
    static float FitScale(float width, float height, float maxWidth, float maxHeight);

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void BtnEvnt_BtnUse();
    void BtnEvnt_BtnClose();
};

// ---- extra coins -----------------------------------------------------------------------

class ExtraBonusUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Btn_BtnAward", "Content/Btn/BtnAward", UIBindKind::Btn},
        {"Btn_BtnClose", "Content/Btn/BtnClose", UIBindKind::Btn},
        {"Txt_TextNum", "Content/TextNum", UIBindKind::Txt},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<UIButton> Btn_BtnAward, Btn_BtnClose;
    engine::Ref<engine::Text> Txt_TextNum;
};

// 2000 to 3000 coins for a video. No flow opens it; closing continues the post-settlement step.
class ExtraBonusUI : public ExtraBonusUIBase {
public:
    static constexpr const char* NAME = "ExtraBonusUI";
    static constexpr const char* AdKey = "AD_EXTRABONUS";
    int coinNum = 0;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void BtnEvnt_BtnAward();
    void BtnEvnt_BtnClose();

private:
    void AdCallBack(const std::string& eventtype);
    void OnVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    bool watchingVideo_ = false;
    bool waitingVideo_ = false;
    uint64_t videoRequest_ = 0;  // the latest request this screen made
    int askedCoins_ = 0;         // the coins it wins

public:
    ~ExtraBonusUI() override;
};

// ---- age notice ------------------------------------------------------------------------

class AgeTipUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_content", "content", UIBindKind::Gobj, UIBindNeed::Optional},
        {"Btn_BtnClose", "content/BtnClose", UIBindKind::Btn},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_content;
    engine::Ref<UIButton> Btn_BtnClose;
};

class AgeTipUI : public AgeTipUIBase {
public:
    static constexpr const char* NAME = "AgeTipUI";
    void OnInitialize(engine::Transform& uiRoot) override;
    void BtnEvnt_BtnClose();
};

// On the menu's age button: a click opens the age notice.
class AgeTip : public engine::Component {
public:
    void Awake() override;
    void OnClick_AgeTip();
};
