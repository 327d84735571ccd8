#include "game/ui/screens/RouletteUI.h"

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/extend/Scheduler.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/rewards/FanShapedItem.h"
#include "game/rewards/RouletteContent.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/RewardPopups.h"
#include "game/ui/screens/ScreenVideo.h"

namespace {
const bool kRegisteredRouletteUI =
    UIFramework::Internal::RegisterUIClass<RouletteUI>("RouletteUI", RouletteUIBase::kBindings);

void Analytics(const char* key) {
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance())
        analytics->CustomEventMap("Roulette", key, "1");
}
}  // namespace

void RouletteUIBase::OnInitialize(engine::Transform& uiRoot) {
    PopAnimUIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    // The indices follow the row order of kBindings and have to change together with it.
    Gobj_Content = UIBinder::Object(uiRoot, kBindings[0].path);
    Btn_Spin = UIBinder::Component<UIButton>(uiRoot, kBindings[1].path);
    Txt_Spin_Price = UIBinder::Component<engine::Text>(uiRoot, kBindings[2].path);
    Img_Spin_Ad = UIBinder::Component<engine::Image>(uiRoot, kBindings[3].path);
    Btn_Back = UIBinder::Component<UIButton>(uiRoot, kBindings[4].path);
    Txt_Back_Text = UIBinder::Component<engine::Text>(uiRoot, kBindings[5].path);
    Btn_Close = UIBinder::Component<UIButton>(uiRoot, kBindings[6].path);
}

void RouletteUI::OnInitialize(engine::Transform& uiRoot) {
    RouletteUIBase::OnInitialize(uiRoot);
    // The screen object outlives its view's widgets (the manager holds both), so `this` is safe.
    if (UIButton* b = Btn_Spin.Get()) b->onClick.AddListener([this] { BtnEvnt_Spin(); });
    for (UIButton* b : {Btn_Close.Get(), Btn_Back.Get()})
        if (b) b->onClick.AddListener([this] { BtnEvnt_Close(); });
    // Without a RouletteContent component the screen still opens, but Spin returns false and
    // nothing is won.
    if (engine::SceneObject* content = Gobj_Content.Get()) _rouletteContent = content->GetComponent<RouletteContent>();
    if (RouletteContent* wheel = _rouletteContent.Get()) {
        wheel->Init();
        wheel->OnSpinComplete = [this](const RouletteItemInfo& entry) { OnSpinComplete(entry); };
    }
    _freeRouletteDay = std::make_unique<Extend::PlayerPrefsValues::PrefsDateTime>(FreeDayKey);
    _isFirstSpin = std::make_unique<Extend::PlayerPrefsValues::PrefsBool>(FirstSpinKey, true);
    // Reads the saved flag once; BtnEvnt_Spin stores false after the free spin has started, so the
    // free turn is not offered again on the next load.
    _isFree = _isFirstSpin->GetValue();
}

void RouletteUI::OnShow(const UIParas&) {
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&RouletteUI::OnVideoAvailable>(this, watchingVideo_, true);
    if (GameADManager* ads = GameADManager::instance()) ads->ShowInterstitialAd(InterstitialKey);
    UpdateRouletteShow();
    PlayerData::Instance().HasShowRoulette();
    Analytics("Show");
}

void RouletteUI::OnClose() {
    waitingVideo_ = false;
    // Closed while the prize shows (the back key): the skin's screen still opens, and the next
    // show lays the wheel out afresh.
    if (revealing_) EndReveal(false);
    ScreenVideo::WatchAvailability<&RouletteUI::OnVideoAvailable>(this, watchingVideo_, false);
    if (RouletteContent* wheel = _rouletteContent.Get()) wheel->Close();
}

// The two ways out depend on locking only, so the player can leave while a video is pending but
// not during a spin. The spin button waits for both.
void RouletteUI::SetButtons() {
    // While a spin runs (or a video is awaited) the buttons do not react; greyed, the player sees so.
    for (UIButton* b : {Btn_Close.Get(), Btn_Back.Get()})
        if (b) b->interactable = !locking;
    if (UIButton* b = Btn_Spin.Get()) b->interactable = !locking && !waitingVideo_;
}

void RouletteUI::UpdateRouletteShow() {
    locking = false;
    if (engine::Image* ad = Img_Spin_Ad.Get()) ad->GameObject().SetActive(!_isFree && keptSpins_ == 0);
    if (engine::Text* price = Txt_Spin_Price.Get())
        price->alignment = _isFree ? engine::TextAnchor::MiddleCenter : engine::TextAnchor::MiddleRight;
    SetButtons();
    ShowRoulette();
    // The free spin used up (or a kept one) changes what the spin button needs.
    if (GameADManager* ads = GameADManager::instance(); ads && watchingVideo_)
        OnVideoAvailable(ads->AwardVideoAvailable());
}

void RouletteUI::ShowRoulette() {
    if (RouletteContent* wheel = _rouletteContent.Get()) wheel->Show();
}

// Returns false with no state changed when there is no wheel or it refuses to play. On success it
// records how the spin was paid for, which OnSpinComplete reports, and locks the buttons until the
// prize is in.
bool RouletteUI::Spin(bool free) {
    RouletteContent* wheel = _rouletteContent.Get();
    if (!wheel || !wheel->Play(free)) return false;
    paidBy_ = free ? "free" : "video";
    locking = true;
    SetButtons();
    return true;
}

void RouletteUI::BtnEvnt_Spin() {
    if (locking || waitingVideo_) return;
    if (_isFree) {
        if (!Spin(true)) return;
        // Used up at once, but stored with the prize when the wheel stops: a save while it turns
        // (the game sent to the background) must not keep the spin spent and the prize unpaid.
        freeSpinAt_ = engine::Engine::Current().Clock().Now();
        _isFree = false;
        Analytics("Free");
        return;
    }
    if (keptSpins_ > 0) {
        // A spin already paid for by a video that ended after the wheel closed.
        if (Spin(false)) --keptSpins_;
        return;
    }
    waitingVideo_ = true;
    SetButtons();
    ScreenVideo::Play<&RouletteUI::OnVideo, &RouletteUI::OnVideoFailed>(this, AdKey, videoRequest_);
}

void RouletteUI::OnVideo(const std::string&) {
    // Only this screen's requests are answered here. Earned after the wheel closed, or while it
    // turns for another reason: the spin is kept for the next tap.
    const bool current = waitingVideo_ && ScreenVideo::Answers(videoRequest_);
    if (current) waitingVideo_ = false;
    Analytics("AD");
    if (!current || !UIManager::Instance().IsTheUIShowing(NAME) || !Spin(false)) {
        ++keptSpins_;
        if (UIManager::Instance().IsTheUIShowing(NAME) && !locking) UpdateRouletteShow();
    }
}

void RouletteUI::OnVideoFailed(const std::string&) {
    // Unavailable or unfinished: the wheel stays as it was and can be spun again. An older
    // request's failure leaves the current one waiting.
    if (!ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_ = false;
    SetButtons();
}

void RouletteUI::OnVideoAvailable(bool available) {
    // A spin in hand needs no video: the button stays bright.
    ScreenVideo::ShowAvailable(Btn_Spin.Get(), available || _isFree || keptSpins_ > 0);
}

void RouletteUI::BtnEvnt_Close() {
    if (locking) return;
    UIManager::Instance().CloseGameUI(NAME);
}

void RouletteUI::OnSpinComplete(const RouletteItemInfo& entry) {
    if (freeSpinAt_) {
        _freeRouletteDay->SetValue(*freeSpinAt_);
        _isFirstSpin->SetValue(false);
        freeSpinAt_.reset();
    }
    const bool skin = entry.Type == EAwardType::Skin;
    // What the player sees under the pointer, read before anything on the wheel moves.
    FanShapedItem* landed = _rouletteContent ? _rouletteContent->SectorUnderPointer() : nullptr;
    if (landed && !(landed->Info == entry))
        engine::Log::Error("Roulette", "the wheel stopped on " + std::to_string(landed->Info.Num) + " but pays " +
                                           std::to_string(entry.Num));
    LevelManager::Instance().Notify([&](LevelFlowObserver& o) {
        o.OnRouletteSpin(paidBy_, skin ? "skin" : "coin", entry.Num,
                         !landed                                 ? ""
                         : landed->Info.Type == EAwardType::Skin ? "skin"
                                                                 : "coin",
                         landed ? landed->Info.Num : 0);
    });
    if (skin) {
        RewardUI::SkinID = static_cast<uint32_t>(entry.Num);
        SkinManager::Instance().SetSkinUnlock(static_cast<uint32_t>(entry.Num));
    } else {
        PlayerData::Instance().ChangeCoin(entry.Num, true, CoinCause::Roulette);
        // From the prize under the pointer, where it was won (the spin button if none shows).
        engine::RectTransform* prize = landed ? landed->RTrans_Reward.Get() : nullptr;
        if (prize) FlyCoinUI::ShowFlyCoin(prize->GetTransform());
        else if (UIButton* spin = Btn_Spin.Get()) FlyCoinUI::ShowFlyCoin(spin->GetTransform());
    }
    // The prize, the free spin used up and the wheel's entries as they now stand.
    PlayerData::Instance().SaveProgress();
    // The wheel stays as it stopped while the prize is shown; the won prize pulses.
    if (landed)
        if (engine::RectTransform* holder = landed->RTrans_Reward.Get())
            engine::DOScale(holder->GetTransform(), 1.35f, 0.25f).SetLoops(4, engine::LoopType::Yoyo).SetLink(*landed);
    revealing_ = true;
    locking = true;
    SetButtons();
    skinToShow_ = skin;
    revealLeft_ = skin ? SkinRevealDelay : FlyCoinUI::AllFlyTime();
    Scheduler::Instance().AddUpdator(Extend::Event::MakeCallback<&RouletteUI::RevealTick>(this));
}

void RouletteUI::RevealTick() {
    revealLeft_ -= engine::Engine::Current().Time().deltaTime;
    if (revealLeft_ > 0.0f) return;
    if (skinToShow_) {
        skinToShow_ = false;
        UIManager::Instance().ShowGameUI(RewardUI::NAME);
        return;
    }
    // The skin's screen is read and closed by the player before the wheel changes under it.
    if (UIManager::Instance().IsTheUIShowing(RewardUI::NAME)) return;
    EndReveal(true);
}

void RouletteUI::EndReveal(bool relayout) {
    revealing_ = false;
    Scheduler::Instance().RemoveUpdator(Extend::Event::MakeCallback<&RouletteUI::RevealTick>(this));
    if (skinToShow_) {
        skinToShow_ = false;
        UIManager::Instance().ShowGameUI(RewardUI::NAME);
    }
    if (relayout) UpdateRouletteShow();
}

void RouletteUI::OnDestory() {
    Scheduler::Instance().RemoveUpdator(Extend::Event::MakeCallback<&RouletteUI::RevealTick>(this));
}

RouletteUI::~RouletteUI() {
    // At process exit the engine and the scheduler's users are gone already.
    if (!engine::Engine::TryCurrent()) return;
    Scheduler::Instance().RemoveUpdator(Extend::Event::MakeCallback<&RouletteUI::RevealTick>(this));
}
