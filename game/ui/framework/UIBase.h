#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/object/Object.h"

namespace engine {
class CanvasGroup;
class Transform;
class SceneObject;
}  // namespace engine

// The canvas a screen's view is placed under; Top draws over Middle over Bottom.
enum class EUICanvas : int32_t { Bottom = 0, Middle = 1, Top = 2 };

// The arguments of a show, in the order given to ShowGameUI.
using UIParas = std::vector<std::any>;
using UICallback = std::function<void()>;

// What a binding class stores for a bound child (by the prefix of its field name).
enum class UIBindKind { Tran, Gobj, Btn, Txt, Img, RImg, Tog };
// Whether the screen works without the node. A required one missing from the screen's template
// is a content error (the content check and start-up name it); an optional one is only noted.
enum class UIBindNeed { Required, Optional };
// One bound child. The table is what the screen binds and what the content check asks of its
// template (UIBindingCheck), so the two cannot drift apart.
struct UIBinding {
    const char* field;  // "Txt_CoinNum"
    const char* path;   // "Top/Coin/CoinNum", relative to the view root
    UIBindKind kind;
    UIBindNeed need = UIBindNeed::Required;
    // A further component the screen takes from the node, by its registered type name
    // ("LotteryRotate"); null when none.
    const char* component = nullptr;
};

class IUIBase {
public:
    virtual ~IUIBase() = default;
    virtual void InitializeUI(engine::Transform& uiRoot) = 0;
    virtual void ShowUI(const UIParas& paras) = 0;
    virtual void CloseUI(UICallback callback) = 0;
    virtual void DestoryUI() = 0;
};

// The logic half of a screen. The manager calls the four template operations; screens
// override the hooks. Defaults: hooks do nothing, the close animation ends at once, the
// canvas is Middle.
class UIBase : public IUIBase {
public:
    static constexpr const char* NAME = "UIBase";

    void InitializeUI(engine::Transform& uiRoot) override;
    void ShowUI(const UIParas& paras) override;
    void CloseUI(UICallback callback) override;
    void DestoryUI() override;

    virtual EUICanvas GetUICanvas() const { return EUICanvas::Middle; }
    virtual void DoShowAnimation() {}
    virtual void DoCloseAnimation(UICallback callback);
    virtual void OnInitialize(engine::Transform& /*uiRoot*/) {}
    virtual void OnShow(const UIParas& /*paras*/) {}
    virtual void OnClose() {}
    virtual void OnDestory() {}

    // The view root bound at initialisation (empty before, or once the view is gone).
    engine::Ref<engine::SceneObject> ViewRoot() const { return viewRoot_; }

protected:
    engine::Ref<engine::SceneObject> viewRoot_;

private:
    friend class UIManager;
    // A close in progress: kept here, not in the animation's callback, so that callback stays
    // small enough to take no storage in a frame of play.
    std::string closingName_;
    UICallback closingCallback_;
};

// A pop-up: the view root's second child (the panel; the first is the backdrop) scales in
// with a back-out ease over ANIM_TIME and out with a back-in ease.
class PopAnimUIBase : public UIBase {
public:
    static constexpr float ANIM_TIME = 0.3f;
    void OnInitialize(engine::Transform& uiRoot) override;
    void DoShowAnimation() override;
    void DoCloseAnimation(UICallback callback) override;

protected:
    engine::Ref<engine::SceneObject> _animTrans;
};

// Fades the whole view in (0.4 s) through the canvas group of its root; closes at once.
class UIFadeAnim : public UIBase {
public:
    static constexpr float FADE_TIME = 0.4f;
    void OnInitialize(engine::Transform& uiRoot) override;
    void DoShowAnimation() override;

protected:
    engine::Ref<engine::CanvasGroup> _fadeGroup;  // the view root's
};
