/*
 * Runs the settings pop-up by turning button taps into calls on the sound, vibration, SDK and
 * screenshot services. Initialization first resolves the buttons from the binding table, then
 * attaches one handler to each button found. Every show reads the switch states afresh from
 * SoundManager and VibratorTool, so the buttons follow changes made elsewhere. A switch tap flips
 * the service's state, saves progress and redraws that pair from the service.
 */
#include "game/ui/screens/SettingUI.h"

#include <functional>

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "game/feedback/SoundManager.h"
#include "game/feedback/VibratorTool.h"
#include "game/core/PlayerData.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/SdkCall.h"
#include "game/rewards/ScreenShotTool.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/VideoShareUI.h"

namespace {
// Registration is a side effect of initializing this constant at namespace scope. The name given
// here has the same text as SettingUI::NAME, which the close handlers pass to UIManager.
const bool kRegisteredSettingUI =
    UIFramework::Internal::RegisterUIClass<SettingUI>("SettingUI", SettingUIBase::kBindings);

// The button named "on" shows while the setting is off, and the reverse. With state true, `on` is
// hidden and `off` is shown, so the next tap turns the setting off. A null button is skipped.
void ShowPair(UIButton* on, UIButton* off, bool state) {
    if (on) on->GameObject().SetActive(!state);
    if (off) off->GameObject().SetActive(state);
}

}  // namespace

void SettingUIBase::OnInitialize(engine::Transform& uiRoot) {
    Tran_UIRoot = &uiRoot.GameObject();
    // Entries pair with kBindings by index, so both lists must keep the same order: index 3 is
    // Btn_SoundOn here and "BG/Sound/SoundOn" there. The assert below compares only the lengths;
    // two swapped entries would still compile and bind the wrong buttons.
    engine::Ref<UIButton>* fields[] = {&Btn_Close,       &Btn_VibrateOn,  &Btn_VibrateOff,       &Btn_SoundOn,
                                       &Btn_SoundOff,    &Btn_MusicOn,    &Btn_MusicOff,         &Btn_BtnUser,
                                       &Btn_BtnProtocol, &Btn_BtnPrivacy, &Btn_BtnCertification, &Btn_BtnShare};
    static_assert(std::size(fields) == std::size(kBindings));
    for (size_t i = 0; i < std::size(fields); ++i)
        *fields[i] = UIBinder::Component<UIButton>(uiRoot, kBindings[i].path);
}

void SettingUI::OnInitialize(engine::Transform& uiRoot) {
    SettingUIBase::OnInitialize(uiRoot);
    const std::pair<engine::Ref<UIButton>*, void (SettingUI::*)()> handlers[] = {
        {&Btn_Close, &SettingUI::BtnEvnt_Close},
        {&Btn_VibrateOn, &SettingUI::BtnEvnt_VibrateOn},
        {&Btn_VibrateOff, &SettingUI::BtnEvnt_VibrateOff},
        {&Btn_SoundOn, &SettingUI::BtnEvnt_SoundOn},
        {&Btn_SoundOff, &SettingUI::BtnEvnt_SoundOff},
        {&Btn_MusicOn, &SettingUI::BtnEvnt_MusicOn},
        {&Btn_MusicOff, &SettingUI::BtnEvnt_MusicOff},
        {&Btn_BtnUser, &SettingUI::BtnEvnt_User},
        {&Btn_BtnProtocol, &SettingUI::BtnEvnt_Protocol},
        {&Btn_BtnPrivacy, &SettingUI::BtnEvnt_Privacy},
        {&Btn_BtnCertification, &SettingUI::BtnEvnt_Certification},
        {&Btn_BtnShare, &SettingUI::BtnEvnt_Share},
    };
    // The handler pointer is copied into the lambda because the table is local and gone by the
    // time a tap arrives. A button that did not resolve gets no listener.
    for (const auto& [field, handler] : handlers)
        if (UIButton* b = field->Get()) b->onClick.AddListener([this, handler = handler] { (this->*handler)(); });
}

void SettingUI::OnShow(const UIParas&) {
    if (UIButton* b = Btn_BtnUser.Get()) b->GameObject().SetActive(true);
    if (UIButton* b = Btn_BtnCertification.Get()) b->GameObject().SetActive(false);
    // When a service is absent its switches are drawn as on, though tapping them then changes
    // nothing.
    const VibratorTool* vibrator = VibratorTool::Instance();
    UpdateVibrateBtn(vibrator ? vibrator->VibrateState : true);
    const SoundManager* sound = SoundManager::Instance();
    UpdateSoundBtn(sound ? sound->SoundOn : true);
    UpdateMusicBtn(sound ? sound->MusicOn : true);
}

void SettingUI::UpdateVibrateBtn(bool state) { ShowPair(Btn_VibrateOn.Get(), Btn_VibrateOff.Get(), state); }
void SettingUI::UpdateSoundBtn(bool soundstate) { ShowPair(Btn_SoundOn.Get(), Btn_SoundOff.Get(), soundstate); }
void SettingUI::UpdateMusicBtn(bool musicstate) { ShowPair(Btn_MusicOn.Get(), Btn_MusicOff.Get(), musicstate); }

// Saving comes after the state is set, and the redraw reads SoundOn back from the service instead
// of assuming the flip took effect. ChangeMusic and ChangeVibrate follow the same steps.
void SettingUI::ChangeSound() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    sound->SetSoundState(!sound->SoundOn);
    PlayerData::Instance().SaveProgress();
    UpdateSoundBtn(sound->SoundOn);
}

void SettingUI::ChangeMusic() {
    SoundManager* sound = SoundManager::Instance();
    if (!sound) return;
    sound->SetMusicState(!sound->MusicOn);
    PlayerData::Instance().SaveProgress();
    UpdateMusicBtn(sound->MusicOn);
}

void SettingUI::ChangeVibrate() {
    VibratorTool* vibrator = VibratorTool::Instance();
    if (!vibrator) return;
    vibrator->SetVibatorState(!vibrator->VibrateState);
    PlayerData::Instance().SaveProgress();
    UpdateVibrateBtn(vibrator->VibrateState);
}

// Both buttons of a pair share one toggle, which goes by the service's current state and not by
// which button was tapped.
void SettingUI::BtnEvnt_SoundOn() { ChangeSound(); }
void SettingUI::BtnEvnt_SoundOff() { ChangeSound(); }
void SettingUI::BtnEvnt_MusicOn() { ChangeMusic(); }
void SettingUI::BtnEvnt_MusicOff() { ChangeMusic(); }
void SettingUI::BtnEvnt_VibrateOn() { ChangeVibrate(); }
void SettingUI::BtnEvnt_VibrateOff() { ChangeVibrate(); }

void SettingUI::BtnEvnt_User() {
    CallSdk("showUserCenter", [](InlandSdkTools& sdk) { sdk.showUserCenter(); });
}
void SettingUI::BtnEvnt_Protocol() {
    CallSdk("showUserProtocolDetail", [](InlandSdkTools& sdk) { sdk.showUserProtocolDetail(); });
}
void SettingUI::BtnEvnt_Privacy() {
    CallSdk("showPrivacyPolicyDetail", [](InlandSdkTools& sdk) { sdk.showPrivacyPolicyDetail(); });
}
void SettingUI::BtnEvnt_Certification() {
    CallSdk("updateRealNameInfo", [](InlandSdkTools& sdk) { sdk.updateRealNameInfo(); });
}

void SettingUI::BtnEvnt_Close() { UIManager::Instance().CloseGameUI(NAME); }

void SettingUI::BtnEvnt_Share() {
    // The settings close first, so the capture at the end of this frame shows the game behind
    // them; the share screen opens with it (or with the last picture when nothing could be read).
    UIManager::Instance().CloseGameUI(NAME);
    ScreenShotTool* tool = ScreenShotTool::Instance();
    if (!tool) {
        UIManager::Instance().ShowGameUI(VideoShareUI::NAME);
        return;
    }
    // The callback captures nothing from this screen, so it does not depend on the closed settings
    // still existing.
    tool->TakeScreenShot([](std::shared_ptr<engine::RenderTexture> picture) {
        if (picture) VideoShareUI::tempTexture = std::move(picture);
        UIManager::Instance().ShowGameUI(VideoShareUI::NAME);
    });
}
