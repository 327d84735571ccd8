/*
 * Shows the saved coin total while the screen is open, repainting on UPDATE_COIN, and hands the
 * icon's node to other screens through a static reference.
 */
#include "game/ui/screens/CoinUI.h"

#include <string>

#include "engine/ui/Text.h"
#include "game/core/MessageCenter.h"
#include "game/flow/PlayerData.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIManager_GetUIClass.h"

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
const bool kRegisteredCoinUI = UIFramework::Internal::RegisterUIClass<CoinUI>("CoinUI", CoinUIBase::kBindings);
}

void CoinUIBase::OnInitialize(engine::Transform& uiRoot) {
    UIBase::OnInitialize(uiRoot);
    Tran_UIRoot = &uiRoot.GameObject();
    // The indices follow the order of kBindings, so reordering that table means changing them too.
    Gobj_icon = UIBinder::Object(uiRoot, kBindings[0].path);
    Txt_CoinNum = UIBinder::Component<engine::Text>(uiRoot, kBindings[1].path);
}

void CoinUI::OnInitialize(engine::Transform& uiRoot) {
    CoinUIBase::OnInitialize(uiRoot);
    TransCoin = Gobj_icon;
}

void CoinUI::OnShow(const UIParas&) {
    MessageCenter::AddListener(MessageID::UPDATE_COIN, Extend::Event::MakeCallback<&CoinUI::ShowCoin>(this));
    // The message only reports later changes, so the label is filled once from the stored total.
    ShowCoin(PlayerData::Instance().Coin->GetValue());
}

void CoinUI::OnClose() {
    // Names the same method and object as OnShow, so that the listener added there is the one
    // removed.
    MessageCenter::RemoveListener(MessageID::UPDATE_COIN, Extend::Event::MakeCallback<&CoinUI::ShowCoin>(this));
}

void CoinUI::ShowCoin(int coin) {
    if (engine::Text* label = Txt_CoinNum.Get()) label->text = std::to_string(coin);
}
