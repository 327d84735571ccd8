/*
 * Runs the reward pop-ups and the age notice. The three pop-ups that offer something for a video
 * share one pattern: showing draws an offer, the video button copies it and sends a request, and
 * the answer is matched against the latest request and the screen's state before it is paid out. A
 * win that arrives after the pop-up closed is still honoured, by keeping it or paying it at once.
 * Closing ends the wait, and the gift and extra coin pop-ups then hand control back to the
 * settlement's flow.
 */
#include "game/ui/screens/RewardPopups.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/core/extend/StringFormatter.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/ScreenVideo.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/GameOverUI.h"

using UIFramework::Internal::RegisterUIClass;

namespace {
// The chain of && stops at the first registration that returns false, so the later ones would not
// run. AgeTip is registered as a component because it sits on a scene object and is not a screen.
const bool kRegisteredRewardPopups =
    RegisterUIClass<StartGameAwardUI>("StartGameAwardUI", StartGameAwardUIBase::kBindings) &&
    RegisterUIClass<GiftOpenUI>("GiftOpenUI", GiftOpenUIBase::kBindings) &&
    RegisterUIClass<RewardUI>("RewardUI", RewardUIBase::kBindings) &&
    RegisterUIClass<ExtraBonusUI>("ExtraBonusUI", ExtraBonusUIBase::kBindings) &&
    RegisterUIClass<AgeTipUI>("AgeTipUI", AgeTipUIBase::kBindings) && engine::RegisterComponent<AgeTip>("AgeTip");

// The upper bound is excluded, so (0, 2) yields 0 or 1. Draws come from the engine's own
// generator.
int EngineRandom(int minInclusive, int maxExclusive) {
    return engine::Engine::Current().Random().Range(minInclusive, maxExclusive);
}

// Picks one row with a uniform index, 0 to 2 for three rows. An empty list gives null without
// drawing, so callers must test the result.
template <class Row>
const Row* PickRow(const std::vector<const Row*>& rows) {
    return rows.empty() ? nullptr : rows[EngineRandom(0, static_cast<int>(rows.size()))];
}

// The skin's picture at its native size.
void ShowSkinIcon(engine::Image* image, const std::string& icon) {
    if (!image) return;
    image->sprite = CommonFunction::GetSprite(icon);
    image->SetNativeSize();
}

// Does nothing for a button that was not found. Called from the OnInitialize methods and not from
// OnShow, so that showing a screen again does not add a second listener.
void OnClick(UIButton* button, std::function<void()> handler) {
    if (button) button->onClick.AddListener(std::move(handler));
}

// Null entries are skipped, so callers can pass the result of Get() directly.
void SetInteractable(std::initializer_list<UIButton*> buttons, bool enabled) {
    for (UIButton* b : buttons)
        if (b) b->interactable = enabled;
}

}  // namespace

// ---- start bonus ----------------------------------------------------------------------

void StartGameAwardUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    // The numbers are row positions in this class's kBindings. A row inserted in the middle shifts
    // the ones after it, and a field would then be looked up at another object's path.
    Gobj_AddYearObj = UIBinder::Object(uiRoot, kBindings[0].path);
    Txt_AddYearCount = UIBinder::Component<engine::Text>(uiRoot, kBindings[1].path);
    Gobj_TrySkinObj = UIBinder::Object(uiRoot, kBindings[2].path);
    Img_SkinIcon = UIBinder::Component<engine::Image>(uiRoot, kBindings[3].path);
    Btn_AdGet = UIBinder::Component<UIButton>(uiRoot, kBindings[4].path);
    Btn_Close = UIBinder::Component<UIButton>(uiRoot, kBindings[5].path);
}

void StartGameAwardUI::OnInitialize(engine::Transform& uiRoot) {
    StartGameAwardUIBase::OnInitialize(uiRoot);
    OnClick(Btn_AdGet.Get(), [this] { BtnEvnt_AdGet(); });
    OnClick(Btn_Close.Get(), [this] { BtnEvnt_Close(); });
}

// Both fields must be cleared before a new draw: OnShow falls back to years when skinData is null,
// and derives isYear from Year.
void StartGameAwardUI::ResetData() {
    Year = 0;
    skinData = nullptr;
}

void StartGameAwardUI::SetButtons(bool enabled) { SetInteractable({Btn_AdGet.Get(), Btn_Close.Get()}, enabled); }

// The video request and the availability watch were both made with this pointer, so both are
// withdrawn before the object goes away.
StartGameAwardUI::~StartGameAwardUI() {
    ScreenVideo::Forget(this);
    ScreenVideo::WatchAvailability<&StartGameAwardUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void StartGameAwardUI::OnShow(const UIParas&) {
    // A claimed video closes the screen with its buttons still off, so each showing has to turn
    // them on again.
    SetButtons(true);
    waitingVideo_ = false;
    if (kept_) {
        // A bonus won by a video that ended after the offer closed: the level starts with it. The
        // manager lists the screen as showing only once this show returns, so the claim waits
        // for the frame's deferred point.
        SetButtons(false);
        // State may change before the deferred point, so both conditions are tested again. If the
        // screen has closed by then, kept_ stays set and the bonus waits for the next opening.
        engine::Engine::Current().CallDeferred([this] {
            if (!kept_ || !UIManager::Instance().IsTheUIShowing(NAME)) return;
            // Cleared before the claim so that the bonus is used once.
            kept_ = false;
            Claim(keptBonus_);
        });
        return;
    }
    ResetData();
    // Half of the draws try for a locked skin. If none is left, skinData stays null and the next
    // line offers years instead, so a years offer comes up at least half the time.
    if (EngineRandom(0, 2) == 0)
        skinData = PickRow(SkinManager::Instance().GetLockSkin(Config::EShopType::Other, true));
    if (!skinData) Year = Const::StartYear[EngineRandom(0, static_cast<int>(Const::StartYear.size()))];
    // A skin offer leaves Year at the 0 set by ResetData, which makes this false.
    isYear = Year > 0;
    if (engine::SceneObject* o = Gobj_AddYearObj.Get()) o->SetActive(isYear);
    if (engine::SceneObject* o = Gobj_TrySkinObj.Get()) o->SetActive(!isYear);
    if (isYear) {
        if (engine::Text* t = Txt_AddYearCount.Get())
            t->text = Extend::Formatter::StringFormatter::Format("年份+{0}", Year);
    } else if (skinData) {
        ShowSkinIcon(Img_SkinIcon.Get(), skinData->Icon);
    }
    // Reached only for a fresh offer; the kept bonus returns earlier, as it needs no video.
    ScreenVideo::WatchAvailability<&StartGameAwardUI::OnVideoAvailable>(this, watchingVideo_, true);
}

void StartGameAwardUI::OnClose() {
    // With the wait ended, a video that finishes later takes the keeping branch of
    // OnRewardADFinish.
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&StartGameAwardUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void StartGameAwardUI::OnVideoAvailable(bool available) { ScreenVideo::ShowAvailable(Btn_AdGet.Get(), available); }

void StartGameAwardUI::BtnEvnt_AdGet() {
    // One request at a time; a failure gives the buttons back.
    SetButtons(false);
    waitingVideo_ = true;
    // A copy of the offer as it stood at the click, because a later showing draws a new one. An
    // offer of 10 years gives {true, 10, 0}; a skin offer gives {false, 0, the skin's ID}.
    asked_ = {isYear, Year, skinData ? skinData->ID : 0u};
    // The waiting flag and the copy are set before this call, so they already hold if the answer
    // comes during it.
    ScreenVideo::Play<&StartGameAwardUI::OnRewardADFinish, &StartGameAwardUI::OnVideoFailed>(this, AdKey,
                                                                                             videoRequest_);
}

void StartGameAwardUI::OnVideoFailed(const std::string&) {
    // An older request's failure leaves the current one waiting.
    if (!ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_ = false;
    SetButtons(true);
}

void StartGameAwardUI::OnRewardADFinish(const std::string&) {
    // Only this screen's requests are answered here. Won after the offer closed (declined, or
    // taken away by the back key): the bonus waits for the next start.
    if (!waitingVideo_ || !ScreenVideo::Answers(videoRequest_) || !UIManager::Instance().IsTheUIShowing(NAME)) {
        kept_ = true;
        // There is room for one kept bonus: a further late win replaces it.
        keptBonus_ = asked_;
        return;
    }
    waitingVideo_ = false;
    Claim(asked_);
}

// Reached from a video that ended in time and from the deferred claim of a kept bonus. Takes the
// bonus as a parameter and does not read Year or skinData, which a kept claim has not redrawn.
void StartGameAwardUI::Claim(const Bonus& bonus) {
    // The video is used up by this claim; saved before the level starts.
    PlayerData::Instance().SaveProgress();
    LevelManager& flow = LevelManager::Instance();
    if (bonus.isYear) {
        flow.Notify([&](LevelFlowObserver& o) { o.OnStartBonus("years", bonus.year); });
        flow.StartLevel(bonus.year);
    } else {
        // The try-out is set before StartLevel so that it is in place when the level begins. A
        // bonus without a skin is reported as "none" and starts the level with 0 extra years.
        if (bonus.skin) SkinManager::Instance().SetTryOut(bonus.skin);
        flow.Notify([&](LevelFlowObserver& o) { o.OnStartBonus(bonus.skin ? "skin" : "none", bonus.skin); });
        flow.StartLevel(0);
    }
    UIManager::Instance().CloseGameUI(NAME);
}

// Declining reports "none" to the observers, then starts the level with 0 extra years.
void StartGameAwardUI::BtnEvnt_Close() {
    UIManager::Instance().CloseGameUI(NAME);
    LevelManager& flow = LevelManager::Instance();
    flow.Notify([](LevelFlowObserver& o) { o.OnStartBonus("none", 0); });
    flow.StartLevel(0);
}

// ---- gift ------------------------------------------------------------------------------

void GiftOpenUIBase::OnInitialize(engine::Transform& uiRoot) {
    PopAnimUIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Img_GiftIcon = UIBinder::Component<engine::Image>(uiRoot, kBindings[0].path);
    Btn_BtnBuy = UIBinder::Component<UIButton>(uiRoot, kBindings[1].path);
    Btn_BtnClose = UIBinder::Component<UIButton>(uiRoot, kBindings[2].path);
    Txt_BtnClose_Text = UIBinder::Component<engine::Text>(uiRoot, kBindings[3].path);
}

void GiftOpenUI::OnInitialize(engine::Transform& uiRoot) {
    GiftOpenUIBase::OnInitialize(uiRoot);
    OnClick(Btn_BtnBuy.Get(), [this] { BtnEvnt_BtnBuy(); });
    OnClick(Btn_BtnClose.Get(), [this] { BtnEvnt_BtnClose(); });
}

void GiftOpenUI::SetButtons(bool enabled) { SetInteractable({Btn_BtnBuy.Get(), Btn_BtnClose.Get()}, enabled); }

GiftOpenUI::~GiftOpenUI() {
    ScreenVideo::Forget(this);
    ScreenVideo::WatchAvailability<&GiftOpenUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void GiftOpenUI::OnShow(const UIParas&) {
    SetButtons(true);
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&GiftOpenUI::OnVideoAvailable>(this, watchingVideo_, true);
    // Null when no free skin is locked any more; the rest of this method branches on that. The
    // show event below is sent in both cases.
    curSkin = PickRow(SkinManager::Instance().GetLockSkin(Config::EShopType::Free, true));
    GameAnalyticManager::CustomEvent("SkinGiftShow");
    if (curSkin) {
        ShowSkinIcon(Img_GiftIcon.Get(), curSkin->Icon);
        return;
    }
    // Nothing left to give: close, and let the settlement's flow go on rather than stall. The
    // manager lists the screen as showing only once this show returns, so the close waits for
    // the frame's deferred point.
    engine::Engine::Current().CallDeferred([] {
        // The lambda captures nothing and asks the manager by name, so it does not depend on this
        // object still existing. If the screen was closed in the meantime, nothing is resolved
        // twice.
        if (UIManager::Instance().IsTheUIShowing(NAME)) {
            PlayerData::Instance().GiftResolved();
            UIManager::Instance().CloseGameUI(NAME);
            GameOverUI::OpenGiftUI();
        }
    });
}

void GiftOpenUI::OnClose() {
    // A video that finishes after this takes the late branch of OnVideo, which gives the skin but
    // leaves the bar and the flow alone.
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&GiftOpenUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void GiftOpenUI::OnVideoAvailable(bool available) { ScreenVideo::ShowAvailable(Btn_BtnBuy.Get(), available); }

// Shared end of a won and a declined gift. Callers run GiftResolved first, so the bar is already
// used up when the settlement's flow moves on.
void GiftOpenUI::CloseAndGoOn() {
    UIManager::Instance().CloseGameUI(NAME);
    GameOverUI::OpenGiftUI();
}

void GiftOpenUI::BtnEvnt_BtnBuy() {
    SetButtons(false);
    waitingVideo_ = true;
    // Remembers the skin on offer at the click, since the next showing picks another; 0 means
    // there was none.
    askedSkin_ = curSkin ? curSkin->ID : 0u;
    ScreenVideo::Play<&GiftOpenUI::OnVideo, &GiftOpenUI::OnVideoFailed>(this, AdKey, videoRequest_);
}

void GiftOpenUI::OnVideo(const std::string&) {
    if (!waitingVideo_ || !ScreenVideo::Answers(videoRequest_) || !UIManager::Instance().IsTheUIShowing(NAME)) {
        // Won after the pop-up closed (the settlement's flow has gone on): the skin is given
        // all the same.
        if (askedSkin_ && !SkinManager::Instance().IsSkinUnlock(askedSkin_)) {
            SkinManager::Instance().SetSkinUnlock(askedSkin_);
            PlayerData::Instance().SaveProgress();
        }
        return;
    }
    waitingVideo_ = false;
    if (askedSkin_) SkinManager::Instance().SetSkinUnlock(askedSkin_);
    // The skin and the bar it used up are saved in one flush.
    PlayerData::Instance().GiftResolved();
    CloseAndGoOn();
}

void GiftOpenUI::OnVideoFailed(const std::string&) {
    // An older request's failure leaves the current one waiting.
    if (!ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_ = false;
    SetButtons(true);
}

void GiftOpenUI::BtnEvnt_BtnClose() {
    // Declined: the full bar is used up all the same.
    PlayerData::Instance().GiftResolved();
    CloseAndGoOn();
}

// ---- new skin --------------------------------------------------------------------------

void RewardUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Gobj_Skin = UIBinder::Object(uiRoot, kBindings[0].path);
    Img_SkinIcon = UIBinder::Component<engine::Image>(uiRoot, kBindings[1].path);
    Btn_BtnClose = UIBinder::Component<UIButton>(uiRoot, kBindings[2].path);
    Txt_BtnClose_Text = UIBinder::Component<engine::Text>(uiRoot, kBindings[3].path);
    Btn_BtnUse = UIBinder::Component<UIButton>(uiRoot, kBindings[4].path);
    Txt_BtnUse_Text = UIBinder::Component<engine::Text>(uiRoot, kBindings[5].path);
}

void RewardUI::OnInitialize(engine::Transform& uiRoot) {
    RewardUIBase::OnInitialize(uiRoot);
    OnClick(Btn_BtnUse.Get(), [this] { BtnEvnt_BtnUse(); });
    OnClick(Btn_BtnClose.Get(), [this] { BtnEvnt_BtnClose(); });
}

// The smaller of the two ratios wins, so neither side overflows the box. In a 530 by 530 box, 1060
// by 530 gives min(1, 0.5) = 0.5, and 100 by 100 gives 5.3, capped to 2. An empty size returns 1,
// which also avoids dividing by zero.
float RewardUI::FitScale(float width, float height, float maxWidth, float maxHeight) {
    if (width <= 0.0f || height <= 0.0f) return 1.0f;
    return std::min(2.0f, std::min(maxHeight / height, maxWidth / width));
}

void RewardUI::OnShow(const UIParas&) {
    // The skin is handed over through the static SkinID, so SetReward has to run before the screen
    // is shown. With 0 the picture is left as it was.
    if (SkinID == 0) return;
    engine::Image* image = Img_SkinIcon.Get();
    const Config::ShopData* row = Config::ConfigManger::Instance().GetData<Config::ShopData>(SkinID);
    if (!image || !row) return;
    ShowSkinIcon(image, row->Icon);
    int w = 0, h = 0;
    // Without a known pixel size the icon keeps the scale it had.
    if (!engine::SpritePixelSize(image->sprite, w, h)) return;
    const float scale = FitScale(static_cast<float>(w), static_cast<float>(h), MaxWidth, MaxHight);
    // Sets the scale outright and does not multiply the old one, so repeated showings do not build
    // up.
    image->GetTransform().SetLocalScale({scale, scale, 1.0f});
}

// SkinID is static and outlives this showing; clearing it keeps the next opening from reusing an
// old skin.
void RewardUI::OnClose() { SkinID = 0; }

void RewardUI::BtnEvnt_BtnUse() {
    // Equipping must come before the close, because OnClose resets SkinID to 0.
    SkinManager::Instance().SetSkinEquip(SkinID);
    PlayerData::Instance().SaveProgress();
    UIManager::Instance().CloseGameUI(NAME);
}

void RewardUI::BtnEvnt_BtnClose() { UIManager::Instance().CloseGameUI(NAME); }

// ---- extra coins -----------------------------------------------------------------------

void ExtraBonusUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Btn_BtnAward = UIBinder::Component<UIButton>(uiRoot, kBindings[0].path);
    Btn_BtnClose = UIBinder::Component<UIButton>(uiRoot, kBindings[1].path);
    Txt_TextNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[2].path);
}

void ExtraBonusUI::OnInitialize(engine::Transform& uiRoot) {
    ExtraBonusUIBase::OnInitialize(uiRoot);
    OnClick(Btn_BtnAward.Get(), [this] { BtnEvnt_BtnAward(); });
    OnClick(Btn_BtnClose.Get(), [this] { BtnEvnt_BtnClose(); });
}

ExtraBonusUI::~ExtraBonusUI() {
    ScreenVideo::Forget(this);
    ScreenVideo::WatchAvailability<&ExtraBonusUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void ExtraBonusUI::OnShow(const UIParas&) {
    SetInteractable({Btn_BtnAward.Get(), Btn_BtnClose.Get()}, true);
    waitingVideo_ = false;
    // The upper bound is excluded, so 3001 makes 3000 the highest amount.
    coinNum = EngineRandom(2000, 3001);
    if (engine::Text* t = Txt_TextNum.Get()) t->text = std::to_string(coinNum);
    ScreenVideo::WatchAvailability<&ExtraBonusUI::OnVideoAvailable>(this, watchingVideo_, true);
}

void ExtraBonusUI::OnVideoAvailable(bool available) { ScreenVideo::ShowAvailable(Btn_BtnAward.Get(), available); }

void ExtraBonusUI::BtnEvnt_BtnAward() {
    SetInteractable({Btn_BtnAward.Get(), Btn_BtnClose.Get()}, false);
    waitingVideo_ = true;
    // The payout uses this copy, as a new showing before the video ends would draw another
    // coinNum.
    askedCoins_ = coinNum;
    ScreenVideo::Play<&ExtraBonusUI::AdCallBack, &ExtraBonusUI::OnVideoFailed>(this, AdKey, videoRequest_);
}

void ExtraBonusUI::OnVideoFailed(const std::string&) {
    // An older request's failure leaves the current one waiting.
    if (!ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_ = false;
    SetInteractable({Btn_BtnAward.Get(), Btn_BtnClose.Get()}, true);
}

void ExtraBonusUI::AdCallBack(const std::string&) {
    // Paid also when the pop-up has closed since; only the current request closes it.
    const bool current =
        waitingVideo_ && ScreenVideo::Answers(videoRequest_) && UIManager::Instance().IsTheUIShowing(NAME);
    // Cleared before the payout, so the request no longer counts as awaited while the coins are
    // added.
    if (current) waitingVideo_ = false;
    PlayerData& data = PlayerData::Instance();
    data.ChangeCoin(askedCoins_, true, CoinCause::ExtraBonus);
    data.SaveProgress();
    // The flight starts at the award button, so it is requested before the pop-up is closed.
    if (UIButton* from = Btn_BtnAward.Get()) FlyCoinUI::ShowFlyCoinAfter(from->GetTransform());
    if (current) UIManager::Instance().CloseGameUI(NAME);
}

void ExtraBonusUI::BtnEvnt_BtnClose() { UIManager::Instance().CloseGameUI(NAME); }

// The flow goes on from here and not from the button handlers, so closing by either button, or by
// the manager without a button, continues it once.
void ExtraBonusUI::OnClose() {
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&ExtraBonusUI::OnVideoAvailable>(this, watchingVideo_, false);
    GameOverUI::OpenGiftUI();
}

// ---- age notice ------------------------------------------------------------------------

void AgeTipUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Gobj_content = UIBinder::Object(uiRoot, kBindings[0].path);
    Btn_BtnClose = UIBinder::Component<UIButton>(uiRoot, kBindings[1].path);
}

void AgeTipUI::OnInitialize(engine::Transform& uiRoot) {
    AgeTipUIBase::OnInitialize(uiRoot);
    OnClick(Btn_BtnClose.Get(), [this] { BtnEvnt_BtnClose(); });
}

void AgeTipUI::BtnEvnt_BtnClose() { UIManager::Instance().CloseGameUI(NAME); }

// The listener holds a Ref and not a bare pointer, because the button can outlive this component;
// the click then does nothing. An object without a Button gets no listener.
void AgeTip::Awake() {
    if (auto* button = GameObject().GetComponent<engine::Button>())
        button->onClick.AddListener([ref = engine::Ref<AgeTip>(this)] {
            if (AgeTip* tip = ref.Get()) tip->OnClick_AgeTip();
        });
}

void AgeTip::OnClick_AgeTip() { UIManager::Instance().ShowGameUI(AgeTipUI::NAME); }
