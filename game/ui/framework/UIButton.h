#pragma once
#include <string>

#include "engine/object/Object.h"
#include "engine/ui/Selectable.h"

namespace engine {
class Graphic;
}

// The game's button: a click plays its sound (_btnSound, "ButtonSound" when empty), then
// starts the cool-down (the hit-test flag of _raycaster, the target graphic, is off for
// _cdTimer seconds, through the scheduler), then runs the screen's handlers. onHover and
// onPress follow pointer enter/exit and down/up.
// Content fields: the Button fields and "_btnSound", "_cdTimer".
class UIButton : public engine::Button {
public:
    std::string _btnSound;
    bool _hasAddListener = false;
    engine::UIEvent<bool> onHover;
    engine::UIEvent<bool> onPress;
    float _cdTimer = 0.5f;
    engine::Ref<engine::Graphic> _raycaster;

    void Awake() override;
    void OnDestroy() override;

    float CDTimer() const { return _cdTimer; }
    void SetCDTimer(float value);
    void SetBtnNeedSound(bool needSound);
    void SetBtnSound(const std::string& sound, bool needSound);

    void PlaySound();
    void CDControl();
    void EnableBtnClick();

    void OnPointerEnter(const engine::PointerEventData& e) override;
    void OnPointerExit(const engine::PointerEventData& e) override;
    void OnPointerDown(const engine::PointerEventData& e) override;
    void OnPointerUp(const engine::PointerEventData& e) override;

private:
    int soundListener_ = 0;
    int cdListener_ = 0;
};
