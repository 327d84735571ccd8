/*
 * Adds the click sound and the cool-down as listeners on the button's own onClick, and keeps their
 * ids so each can be taken off alone; an id of 0 means not attached. A click switches off
 * raycastTarget on the graphic captured in Awake, and a scheduler timer switches it back on. That
 * timer points at this button, so OnDestroy has to withdraw it.
 */
#include "game/ui/framework/UIButton.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/ui/Graphic.h"
#include "game/core/Const.h"
#include "game/core/extend/Scheduler.h"
#include "game/feedback/SoundManager.h"

namespace {
const bool kRegisteredUIButton = engine::RegisterComponent<UIButton>("UIButton", [](engine::FieldList<UIButton>& f) {
    f.Inherit<engine::Button>().Field("_btnSound", &UIButton::_btnSound).Field("_cdTimer", &UIButton::_cdTimer);
});
}  // namespace

void UIButton::Awake() {
    engine::Button::Awake();
    // A repeated Awake must not attach the listeners twice, or one click would sound twice.
    if (!_hasAddListener) {
        _hasAddListener = true;
        soundListener_ = onClick.AddListener([this] { PlaySound(); });
        if (_cdTimer > 0.0f) cdListener_ = onClick.AddListener([this] { CDControl(); });
    }
    _raycaster = targetGraphic;
}

void UIButton::OnDestroy() {
    if (soundListener_) onClick.RemoveListener(soundListener_);
    soundListener_ = 0;
    if (cdListener_) onClick.RemoveListener(cdListener_);
    cdListener_ = 0;
    Scheduler::Instance().RemoveTimer(Extend::Event::MakeCallback<&UIButton::EnableBtnClick>(this));
}

void UIButton::SetCDTimer(float value) {
    // The listener exists only while the time is positive: 0.5 to 0 removes it, 0 to 0.5 adds it,
    // and 0.5 to 2 only changes the delay that the next click reads.
    if (_cdTimer > 0.0f && value <= 0.0f && cdListener_) {
        onClick.RemoveListener(cdListener_);
        cdListener_ = 0;
    } else if (_cdTimer <= 0.0f && value > 0.0f && !cdListener_) {
        cdListener_ = onClick.AddListener([this] { CDControl(); });
    }
    _cdTimer = value;
}

void UIButton::SetBtnNeedSound(bool needSound) {
    if (needSound && !soundListener_) soundListener_ = onClick.AddListener([this] { PlaySound(); });
    else if (!needSound && soundListener_) {
        onClick.RemoveListener(soundListener_);
        soundListener_ = 0;
    }
}

void UIButton::SetBtnSound(const std::string& sound, bool needSound) {
    // An empty name keeps the current sound, so a caller can change needSound alone.
    if (!sound.empty()) _btnSound = sound;
    SetBtnNeedSound(needSound);
}

void UIButton::PlaySound() {
    if (_btnSound.empty()) _btnSound = Const::Sound::BtnClick;
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(_btnSound, 0);
}

void UIButton::CDControl() {
    if (engine::Graphic* g = _raycaster.Get()) g->raycastTarget = false;
    else engine::Log::Warning("按钮的碰撞检测图片为空，可能导致按钮CD控制失败");
    const auto enable = Extend::Event::MakeCallback<&UIButton::EnableBtnClick>(this);
    // Restarts the wait. With 0.5 s, clicks raised at 0.0 and 0.3 end the cool-down at 0.8;
    // without the removal the first timer would end it at 0.5.
    Scheduler::Instance().RemoveTimer(enable);
    Scheduler::Instance().AddTimer(_cdTimer, false, enable);
}

void UIButton::EnableBtnClick() {
    if (engine::Graphic* g = _raycaster.Get()) g->raycastTarget = true;
}

void UIButton::OnPointerEnter(const engine::PointerEventData& e) {
    engine::Button::OnPointerEnter(e);
    onHover.Invoke(true);
}
void UIButton::OnPointerExit(const engine::PointerEventData& e) {
    engine::Button::OnPointerExit(e);
    onHover.Invoke(false);
}
void UIButton::OnPointerDown(const engine::PointerEventData& e) {
    engine::Button::OnPointerDown(e);
    onPress.Invoke(true);
}
void UIButton::OnPointerUp(const engine::PointerEventData& e) {
    engine::Button::OnPointerUp(e);
    onPress.Invoke(false);
}
