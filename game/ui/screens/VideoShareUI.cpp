/*
 * Shows a captured picture, sends it to the SDK for sharing and pays the share reward.
 * OnInitialize binds the widgets and wires the buttons; OnShow takes over the waiting picture and
 * registers the share listener, which OnClose removes. A tap on the confirm button sets sharing_,
 * and the answer, or a call that could not be made, ends in ShareCallBack, which clears it.
 * Success closes the screen, and closing may lead on to the roulette.
 */
#include "game/ui/screens/VideoShareUI.h"

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/render/RenderTexture.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/Const.h"
#include "game/core/extend/StringFormatter.h"
#include "game/core/PlayerData.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/SdkCall.h"
#include "game/rewards/ScreenShotTool.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/HintManager.h"

namespace {
const bool kRegisteredVideoShareUI =
    UIFramework::Internal::RegisterUIClass<VideoShareUI>("VideoShareUI", VideoShareUIBase::kBindings);
constexpr float kCloseGrowTime = 0.2f;
}  // namespace

// Each index refers to a row of kBindings, so inserting or reordering rows there means changing
// the numbers here as well.
void VideoShareUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Img_bg = UIBinder::Component<engine::Image>(uiRoot, kBindings[0].path);
    Gobj_root = UIBinder::Object(uiRoot, kBindings[1].path);
    Img_MaskBg = UIBinder::Component<engine::Image>(uiRoot, kBindings[2].path);
    RImg_ShareImg = UIBinder::Component<engine::RawImage>(uiRoot, kBindings[3].path);
    Gobj_First = UIBinder::Object(uiRoot, kBindings[4].path);
    Txt_TextNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[5].path);
    Btn_sure = UIBinder::Component<UIButton>(uiRoot, kBindings[6].path);
    Txt_sure_TextMultipNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[7].path);
    Btn_close = UIBinder::Component<UIButton>(uiRoot, kBindings[8].path);
}

void VideoShareUI::OnInitialize(engine::Transform& uiRoot) {
    VideoShareUIBase::OnInitialize(uiRoot);
    if (UIButton* b = Btn_sure.Get()) b->onClick.AddListener([this] { BtnEvnt_sure(); });
    if (UIButton* b = Btn_close.Get()) b->onClick.AddListener([this] { BtnEvnt_close(); });
    // The frame's width is measured once, from the mask; without a mask or its RectTransform the
    // default BaseWidth stays in use.
    if (const engine::Image* mask = Img_MaskBg.Get())
        if (const auto* r = mask->GameObject().GetComponent<engine::RectTransform>()) BaseWidth = r->Size().x;
    if (engine::Text* t = Txt_TextNum.Get())
        t->text = Extend::Formatter::StringFormatter::Format("+{0}", Const::ShareCoin);
}

void VideoShareUI::OnShow(const UIParas&) {
    sharing_ = false;
    FirstShareTip();
    if (tempTexture) {
        // Moves the picture out of the static slot, which is left empty, and drops this screen's
        // hold on the previous one.
        shown_ = std::exchange(tempTexture, {});
        if (engine::RawImage* image = RImg_ShareImg.Get()) {
            image->texture = shown_;
            if (auto* r = image->GameObject().GetComponent<engine::RectTransform>(); r && shown_->Width() > 0) {
                // Natural size, scaled uniformly to the frame's width.
                r->sizeDelta = {static_cast<float>(shown_->Width()), static_cast<float>(shown_->Height())};
                // A picture 800 wide in a frame 400 wide gets scale 0.5. The width was checked
                // above, so the division never meets zero.
                const float scale = BaseWidth / static_cast<float>(shown_->Width());
                image->GetTransform().SetLocalScale({scale, scale, 1.0f});
            }
        }
    }
    if (UIButton* close = Btn_close.Get()) {
        engine::Transform& t = close->GetTransform();
        // A tween left from an earlier show would go on changing the scale, so it is ended before
        // the button is hidden at scale 0. The button then grows back after TimeDelay_OpenClose
        // seconds.
        engine::DOKill(t);
        t.SetLocalScale(glm::vec3(0.0f));
        engine::DOScale(t, 1.0f, kCloseGrowTime).SetDelay(TimeDelay_OpenClose);
    }
    if (InlandSdkTools* sdk = InlandSdkTools::instance())
        sdk->SetShareListener([this](bool state) { ShareCallBack(state); });
}

// Clearing the flag lets the next show start a new share, and removing the listener, which
// captured this screen, keeps a late answer from reaching it.
void VideoShareUI::OnClose() {
    sharing_ = false;
    if (InlandSdkTools* sdk = InlandSdkTools::instance()) sdk->SetShareListener({});
    if (PlayerData::Instance().CanShowRoulette()) UIManager::Instance().ShowGameUI("RouletteUI");
}

// A true share state means the reward can still be earned: ShareCallBack pays only in that state,
// and the tip is visible only then.
void VideoShareUI::FirstShareTip() {
    if (engine::SceneObject* first = Gobj_First.Get()) first->SetActive(PlayerData::Instance().GetShareState());
}

void VideoShareUI::BtnEvnt_close() { UIManager::Instance().CloseGameUI(NAME); }

void VideoShareUI::BtnEvnt_sure() {
    // The share goes through the publisher SDK with the written picture; its answer arrives
    // as the reply "ShareCallBack". A call that fails is a failed share: the screen stays.
    if (sharing_) return;
    const ScreenShotTool* tool = ScreenShotTool::Instance();
    // Set before the call, so that an answer arriving during the call is not overwritten and the
    // button does not stay blocked.
    sharing_ = true;
    if (!TryCallSdk("share", [&](InlandSdkTools& sdk) { sdk.Share(tool ? tool->TexPath : std::string()); }))
        ShareCallBack(false);
}

void VideoShareUI::ShareCallBack(bool state) {
    sharing_ = false;
    // A failed share only unlocks the button for another try. A success that arrives when the
    // screen is no longer showing pays nothing.
    if (!state || !UIManager::Instance().IsTheUIShowing(NAME)) return;
    PlayerData& data = PlayerData::Instance();
    if (data.GetShareState()) {
        // The reward is marked as taken and the coins added before the one save, so both are
        // stored together. A further success finds the state used up, skips the payment and still
        // closes the screen.
        data.SetShareState();
        data.ChangeCoin(Const::ShareCoin, true, CoinCause::Share);
        data.SaveProgress();
        FirstShareTip();
        HintManager::Instance().ShowHint("分享成功");
        if (UIButton* sure = Btn_sure.Get()) FlyCoinUI::ShowFlyCoin(sure->GetTransform());
    }
    UIManager::Instance().CloseGameUI(NAME);
}
