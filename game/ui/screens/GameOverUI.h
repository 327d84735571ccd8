#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Animator;
class Image;
class SceneObject;
class Text;
}  // namespace engine
class LotteryRotate;
class UIButton;

class GameOverUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Txt_Text", "Content/Title/Image/Text", UIBindKind::Txt, UIBindNeed::Optional},
        {"Btn_BtnMultip", "Content/BtnMultip", UIBindKind::Btn},
        {"Txt_BtnMultip_TextMultipNum", "Content/BtnMultip/TextMultipNum", UIBindKind::Txt},
        {"Txt_TextMultip", "Content/BtnMultip/MultipBG/TextMultip", UIBindKind::Txt},
        {"Btn_BtnOne", "Content/BtnOne", UIBindKind::Btn},
        {"Txt_BtnOne_TextOneNum", "Content/BtnOne/TextOneNum", UIBindKind::Txt},
        {"Gobj_Gift", "Content/Gift", UIBindKind::Gobj},
        {"Img_GiftProgress", "Content/Gift/GiftProgress", UIBindKind::Img},
        {"Txt_TextGiftProgress", "Content/Gift/TextGiftProgress", UIBindKind::Txt},
        {"Gobj_LotteryObj", "Content/LotteryObj", UIBindKind::Gobj, UIBindNeed::Required, "LotteryRotate"},
        // Bound by GameOverUI: the gift bar's fill animation; the bar still fills without it.
        {"animGift", "Content/Gift", UIBindKind::Gobj, UIBindNeed::Optional, "Animator"},
        // The celebration: the level and era reached under the title, the rays behind it.
        {"Txt_Reached", "Content/Title/Image/Reached", UIBindKind::Txt},
        {"Gobj_Rays", "Content/Rays", UIBindKind::Gobj},
    };
    // The run's HUD asks for Bottom, the toasts and the loading screen for Top; this screen takes
    // the layer named between them.
    EUICanvas GetUICanvas() const override { return EUICanvas::Middle; }
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_Gift, Gobj_LotteryObj, Gobj_Rays;
    engine::Ref<engine::Text> Txt_Reached;
    engine::Ref<engine::Text> Txt_Text, Txt_BtnMultip_TextMultipNum, Txt_TextMultip, Txt_BtnOne_TextOneNum,
        Txt_TextGiftProgress;
    engine::Ref<UIButton> Btn_BtnMultip, Btn_BtnOne;
    engine::Ref<engine::Image> Img_GiftProgress;
};

// The settlement: the level's coins taken once, or by video times the needle's multiplier; the
// gift bar's advance; then the post-settlement step (the gift pop-up, or the next level).
class GameOverUI : public GameOverUIBase {
public:
    static constexpr const char* NAME = "GameOverUI";
    static constexpr const char* AdKey = "gameover";

    // {0} is the slot for the number: 45 gives 45%.
    std::string str_percent = "{0}%";
    int curCoin = 0;
    float TimeDelay_ChangeProgress = 2.0f;
    int _adMultiCount = 3;
    int endMultiCount = 0;
    // Class-wide: the gift pop-up reads them after this screen has closed.
    static inline bool isFull = false;
    // Static, so the value outlives the instance and carries over to the next level's screen until
    // something writes it again.
    static inline bool canOpenBox = false;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void OnDestory() override;
    ~GameOverUI() override;
    void BtnEvnt_BtnMultip();
    void BtnEvnt_BtnOne();
    void OnMultiChange(int k);
    void GetAward(int multip);
    static void OpenGiftUI();

    LotteryRotate* Needle() const;

private:
    void ShowGiftProgess(float p);
    // The win sound, the turning rays, the title's bounce, the level and era reached.
    void Celebrate();
    static constexpr float RaysTurnTime = 8.0f;
    void SetButtons(bool enabled);
    void OnAwardVideo(const std::string& key);
    void OnAwardVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    // Credits a settlement's coins; the flow (coins flying, the next step) is GetAward's.
    int PayCoins(int64_t payout, int multip);
    void PaidAndFlown();
    engine::Ref<LotteryRotate> LotteryObj;
    engine::Ref<UIButton> paidFrom_;  // the pay button pressed: the coins fly from it
    engine::Ref<engine::Animator> animGift;
    int giftLabel_ = 0;
    bool giftChangePlayed_ = false;
    bool watchingVideo_ = false;
    bool waitingVideo_ = false;
    bool settled_ = false;       // this settlement's coins are paid
    uint64_t videoRequest_ = 0;  // the latest request this screen made
    // What each request in flight pays (its multiplier and coins at the tap), so a reward that
    // ends after the screen closed, or after the next settlement opened, pays its own settlement.
    struct VideoPayout {
        uint64_t request = 0;
        int multip = 0;
        int64_t payout = 0;
    };
    std::vector<VideoPayout> videoPayouts_;
};
