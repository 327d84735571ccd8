#pragma once
// The settings pop-up: the sound, music and vibration switches, the publisher SDK's user
// centre, user protocol, privacy policy and (never shown) certification entries, and the share
// entry that opens the share screen with a fresh capture.
#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class SceneObject;
}
class UIButton;

class SettingUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Btn_Close", "BG/Close", UIBindKind::Btn},
        {"Btn_VibrateOn", "BG/Vibration/VibrateOn", UIBindKind::Btn},
        {"Btn_VibrateOff", "BG/Vibration/VibrateOff", UIBindKind::Btn},
        {"Btn_SoundOn", "BG/Sound/SoundOn", UIBindKind::Btn},
        {"Btn_SoundOff", "BG/Sound/SoundOff", UIBindKind::Btn},
        {"Btn_MusicOn", "BG/Music/MusicOn", UIBindKind::Btn},
        {"Btn_MusicOff", "BG/Music/MusicOff", UIBindKind::Btn},
        {"Btn_BtnUser", "BG/Layout/BtnUser", UIBindKind::Btn},
        {"Btn_BtnProtocol", "BG/Layout/BtnProtocol", UIBindKind::Btn},
        {"Btn_BtnPrivacy", "BG/Layout/BtnPrivacy", UIBindKind::Btn},
        {"Btn_BtnCertification", "BG/Layout/BtnCertification", UIBindKind::Btn},
        {"Btn_BtnShare", "BG/Layout/BtnShare", UIBindKind::Btn},
    };
    // The binding class does not call the base hook (it has nothing to do).
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot;
    engine::Ref<UIButton> Btn_Close, Btn_VibrateOn, Btn_VibrateOff, Btn_SoundOn, Btn_SoundOff, Btn_MusicOn,
        Btn_MusicOff, Btn_BtnUser, Btn_BtnProtocol, Btn_BtnPrivacy, Btn_BtnCertification, Btn_BtnShare;
};

// Keeps no state of its own: the switches are SoundManager's SoundOn and MusicOn and
// VibratorTool's VibrateState, persisted by those services. Of each pair exactly one button
// shows, the one that turns the switch the other way.
class SettingUI : public SettingUIBase {
public:
    static constexpr const char* NAME = "SettingUI";

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;

    void BtnEvnt_Close();
    void BtnEvnt_VibrateOn();
    void BtnEvnt_VibrateOff();
    void BtnEvnt_SoundOn();
    void BtnEvnt_SoundOff();
    void BtnEvnt_MusicOn();
    void BtnEvnt_MusicOff();
    void BtnEvnt_User();
    void BtnEvnt_Protocol();
    void BtnEvnt_Privacy();
    void BtnEvnt_Certification();
    void BtnEvnt_Share();

    void ChangeSound();
    void ChangeMusic();
    void ChangeVibrate();
    void UpdateSoundBtn(bool soundstate);
    void UpdateMusicBtn(bool musicstate);
    void UpdateVibrateBtn(bool state);
};
