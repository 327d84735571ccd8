#pragma once
#include <memory>
#include <optional>
#include <string>

#include "engine/object/Object.h"
#include "game/config/RouletteConfig.h"
#include "game/core/extend/PrefsValue.h"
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
// locks the screen until its award is handed out and shown: the wheel stays as it stopped, the
// won sector's prize pulses under the pointer while coins fly from the spin button to the
// counter (or, after a moment, the reward screen opens with the skin, and stays until the player
// closes it); only then is the wheel repaired or rebuilt and laid out again. The award itself is
// credited and saved the moment the wheel stops.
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
    void OnDestory() override;
    ~RouletteUI() override;
    void UpdateRouletteShow();
    void ShowRoulette();
    void BtnEvnt_Spin();
    void BtnEvnt_Close();
    void OnSpinComplete(const RouletteItemInfo& entry);

    // Seconds the stopped wheel shows a won skin before its reward screen opens.
    static constexpr float SkinRevealDelay = 0.8f;

    bool Locking() const { return locking; }
    // The stopped wheel is still showing its prize (the rebuilt wheel comes after).
    bool Revealing() const { return revealing_; }
    bool IsFree() const { return _isFree; }
    RouletteContent* Content() const { return _rouletteContent.Get(); }

private:
    void OnVideo(const std::string& key);
    void OnVideoFailed(const std::string& key);
    void OnVideoAvailable(bool available);
    void SetButtons();
    // Turns the wheel; false (and nothing changes) when it cannot.
    bool Spin(bool free);
    // Each frame while the stopped wheel shows its prize.
    void RevealTick();
    void EndReveal(bool relayout);

    bool locking = false;
    engine::Ref<RouletteContent> _rouletteContent;
    bool _isFree = false;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsBool> _isFirstSpin;
    std::unique_ptr<Extend::PlayerPrefsValues::PrefsDateTime> _freeRouletteDay;
    std::optional<engine::DateTime> freeSpinAt_;  // a free spin turning, stored when it stops
    std::string paidBy_;
    bool watchingVideo_ = false;
    bool waitingVideo_ = false;
    uint64_t videoRequest_ = 0;  // the latest request this screen made
    int keptSpins_ = 0;          // won by a video that ended after the wheel closed: spun next time
    bool revealing_ = false;
    bool skinToShow_ = false;  // the reward screen is still to open for the won skin
    float revealLeft_ = 0.0f;
};
