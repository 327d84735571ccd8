/*
 * Runs an upgrade panel that sells the next weapon or income level for coins or for a rewarded
 * video, and a small component that swaps two buttons. Init wires the click, Show reads the
 * current level and starts listening, and Close or OnDestroy stops it. Level and coin messages
 * both end in Refresh, which recomputes the price, the grey cover and, through SetAdObj, which
 * face is shown. A click follows the face chosen there, and both ways of paying meet in UpgradeLv,
 * where paidNext_ tells them apart.
 */
#include "game/ui/screens/UpgradeGroup.h"

#include "engine/core/Log.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/FieldCodec.h"
#include "engine/object/SceneObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/core/CommonFunction.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/extend/StringFormatter.h"
#include "game/flow/LevelManager.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/ui/framework/UIButton.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {
constexpr engine::EnumEntry<EUpgradeGroupType> kGroupTypes[] = {{"Weapon", EUpgradeGroupType::Weapon},
                                                                {"Income", EUpgradeGroupType::Income}};
}  // namespace

// The parameter only selects the overload for this enum type; its value is ignored.
std::span<const engine::EnumEntry<EUpgradeGroupType>> EnumEntries(EUpgradeGroupType) { return kGroupTypes; }

namespace {
const bool kRegisteredUpgradeGroup =
    engine::RegisterComponent<UpgradeGroup>("UpgradeGroup", [](engine::FieldList<UpgradeGroup>& f) {
        f.Field("Btn_Upgrade", &UpgradeGroup::Btn_Upgrade)
            .Field("Cvgp_Gray", &UpgradeGroup::Cvgp_Gray)
            .Field("Txt_Lv", &UpgradeGroup::Txt_Lv)
            .Field("Txt_GrayLv", &UpgradeGroup::Txt_GrayLv)
            .Field("Txt_Cost", &UpgradeGroup::Txt_Cost)
            .Field("GroupType", &UpgradeGroup::GroupType)
            .Field("AdObj", &UpgradeGroup::AdObj)
            .Field("CostObj", &UpgradeGroup::CostObj);
    });
const bool kRegistered2 = engine::RegisterComponent<Random2BtnPos>(
    "Random2BtnPos", [](engine::FieldList<Random2BtnPos>& f) { f.Field("Btns", &Random2BtnPos::Btns); });
}  // namespace

void UpgradeGroup::Init() {
    if (inited_) return;
    inited_ = true;
    if (UIButton* btn = Btn_Upgrade.Get()) {
        btn->SetCDTimer(0.0f);
        // The handler holds a Ref and looks it up on every click, so a click that arrives once the
        // panel is gone does nothing.
        btn->onClick.AddListener([ref = engine::Ref<UpgradeGroup>(this)] {
            if (UpgradeGroup* g = ref.Get()) g->ClickUpgrade();
        });
    }
}

// Resets the memory of the last purchase, so the first Refresh after a show may draw at random for
// the video face. The level is read here because messages report only later changes. _msgID is
// kept so that Close removes the listener from the same message it was added to.
void UpgradeGroup::Show() {
    _lastUpgradeType = EUpgradeType::None;
    PlayerData& data = PlayerData::Instance();
    if (GroupType == EUpgradeGroupType::Income) {
        _msgID = MessageID::UPDATE_INCOME_LV;
        _lv = data.IncomeLv->GetValue();
    } else {
        _msgID = MessageID::UPDATE_WEAPON_LV;
        _lv = data.WeaponLv->GetValue();
    }
    Refresh();
    // A second Show without a Close still refreshes the panel, but must not register the listeners
    // twice.
    if (listening_) return;
    MessageCenter::AddListener(_msgID, MakeCallback<&UpgradeGroup::SetLv>(this));
    MessageCenter::AddListener(MessageID::UPDATE_COIN, MakeCallback<&UpgradeGroup::OnCoinChange>(this));
    listening_ = true;
}

void UpgradeGroup::Close() {
    if (!listening_) return;
    MessageCenter::RemoveListener(_msgID, MakeCallback<&UpgradeGroup::SetLv>(this));
    MessageCenter::RemoveListener(MessageID::UPDATE_COIN, MakeCallback<&UpgradeGroup::OnCoinChange>(this));
    listening_ = false;
}

void UpgradeGroup::OnDestroy() { Close(); }

void UpgradeGroup::SetLv(int lv) {
    _lv = lv;
    Refresh();
}

void UpgradeGroup::OnCoinChange(int) { Refresh(); }

// Coins equal to the price are enough: with 30 coins and a cost of 30 the grey cover gets alpha 0.
// The alpha is set before SetAdObj runs because ShowAdObj may replace it with one that follows the
// video's availability.
void UpgradeGroup::Refresh() {
    _thisUpgradeType = EUpgradeType::Coin;
    _cost = CommonFunction::GetUpgradeCost(_lv);
    _coinEnough = PlayerData::Instance().Coin->GetValue() >= _cost;
    if (engine::CanvasGroup* gray = Cvgp_Gray.Get()) gray->alpha = _coinEnough ? 0.0f : 1.0f;
    const std::string lv = Extend::Formatter::StringFormatter::Format("等级 {0}", _lv);
    if (engine::Text* t = Txt_Lv.Get()) t->text = lv;
    if (engine::Text* t = Txt_GrayLv.Get()) t->text = lv;
    if (engine::Text* t = Txt_Cost.Get()) t->text = std::to_string(_cost);
    SetAdObj();
}

// Starts from the coin face, so a panel that can be paid for drops an earlier video offer. When
// coins are short the last purchase decides: after a coin purchase the video is offered, after a
// video it is not, and with no purchase since Show a draw below 50 offers it. That draw is
// repeated on each Refresh.
void UpgradeGroup::SetAdObj() {
    if (engine::SceneObject* o = CostObj.Get()) o->SetActive(true);
    if (engine::SceneObject* o = AdObj.Get()) o->SetActive(false);
    if (_coinEnough) return;
    bool offer = false;
    switch (_lastUpgradeType) {
        case EUpgradeType::None: offer = CommonFunction::Next(0, 100) < 50; break;
        case EUpgradeType::Coin: offer = true; break;
        case EUpgradeType::AD: offer = false; break;
    }
    if (offer) ShowAdObj();
}

void UpgradeGroup::ShowAdObj() {
    _thisUpgradeType = EUpgradeType::AD;
    if (engine::SceneObject* o = AdObj.Get()) o->SetActive(true);
    if (engine::SceneObject* o = CostObj.Get()) o->SetActive(false);
    // The offer looks as available as a video is: without one it keeps the panel's grey (a tap
    // still asks, and is told there is none). Not asked while a level runs: its coins change
    // the panels, and a frame of play asks the SDK nothing.
    bool videoReady = true;
    if (!LevelManager::Instance().LevelRunning())
        if (GameADManager* ads = GameADManager::instance()) videoReady = ads->AwardVideoAvailable();
    if (engine::CanvasGroup* gray = Cvgp_Gray.Get()) gray->alpha = videoReady ? 0.0f : 1.0f;
}

void UpgradeGroup::ClickUpgrade() {
    if (_thisUpgradeType == EUpgradeType::AD) {
        _lastUpgradeType = EUpgradeType::AD;
        if (GameADManager* ads = GameADManager::instance())
            ads->PlayAwardVideo(std::string(AdKey), MakeCallback<&UpgradeGroup::UpgradeLv>(this));
        return;
    }
    if (!_coinEnough) return;
    // At the ceiling a purchase would take coins for no level.
    if (_lv >= PlayerData::MaxUpgradeLv) return;
    // Set before the coins change, so a refresh caused by the payment already chooses the face by
    // this purchase.
    _lastUpgradeType = EUpgradeType::Coin;
    // Copied first because a coin message leads to Refresh, which overwrites _cost.
    const int price = _cost;
    PlayerData::Instance().ChangeCoin(-price, false, CoinCause::Upgrade);
    paidNext_ = price;
    UpgradeLv({});
}

// Shared end of both purchases. ClickUpgrade leaves the price in paidNext_ just before calling;
// the video callback finds 0 there, which marks the upgrade as free in the notice to observers.
// Clearing it at once keeps a later video from reporting an old price.
void UpgradeGroup::UpgradeLv(const std::string&) {
    const int price = paidNext_;
    paidNext_ = 0;
    PlayerData& data = PlayerData::Instance();
    const bool income = GroupType == EUpgradeGroupType::Income;
    if (income) data.UpgradeIncomeLv();
    else data.UpgradeWeaponLv();
    const int level = income ? data.IncomeLv->GetValue() : data.WeaponLv->GetValue();
    // The level and the coins it cost together.
    data.SaveProgress();
    LevelManager::Instance().Notify(
        [&](LevelFlowObserver& o) { o.OnUpgrade(income ? "income" : "year", level, price, price == 0); });
}

void Random2BtnPos::Awake() {
    BtnPos.clear();
    // An unset button still gets an entry, so that the indexes of BtnPos match those of Btns.
    for (const auto& b : Btns) BtnPos.push_back(b.Get() ? b->AnchoredPosition() : glm::vec2(0.0f));
}

// Places both buttons from the positions recorded in Awake, not from where they stand now, so
// repeated enabling never drifts. With recorded x of -100 and 100, a swap puts the first button at
// 100 and the second at -100.
void Random2BtnPos::OnEnable() {
    if (Btns.size() < 2 || BtnPos.size() < 2) return;
    const bool swap = CommonFunction::Next(0, 2) == 1;
    if (engine::RectTransform* a = Btns[0].Get()) a->SetAnchoredPosition(swap ? BtnPos[1] : BtnPos[0]);
    if (engine::RectTransform* b = Btns[1].Get()) b->SetAnchoredPosition(swap ? BtnPos[0] : BtnPos[1]);
}
