#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/object/Object.h"
#include "game/config/RouletteConfig.h"
#include "game/core/PrefsValue.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class SceneObject;
class Text;
}  // namespace engine
class RouletteContent;
class UIButton;

class RouletteUIBase : public PopAnimUIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Gobj_Content", "Panel/turnplate/Content", UIBindKind::Gobj, UIBindNeed::Required, "RouletteContent"},
        {"Btn_Spin", "Panel/Spin", UIBindKind::Btn},
        {"Txt_Spin_Price", "Panel/Spin/Price", UIBindKind::Txt},
        {"Img_Spin_Ad", "Panel/Spin/Ad", UIBindKind::Img},
        {"Btn_Back", "Panel/Back", UIBindKind::Btn},
        {"Txt_Back_Text", "Panel/Back/Text", UIBindKind::Txt, UIBindNeed::Optional},
        {"Btn_Close", "Panel/Close", UIBindKind::Btn},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_Content;
    engine::Ref<UIButton> Btn_Spin, Btn_Back, Btn_Close;
    engine::Ref<engine::Text> Txt_Spin_Price, Txt_Back_Text;
    engine::Ref<engine::Image> Img_Spin_Ad;
};

// The prize wheel: the first spin ever is free, later ones are paid by a rewarded video. A spin
// locks the screen until its award (coins flying from the spin button, or a skin on the reward
// screen) is handed out; then the wheel is repaired or rebuilt and laid out again.
//
// "isFirstSpin" is cleared when the free spin is made, so a visit that closes without spinning
// keeps it for the next one.
class RouletteUI : public RouletteUIBase {
public:
    static constexpr const char* NAME = "RouletteUI";
    static constexpr const char* AdKey = "roulette";
    static constexpr const char* InterstitialKey = "turntable";
    static constexpr const char* FirstSpinKey = "isFirstSpin";
    static constexpr const char* FreeDayKey = "RouletteUIDate";

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void UpdateRouletteShow();
    void ShowRoulette();
    void BtnEvnt_Spin();
    void BtnEvnt_Close();
    void OnSpinComplete(const RouletteItemInfo& entry);

    bool Locking() const { return locking; }
    bool IsFree() const { return _isFree; }
    RouletteContent* Content() const { return _rouletteContent.Get(); }

private:
    void OnVideo(const std::string& key);
    void OnVideoFailed(const std::string& key);
    void SetButtons();
    // Turns the wheel; false (and nothing changes) when it cannot.
    bool Spin(bool free);

    bool locking = false;
    engine::Ref<RouletteContent> _rouletteContent;
    bool _isFree = false;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsBool> _isFirstSpin;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsDateTime> _freeRouletteDay;
    std::optional<engine::DateTime> freeSpinAt_;  // a free spin turning, stored when it stops
    std::string paidBy_;
    bool subscribed_ = false;
    bool waitingVideo_ = false;
};
