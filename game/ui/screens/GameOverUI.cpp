/*
 * Runs the settlement after a level: it shows the coins won, moves the gift bar on, pays the coins
 * once or multiplied by a video, and leads on to the gift or the next level. OnShow resets the
 * state of the reused screen and takes the coin count from its first parameter. Both buttons end
 * in GetAward, the multiplying one by way of OnAwardVideo, and GetAward pays, saves, starts the
 * coin flight and sets a timer for PaidAndFlown. Video requests are kept in videoPayouts_ until
 * they are answered, so a reward that comes after the screen has closed still pays what was
 * promised.
 */
#include "game/ui/screens/GameOverUI.h"

#include <algorithm>
#include <cmath>

#include "engine/Engine.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigTables.h"
#include "game/core/Const.h"
#include "game/core/extend/Scheduler.h"
#include "game/core/extend/StringFormatter.h"
#include "game/feedback/SoundManager.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/rewards/LotteryRotate.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/EraBanner.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/ScreenVideo.h"

using Extend::Event::MakeCallback;
using Extend::Formatter::StringFormatter;

namespace {
const bool kRegisteredGameOverUI =
    UIFramework::Internal::RegisterUIClass<GameOverUI>("GameOverUI", GameOverUIBase::kBindings);

// Groups the screen's events under "Settlement"; without an analytics manager the event is
// dropped.
void Analytics(const std::string& key, const std::string& value) {
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance())
        analytics->CustomEventMap("Settlement", key, value);
}
}  // namespace

void GameOverUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Txt_Text = UIBinder::Component<engine::Text>(uiRoot, kBindings[0].path);
    Btn_BtnMultip = UIBinder::Component<UIButton>(uiRoot, kBindings[1].path);
    Txt_BtnMultip_TextMultipNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[2].path);
    Txt_TextMultip = UIBinder::Component<engine::Text>(uiRoot, kBindings[3].path);
    Btn_BtnOne = UIBinder::Component<UIButton>(uiRoot, kBindings[4].path);
    Txt_BtnOne_TextOneNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[5].path);
    Gobj_Gift = UIBinder::Object(uiRoot, kBindings[6].path);
    Img_GiftProgress = UIBinder::Component<engine::Image>(uiRoot, kBindings[7].path);
    Txt_TextGiftProgress = UIBinder::Component<engine::Text>(uiRoot, kBindings[8].path);
    Gobj_LotteryObj = UIBinder::Object(uiRoot, kBindings[9].path);
    // Index 10, the gift's animator, is passed over here because GameOverUI binds it itself.
    Txt_Reached = UIBinder::Component<engine::Text>(uiRoot, kBindings[11].path);
    Gobj_Rays = UIBinder::Object(uiRoot, kBindings[12].path);
}

void GameOverUI::OnInitialize(engine::Transform& uiRoot) {
    GameOverUIBase::OnInitialize(uiRoot);
    if (UIButton* b = Btn_BtnMultip.Get()) b->onClick.AddListener([this] { BtnEvnt_BtnMultip(); });
    if (UIButton* b = Btn_BtnOne.Get()) b->onClick.AddListener([this] { BtnEvnt_BtnOne(); });
    if (engine::SceneObject* o = Gobj_LotteryObj.Get()) LotteryObj = o->GetComponent<LotteryRotate>();
    // The needle reports each new multiple through this listener, which keeps the label and the
    // sum on the button in step with it.
    if (LotteryRotate* needle = LotteryObj.Get())
        needle->OnMultiChange.AddListener([this](int k) { OnMultiChange(k); });
    // Shown until the needle reports its first multiple.
    if (engine::Text* t = Txt_TextMultip.Get()) t->text = StringFormatter::Format("×{0}", Const::Multip_GameOver);
    animGift = UIBinder::Component<engine::Animator>(uiRoot, kBindings[10].path);
}

void GameOverUI::SetButtons(bool enabled) {
    if (UIButton* b = Btn_BtnMultip.Get()) b->interactable = enabled;
    if (UIButton* b = Btn_BtnOne.Get()) b->interactable = enabled;
}

void GameOverUI::OnShow(const UIParas& paras) {
    SetButtons(true);
    settled_ = false;
    waitingVideo_ = false;
    // Flags of the last settlement must go first: a leftover isFull would open a gift that was not
    // won, and canOpenBox left false would stop OpenGiftUI from moving on.
    isFull = false;
    canOpenBox = true;
    SkinManager::Instance().ResetTryOut();
    if (GameADManager* ads = GameADManager::instance()) ads->ShowInterstitialAd("over");
    // The pointer form of any_cast gives null for another type instead of throwing, so the caller
    // must pass exactly an int. Without one, the sums and the gift bar are left as they are and
    // the celebration is skipped.
    const int* coin = paras.empty() ? nullptr : std::any_cast<int>(&paras[0]);
    if (coin) {
        SetButtons(true);
        curCoin = *coin;
        if (engine::Text* t = Txt_BtnOne_TextOneNum.Get()) t->text = std::to_string(curCoin);
        // Widened before the multiplication: 1,000,000,000 coins times 3 is 3,000,000,000, more
        // than a 32-bit int holds.
        if (engine::Text* t = Txt_BtnMultip_TextMultipNum.Get())
            t->text = std::to_string(static_cast<int64_t>(curCoin) * Const::Multip_GameOver);
        engine::SceneObject* gift = Gobj_Gift.Get();
        // With no free skin left to win, the gift is hidden and its progress stays put. isFull
        // then remains false, and OpenGiftUI goes straight to the next level.
        if (SkinManager::Instance().GetLockSkin(Config::EShopType::Free, true).empty()) {
            if (gift) gift->SetActive(false);
        } else {
            if (gift) gift->SetActive(true);
            PlayerData& data = PlayerData::Instance();
            data.ChangeGiftProgress();
            ShowGiftProgess(data.GiftBarValue());
        }
    }
    // Restarted after curCoin is set, because OnMultiChange works out the button's sum from it.
    if (LotteryRotate* needle = LotteryObj.Get()) needle->Restart();
    if (coin) Celebrate();
    ScreenVideo::WatchAvailability<&GameOverUI::OnVideoAvailable>(this, watchingVideo_, true);
    Analytics("Show", "1");
}

void GameOverUI::Celebrate() {
    if (SoundManager* sound = SoundManager::Instance()) sound->PlayOneShot(Const::Sound::GameWin, 0);
    // The level just played (the number moves on only when the player does) and its era.
    std::string reached = StringFormatter::Format("第{0}关", LevelManager::Instance().GetLevelID());
    // The era is left out when the level recorded none, so the line then reads just "第3关" for
    // level 3.
    if (!EraBannerUI::ReachedEra.empty()) reached += " · " + EraBannerUI::ReachedEra;
    if (engine::Text* t = Txt_Reached.Get()) t->text = reached;
    if (engine::SceneObject* rays = Gobj_Rays.Get()) {
        engine::Transform& turn = rays->GetTransform();
        engine::DOKill(turn);
        // Back to zero before the tween, or a reopened screen would start from the angle at which
        // OnClose stopped the rays.
        turn.SetLocalEulerAngles(glm::vec3(0.0f));
        // One full turn about z, repeated without end. The linear ease keeps the speed even where
        // one turn meets the next, and FastBeyond360 keeps the target from being taken as "no
        // rotation". OnClose kills it.
        engine::DOLocalRotate(turn, {0.0f, 0.0f, -360.0f}, RaysTurnTime, engine::RotateMode::FastBeyond360)
            .SetEase(engine::Ease::Linear)
            .SetLoops(-1)
            .SetLink(*rays);
    }
    // The title lands with a bounce.
    if (engine::Text* title = Txt_Text.Get()) {
        // The parent is scaled when there is one, so whatever shares it with the title bounces
        // too. The size goes from 0.5 past 1 and settles there.
        engine::Transform* parent = title->GetTransform().Parent();
        engine::Transform& t = parent ? *parent : title->GetTransform();
        engine::DOKill(t);
        t.SetLocalScale(glm::vec3(0.5f));
        engine::DOScale(t, 1.0f, 0.45f).SetEase(engine::Ease::OutBack);
    }
}

// Animates the bar and its label from `p`, a fraction of 1, up by one settlement's step. The
// outcome is decided at once; the tweens just display it.
void GameOverUI::ShowGiftProgess(float p) {
    // The screen is reused: the last settlement's glow stops, and "Gift_Change" can start again.
    if (engine::Animator* a = animGift.Get(); a && !a->DefaultStateName().empty()) a->Play(a->DefaultStateName());
    float newnum = p + Const::GiftAddProgree;
    // PlayerData decides what counts as full, and newnum is then set to exactly 1, so the bar and
    // label stop at 100%.
    const bool full = PlayerData::FillsGiftBar(p);
    if (full) newnum = 1.0f;
    // The gift is won when the bar completes, not when its animation ends: a player who takes
    // the coins at once must not lose it.
    if (full) isFull = true;
    LevelManager::Instance().Notify([&](LevelFlowObserver& o) { o.OnGiftProgress(p, full); });
    if (engine::Image* bar = Img_GiftProgress.Get()) {
        engine::IFillTarget& fill = *bar;
        engine::DOKill(fill);
        // The picture covers the part still to be won, so its fill runs backwards. If p were 0.5
        // and the step 0.25, the fill would go from 0.5 to 0.25 while the label counts from 50 to
        // 75.
        bar->fillAmount = 1.0f - p;
        engine::DOFillAmount(fill, 1.0f - newnum, 1.0f).SetDelay(TimeDelay_ChangeProgress);
    }
    giftLabel_ = static_cast<int>(p * 100.0f);
    if (engine::Text* t = Txt_TextGiftProgress.Get()) t->text = StringFormatter::Format(str_percent, giftLabel_);
    giftChangePlayed_ = false;
    // Ends a label count still running from an earlier settlement, which would otherwise write to
    // the same giftLabel_. The key matches SetTarget below.
    engine::DOKill(*this);
    engine::DOInt([this] { return giftLabel_; },
                  [this](int v) {
                      giftLabel_ = v;
                      // The setter first runs when the delay is over, so "Gift_Change" starts
                      // together with the count; the flag keeps later steps from restarting it.
                      if (!giftChangePlayed_) {
                          giftChangePlayed_ = true;
                          if (engine::Animator* a = animGift.Get()) a->Play("Gift_Change");
                      }
                      if (engine::Text* t = Txt_TextGiftProgress.Get())
                          t->text = StringFormatter::Format(str_percent, v);
                  },
                  static_cast<int>(newnum * 100.0f), 1.0f)
        .SetDelay(TimeDelay_ChangeProgress)
        .SetTarget(engine::TweenKey(*this))
        .OnComplete([this, full] {
            if (!full) return;
            if (engine::Animator* a = animGift.Get()) a->Play("Gift_Full");
        });
}

void GameOverUI::OnMultiChange(int k) {
    _adMultiCount = k;
    if (engine::Text* t = Txt_TextMultip.Get()) t->text = StringFormatter::Format("×{0}", k);
    if (engine::Text* t = Txt_BtnMultip_TextMultipNum.Get())
        t->text = std::to_string(static_cast<int64_t>(curCoin) * k);
}

// Freezes the multiple the player tapped and asks for the video. Nothing is paid until
// OnAwardVideo.
void GameOverUI::BtnEvnt_BtnMultip() {
    if (LotteryRotate* needle = LotteryObj.Get()) needle->Pause();
    endMultiCount = _adMultiCount;
    SetButtons(false);
    paidFrom_ = Btn_BtnMultip;
    waitingVideo_ = true;
    GameADManager* ads = GameADManager::instance();
    // Recorded before Play, so that even an answer given during the call finds its entry. The
    // payout is fixed now, because curCoin may belong to another settlement by the time the answer
    // comes: 120 coins at ×5 store 600.
    if (ads)
        videoPayouts_.push_back({ads->NextRequestId(), endMultiCount, static_cast<int64_t>(endMultiCount) * curCoin});
    ScreenVideo::Play<&GameOverUI::OnAwardVideo, &GameOverUI::OnAwardVideoFailed>(this, AdKey, videoRequest_);
}

void GameOverUI::OnAwardVideo(const std::string&) {
    const GameADManager* ads = GameADManager::instance();
    const uint64_t request = ads ? ads->AnsweringRequest() : 0;
    const auto it = std::find_if(videoPayouts_.begin(), videoPayouts_.end(),
                                 [request](const VideoPayout& p) { return p.request == request; });
    // No entry means the request was already answered or was not made here, so nothing is paid.
    // Erasing the entry before paying keeps a repeated answer from paying twice.
    if (it == videoPayouts_.end()) return;
    const VideoPayout paid = *it;
    videoPayouts_.erase(it);
    // The full flow runs just for the settlement still on show and still waiting. OnShow and
    // OnClose both clear waitingVideo_, so an answer that outlives its settlement falls through to
    // the plain payment below.
    if (request == videoRequest_ && waitingVideo_ && !settled_ && UIManager::Instance().IsTheUIShowing(NAME)) {
        waitingVideo_ = false;
        GetAward(paid.multip);
        return;
    }
    // Earned for a settlement that has closed since (or an earlier one): its coins are paid all
    // the same, without the settlement's flow, which has moved on.
    if (request == videoRequest_) waitingVideo_ = false;
    PayCoins(paid.payout, paid.multip);
    PlayerData::Instance().SaveProgress();
}

void GameOverUI::OnAwardVideoFailed(const std::string&) {
    const GameADManager* ads = GameADManager::instance();
    const uint64_t request = ads ? ads->AnsweringRequest() : 0;
    // The entry goes whichever request failed, before the check on the current one, so that a
    // failed video leaves no payout behind.
    std::erase_if(videoPayouts_, [request](const VideoPayout& p) { return p.request == request; });
    // Nothing was paid: the player may take the coins once, or try the video again. An older
    // request's failure leaves the current one waiting.
    if (!waitingVideo_ || !ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_ = false;
    SetButtons(true);
}

void GameOverUI::OnVideoAvailable(bool available) { ScreenVideo::ShowAvailable(Btn_BtnMultip.Get(), available); }

// Takes the coins once, with no video. The buttons are disabled first, so a second tap cannot pay
// again during the coin flight.
void GameOverUI::BtnEvnt_BtnOne() {
    if (LotteryRotate* needle = LotteryObj.Get()) needle->Close();
    SetButtons(false);
    paidFrom_ = Btn_BtnOne;
    GetAward(1);
}

// Credits the coins and tells the level's observers; both callers save afterwards.
int GameOverUI::PayCoins(int64_t payout, int multip) {
    Analytics("Award", std::to_string(multip));
    // The product is 64-bit, so it is limited to 0..MAXINT before the narrowing cast; without that
    // a huge payout could turn negative.
    const int credited = static_cast<int>(std::clamp<int64_t>(payout, 0, Const::MAXINT));
    PlayerData::Instance().ChangeCoin(credited, true, CoinCause::Settlement);
    LevelManager::Instance().Notify([&](LevelFlowObserver& o) { o.OnSettlementPaid(multip, credited); });
    return credited;
}

void GameOverUI::GetAward(int multip) {
    // Marks the settlement as paid, which keeps a later video answer out of this flow.
    settled_ = true;
    PayCoins(static_cast<int64_t>(multip) * curCoin, multip);
    PlayerData& data = PlayerData::Instance();
    // The coins fly from here, already stored; they and the next level number are saved
    // together. A full gift bar is not: it waits for its gift.
    LevelManager::Instance().LevelPaid();
    data.SaveProgress();
    // From the button the player pressed (the take-once one when no press is known).
    UIButton* from = paidFrom_.Get() ? paidFrom_.Get() : Btn_BtnOne.Get();
    // Must come before AllFlyTime below: showing the fly screen is what fills its list of coins,
    // and the time depends on their count.
    if (from) FlyCoinUI::ShowFlyCoin(from->GetTransform());
    Scheduler::Instance().AddTimer(FlyCoinUI::AllFlyTime(), false, MakeCallback<&GameOverUI::PaidAndFlown>(this));
}

void GameOverUI::PaidAndFlown() {
    UIManager::Instance().CloseGameUI(NAME);
    OpenGiftUI();
}

// Goes on from the settlement in up to two steps. With a full bar the first call opens the gift
// and leaves canOpenBox true; the next call, with isFull now false, moves to the next level.
void GameOverUI::OpenGiftUI() {
    if (!canOpenBox) return;
    UIManager& ui = UIManager::Instance();
    if (isFull) {
        isFull = false;
        if (GameADManager* ads = GameADManager::instance()) ads->ShowInterstitialAd("gift");
        ui.ShowGameUI("GiftOpenUI");
        return;
    }
    // Cleared before moving on, so further calls do nothing until OnShow sets it again and the
    // level advances once per settlement.
    canOpenBox = false;
    LevelManager::Instance().ToNextLevel();
    ui.ShowGameUI("MenuUI");
    ui.ShowGameUI("BoxUI");
}

// Entries in videoPayouts_ are kept on purpose of the late answer: OnAwardVideo still pays them
// after the screen has closed.
void GameOverUI::OnClose() {
    if (engine::SceneObject* rays = Gobj_Rays.Get()) engine::DOKill(rays->GetTransform());
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&GameOverUI::OnVideoAvailable>(this, watchingVideo_, false);
    if (LotteryRotate* needle = LotteryObj.Get()) needle->Pause();
}

GameOverUI::~GameOverUI() {
    // At process exit the engine, the scheduler's users and the message center are gone already.
    if (!engine::Engine::TryCurrent()) return;
    // The timer, the tweens and the video callbacks all hold `this`, so each must be withdrawn
    // before the object is gone.
    Scheduler::Instance().RemoveTimer(MakeCallback<&GameOverUI::PaidAndFlown>(this));
    engine::DOKill(*this);
    ScreenVideo::Forget(this);
    ScreenVideo::WatchAvailability<&GameOverUI::OnVideoAvailable>(this, watchingVideo_, false);
}

// Stops the label count and the pending PaidAndFlown when the view is torn down, so neither acts
// on a view that no longer exists.
void GameOverUI::OnDestory() {
    engine::DOKill(*this);
    Scheduler::Instance().RemoveTimer(MakeCallback<&GameOverUI::PaidAndFlown>(this));
}

// Null before OnInitialize, or when the lottery object carries no LotteryRotate.
LotteryRotate* GameOverUI::Needle() const { return LotteryObj.Get(); }
