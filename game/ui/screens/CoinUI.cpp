#include "game/ui/screens/CoinUI.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/Engine.h"
#include "engine/ui/Text.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/extend/Scheduler.h"
#include "game/core/PlayerData.h"
#include "game/ui/framework/UIBinder.h"
#include "game/ui/framework/UIManager_GetUIClass.h"
#include "game/ui/screens/FlyCoinUI.h"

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
    // A counter that opens shows the total as it is; only changes seen while open count up.
    const int coin = PlayerData::Instance().Coin->GetValue();
    from_ = target_ = coin;
    Write(coin);
    if (!updating_) Scheduler::Instance().AddUpdator(Extend::Event::MakeCallback<&CoinUI::Update>(this));
    updating_ = true;
}

void CoinUI::OnClose() {
    MessageCenter::RemoveListener(MessageID::UPDATE_COIN, Extend::Event::MakeCallback<&CoinUI::ShowCoin>(this));
    StopUpdating();
}

void CoinUI::StopUpdating() {
    if (updating_) Scheduler::Instance().RemoveUpdator(Extend::Event::MakeCallback<&CoinUI::Update>(this));
    updating_ = false;
}

void CoinUI::OnDestory() { StopUpdating(); }

CoinUI::~CoinUI() {
    // At process exit the engine and the scheduler's users are gone already.
    if (engine::Engine::TryCurrent()) StopUpdating();
}

void CoinUI::ShowCoin(int coin) {
    if (coin == target_ && coin == shown_) return;
    // Coins on their way: the rise shows as they land (the flight sends the total then).
    if (coin > shown_ && FlyCoinUI::Arriving()) return;
    if (coin < shown_ || !updating_) {
        // Spent (or not counting): no count down, the new total at once.
        from_ = target_ = coin;
        Write(coin);
        return;
    }
    if (coin == target_) return;  // already counting toward it
    from_ = shown_;
    target_ = coin;
    elapsed_ = 0.0f;
}

void CoinUI::Update() {
    if (shown_ == target_) return;
    elapsed_ += engine::Engine::Current().Time().deltaTime;
    const float t = std::clamp(elapsed_ / CountUpTime, 0.0f, 1.0f);
    // Fast at first, settling on the total.
    const float eased = 1.0f - (1.0f - t) * (1.0f - t) * (1.0f - t);
    const int64_t value =
        t >= 1.0f ? target_
                  : from_ + static_cast<int64_t>(std::llround(static_cast<double>(target_ - int64_t{from_}) * eased));
    Write(static_cast<int>(value));
}

void CoinUI::Write(int value) {
    shown_ = value;
    // A whole number fits the string's own buffer: nothing is allocated per frame.
    if (engine::Text* label = Txt_CoinNum.Get()) label->text = std::to_string(value);
}
