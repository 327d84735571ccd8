#pragma once
// The share screen: a captured picture of the game, a confirm button that shares it through the
// publisher SDK, and the once-a-day share reward of 200 coins.
#include <memory>

#include "engine/object/Object.h"
#include "game/ui/framework/UIBase.h"

namespace engine {
class Image;
class RawImage;
class RenderTexture;
class SceneObject;
class Text;
}  // namespace engine
class UIButton;

class VideoShareUIBase : public UIBase {
public:
    static constexpr UIBinding kBindings[] = {
        {"Img_bg", "bg", UIBindKind::Img, UIBindNeed::Optional},
        {"Gobj_root", "root", UIBindKind::Gobj, UIBindNeed::Optional},
        {"Img_MaskBg", "root/MaskBg", UIBindKind::Img},
        {"RImg_ShareImg", "root/MaskBg/Mask/ShareImg", UIBindKind::RImg},
        {"Gobj_First", "root/First", UIBindKind::Gobj},
        {"Txt_TextNum", "root/First/TextNum", UIBindKind::Txt},
        {"Btn_sure", "root/sure", UIBindKind::Btn},
        {"Txt_sure_TextMultipNum", "root/sure/TextMultipNum", UIBindKind::Txt, UIBindNeed::Optional},
        {"Btn_close", "root/close", UIBindKind::Btn},
    };
    void OnInitialize(engine::Transform& uiRoot) override;

protected:
    engine::Ref<engine::SceneObject> Tran_UIRoot, Gobj_root, Gobj_First;
    engine::Ref<engine::Image> Img_bg, Img_MaskBg;
    engine::Ref<engine::RawImage> RImg_ShareImg;
    engine::Ref<engine::Text> Txt_TextNum, Txt_sure_TextMultipNum;
    engine::Ref<UIButton> Btn_sure, Btn_close;
};

// Whoever opens the screen puts the picture in tempTexture first; it is shown once and the slot
// cleared (a show without one keeps the picture shown before). The confirm button asks the
// publisher SDK to share; its answer comes back through ShareCallBack.
class VideoShareUI : public VideoShareUIBase {
public:
    static constexpr const char* NAME = "VideoShareUI";
    static inline std::shared_ptr<engine::RenderTexture> tempTexture;

    float BaseWidth = 400.0f;
    float TimeDelay_OpenClose = 2.0f;

    void OnInitialize(engine::Transform& uiRoot) override;
    void OnShow(const UIParas& paras) override;
    void OnClose() override;
    void BtnEvnt_sure();
    void BtnEvnt_close();
    // The share's result: false keeps the screen open; true pays today's reward once and closes.
    void ShareCallBack(bool state);
    void FirstShareTip();

    // The picture shown now (null before the first).
    const std::shared_ptr<engine::RenderTexture>& ShownPicture() const { return shown_; }

private:
    std::shared_ptr<engine::RenderTexture> shown_;
    bool sharing_ = false;  // a share was asked for and has not answered
};
