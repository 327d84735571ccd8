/*
 * Runs the sign-in calendar, where the player claims the current day's reward directly or doubled
 * for a video. PlayerData holds the day index and decides whether a claim is open, and UpdateState
 * turns both into the look of the day items and the choice of visible buttons on each show. The
 * two claim paths meet in GetReward, which closes the screen, books the award and saves. The video
 * path answers later, possibly after the screen has closed, so waitingVideo_ and videoRequest_ are
 * used to tell the current request from an older one.
 */
#include "game/ui/screens/SignInUI.h"

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/ScreenVideo.h"

namespace {
const bool kRegisteredSignInUI =
    UIFramework::Internal::RegisterUIClass<SignInUI>("SignInUI", SignInUIBase::kBindings) &&
    engine::RegisterComponent<SignInItem>("SignInItem", [](engine::FieldList<SignInItem>& f) {
        f.Field("TxtNum", &SignInItem::TxtNum)
            .Field("ImgBG", &SignInItem::ImgBG)
            .Field("ImgIcon", &SignInItem::ImgIcon)
            .Field("ImgDay", &SignInItem::ImgDay);
    });

// Reports go through a hook in PlayerData's links; while none is set, the event is dropped.
void Analytics(const std::string& key, const std::string& value) {
    if (auto& report = PlayerData::Instance().Links().analyticsEvent) report("Sign", key, value);
}
}  // namespace

// ---- day item --------------------------------------------------------------------------

void SignInItem::Init() {
    engine::Transform& t = GetTransform();
    TxtNum = UIBinder::Component<engine::Text>(t, "TextNum");
    ImgBG = UIBinder::Component<engine::Image>(t, "BG");
    ImgIcon = UIBinder::Component<engine::Image>(t, "Icon");
    ImgDay = UIBinder::Component<engine::Image>(t, "Day");
}

void SignInItem::SetValue(int index) {
    // The last entry of the table gets no number, because that day gives a skin. With 7 entries,
    // indices 0 to 5 write their coins and index 6 leaves the text as the content has it.
    if (index < 0 || index >= static_cast<int>(Const::SignInCoin.size()) - 1) return;
    if (engine::Text* t = TxtNum.Get()) t->text = std::to_string(Const::SignInCoin[static_cast<size_t>(index)]);
}

// state false greys out the background, icon and day label through one shared material; true
// clears the material again, so an item can go back and forth.
void SignInItem::SetState(bool state, const std::string& bg) {
    if (engine::Image* image = ImgBG.Get()) image->sprite = bg;
    const std::shared_ptr<engine::Material> material = state ? nullptr : CommonFunction::MAT_GRAY();
    for (engine::Image* image : {ImgBG.Get(), ImgIcon.Get(), ImgDay.Get()})
        if (image) image->material = material;
}

// ---- screen ----------------------------------------------------------------------------

void SignInUIBase::OnInitialize(engine::Transform& uiRoot) {
    PopAnimUIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Gobj_Gift = UIBinder::Object(uiRoot, kBindings[0].path);
    Btn_BtnMultip = UIBinder::Component<UIButton>(uiRoot, kBindings[1].path);
    Btn_BtnOne = UIBinder::Component<UIButton>(uiRoot, kBindings[2].path);
    Txt_BtnOne_Text = UIBinder::Component<engine::Text>(uiRoot, kBindings[3].path);
    Btn_BtnClose = UIBinder::Component<UIButton>(uiRoot, kBindings[4].path);
    Img_StateTrue = UIBinder::Component<engine::Image>(uiRoot, kBindings[5].path);
    Img_StateFalse = UIBinder::Component<engine::Image>(uiRoot, kBindings[6].path);
}

void SignInUI::OnInitialize(engine::Transform& uiRoot) {
    SignInUIBase::OnInitialize(uiRoot);
    // A button that was not found is skipped. The handlers capture this, so the screen has to
    // outlive any click on its buttons.
    auto bind = [](const engine::Ref<UIButton>& button, std::function<void()> handler) {
        if (UIButton* b = button.Get()) b->onClick.AddListener(std::move(handler));
    };
    bind(Btn_BtnOne, [this] { BtnEvnt_BtnOne(); });
    bind(Btn_BtnMultip, [this] { BtnEvnt_BtnMultip(); });
    bind(Btn_BtnClose, [this] { BtnEvnt_Close(); });
    // The two images carry the background sprites that UpdateState hands to the items.
    if (const engine::Image* image = Img_StateTrue.Get()) SprTrue = image->sprite;
    if (const engine::Image* image = Img_StateFalse.Get()) SprFalse = image->sprite;
    // The order of the gift object's children defines the days: the first child with a SignInItem
    // is day 0. Children without one are skipped and do not use up a day. Clearing first keeps a
    // repeated call from listing items twice.
    AllSignItem.clear();
    if (engine::SceneObject* gift = Gobj_Gift.Get())
        for (engine::Transform* child : gift->GetTransform().Children())
            if (SignInItem* item = child->GameObject().GetComponent<SignInItem>()) AllSignItem.emplace_back(item);
    for (size_t i = 0; i < AllSignItem.size(); ++i)
        if (SignInItem* item = AllSignItem[i].Get()) item->SetValue(static_cast<int>(i));
}

SignInUI::~SignInUI() {
    // Detaches the video callbacks and the availability watch, as both refer to this screen, which
    // may be destroyed without a close.
    ScreenVideo::Forget(this);
    ScreenVideo::WatchAvailability<&SignInUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void SignInUI::OnShow(const UIParas&) {
    // Forgets the waiting state of an earlier visit but keeps videoRequest_, so a late reward can
    // still be matched.
    waitingVideo_ = false;
    if (GameADManager* ads = GameADManager::instance()) ads->ShowInterstitialAd(InterstitialKey);
    UpdateState();
    ScreenVideo::WatchAvailability<&SignInUI::OnVideoAvailable>(this, watchingVideo_, true);
    Analytics("Show", "1");
}

void SignInUI::OnClose() {
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&SignInUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void SignInUI::OnVideoAvailable(bool available) { ScreenVideo::ShowAvailable(Btn_BtnMultip.Get(), available); }

// Days before the index are greyed, and only an open current day gets SprTrue. With index 2 and a
// claim open, days 0 and 1 are grey, day 2 is highlighted, and later days are normal with
// SprFalse. With no claim open, no day is highlighted.
void SignInUI::UpdateState() {
    PlayerData& data = PlayerData::Instance();
    const int claimed = data.GetSignDayIdx();
    const bool claimable = data.CanGetSign(engine::Engine::Current().Clock().Now());
    for (size_t i = 0; i < AllSignItem.size(); ++i) {
        SignInItem* item = AllSignItem[i].Get();
        if (!item) continue;
        const int day = static_cast<int>(i);
        item->SetState(day >= claimed, claimable && day == claimed ? SprTrue : SprFalse);
    }
    // The claim buttons and the close button exclude each other: while a claim is open the player
    // has to take it, and the close button appears once there is none.
    for (UIButton* claim : {Btn_BtnMultip.Get(), Btn_BtnOne.Get()})
        if (claim) claim->GameObject().SetActive(claimable);
    if (UIButton* close = Btn_BtnClose.Get()) close->GameObject().SetActive(!claimable);
    SetButtons(true);
}

void SignInUI::SetButtons(bool enabled) {
    for (UIButton* b : {Btn_BtnMultip.Get(), Btn_BtnOne.Get(), Btn_BtnClose.Get()})
        if (b) b->interactable = enabled;
}

void SignInUI::BtnEvnt_BtnOne() { GetReward(1); }

void SignInUI::BtnEvnt_BtnMultip() {
    // One request at a time; a failed or unavailable video gives the buttons back.
    SetButtons(false);
    // Set before Play, because OnVideoFailed ignores a failure while this is false and would leave
    // the buttons disabled.
    waitingVideo_ = true;
    ScreenVideo::Play<&SignInUI::AwardVideoSuccess, &SignInUI::OnVideoFailed>(this, AdKey, videoRequest_);
}

void SignInUI::AwardVideoSuccess(const std::string&) {
    // Only this screen's requests are answered here. Earned after the calendar closed: the
    // day's doubled claim is paid all the same, unless the day was claimed meanwhile.
    if (ScreenVideo::Answers(videoRequest_)) waitingVideo_ = false;
    // While the screen shows, the reward goes straight to GetReward. After it has closed, the day
    // may have been claimed by other means, so the claim is tested again and a second payment is
    // avoided.
    if (!UIManager::Instance().IsTheUIShowing(NAME) &&
        !PlayerData::Instance().CanGetSign(engine::Engine::Current().Clock().Now()))
        return;
    GetReward(2);
}

void SignInUI::OnVideoFailed(const std::string&) {
    // An older request's failure leaves the current one waiting.
    if (!waitingVideo_ || !ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_ = false;
    SetButtons(true);
}

void SignInUI::BtnEvnt_Close() { UIManager::Instance().CloseGameUI(NAME); }

// multip is the factor for the day's award: 1 from the direct button, 2 from the video. It also
// goes into the report and selects the button the coins fly from.
void SignInUI::GetReward(int multip) {
    Analytics("Award", std::to_string(multip));
    PlayerData& data = PlayerData::Instance();
    // The day's coins fly from the button that claimed them; the counter waits for them.
    if (data.CanGetSign(engine::Engine::Current().Clock().Now()))
        if (UIButton* from = (multip > 1 ? Btn_BtnMultip : Btn_BtnOne).Get())
            FlyCoinUI::ShowFlyCoinAfter(from->GetTransform());
    // The claim test and the button's transform are used above, before the screen closes and
    // before GetSignAward books the day, after which the test could give another answer.
    UIManager::Instance().CloseGameUI(NAME);
    data.GetSignAward(multip);
    // The coins, the day's record and on the last day the skin.
    data.SaveProgress();
}
