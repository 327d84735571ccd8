/*
 * Runs the main menu: binds its buttons, labels and two upgrade groups, refreshes them each time
 * it is shown, and sends each tap to another screen or to the platform SDK. The groups are
 * initialised once with the screen, then shown and closed along with it. A message listener is
 * held only between OnShow and OnClose, tracked by listening_, and the destructor removes it if
 * the screen is dropped while open. Starting a game closes the menu, while the other screens open
 * without closing it here.
 */
#include "game/ui/screens/MenuUI.h"

#include <cstdint>
#include <string>

#include "engine/Engine.h"

#include "engine/core/Log.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Text.h"
#include "game/core/extend/MessageCenter.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/platform/InlandSdkTools.h"
#include "game/platform/SdkCall.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIButton.h"
#include "game/ui/framework/UIManager.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/CoinUI.h"
#include "game/ui/screens/UpgradeGroup.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredMenuUI = UIFramework::Internal::RegisterUIClass<MenuUI>("MenuUI", MenuUIBase::kBindings);

// Takes the base button type, so it serves both UIButton and the plain start button. A missing
// button is skipped, and the listener keeps a bare pointer to the screen.
template <class Screen>
void OnClick(engine::Button* button, Screen* screen, void (Screen::*handler)()) {
    if (button) button->onClick.AddListener([screen, handler] { (screen->*handler)(); });
}
}  // namespace

void MenuUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    // The level labels have to be the first rows of the table, as the loop index is also the row;
    // the fixed indices after it depend on the table's order too.
    for (size_t i = 0; i < Txt_Lvid.size(); ++i)
        Txt_Lvid[i] = UIBinder::Component<engine::Text>(uiRoot, kBindings[i].path);
    Btn_Setting = UIBinder::Component<UIButton>(uiRoot, kBindings[5].path);
    Btn_Shop = UIBinder::Component<UIButton>(uiRoot, kBindings[6].path);
    Btn_Roulette = UIBinder::Component<UIButton>(uiRoot, kBindings[7].path);
    Gobj_AgeBtn = UIBinder::Object(uiRoot, kBindings[8].path);
    Gobj_YearUp = UIBinder::Object(uiRoot, kBindings[9].path);
    Gobj_IncomeUp = UIBinder::Object(uiRoot, kBindings[10].path);
    Btn_Sign = UIBinder::Component<UIButton>(uiRoot, kBindings[11].path);
    Btn_Quillo = UIBinder::Component<UIButton>(uiRoot, kBindings[12].path);
    Gobj_Quillo_RedPointQuillo = UIBinder::Object(uiRoot, kBindings[13].path);
    Btn_MoreGame = UIBinder::Component<UIButton>(uiRoot, kBindings[14].path);
}

void MenuUI::OnInitialize(engine::Transform& uiRoot) {
    // The buttons and group objects used below are bound by the base, so it runs first.
    MenuUIBase::OnInitialize(uiRoot);
    // The start button is a plain button: no click sound, no cool-down.
    Btn_ClickStart = UIBinder::Component<engine::Button>(uiRoot, kBindings[15].path);
    // The screen object outlives its view's widgets (the manager holds both), so `this` is safe.
    OnClick(Btn_Setting.Get(), this, &MenuUI::BtnEvnt_Setting);
    OnClick(Btn_Shop.Get(), this, &MenuUI::BtnEvnt_Shop);
    OnClick(Btn_ClickStart.Get(), this, &MenuUI::BtnEvnt_Start);
    OnClick(Btn_Roulette.Get(), this, &MenuUI::BtnEvnt_Roulette);
    OnClick(Btn_Sign.Get(), this, &MenuUI::BtnEvnt_Sign);
    OnClick(Btn_Quillo.Get(), this, &MenuUI::BtnEvnt_Quillo);
    OnClick(Btn_MoreGame.Get(), this, &MenuUI::BtnEvnt_MoreGame);
    // The bound object only carries the group; either reference stays empty if the object is
    // missing, and the later calls then skip it.
    if (engine::SceneObject* o = Gobj_YearUp.Get()) _weaponGroup = o->GetComponent<UpgradeGroup>();
    if (engine::SceneObject* o = Gobj_IncomeUp.Get()) _incomeGroup = o->GetComponent<UpgradeGroup>();
    if (UpgradeGroup* g = _weaponGroup.Get()) g->Init();
    if (UpgradeGroup* g = _incomeGroup.Get()) g->Init();
}

void MenuUI::OnShow(const UIParas&) {
    UIManager& ui = UIManager::Instance();
    // The coin display may already be up from another screen, so it is opened only when needed.
    // OnClose leaves it open.
    if (!ui.IsTheUIShowing(CoinUI::NAME)) ui.ShowGameUI(CoinUI::NAME);
    if (UpgradeGroup* g = _weaponGroup.Get()) g->Show();
    if (UpgradeGroup* g = _incomeGroup.Get()) g->Show();
    // Guarded so that showing the menu twice without a close adds the listener once.
    if (!listening_) MessageCenter::AddListener(MessageID::UI_FollowQuillo, MakeCallback<&MenuUI::ChangeQuillo>(this));
    listening_ = true;
    ShowLevel();
    // Decided when the menu is shown: a claim made while the menu stays open does not hide the
    // button until the next show.
    if (UIButton* sign = Btn_Sign.Get()) sign->GameObject().SetActive(PlayerData::Instance().CanGetSign());
    ChangeQuillo();
    ChangeMoreGame();
    ChangeAgeBtn();
}

// Undoes OnShow, and does no harm to the listener if called when the menu is not open.
void MenuUI::OnClose() {
    if (listening_)
        MessageCenter::RemoveListener(MessageID::UI_FollowQuillo, MakeCallback<&MenuUI::ChangeQuillo>(this));
    listening_ = false;
    if (UpgradeGroup* g = _weaponGroup.Get()) g->Close();
    if (UpgradeGroup* g = _incomeGroup.Get()) g->Close();
}

MenuUI::~MenuUI() {
    // At process exit the engine and the message center are gone already.
    if (listening_ && engine::Engine::TryCurrent())
        MessageCenter::RemoveListener(MessageID::UI_FollowQuillo, MakeCallback<&MenuUI::ChangeQuillo>(this));
}

void MenuUI::ShowLevel() {
    const int level = LevelManager::Instance().GetLevelID();
    // Level 7 gives 7, 8, 9 and so on, one per label. The sum is done in 64 bits, so a level near
    // the top of int does not overflow.
    for (size_t i = 0; i < Txt_Lvid.size(); ++i)
        if (engine::Text* t = Txt_Lvid[i].Get()) t->text = std::to_string(int64_t{level} + static_cast<int64_t>(i));
}

// Serves as the message handler and is also called from OnShow; either way it hides the button.
void MenuUI::ChangeQuillo() {
    if (UIButton* b = Btn_Quillo.Get()) b->GameObject().SetActive(false);
}

void MenuUI::ChangeMoreGame() {
    UIButton* more = Btn_MoreGame.Get();
    if (!more) return;
    std::string channel;
    // The name is written through a reference to a local variable, so the comparison below relies
    // on the callback having run before CallSdk returns.
    CallSdk("channel name", [&](InlandSdkTools& sdk) { channel = sdk.GetChannelName(); });
    // The button shows only on an exact match of the channel name.
    more->GameObject().SetActive(channel == MoreGameChannel);
}

// Shown regardless of channel or player state.
void MenuUI::ChangeAgeBtn() {
    if (engine::SceneObject* o = Gobj_AgeBtn.Get()) o->SetActive(true);
}

// This handler and the similar ones below name their screens by string, which has to match the
// name each screen is registered under.
void MenuUI::BtnEvnt_Setting() { UIManager::Instance().ShowGameUI("SettingUI"); }
void MenuUI::BtnEvnt_Shop() { UIManager::Instance().ShowGameUI("ShopUI"); }
void MenuUI::BtnEvnt_Roulette() { UIManager::Instance().ShowGameUI("RouletteUI"); }
void MenuUI::BtnEvnt_Sign() { UIManager::Instance().ShowGameUI("SignInUI"); }
void MenuUI::BtnEvnt_Quillo() {}
void MenuUI::BtnEvnt_Box() { UIManager::Instance().ShowGameUI("BoxUI"); }

void MenuUI::BtnEvnt_MoreGame() {
    CallSdk("more games", [](InlandSdkTools& sdk) { sdk.LeisureGameSubject(); });
}

// Closes the menu first, which also closes its upgrade groups and drops its listener, then opens
// the award screen; the level itself is not started here.
void MenuUI::BtnEvnt_Start() {
    UIManager& ui = UIManager::Instance();
    ui.CloseGameUI(NAME);
    ui.ShowGameUI("StartGameAwardUI");
}
