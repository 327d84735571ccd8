// Sections: bindings; list entries; showing and closing; pages and the list; selection and
// preview; switching on and off; buying (coins and videos).
#include "game/ui/screens/ShopUI.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/object/Transform.h"
#include "engine/tween/Tweens.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Text.h"
#include "game/config/ConfigManger.h"
#include "game/config/ConfigTables.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/extend/Scheduler.h"
#include "game/core/extend/StringFormatter.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/platform/GameAnalyticManager.h"
#include "game/skins/ShopSkinCamera.h"
#include "game/skins/SkinManager.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/FlyCoinUI.h"
#include "game/ui/screens/HintManager.h"
#include "game/ui/screens/RewardPopups.h"
#include "game/ui/screens/ScreenVideo.h"

using Config::EShopType;
using Config::ShopData;
using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
// Runs during static initialisation. Because of the &&, SkinItem is registered only when
// registering the screen returned true.
const bool kRegisteredShopUI = UIFramework::Internal::RegisterUIClass<ShopUI>("ShopUI", ShopUIBase::kBindings) &&
                               engine::RegisterComponent<SkinItem>("SkinItem", [](engine::FieldList<SkinItem>& f) {
                                   // The strings are the field names used by the content, so a
                                   // member can be renamed freely but its string has to change
                                   // together with the content.
                                   f.Field("BtnChoose", &SkinItem::BtnChoose)
                                       .Field("ImgBG", &SkinItem::ImgBG)
                                       .Field("ImgIcon", &SkinItem::ImgIcon);
                               });

// A reference that resolves to null is skipped, so callers can switch optional or missing widgets
// without a check of their own.
template <class Widget>
void Show(const engine::Ref<Widget>& widget, bool on) {
    if (Widget* w = widget.Get()) w->GameObject().SetActive(on);
}
// A scene object has no GameObject() to go through, so it gets this overload, which wins over the
// template for this exact type.
void Show(const engine::Ref<engine::SceneObject>& object, bool on) {
    if (engine::SceneObject* o = object.Get()) o->SetActive(on);
}

template <class Screen>
void OnClick(UIButton* button, Screen* screen, void (Screen::*handler)()) {
    // The lambda keeps the bare screen pointer, so the screen has to outlive any click on the
    // button. A null button is skipped and its action is simply not reachable.
    if (button) button->onClick.AddListener([screen, handler] { (screen->*handler)(); });
}

// Picks one row at random, or returns null for an empty list, so callers must test either the list
// or the result. The index needs Next's upper bound to be exclusive: with 3 rows it has to be 0, 1
// or 2.
const ShopData* PickRow(const std::vector<const ShopData*>& rows) {
    return rows.empty() ? nullptr : rows[static_cast<size_t>(CommonFunction::Next(0, static_cast<int>(rows.size())))];
}
}  // namespace

// ---- bindings ----------------------------------------------------------------------------

void ShopUIBase::OnInitialize(engine::Transform& uiRoot) {
    // The indices below follow the order of kBindings in the header. Inserting or moving a row
    // there shifts the ones after it, and each line here must move along. Entry 20, the animator,
    // is bound by ShopUI::OnInitialize.
    Tran_UIRoot = &uiRoot.GameObject();
    Gobj_PreviewIcon = UIBinder::Object(uiRoot, kBindings[0].path);
    Gobj_Default = UIBinder::Object(uiRoot, kBindings[1].path);
    RImg_ShopSkinModel = UIBinder::Component<engine::RawImage>(uiRoot, kBindings[2].path);
    Tog_Coin = UIBinder::Component<engine::Toggle>(uiRoot, kBindings[3].path);
    Tog_Free = UIBinder::Component<engine::Toggle>(uiRoot, kBindings[4].path);
    Tog_Other = UIBinder::Component<engine::Toggle>(uiRoot, kBindings[5].path);
    Gobj_SkinItem = UIBinder::Object(uiRoot, kBindings[6].path);
    Btn_BtnBuy = UIBinder::Component<UIButton>(uiRoot, kBindings[7].path);
    Txt_TextBuyCoinNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[8].path);
    Btn_BtnBuyAD = UIBinder::Component<UIButton>(uiRoot, kBindings[9].path);
    Btn_BtnCoinAD = UIBinder::Component<UIButton>(uiRoot, kBindings[10].path);
    Txt_TextFreeCoinNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[11].path);
    Txt_TextDes = UIBinder::Component<engine::Text>(uiRoot, kBindings[12].path);
    Btn_BtnEquip = UIBinder::Component<UIButton>(uiRoot, kBindings[13].path);
    Btn_BtnUnload = UIBinder::Component<UIButton>(uiRoot, kBindings[14].path);
    Img_ImgLock = UIBinder::Component<engine::Image>(uiRoot, kBindings[15].path);
    Img_ImgUnlock = UIBinder::Component<engine::Image>(uiRoot, kBindings[16].path);
    Img_ImgEquip = UIBinder::Component<engine::Image>(uiRoot, kBindings[17].path);
    Gobj_Choose = UIBinder::Object(uiRoot, kBindings[18].path);
    Btn_Close = UIBinder::Component<UIButton>(uiRoot, kBindings[19].path);
}

// ---- list entries ----------------------------------------------------------------------

void SkinItem::Start() {
    // The listener holds an engine::Ref to the entry rather than this, and resolves it at click
    // time, so a click that comes after the entry is gone does nothing.
    if (engine::Button* b = BtnChoose.Get())
        b->onClick.AddListener([self = engine::Ref<SkinItem>(this)] {
            if (SkinItem* item = self.Get()) item->BtnEvnt_Choose();
        });
}

// Called again whenever the list is refilled, so one entry shows different skins over its life.
// Row, callback, name, icon and state are therefore replaced together. The row is kept as a
// pointer into the config table and is not owned here.
void SkinItem::SetValue(const ShopData* shopdata, std::function<void(const ShopData*)> onchoose) {
    shopData = shopdata;
    OnChooseFunc = std::move(onchoose);
    // Named after its skin, so each entry has a path of its own.
    if (shopData) GameObject().SetName("SkinItem_" + std::to_string(shopData->ID));
    // The native size comes from the sprite, so the sprite is set first. Entries are reused, and
    // without the resize a new icon would keep the previous one's size.
    if (engine::Image* icon = ImgIcon.Get(); icon && shopData) {
        icon->sprite = CommonFunction::GetSprite(shopData->Icon);
        icon->SetNativeSize();
    }
    UpdateState();
}

// Reads the skin's state afresh from SkinManager and caches nothing, so it can be called after any
// change. An entry that has not been given a row yet is left alone.
void SkinItem::UpdateState() {
    if (!shopData) return;
    SkinManager& skins = SkinManager::Instance();
    const bool on = skins.IsSkinEquip(shopData->ID);
    const bool owned = skins.IsSkinUnlock(shopData->ID);
    // Switched on wins over owned, and owned over locked. A skin that is owned and on gets
    // Spr_Equip; one that is owned but off gets Spr_Unlock.
    if (engine::Image* bg = ImgBG.Get())
        bg->sprite = on ? ShopUI::Spr_Equip : owned ? ShopUI::Spr_Unlock : ShopUI::Spr_Lock;
    // The locked tint is black at about 49% alpha, which turns the icon into a dark, half
    // transparent shape; the unlocked tint is white and leaves its colours unchanged.
    if (engine::Image* icon = ImgIcon.Get()) icon->color = on || owned ? ShopUI::color_unlock : ShopUI::color_lock;
}

void SkinItem::BtnEvnt_Choose() {
    if (OnChooseFunc) OnChooseFunc(shopData);
}

// ---- showing and closing ---------------------------------------------------------------

ShopUI::ShopUI() : curShopType(EShopType::Coin) {}

ShopUI::~ShopUI() {
    // The destructor repeats the detaching done by OnClose, since the screen may be destroyed
    // while still shown. listening_ tells whether the listener is still attached.
    if (listening_) MessageCenter::RemoveListener(MessageID::CHANGE_SKIN, MakeCallback<&ShopUI::OnChangeSkin>(this));
    ScreenVideo::Forget(this);
    ScreenVideo::WatchAvailability<&ShopUI::OnVideoAvailable>(this, videoWatched_, false);
    // Nothing scheduled may call back into a screen that is gone.
    Scheduler::Instance().RemoveTimer(MakeCallback<&ShopUI::CloseAnimationDone>(this));
    // The slide's completion handler captures this, so the tween must not outlive the screen. It
    // is dropped without being completed, unlike in OnClose. During shutdown the engine may
    // already be gone, hence the TryCurrent test.
    if (engine::SceneObject* preview = Gobj_PreviewIcon.Get(); preview && engine::Engine::TryCurrent())
        engine::DOKill(preview->GetTransform());
}

void ShopUI::OnInitialize(engine::Transform& uiRoot) {
    // The base call resolves the widget references. It has to come first, because the handlers
    // below are attached through them and a null reference would silently get none.
    ShopUIBase::OnInitialize(uiRoot);
    OnClick(Btn_Close.Get(), this, &ShopUI::BtnEvnt_Close);
    OnClick(Btn_BtnBuy.Get(), this, &ShopUI::BtnEvnt_BtnBuyCoin);
    OnClick(Btn_BtnBuyAD.Get(), this, &ShopUI::BtnEvnt_BtnBuyAD);
    OnClick(Btn_BtnCoinAD.Get(), this, &ShopUI::BtnEvnt_BtnCoinAD);
    OnClick(Btn_BtnEquip.Get(), this, &ShopUI::BtnEvnt_Equip);
    OnClick(Btn_BtnUnload.Get(), this, &ShopUI::BtnEvnt_Unload);
    if (engine::Toggle* t = Tog_Free.Get()) t->onValueChanged.AddListener([this](bool on) { TogEvnt_Free(on); });
    if (engine::Toggle* t = Tog_Coin.Get()) t->onValueChanged.AddListener([this](bool on) { TogEvnt_Coin(on); });
    if (engine::Toggle* t = Tog_Other.Get()) t->onValueChanged.AddListener([this](bool on) { TogEvnt_Other(on); });
    animShopUI = UIBinder::Component<engine::Animator>(uiRoot, kBindings[20].path);
    // The three template images serve only as carriers of sprite names. The names go into static
    // members that SkinItem::UpdateState reads, so they must be filled before the first
    // UpdateList.
    if (engine::Image* i = Img_ImgLock.Get()) Spr_Lock = i->sprite;
    if (engine::Image* i = Img_ImgUnlock.Get()) Spr_Unlock = i->sprite;
    if (engine::Image* i = Img_ImgEquip.Get()) Spr_Equip = i->sprite;
    // The lists hold pointers to the table's rows, which must stay alive and in place while the
    // screen exists. Without a table the lists stay empty and the pages show no entries.
    if (const auto* table = Config::ConfigManger::Instance().GetConfig<Config::ShopDataConfig>()) {
        freeDataList = table->GetListByType(EShopType::Free);
        coinDataList = table->GetListByType(EShopType::Coin);
        otherDataList = table->GetListByType(EShopType::Other);
    }
    // The amount is a constant, so the label is written once here; a value of 50 would read "+50".
    if (engine::Text* t = Txt_TextFreeCoinNum.Get())
        t->text = Extend::Formatter::StringFormatter::Format("+{0}", Const::AdFreeCoin);
}

void ShopUI::OnShow(const UIParas&) {
    // Guards against a second registration if the screen is shown again without a close in
    // between; one listener is enough and OnClose removes just one.
    if (!listening_) {
        MessageCenter::AddListener(MessageID::CHANGE_SKIN, MakeCallback<&ShopUI::OnChangeSkin>(this));
        listening_ = true;
    }
    // A request left over from an earlier visit no longer blocks the buttons. videoRequest_ is
    // kept, so its late answer can still be recognised and paid by OnVideo.
    waitingVideo_.clear();
    SetVideoButtons(true);
    ScreenVideo::WatchAvailability<&ShopUI::OnVideoAvailable>(this, videoWatched_, true);
    // The rig has to be switched on before its texture is used as the picture. Without a rig the
    // shop still opens, but has no turning model.
    if (ShopSkinCamera* rig = ShopSkinCamera::Instance()) {
        rig->SetState(true);
        if (engine::RawImage* picture = RImg_ShopSkinModel.Get()) picture->texture = rig->Texture();
    }
    // The page kept from the last visit is the one switched on.
    const std::pair<engine::Toggle*, EShopType> pages[] = {
        {Tog_Coin.Get(), EShopType::Coin}, {Tog_Free.Get(), EShopType::Free}, {Tog_Other.Get(), EShopType::Other}};
    // curShopType starts as Coin in the constructor and is changed by ShowPage alone, so the first
    // visit opens on coins and later ones where the player left off.
    for (const auto& [toggle, page] : pages)
        if (toggle) toggle->SetIsOn(page == curShopType, false);
    UpdateList();
    // Only a visit without a selection picks the page's first row. A selection from an earlier
    // visit stays, even if it belongs to another page. This follows UpdateList because the choice
    // marker needs the entries to exist.
    if (!curChooseSkin && !PageRows().empty()) OnChooseSkin(PageRows().front());
    if (GameAnalyticManager* analytics = GameAnalyticManager::Instance())
        analytics->CustomEventMap("Shop", "Show", "1");
}

void ShopUI::OnClose() {
    if (listening_) {
        MessageCenter::RemoveListener(MessageID::CHANGE_SKIN, MakeCallback<&ShopUI::OnChangeSkin>(this));
        listening_ = false;
    }
    ScreenVideo::WatchAvailability<&ShopUI::OnVideoAvailable>(this, videoWatched_, false);
    waitingVideo_.clear();
    // A preview still sliding ends now, so the rig holds the selected model at the next show.
    if (engine::SceneObject* preview = Gobj_PreviewIcon.Get()) {
        // Called twice on purpose. Completing the slide runs its handler, which swaps the model
        // and starts the scale-up as a new tween on the same transform; the second call completes
        // that one. With one call the preview could stay at scale zero or still be growing.
        engine::DOKill(preview->GetTransform(), true);
        engine::DOKill(preview->GetTransform(), true);
    }
    if (ShopSkinCamera* rig = ShopSkinCamera::Instance()) rig->SetState(false);
}

// The timer runs whether or not there is an animator with a "Close" state, so the callback comes
// after CloseTime (0.2 s) either way. The animation's own length is not consulted.
void ShopUI::DoCloseAnimation(UICallback callback) {
    if (engine::Animator* anim = animShopUI.Get(); anim && anim->HasState("Close")) anim->Play("Close");
    closeCallback_ = std::move(callback);
    Scheduler::Instance().AddTimer(CloseTime, false, MakeCallback<&ShopUI::CloseAnimationDone>(this));
}

void ShopUI::CloseAnimationDone() {
    // The callback is taken out of the member before it runs, so it fires at most once and may
    // itself start another close that stores a new one. Moving from it does not guarantee that it
    // is empty, hence the explicit null.
    UICallback done = std::move(closeCallback_);
    closeCallback_ = nullptr;
    if (done) done();
}

void ShopUI::BtnEvnt_Close() { UIManager::Instance().CloseGameUI(NAME); }

// ---- pages and the list ----------------------------------------------------------------

void ShopUI::TogEvnt_Free(bool state) { ShowPage(state, EShopType::Free); }
void ShopUI::TogEvnt_Coin(bool state) { ShowPage(state, EShopType::Coin); }
void ShopUI::TogEvnt_Other(bool state) { ShowPage(state, EShopType::Other); }

void ShopUI::ShowPage(bool toggleOn, EShopType page) {
    // A tab turning off (another one came on) does nothing.
    if (!toggleOn) return;
    // The page has to be stored before the refill, since UpdateList and the methods it calls take
    // the page from curShopType. The selection and its preview stay as they are.
    curShopType = page;
    UpdateList();
}

// Returns a reference to one of the member lists, without a copy. Any value other than Other and
// Free falls back to the coin list.
const std::vector<const ShopData*>& ShopUI::PageRows() const {
    switch (curShopType) {
        case EShopType::Other: return otherDataList;
        case EShopType::Free: return freeDataList;
        default: return coinDataList;
    }
}

// Refills the scroll view for the current page. Entries are pooled in skinList: slot j shows row
// j, new entries are cloned from the template only when a page is longer than any before it, and
// surplus ones are hidden.
void ShopUI::UpdateList() {
    const std::vector<const ShopData*>& rows = PageRows();
    // The description belongs to the Other page alone; its wording is set by UpdateSkinBtnState,
    // also while it is hidden.
    Show(Txt_TextDes, curShopType == EShopType::Other);
    engine::SceneObject* templete = Gobj_SkinItem.Get();
    SkinManager& skins = SkinManager::Instance();
    int k = 0;
    for (size_t j = 0; j < rows.size(); ++j) {
        if (j >= skinList.size()) {
            // Without the template no further entry can be made, but those already in the pool
            // have been filled by then.
            if (!templete) break;
            engine::SceneObject* entry =
                engine::Engine::Current().World().Instantiate(*templete, templete->GetTransform().Parent());
            // A failed clone still takes a slot, as a null reference. That keeps slot and row
            // numbers equal, and the loops over skinList skip it.
            skinList.emplace_back(entry ? entry->GetComponent<SkinItem>() : nullptr);
        }
        SkinItem* item = skinList[j].Get();
        if (!item) continue;
        // The row and callback are set while a pooled entry may still be hidden; it is switched on
        // afterwards, so it does not appear with its old skin.
        item->SetValue(rows[j], [this](const ShopData* data) { OnChooseSkin(data); });
        item->GameObject().SetActive(true);
        // Owned skins first, in table order, then the locked ones.
        if (skins.IsSkinUnlock(rows[j]->ID)) item->GetTransform().SetSiblingIndex(k++);
    }
    // If the last page had 9 rows and this one has 4, slots 4 to 8 are hidden here and kept for
    // the next longer page.
    for (size_t j = rows.size(); j < skinList.size(); ++j)
        if (SkinItem* item = skinList[j].Get()) item->GameObject().SetActive(false);
    // Place the entries now, so the scroll view clamps to this page from the first touch.
    if (templete)
        if (engine::Transform* content = templete->GetTransform().Parent())
            if (auto* grid = content->GameObject().GetComponent<engine::GridLayoutGroup>()) grid->LayoutNow();
    UpdateShopTypeBtnState();
    // Has to run after the entries are filled and the surplus hidden, because it searches the
    // active entries for the selected row.
    UpdateChooseState();
}

// The price depends on how many coin skins were bought before and stays at the last one once the
// table runs out. With 5 prices, count 0 gives the first, 4 the fifth, and 7 is clamped to 4, the
// fifth again. The table must hold at least one price.
int ShopUI::CoinPrice(int coinBuyCount) {
    const int last = static_cast<int>(Const::SkinPrice_Coin.size()) - 1;
    return Const::SkinPrice_Coin[static_cast<size_t>(std::clamp(coinBuyCount, 0, last))];
}

// The two buy buttons belong to one page each and vanish when that page has nothing locked to
// give. The free coins button depends on the page alone, so it stays after the last coin skin is
// bought.
void ShopUI::UpdateShopTypeBtnState() {
    const bool anyLocked = !SkinManager::Instance().GetLockSkin(curShopType, true).empty();
    Show(Btn_BtnBuy, curShopType == EShopType::Coin && anyLocked);
    if (engine::Text* t = Txt_TextBuyCoinNum.Get())
        t->text = std::to_string(CoinPrice(SkinManager::Instance().CoinBuyCount()));
    Show(Btn_BtnBuyAD, curShopType == EShopType::Free && anyLocked);
    Show(Btn_BtnCoinAD, curShopType == EShopType::Coin);
}

// ---- selection and preview -------------------------------------------------------------

void ShopUI::OnChooseSkin(const ShopData* data) {
    // Stored first, because UpdateSkinData and UpdateChooseState below read it. The model itself
    // changes later, when the slide started by ShowPreview ends.
    curChooseSkin = data;
    ShowPreview(data);
    UpdateSkinData();
    UpdateChooseState();
}

// The id in the message is ignored: the visible entries and the buttons are read again from
// SkinManager, which covers whichever skin changed.
void ShopUI::OnChangeSkin(uint32_t) { UpdateSkinData(); }

// Refreshes states without refilling or reordering the list. Hidden entries are skipped, since
// UpdateList sets them up again before showing them.
void ShopUI::UpdateSkinData() {
    for (const engine::Ref<SkinItem>& ref : skinList)
        if (SkinItem* item = ref.Get(); item && item->GameObject().ActiveSelf()) item->UpdateState();
    UpdateShopTypeBtnState();
    UpdateSkinBtnState();
}

void ShopUI::UpdateSkinBtnState() {
    // Nothing selected (an empty first page): no switch buttons and no description.
    SkinManager& skins = SkinManager::Instance();
    // Being on counts only for an owned skin, so the two switch buttons are never visible
    // together: owned and off shows Equip, owned and on shows Unload, locked shows neither.
    const bool owned = curChooseSkin && skins.IsSkinUnlock(curChooseSkin->ID);
    const bool on = owned && skins.IsSkinEquip(curChooseSkin->ID);
    Show(Btn_BtnEquip, owned && !on);
    Show(Btn_BtnUnload, on);
    if (engine::Text* t = Txt_TextDes.Get()) t->text = curChooseSkin ? curChooseSkin->Des : std::string();
}

// There is a single marker, moved to the entry of the selected skin. If the selection is not on
// the current page, the marker is hidden and comes back when its page does.
void ShopUI::UpdateChooseState() {
    engine::SceneObject* marker = Gobj_Choose.Get();
    if (!marker) return;
    for (const engine::Ref<SkinItem>& ref : skinList) {
        SkinItem* item = ref.Get();
        // Inactive entries are passed over because they may still hold a row from an earlier page.
        // Rows are compared by address.
        if (!item || !item->GameObject().ActiveSelf() || !curChooseSkin || item->shopData != curChooseSkin) continue;
        engine::Transform& t = marker->GetTransform();
        // As a child of the entry the marker scrolls and moves with it. Scale and position are
        // reset so that nothing carries over from the previous parent.
        t.SetParent(&item->GetTransform(), false);
        t.SetLocalScale({1.0f, 1.0f, 1.0f});
        t.SetLocalPosition({0.0f, 0.0f, 0.0f});
        marker->SetActive(true);
        return;
    }
    marker->SetActive(false);
}

void ShopUI::ShowPreview(const ShopData* data) {
    // The sign flips on each call, so slides alternate between the two sides. From the initial
    // 2000 the first goes to x = -2000 and the second to 2000. Despite the name, the value is used
    // on the x axis.
    MoveEndY = -MoveEndY;
    engine::SceneObject* preview = Gobj_PreviewIcon.Get();
    if (!preview) {
        ShowPreviewModel(data);
        return;
    }
    engine::Transform& t = preview->GetTransform();
    // A quick second choice cancels the running tween without completing it, so the earlier skin's
    // model swap is dropped and the last choice wins. The position is then reset, as the old slide
    // may have stopped halfway.
    engine::DOKill(t);
    t.SetLocalPosition({0.0f, 0.0f, 0.0f});
    // The model is swapped once the old one has slid away. The preview then returns to the centre
    // at scale zero and grows to ShowSize, so a change takes two SlideTimes, 0.4 s together.
    engine::DOLocalMoveX(t, static_cast<float>(MoveEndY), SlideTime).OnComplete([this, data] {
        ShowPreviewModel(data);
        if (engine::SceneObject* p = Gobj_PreviewIcon.Get()) {
            engine::Transform& pt = p->GetTransform();
            pt.SetLocalPosition({0.0f, 0.0f, 0.0f});
            pt.SetLocalScale({0.0f, 0.0f, 0.0f});
            engine::DOScale(pt, ShowSize, SlideTime);
        }
    });
}

void ShopUI::ShowPreviewModel(const ShopData* data) {
    if (!data) return;
    // The rig gets the model even for a locked skin, but the picture is hidden then and
    // Gobj_Default shown in its place. After a purchase, calling this again is enough to reveal
    // it.
    if (ShopSkinCamera* rig = ShopSkinCamera::Instance()) rig->ShowModel(data->Model);
    const bool owned = SkinManager::Instance().IsSkinUnlock(data->ID);
    Show(RImg_ShopSkinModel, owned);
    Show(Gobj_Default, !owned);
}

// ---- switching on and off --------------------------------------------------------------

void ShopUI::BtnEvnt_Equip() {
    // Nothing is selected until a first row was chosen. After the switch the progress is saved at
    // once, and the entries and buttons are redrawn from the new state.
    if (!curChooseSkin) return;
    SkinManager::Instance().SetSkinEquip(curChooseSkin->ID);
    PlayerData::Instance().SaveProgress();
    UpdateSkinData();
}

void ShopUI::BtnEvnt_Unload() {
    if (!curChooseSkin) return;
    SkinManager::Instance().SetSkinUnEquip(curChooseSkin->ID);
    PlayerData::Instance().SaveProgress();
    UpdateSkinData();
}

// ---- buying ----------------------------------------------------------------------------

void ShopUI::BtnEvnt_BtnBuyCoin() {
    SkinManager& skins = SkinManager::Instance();
    // Uses the count before this purchase, the same figure as on the button's label, so the player
    // pays the price shown.
    const int price = CoinPrice(skins.CoinBuyCount());
    PlayerData& player = PlayerData::Instance();
    if (!player.Coin || player.Coin->GetValue() < price) {
        HintManager::Instance().ShowHint(HintNoCoin);
        return;
    }
    // Tested before any coins are taken, so a player with nothing left to unlock loses none.
    const std::vector<const ShopData*> locked = skins.GetLockSkin(EShopType::Coin, true);
    if (locked.empty()) return;
    // Coins and purchase count change here, and the skin is unlocked in OnBuyNewSkin, whose
    // SaveProgress follows all three. The price was computed above, so raising the count affects
    // the next purchase only.
    player.ChangeCoin(-price, false, CoinCause::Shop);
    skins.SetCoinBuyCount(skins.CoinBuyCount() + 1);
    OnBuyNewSkin(PickRow(locked));
}

void ShopUI::BtnEvnt_BtnBuyAD() {
    if (SkinManager::Instance().HasSkinLock()) AskVideo(std::string(Const::AD_SHOPSKIN));
}

void ShopUI::BtnEvnt_BtnCoinAD() { AskVideo(std::string(Const::AD_COINFREE)); }

void ShopUI::SetVideoButtons(bool enabled) {
    for (UIButton* b : {Btn_BtnBuyAD.Get(), Btn_BtnCoinAD.Get()})
        if (b) b->interactable = enabled;
}

void ShopUI::AskVideo(const std::string& key) {
    // One request at a time; its failure gives the buttons back.
    if (WaitingVideo()) return;
    // The waiting state and the disabled buttons are set before Play, so a failure reported during
    // the call would find them in place and could undo them.
    waitingVideo_ = key;
    SetVideoButtons(false);
    ScreenVideo::Play<&ShopUI::OnVideo, &ShopUI::OnVideoFailed>(this, key.c_str(), videoRequest_);
}

void ShopUI::OnVideoFailed(const std::string&) {
    // An older request's failure leaves the current one waiting.
    if (!ScreenVideo::Answers(videoRequest_)) return;
    waitingVideo_.clear();
    SetVideoButtons(true);
}

void ShopUI::OnVideoAvailable(bool available) {
    for (UIButton* b : {Btn_BtnBuyAD.Get(), Btn_BtnCoinAD.Get()}) ScreenVideo::ShowAvailable(b, available);
}

void ShopUI::OnVideo(const std::string& key) {
    // Only this screen's requests are answered here, each with its own key. Earned after the
    // shop closed: paid all the same, without the shop's pop-up or flying coins.
    const bool shown = UIManager::Instance().IsTheUIShowing(NAME);
    // The waiting state is released only by the answer to the latest request. The reward below is
    // paid outside this test, so an older request's reward still counts.
    if (ScreenVideo::Answers(videoRequest_)) {
        waitingVideo_.clear();
        if (shown) SetVideoButtons(true);
    }
    PlayerData& data = PlayerData::Instance();
    if (key == Const::AD_SHOPSKIN) {
        // The skin is drawn when the reward arrives, not when the video is asked for, so skins
        // unlocked in the meantime are no longer among the candidates.
        const ShopData* row = PickRow(SkinManager::Instance().GetLockSkin(EShopType::Free, true));
        if (row && shown) {
            OnBuyNewSkin(row);
        } else if (row) {
            SkinManager::Instance().SetSkinUnlock(row->ID);
            data.SaveProgress();
        }
    } else if (key == Const::AD_COINFREE) {
        data.ChangeCoin(Const::AdFreeCoin, true, CoinCause::Shop);
        data.SaveProgress();
        if (UIButton* from = Btn_BtnCoinAD.Get(); from && shown) FlyCoinUI::ShowFlyCoin(from->GetTransform());
    }
}

void ShopUI::OnBuyNewSkin(const ShopData* data) {
    if (!data) return;
    // Bought for coins (the coins and the purchase count are written already) or by video.
    SkinManager::Instance().SetSkinUnlock(data->ID);
    PlayerData::Instance().SaveProgress();
    UpdateList();
    // The selected skin may be the one just bought: its buttons and preview follow.
    UpdateSkinData();
    // Shows the model directly, without the slide, since the selection has not changed. The
    // comparison is by address, so it relies on GetLockSkin handing out the same row objects as
    // the page lists.
    if (curChooseSkin == data) ShowPreviewModel(data);
    // The skin's ID is handed over before the pop-up is opened.
    RewardUI::SetReward(data->ID);
    UIManager::Instance().ShowGameUI(RewardUI::NAME);
}
