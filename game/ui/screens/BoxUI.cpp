/*
 * Runs the pick-a-box screen from the binding of its widgets to the payout. Each show draws a
 * number of openings, new amounts for the boxes, the prize to aim for and the places of the offer
 * buttons. A tap on a box reaches OnChoosePos, which spends an opening, credits and saves the
 * prize, and leaves the animation to the box. Changes of the count go through CurOpenTime, which
 * decides at zero between the video offer and the final close button. Video answers come back
 * through AddOpenings or OnVideoFailed, possibly after the screen has closed.
 */
#include "game/ui/screens/BoxUI.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/core/Random.h"
#include "engine/object/SceneObject.h"
#include "engine/scene/World.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigTables.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/ui/screens/BoxItem.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/HintManager.h"
#include "game/ui/screens/ScreenVideo.h"

namespace {
// The flag exists for its initializer: registration happens during static initialization, before a
// show can ask for the screen by name.
const bool kRegisteredBoxUI = UIFramework::Internal::RegisterUIClass<BoxUI>("BoxUI", BoxUIBase::kBindings);

// Room between the boxes of the three-by-three grid, in canvas units.
constexpr float kBoxSpacing = 24.0f;

// Takes the widget as a plain pointer that may be null, so callers can pass a reference's Get()
// unchecked.
void SetShown(UIButton* button, bool shown) {
    if (button) button->GameObject().SetActive(shown);
}

// An empty string stands for a missing image, so callers need no null check of their own.
std::string SpriteOf(const engine::Ref<engine::Image>& image) {
    const engine::Image* i = image.Get();
    return i ? i->sprite : std::string();
}
}  // namespace

// Each index below is a position in kBindings, so inserting or reordering an entry there means
// renumbering here, or a widget would be looked up under another one's path.
void BoxUIBase::OnInitialize(engine::Transform& uiRoot) {
    PopAnimUIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    Txt_TextOpenTimes = UIBinder::Component<engine::Text>(uiRoot, kBindings[0].path);
    Gobj_Item = UIBinder::Object(uiRoot, kBindings[1].path);
    Btn_BGClose = UIBinder::Component<UIButton>(uiRoot, kBindings[2].path);
    Gobj_Pos1 = UIBinder::Object(uiRoot, kBindings[3].path);
    Gobj_Pos2 = UIBinder::Object(uiRoot, kBindings[4].path);
    Gobj_Pos3 = UIBinder::Object(uiRoot, kBindings[5].path);
    Btn_BtnOne = UIBinder::Component<UIButton>(uiRoot, kBindings[6].path);
    Btn_BtnThree = UIBinder::Component<UIButton>(uiRoot, kBindings[7].path);
    Btn_BtnClose = UIBinder::Component<UIButton>(uiRoot, kBindings[8].path);
    Btn_BtnCloseEnd = UIBinder::Component<UIButton>(uiRoot, kBindings[9].path);
    Img_ImgBest = UIBinder::Component<engine::Image>(uiRoot, kBindings[10].path);
    Img_SpriteBig = UIBinder::Component<engine::Image>(uiRoot, kBindings[11].path);
    Img_SpriteNomal = UIBinder::Component<engine::Image>(uiRoot, kBindings[12].path);
}

// A count outside the table takes its nearest end: 0 gives the first entry, and a count past the
// end stays on the last one.
int BoxUI::BestAwardNeed(int bestCount) {
    const int last = static_cast<int>(Const::BoxBestAwardCount.size()) - 1;
    return Const::BoxBestAwardCount[static_cast<size_t>(std::clamp(bestCount, 0, last))];
}

void BoxUI::OnInitialize(engine::Transform& uiRoot) {
    // The base call must come first: it fills the references that the listeners, BtnPos and
    // InitAllItem read.
    BoxUIBase::OnInitialize(uiRoot);
    // The screen object outlives its view's widgets (the manager holds both), so `this` is safe.
    for (UIButton* b : {Btn_BGClose.Get(), Btn_BtnCloseEnd.Get()})
        if (b) b->onClick.AddListener([this] { BtnEvnt_BGClose(); });
    if (UIButton* b = Btn_BtnOne.Get()) b->onClick.AddListener([this] { BtnEvnt_BtnOne(); });
    if (UIButton* b = Btn_BtnThree.Get()) b->onClick.AddListener([this] { BtnEvnt_BtnThree(); });
    if (UIButton* b = Btn_BtnClose.Get()) b->onClick.AddListener([this] { BtnEvnt_BtnClose(); });
    BtnPos = {Gobj_Pos1, Gobj_Pos2, Gobj_Pos3};
    InitAllItem();
}

// Builds the grid once, by copying the bound item under its own parent. The guard on boxitem keeps
// a repeated call from laying a second set of boxes over the first.
void BoxUI::InitAllItem() {
    engine::SceneObject* item = Gobj_Item.Get();
    if (!boxitem.empty() || !item) return;
    engine::Transform* parent = item->GetTransform().Parent();
    const engine::RectTransform* rect = item->GetComponent<engine::RectTransform>();
    // The step from box to box is the template's size plus the gap. Without a rect it is 160 + 24
    // = 184, so box index 5 (column 5 % 3 - 1 = 1, row 1 - 5 / 3 = 0) lands at (184, 0), right of
    // the centre.
    const glm::vec2 cell = (rect ? rect->sizeDelta : glm::vec2(160.0f)) + glm::vec2(kBoxSpacing);
    for (int i = 0; i < BoxCount; ++i) {
        engine::SceneObject* copy = engine::Engine::Current().World().Instantiate(*item, parent);
        if (!copy) continue;
        copy->SetName("Box" + std::to_string(i + 1));
        copy->GetTransform().SetLocalScale(glm::vec3(1.0f));
        copy->SetActive(true);
        // A three-by-three grid round the parent's centre, row by row from the top (placed once
        // awake: waking applies the template's position).
        if (auto* r = copy->GetComponent<engine::RectTransform>())
            r->SetAnchoredPosition({static_cast<float>(i % 3 - 1) * cell.x, static_cast<float>(1 - i / 3) * cell.y});
        // A copy without a BoxItem stays visible but is left out of boxitem, so RandomNum gives it
        // no amount and no choose callback.
        if (BoxItem* box = copy->GetComponent<BoxItem>()) boxitem.emplace_back(box);
    }
}

// Video requests and the availability watch were both handed `this`, so both are ended here, even
// if OnClose did not run.
BoxUI::~BoxUI() {
    ScreenVideo::Forget(this);
    ScreenVideo::WatchAvailability<&BoxUI::OnVideoAvailable>(this, watchingVideo_, false);
}

void BoxUI::OnShow(const UIParas&) {
    ResetShow();
    ScreenVideo::WatchAvailability<&BoxUI::OnVideoAvailable>(this, watchingVideo_, true);
}

void BoxUI::OnClose() {
    // Clearing the wait makes OnVideoFailed ignore a failure that arrives after closing. A reward
    // is still kept, because AddOpenings does not depend on this flag.
    waitingVideo_ = false;
    ScreenVideo::WatchAvailability<&BoxUI::OnVideoAvailable>(this, watchingVideo_, false);
    if (PlayerData::Instance().CanShowRoulette()) UIManager::Instance().ShowGameUI("RouletteUI");
}

// ---- a visit -------------------------------------------------------------------------

void BoxUI::ResetShow() {
    SetShown(Btn_BtnCloseEnd.Get(), false);
    // Must be set before CurOpenTime is first called, since that is where the visit's single video
    // offer is used up.
    canSeeAd = true;
    waitingVideo_ = false;
    // Openings won by a video that ended after the last visit closed come on top.
    CurOpenTime(engine::Engine::Current().Random().Range(1, 4) + keptOpenings_);
    keptOpenings_ = 0;
    // The upper bound of the draw above is exclusive, so a visit starts with 1 to 3 openings plus
    // the kept ones: a draw of 2 with 3 kept gives 5. The count is thus above zero and no offer is
    // raised yet.
    RandomPos();
    ShowOffer(false);
    RandomNum();
    BestSkin();
}

// Deals the slots out without repetition: a slot leaves the list once a button has taken it, so
// two buttons cannot overlap. If slots run short, the remaining buttons stay where they are.
void BoxUI::RandomPos() {
    std::vector<engine::SceneObject*> free;
    for (const auto& slot : BtnPos)
        if (engine::SceneObject* s = slot.Get()) free.push_back(s);
    for (UIButton* b : {Btn_BtnOne.Get(), Btn_BtnThree.Get(), Btn_BtnClose.Get()}) {
        if (!b || free.empty()) continue;
        const int i = CommonFunction::Next(0, static_cast<int>(free.size()));
        b->GetTransform().SetLocalPosition(free[static_cast<size_t>(i)]->GetTransform().LocalPosition());
        free.erase(free.begin() + i);
    }
}

// Amounts are drawn independently, so several boxes may hold the same one. SetValue also hands
// over the callback that leads a tap back to OnChoosePos.
void BoxUI::RandomNum() {
    const std::string sprite = SpriteOf(Img_SpriteNomal);
    for (const auto& ref : boxitem) {
        BoxItem* box = ref.Get();
        if (!box) continue;
        const int num =
            Const::Box_Award_Nomal[static_cast<size_t>(CommonFunction::Next(0, Const::Box_Award_Nomal.size()))];
        box->SetValue(num, sprite, [this](BoxItem& chosen) { OnChoosePos(chosen); });
    }
}

// Picks the prize on display and the number of openings it needs. With no locked skin left,
// bestSkinData is null and the big picture is shown, which OnChoosePos answers with coins.
void BoxUI::BestSkin() {
    const auto locked = SkinManager::Instance().GetLockSkin(Config::EShopType::Other, false);
    bestSkinData =
        locked.empty()
            ? nullptr
            : locked[static_cast<size_t>(engine::Engine::Current().Random().Range(0, static_cast<int>(locked.size())))];
    if (engine::Image* best = Img_ImgBest.Get()) {
        best->sprite = bestSkinData ? CommonFunction::GetSprite(bestSkinData->Icon) : SpriteOf(Img_SpriteBig);
        // The native size depends on the sprite, so it is applied after the sprite is assigned and
        // skipped when there is none.
        if (!best->sprite.empty()) best->SetNativeSize();
    }
    // Read once per show: OnChoosePos compares against this stored value during the visit.
    BestAwardNeedCount = BestAwardNeed(PlayerData::Instance().BoxBestCount->GetValue());
}

void BoxUI::ShowOffer(bool show) {
    for (UIButton* b : {Btn_BtnOne.Get(), Btn_BtnThree.Get(), Btn_BtnClose.Get()}) {
        SetShown(b, show);
        // AskVideo switches the video buttons off while it waits, so showing or hiding the offer
        // also makes them usable again.
        if (b) b->interactable = true;
    }
}

// Takes the new total, not a difference. Starting from 2, the boxes bring it to 1 and then 0,
// which shows the offer; after a one-opening video the next 0 finds canSeeAd false and shows the
// end button instead.
void BoxUI::CurOpenTime(int value) {
    _opentimes = value;
    if (_opentimes == 0) {
        if (canSeeAd) {
            canSeeAd = false;
            ShowOffer(true);
        } else {
            SetShown(Btn_BtnCloseEnd.Get(), true);
        }
    }
    if (engine::Text* t = Txt_TextOpenTimes.Get()) t->text = std::to_string(_opentimes);
}

// Handles one tap on a box. The prize is fixed, credited and saved before the animation starts, so
// closing the screen halfway through the opening loses nothing.
void BoxUI::OnChoosePos(BoxItem& box) {
    if (_opentimes <= 0) {
        HintManager::Instance().ShowHint(NoOpeningsHint);
        return;
    }
    GameAnalyticManager::CustomEvent("BoxOpen");
    PlayerData& data = PlayerData::Instance();
    data.OpenBoxCount->ChangeValue(1);  // saturates: a huge stored count cannot overflow
    // Spending the last opening can bring up the offer at once, while this box is still about to
    // open.
    CurOpenTime(_opentimes - 1);
    int coins = 0;
    uint32_t skin = 0;
    // The counter was raised above, so this opening counts itself: with a need of 50 and 49
    // stored, it reads 50 and wins the best prize.
    const bool best = data.OpenBoxCount->GetValue() >= BestAwardNeedCount;
    if (!best) {
        coins = box.Num;
    } else {
        // A skin offered at the show but owned since then is not given twice: coins instead.
        SkinManager& skins = SkinManager::Instance();
        if (bestSkinData && !skins.IsSkinUnlock(bestSkinData->ID)) {
            skin = bestSkinData->ID;
            box.ShowAward(CommonFunction::GetSprite(bestSkinData->Icon), "");
            skins.SetSkinUnlock(skin);
        } else {
            coins = Const::Box_AwardBest;
            box.ShowAward(SpriteOf(Img_ImgBest), std::to_string(Const::Box_AwardBest));
        }
        // Counting toward the next best prize starts again from zero, and the raised best count
        // selects its need when BestSkin next runs.
        data.OpenBoxCount->SetValue(0);
        data.BoxBestCount->ChangeValue(1);
    }
    // Credited now, shown on the counter as the coins land.
    if (coins > 0) data.ChangeCoin(coins, true, CoinCause::Box);
    // The prize and the box counters of this opening together.
    data.SaveProgress();
    // The box opens before its prize shows; then its coins leave it.
    const engine::Ref<BoxItem> from(&box);
    // The callback holds a reference instead of a pointer, because the box may be destroyed before
    // the opening ends. It does not use the screen, and a skin prize sends no coins flying.
    box.PlayOpen([from, coins] {
        if (BoxItem* opened = from.Get(); opened && coins > 0) FlyCoinUI::ShowFlyCoinAfter(opened->GetTransform());
    });
    LevelManager::Instance().Notify([&](LevelFlowObserver& o) { o.OnBoxOpened(coins, skin, best); });
}

// ---- buttons and videos --------------------------------------------------------------

void BoxUI::BtnEvnt_BGClose() { UIManager::Instance().CloseGameUI(NAME); }

void BoxUI::BtnEvnt_BtnClose() { UIManager::Instance().CloseGameUI(NAME); }

// Starts a video for one or three openings. The buttons are disabled before Play, so an answer
// that came back during the call would still find the waiting state set.
void BoxUI::AskVideo(bool three) {
    if (waitingVideo_) return;
    // One request at a time; a failure gives the offer back.
    waitingVideo_ = true;
    for (UIButton* b : {Btn_BtnOne.Get(), Btn_BtnThree.Get()})
        if (b) b->interactable = false;
    if (three) ScreenVideo::Play<&BoxUI::AdThreeCallback, &BoxUI::OnVideoFailed>(this, AdKeyThree, videoRequest_);
    else ScreenVideo::Play<&BoxUI::AdOneCallback, &BoxUI::OnVideoFailed>(this, AdKeyOne, videoRequest_);
}

void BoxUI::BtnEvnt_BtnOne() { AskVideo(false); }

void BoxUI::BtnEvnt_BtnThree() { AskVideo(true); }

// Adds earned openings to the running visit, or stores them if the screen is not showing.
void BoxUI::AddOpenings(int count) {
    // Only this screen's own requests are answered here. Earned after the player left: the
    // openings wait for the next visit.
    if (!UIManager::Instance().IsTheUIShowing(NAME)) {
        // Several late rewards add up: one and three make 4, which ResetShow adds to its draw and
        // then clears.
        keptOpenings_ += count;
        return;
    }
    // An older request's reward adds its openings; the offer is done with only for the current one.
    const bool current = ScreenVideo::Answers(videoRequest_);
    if (current) waitingVideo_ = false;
    // Adding to the count, not replacing it, keeps openings that are still unspent when an older
    // reward arrives.
    CurOpenTime(_opentimes + count);
    if (current) ShowOffer(false);
}

void BoxUI::AdOneCallback(const std::string&) { AddOpenings(1); }

void BoxUI::AdThreeCallback(const std::string&) { AddOpenings(3); }

void BoxUI::OnVideoFailed(const std::string&) {
    // Unavailable or unfinished: the offer stays on screen and can be taken again. An older
    // request's failure leaves the current one waiting.
    if (!waitingVideo_ || !ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_ = false;
    for (UIButton* b : {Btn_BtnOne.Get(), Btn_BtnThree.Get()})
        if (b) b->interactable = true;
}

// Concerns the two video buttons only; closing needs no video and stays possible either way.
void BoxUI::OnVideoAvailable(bool available) {
    for (UIButton* b : {Btn_BtnOne.Get(), Btn_BtnThree.Get()}) ScreenVideo::ShowAvailable(b, available);
}
