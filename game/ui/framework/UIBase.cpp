/*
 * Takes a screen through fixed steps: bind the view root, then on show or close run the screen's
 * hook before its animation. The close callback travels with the animation, so it runs when the
 * panel has scaled out, or at once for a screen without such a panel. InitializeUI has to come
 * before the first ShowUI, because the animations use references that are looked up there.
 */
#include "game/ui/framework/UIBase.h"

#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Canvas.h"

void UIBase::InitializeUI(engine::Transform& uiRoot) {
    viewRoot_ = &uiRoot.GameObject();
    OnInitialize(uiRoot);
}

void UIBase::ShowUI(const UIParas& paras) {
    OnShow(paras);
    DoShowAnimation();
}

void UIBase::CloseUI(UICallback callback) {
    OnClose();
    DoCloseAnimation(std::move(callback));
}

void UIBase::DestoryUI() { OnDestory(); }

void UIBase::DoCloseAnimation(UICallback callback) {
    if (callback) callback();
}

// ---- PopAnimUIBase ---------------------------------------------------------------------

void PopAnimUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    // With fewer than two children the reference is empty: showing then skips the animation and
    // closing runs the callback at once.
    _animTrans = uiRoot.ChildCount() >= 2 ? &uiRoot.GetChild(1)->GameObject() : nullptr;
}

void PopAnimUIBase::DoShowAnimation() {
    engine::SceneObject* anim = _animTrans.Get();
    if (!anim) return;
    engine::Transform& t = anim->GetTransform();
    // A reopen can find the closing tween still running; left alive, it would fight the new one
    // over the scale.
    engine::DOKill(t);
    t.SetLocalScale(glm::vec3(0.0f));
    engine::DOScale(t, 1.0f, ANIM_TIME).SetEase(engine::Ease::OutBack);
}

void PopAnimUIBase::DoCloseAnimation(UICallback callback) {
    engine::SceneObject* anim = _animTrans.Get();
    if (!anim) {
        if (callback) callback();
        return;
    }
    engine::Transform& t = anim->GetTransform();
    engine::DOKill(t);
    engine::DOScale(t, 0.0f, ANIM_TIME).SetEase(engine::Ease::InBack).OnComplete([callback = std::move(callback)] {
        if (callback) callback();
    });
}

// ---- UIFadeAnim ------------------------------------------------------------------------

void UIFadeAnim::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    _fadeGroup = uiRoot.GameObject().GetComponent<engine::CanvasGroup>();
}

void UIFadeAnim::DoShowAnimation() {
    engine::CanvasGroup* group = _fadeGroup.Get();
    if (!group) return;
    group->alpha = 0.0f;
    engine::DOFade(*group, 1.0f, FADE_TIME);
}
