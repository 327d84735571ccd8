/*
 * Holds a level's year and coins and drives it from init through start, road end and run-out to
 * settlement. On the road, both ChangeScore forms end in ApplyScore, which moves Score and
 * WeaponYear together. In the run-out, BonusSubtraction lowers WeaponYear alone and works out the
 * coins that FinishLevel hands to the flow link. Phase calls reach the weapon root and the units
 * before the observers, so observers see the finished state.
 */
#include "game/flow/LevelController.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "engine/object/FieldCodec.h"
#include "engine/render/CurvedWorldController.h"
#include "game/core/CommonFunction.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"
#include "game/core/LevelUnit.h"
#include "game/core/PlayerData.h"
#include "game/core/Calculator.h"
#include "game/weapons/WeaponRoot.h"

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

namespace {

const bool kRegisteredLevelController = engine::RegisterComponent<LevelController>(
    "LevelController", [](engine::FieldList<LevelController>& f) { f.Field("WeaponLv", &LevelController::WeaponLv); },
    engine::ComponentOptions{LevelController::kExecutionOrder});

// Clamps instead of wrapping. Callers must widen an operand to 64 bits before the arithmetic, or
// the overflow happens before this sees it.
int SaturatedInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Falls back to the default level while the player data holds no weapon level.
int PlayerWeaponLv() {
    PlayerData& data = PlayerData::Instance();
    return data.WeaponLv ? data.WeaponLv->GetValue() : Const::DefaultWeaponLv;
}

float PlayerIncomeBonus() {
    PlayerData& data = PlayerData::Instance();
    return data.IncomeLv ? data.GetIncomeMultiple() : static_cast<float>(Const::DefaultIncomeLv) * 10.0f;
}

// The operation a bare calculator stands for, in years.
GateInfo DescribeCalculator(const CalculatorBase& calculator) {
    // Serves observers only; the score itself comes from the calculator's own GetResult. A type
    // that matches none of the three casts is reported as a division.
    GateInfo info;
    info.TimeUnitType = ETimeUnitType::Year;
    info.Number = calculator.OperateNumber;
    if (dynamic_cast<const Cal_Addition*>(&calculator)) info.CalculateType = ECalculateType::Addition;
    else if (dynamic_cast<const Cal_Subtraction*>(&calculator)) info.CalculateType = ECalculateType::Subtraction;
    else if (dynamic_cast<const Cal_Multiplication*>(&calculator)) info.CalculateType = ECalculateType::Multiplication;
    else info.CalculateType = ECalculateType::Division;
    return info;
}

}  // namespace

LevelController* LevelController::Instance() { return dynamic_cast<LevelController*>(LevelService::Current()); }

// One link for all controllers, so it stays set when a level scene is replaced.
LevelFlowLink& LevelController::FlowLink() {
    static LevelFlowLink link;
    return link;
}

template <class F>
void LevelController::ForEachUnit(F&& f) {
    // By index, re-reading the length: a unit registered during the walk is reached too.
    for (size_t i = 0; i < _levelUnits.size(); ++i)
        if (LevelUnit* unit = _levelUnits[i].Get()) f(*unit);
}

template <class F>
void LevelController::Notify(F&& f) {
    // A depth, not a flag, because a hook may cause another notification. Slots emptied by
    // RemoveObserver are erased only when the outermost walk ends, since erasing earlier would
    // shift the indices of the walks still running.
    ++_notifying;
    for (size_t i = 0; i < _observers.size(); ++i)
        if (LevelObserver* observer = _observers[i]) f(*observer);
    if (--_notifying == 0) std::erase(_observers, nullptr);
}

void LevelController::Awake() { BecomeCurrent(); }

void LevelController::Start() {
    FollowUpgrades(true);
    InitLevel(PlayerWeaponLv());
}

void LevelController::OnDestroy() {
    // A level replaced while paused must not leave the next one frozen.
    Resume();
    // The callback is bound to this object, so it must be gone before the object is. The observers
    // are cleared last, which lets them still hear the resume above.
    FollowUpgrades(false);
    _levelUnits.clear();
    _observers.clear();
}

void LevelController::FollowUpgrades(bool follow) {
    // Keeps the subscription single: repeated calls with the same value neither add a second
    // listener nor remove an absent one.
    if (follow == _followingUpgrades) return;
    const auto callback = MakeCallback<&LevelController::OnWeaponLvChange>(this);
    if (follow) MessageCenter::AddListener(MessageID::UPDATE_WEAPON_LV, callback);
    else MessageCenter::RemoveListener(MessageID::UPDATE_WEAPON_LV, callback);
    _followingUpgrades = follow;
}

void LevelController::AddListener(LevelUnit* unit) {
    if (!unit) return;
    // A unit registered twice would get every phase twice.
    for (const engine::Ref<LevelUnit>& registered : _levelUnits)
        if (registered.Get() == unit) return;
    _levelUnits.emplace_back(unit);
}

void LevelController::RemoveListener(LevelUnit* unit) {
    for (auto it = _levelUnits.begin(); it != _levelUnits.end(); ++it)
        if (it->Get() == unit) {
            _levelUnits.erase(it);
            return;
        }
}

// Level 1 starts at year 0 and level 5 at year 8. The floor of 1 is applied only by later changes,
// so a starting Score of 0 is valid.
void LevelController::SetWeaponLv(int weaponLv) {
    WeaponLv = weaponLv;
    // In 64 bits: a stored level near the int limit must not wrap the year.
    Score = SaturatedInt(2 * int64_t{weaponLv} - 2);
    WeaponYear = Score;
}

void LevelController::InitLevel(int weaponLv) {
    // The year is set before the root and the units are initialised, so they can already read the
    // starting level and year.
    SetWeaponLv(weaponLv);
    _dieEnemyCount = 0;
    _coin = 0;
    if (WeaponRoot* root = WeaponRoot::Instance()) root->OnLevelInit();
    ForEachUnit([](LevelUnit& unit) { unit.OnLevelInit(); });
    // Set after the units' init, so coins picked up during it would not stay in the base.
    default_coin = Const::BASE_COIN;
    tempMultiple = 1.0f;
    Notify([&](LevelObserver& o) { o.OnLevelInit(WeaponLv, WeaponYear); });
}

void LevelController::OnWeaponLvChange(int weaponLv) {
    const int before = WeaponYear;
    SetWeaponLv(weaponLv);
    // Expresses the upgrade as an addition: going from level 3 to 4 moves the year from 4 to 6 and
    // is reported as +2.
    const GateInfo op{ECalculateType::Addition, ETimeUnitType::Year, SaturatedInt(int64_t{WeaponYear} - before)};
    Notify([&](LevelObserver& o) { o.OnYearChanged(before, WeaponYear, op, YearChangeCause::Upgrade); });
}

void LevelController::StartLevel() {
    // Comes first, so that a weapon level change during the run can't reset the score.
    FollowUpgrades(false);
    if (WeaponRoot* root = WeaponRoot::Instance()) root->OnLevelStart();
    ForEachUnit([](LevelUnit& unit) { unit.OnLevelStart(); });
    Notify([&](LevelObserver& o) { o.OnLevelStarted(WeaponYear); });
}

void LevelController::ChangeScore(const CalculatorBase& calculator, std::string_view cause) {
    ApplyScore(calculator.GetResult(Score), DescribeCalculator(calculator), cause);
}

void LevelController::ChangeScore(const GateInfo& info, std::string_view cause) {
    ApplyScore(CommonFunction::CalculateResult(info, Score), info, cause);
}

void LevelController::ApplyScore(int newScore, const GateInfo& op, std::string_view cause) {
    const int before = Score;
    // Score 5 with a result of -3 becomes 1. Observers still get the operation as given, so its
    // number can exceed the actual change.
    Score = std::max(1, newScore);
    // Also undoes any separate drop of the shown year.
    WeaponYear = Score;
    DispatchYearChange();
    Notify([&](LevelObserver& o) { o.OnYearChanged(before, WeaponYear, op, cause); });
}

void LevelController::DispatchYearChange() {
    // Copied once, so the root, the units and the message all carry the same year even if a
    // receiver changes it.
    const int year = WeaponYear;
    if (WeaponRoot* root = WeaponRoot::Instance()) root->OnWeaponYearChange(year);
    ForEachUnit([year](LevelUnit& unit) { unit.OnWeaponYearChange(year); });
    MessageCenter::SendMessage(MessageID::YEAR_CHANGE_IN_LEVEL, year);
}

void LevelController::FinishRoad() {
    if (WeaponRoot* root = WeaponRoot::Instance()) root->OnRoadFinish();
    ForEachUnit([](LevelUnit& unit) { unit.OnRoadFinish(); });
    if (engine::CurvedWorldController* curve = engine::CurvedWorldController::Find(GameObject().GetWorld()))
        curve->SetEnabled(false);
    else
        engine::Log::Warning(
            "LevelController: no active object tagged \"CurveCtl\" with a CurvedWorldController; "
            "the world keeps bending in the run-out");
    MessageCenter::SendMessage(MessageID::LEVEL_ROAD_FINISH);
    Notify([](LevelObserver& o) { o.OnRoadFinished(); });
}

// Score stays as it was; only the shown year is spent. From year 12, a block of 10 leaves 2 and
// the next one stops at 1, which triggers BonusUseUpYear. The coins are updated before that call
// because the settlement reads them.
void LevelController::BonusSubtraction(int num, float multiple) {
    const int before = WeaponYear;
    WeaponYear = std::max(1, SaturatedInt(int64_t{WeaponYear} - num));
    DispatchYearChange();
    // Keeps the best multiple: a block with 0 after one with 1.5 leaves 1.5.
    tempMultiple = std::max(tempMultiple, multiple);
    SetCoinFromMultiple();
    // Only a spent year (down to 1) is used up: the runner then brakes to a stop, and the stop
    // ends the level with the multiple reached so far.
    if (WeaponYear <= 1) {
        if (WeaponRoot* root = WeaponRoot::Instance()) root->BonusUseUpYear();
    }
    const GateInfo op{ECalculateType::Subtraction, ETimeUnitType::Year, num};
    Notify([&](LevelObserver& o) {
        o.OnYearChanged(before, WeaponYear, op, YearChangeCause::Runout);
        o.OnBonusBlock(num, multiple, tempMultiple, _coin);
    });
}

void LevelController::SetCoinFromMultiple() {
    // Formed and multiplied in float, as the multiples are authored; cut to the settlement cap
    // before the conversion so that no float value can overflow the int.
    const float sum = PlayerIncomeBonus() + static_cast<float>(default_coin);
    const float offered = sum * tempMultiple;
    _coin = offered < static_cast<float>(Const::MAXSETTLEMENT) ? static_cast<int>(std::floor(offered))
                                                               : Const::MAXSETTLEMENT;
}

void LevelController::FinishLevel() {
    if (WeaponRoot* root = WeaponRoot::Instance()) root->OnLevelFinish();
    ForEachUnit([](LevelUnit& unit) { unit.OnLevelFinish(); });
    // Stays 0 unless a bonus block has set it. The link and the observers get this same copy, and
    // both run before the flush so that what they store is written too.
    const int coin = _coin;
    if (const LevelFlowLink& link = FlowLink(); link.finishLevel) link.finishLevel(coin);
    else engine::Log::Info("LevelController: level finished with " + std::to_string(coin) + " coins");
    Notify([coin](LevelObserver& o) { o.OnLevelFinished(coin); });
    // Saved at every settlement, so a process killed between levels keeps each finished one.
    if (engine::Engine* e = engine::Engine::TryCurrent()) e->Store().Flush();
}

void LevelController::Pause() {
    // A second pause would save the time scale 0 and Resume would then leave the game frozen.
    if (_paused) return;
    engine::Engine* e = engine::Engine::TryCurrent();
    if (!e) return;
    _paused = true;
    _timeScaleBeforePause = e->Time().timeScale;
    e->Time().timeScale = 0.0f;
    Notify([](LevelObserver& o) { o.OnLevelPaused(true); });
}

void LevelController::Resume() {
    if (!_paused) return;
    _paused = false;
    if (engine::Engine* e = engine::Engine::TryCurrent()) e->Time().timeScale = _timeScaleBeforePause;
    Notify([](LevelObserver& o) { o.OnLevelPaused(false); });
}

void LevelController::LeaveLevel() {
    // Resuming first lets the root and the units finish with time running, and observers hear the
    // resume before the leave.
    Resume();
    if (WeaponRoot* root = WeaponRoot::Instance()) root->OnLevelFinish();
    ForEachUnit([](LevelUnit& unit) { unit.OnLevelFinish(); });
    Notify([](LevelObserver& o) { o.OnLevelLeft(); });
}

void LevelController::GotCoin(int coin) {
    // A picked-up coin counts twice: it is paid at once and also raises the settlement base that
    // the run-out multiplies. The base grows even when the payment fails.
    if (PlayerData& data = PlayerData::Instance(); data.Coin) data.ChangeCoin(coin, false, CoinCause::LevelCoin);
    else engine::Log::Error("LevelController: player data not initialised; a picked-up coin was not paid");
    default_coin = SaturatedInt(int64_t{default_coin} + coin);
    Notify([&](LevelObserver& o) { o.OnCoinPicked(coin, default_coin); });
}

void LevelController::EnemyDie(Enemy* /*enemy*/) {
    // Counts calls without checking for repeats, so each enemy must report itself once.
    ++_dieEnemyCount;
    Notify([this](LevelObserver& o) { o.OnEnemyHit(_dieEnemyCount); });
}

void LevelController::ReportPickupCollected(bool lowering, const GateInfo& op) {
    Notify([&](LevelObserver& o) { o.OnPickupCollected(lowering, op); });
}

void LevelController::ReportObstacleHit(const GateInfo& op) {
    Notify([&](LevelObserver& o) { o.OnObstacleHit(op); });
}

void LevelController::ReportKnockAway(float speed) {
    Notify([speed](LevelObserver& o) { o.OnKnockAway(speed); });
}

void LevelController::SkillStarted(std::string_view type, float effectTime) {
    Notify([&](LevelObserver& o) { o.OnSkillStarted(type, effectTime); });
}

void LevelController::SkillEnded(std::string_view type) {
    Notify([&](LevelObserver& o) { o.OnSkillEnded(type); });
}

float LevelController::GetLevelProgress() const {
    const WeaponRoot* root = WeaponRoot::Instance();
    // A finish position of 0 means unknown and would also divide by zero. The result is not
    // clamped: with the finish at 200, a root at 50 gives 0.25 and one at 220 gives 1.1.
    if (!root || FinishPosZ == 0.0f) return 0.0f;
    return root->GetTransform().LocalPosition().z / FinishPosZ;
}

void LevelController::PlayEffect(std::string_view effectName, float duration) {
    WeaponRoot* root = WeaponRoot::Instance();
    if (!root) return;
    CommonFunction::PlayEffect(effectName, &root->GetTransform(), duration);
}

void LevelController::AddObserver(LevelObserver& observer) {
    // Adding an observer again changes nothing, so each hook reaches it once.
    if (std::find(_observers.begin(), _observers.end(), &observer) == _observers.end()) _observers.push_back(&observer);
}

void LevelController::RemoveObserver(LevelObserver& observer) {
    // Emptied, not erased, while a walk is in progress, so that it keeps its place.
    std::replace(_observers.begin(), _observers.end(), &observer, static_cast<LevelObserver*>(nullptr));
    // With no walk running, the emptied slot can go at once; otherwise Notify erases it.
    if (_notifying == 0) std::erase(_observers, nullptr);
}
