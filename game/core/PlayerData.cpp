#include "game/core/PlayerData.h"

#include <algorithm>
#include <limits>
#include <nlohmann/json.hpp>

#include "engine/resources/ContentJson.h"
#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/store/KeyValueStore.h"
#include "game/core/Const.h"
#include "game/core/extend/MessageCenter.h"

using Extend::Event::MessageCenter;
using Extend::Event::MessageID;

engine::DateTime PlayerData::Now() { return engine::Engine::Current().Clock().Now(); }

void PlayerData::Initialize() {
    // A stored value outside its range (an edited file, an older version's bug) or of another
    // type is reported and kept aside under "<key>.bad", and the game goes on with a sound value.
    using Extend::PlayerPrefsValues::FloatRange;
    using Extend::PlayerPrefsValues::IntRange;
    const IntRange upgradeLevels{1, MaxUpgradeLv};
    const IntRange counts{0, std::numeric_limits<int>::max()};
    WeaponLv = std::make_unique<PrefsInt>("WeaponLv", Const::DefaultWeaponLv, upgradeLevels);
    IncomeLv = std::make_unique<PrefsInt>("IncomeLv", Const::DefaultIncomeLv, upgradeLevels);
    Coin = std::make_unique<PrefsInt>("Coin", 0, counts);
    GiftProgress = std::make_unique<PrefsFloat>("key_GiftProgress", 0.0f, FloatRange{0.0f, 1.0f});
    Quillo = std::make_unique<PrefsBool>("key_followQuillo", false);
    ShowRouletteDate = std::make_unique<PrefsInt>("ShowRouletteDate", 0, IntRange{0, RouletteDateNumber(MaxDay)});
    OpenBoxCount = std::make_unique<PrefsInt>("key_OpenBoxCount", 0, counts);
    BoxBestCount = std::make_unique<PrefsInt>("key_BoxBestCount", 0, counts);
    InitSignin();
}

void PlayerData::InitSignin() {
    SignJD fresh;
    fresh.StartTime = Now().ToShortDateText();
    SignIn = std::make_unique<PrefsString>(key_Signin, ToJson(fresh));
    _SigninData.reset();
}

float PlayerData::GetIncomeMultiple() const { return static_cast<float>(IncomeLv->GetValue()) * 10.0f; }

void PlayerData::ChangeCoin(int num, bool needdelay) { ChangeCoin(num, needdelay, CoinCause::Other); }

void PlayerData::ChangeCoin(int num, bool needdelay, std::string_view cause) {
    // Summed in 64 bits: a large award on a large balance must clamp, not wrap. The cap stops
    // awards, it never takes coins: a balance above it (kept from an older version) stays until
    // it is spent below the cap.
    const int before = Coin->GetValue();
    const int64_t sum = int64_t{before} + num;
    const int64_t cap = std::max<int64_t>(before, Const::MAXINT);
    const int balance = static_cast<int>(std::clamp<int64_t>(sum, 0, cap));
    Coin->SetValue(balance);
    ++notifyingCoin_;
    for (size_t i = 0, told = coinObservers_.size(); i < told; ++i)
        if (CoinObserver* o = coinObservers_[i]) o->OnCoinChanged(balance - before, balance, cause);
    if (--notifyingCoin_ == 0) std::erase(coinObservers_, nullptr);
    if (!needdelay) MessageCenter::SendMessage(MessageID::UPDATE_COIN, balance);
}

void PlayerData::AddCoinObserver(CoinObserver& observer) {
    if (std::find(coinObservers_.begin(), coinObservers_.end(), &observer) == coinObservers_.end())
        coinObservers_.push_back(&observer);
}

void PlayerData::RemoveCoinObserver(CoinObserver& observer) {
    std::replace(coinObservers_.begin(), coinObservers_.end(), &observer, static_cast<CoinObserver*>(nullptr));
    if (notifyingCoin_ == 0) std::erase(coinObservers_, nullptr);
}

int PlayerData::NextUpgradeLevel(const PrefsInt& level) {
    if (level.GetValue() >= MaxUpgradeLv)
        engine::Log::Warning("PlayerData",
                             "[" + level.PrefsKey() + "] is at its ceiling " + std::to_string(MaxUpgradeLv));
    return std::min(level + 1, MaxUpgradeLv);
}

void PlayerData::UpgradeWeaponLv() {
    WeaponLv->SetValue(NextUpgradeLevel(*WeaponLv));
    const int level = WeaponLv->GetValue();
    MessageCenter::SendMessage(MessageID::UPDATE_WEAPON_LV, level);
    if (links_.analyticsEvent) links_.analyticsEvent("Upgrade", "Year", std::to_string(level));
}

void PlayerData::UpgradeIncomeLv() {
    IncomeLv->SetValue(NextUpgradeLevel(*IncomeLv));
    const int level = IncomeLv->GetValue();
    MessageCenter::SendMessage(MessageID::UPDATE_INCOME_LV, level);
    if (links_.analyticsEvent) links_.analyticsEvent("Upgrade", "Income", std::to_string(level));
}

bool PlayerData::SaveProgress() {
    if (Extend::PlayerPrefsValues::PrefsStore().Flush()) {
        saveFailureReported_ = false;
        return true;
    }
    if (!saveFailureReported_)
        engine::Log::Error("PlayerData", "the player's progress could not be saved; it is kept for the next save");
    saveFailureReported_ = true;
    return false;
}

bool PlayerData::FillsGiftBar(float progress) { return static_cast<double>(progress + Const::GiftAddProgree) >= 0.99; }

void PlayerData::ChangeGiftProgress() {
    // A step still held from a settlement whose gift was never resolved goes: that gift is due
    // again from the stored bar.
    heldGiftProgress_.reset();
    const float x = GiftProgress->GetValue() + Const::GiftAddProgree;
    const float next = x > 0.9f ? 0.0f : x;
    if (FillsGiftBar(next)) heldGiftProgress_ = next;
    else GiftProgress->SetValue(next);
}

float PlayerData::GiftBarValue() const { return heldGiftProgress_ ? *heldGiftProgress_ : GiftProgress->GetValue(); }

void PlayerData::GiftResolved() {
    if (heldGiftProgress_) GiftProgress->SetValue(*heldGiftProgress_);
    heldGiftProgress_.reset();
    SaveProgress();
}

int PlayerData::RouletteDateNumber(const engine::DateTime& day) {
    // A date outside the clock's range counts as the range's end: yyyymmdd then fits an int.
    const engine::DateTime d = std::clamp(day, engine::DateTime::MinSupported, engine::DateTime::MaxSupported);
    return d.year * 10000 + d.month * 100 + d.day;
}

bool PlayerData::CanShowRoulette() const {
    // Earlier versions stored only the day of the month (1 to 31); such a value still counts
    // for that day of any month until the next show writes the whole date.
    const int stored = ShowRouletteDate->GetValue();
    const engine::DateTime now = Now();
    if (stored >= 1 && stored <= 31) return stored != now.day;
    return stored != RouletteDateNumber(now);
}

void PlayerData::HasShowRoulette() { ShowRouletteDate->SetValue(RouletteDateNumber(Now())); }

std::string PlayerData::ShareKeyFor(const engine::DateTime& day) const {
    return "key_share_data_" + day.ToShortDateText();
}

bool PlayerData::GetShareState() const { return !engine::Engine::Current().Store().HasKey(ShareKeyFor(Now())); }

void PlayerData::SetShareState() { engine::Engine::Current().Store().SetInt(ShareKeyFor(Now()), 1); }

std::string PlayerData::ToJson(const SignJD& record) {
    nlohmann::json j;
    j["CurSignIn"] = record.CurSignIn;
    j["StartTime"] = record.StartTime;
    return j.dump();
}

bool PlayerData::FromJson(const std::string& text, SignJD& record, std::string& error) {
    nlohmann::json j;
    if (std::string why; !engine::ParseJson(text, "the record", j, why)) {
        error = why;
        return false;
    }
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    SignJD parsed;
    if (j.contains("CurSignIn")) {
        if (!j["CurSignIn"].is_array()) {
            error = "member 'CurSignIn' is not an array";
            return false;
        }
        for (const auto& d : j["CurSignIn"]) {
            if (!d.is_string()) {
                error = "member 'CurSignIn' holds a value that is not a text";
                return false;
            }
            parsed.CurSignIn.push_back(d.get<std::string>());
        }
        // The claim rule parses the dates back: one that does not read would block the
        // calendar for good, and more than seven days is no record this game wrote.
        if (parsed.CurSignIn.size() > Const::SignInCoin.size()) {
            error = "member 'CurSignIn' holds " + std::to_string(parsed.CurSignIn.size()) + " days, at most " +
                    std::to_string(Const::SignInCoin.size()) + " are claimed";
            return false;
        }
        for (const std::string& day : parsed.CurSignIn) {
            engine::DateTime date;
            if (!engine::DateTime::Parse(day, date)) {
                error = "member 'CurSignIn' holds \"" + day + "\", which is not a date";
                return false;
            }
        }
    }
    if (j.contains("StartTime")) {
        if (!j["StartTime"].is_string()) {
            error = "member 'StartTime' is not a text";
            return false;
        }
        parsed.StartTime = j["StartTime"].get<std::string>();
    }
    record = std::move(parsed);
    return true;
}

SignJD PlayerData::GetSkinPackJD() {
    SignJD record;
    std::string error;
    const std::string text = SignIn->GetValue();
    if (!FromJson(text, record, error)) {
        // The unreadable text is kept beside the record (never over an older, different one),
        // and a fresh record takes its place so the calendar works again.
        const std::string aside = Extend::PlayerPrefsValues::KeepAside(key_Signin_bad, text);
        engine::Log::Error(std::string("playerprefs value with key [") + key_Signin + "] is not a sign-in record (" +
                           error + "); the text is kept under [" + aside + "] and a fresh record replaces it");
        record = SignJD{};
        record.StartTime = Now().ToShortDateText();
        SignIn->SetValue(ToJson(record));
    }
    return record;
}

SignJD& PlayerData::SigninData() {
    if (!_SigninData) _SigninData = GetSkinPackJD();
    return *_SigninData;
}

int PlayerData::GetSignDayIdx() { return static_cast<int>(SigninData().CurSignIn.size()); }

bool PlayerData::CanGetSign() { return GetSignDayIdx() < static_cast<int>(Const::SignInCoin.size()); }

bool PlayerData::CanGetSign(const engine::DateTime& datetime) {
    const auto& days = SigninData().CurSignIn;
    if (days.empty()) return true;
    if (!CanGetSign()) return false;
    const std::string today = datetime.ToShortDateText();
    if (std::find(days.begin(), days.end(), today) != days.end()) return false;
    engine::DateTime last;
    if (!engine::DateTime::Parse(days.back(), last)) {
        engine::Log::Error("sign-in record: the date \"" + days.back() + "\" cannot be read");
        return false;
    }
    // One claim a calendar day, compared as dates (a record may spell a day another way).
    if (last.Date() == datetime.Date()) return false;
    // A last claim after today: the clock was set back since. It counts as claimed before, or
    // the calendar would wait for that date with no word to the player.
    if (datetime.Date() < last.Date() && !futureClaimReported_) {
        futureClaimReported_ = true;
        engine::Log::Error("sign-in record: the last claim, " + days.back() + ", is after today (" + today +
                           "); the clock was set back, today's claim is open");
    }
    return true;
}

void PlayerData::GetSignAward(int multip) {
    SignJD& record = SigninData();
    // The day of the claim, not of the screen: a screen opened before midnight claims the new day.
    const engine::DateTime now = Now();
    const std::string today = now.ToShortDateText();
    if (!CanGetSign(now)) {
        if (links_.showHint) links_.showHint("已领取");
        return;
    }
    const int d = GetSignDayIdx();
    uint32_t skin = 0;
    int64_t award = 0;
    const int lastDay = static_cast<int>(Const::SignInCoin.size()) - 1;
    if (d == lastDay) {
        if (links_.anySkinLocked && links_.anySkinLocked()) {
            if (!(links_.isSkinUnlocked && links_.isSkinUnlocked(Const::SKINID_SIGN))) {
                skin = Const::SKINID_SIGN;
                if (links_.unlockSkin) links_.unlockSkin(skin);
            }
            multip -= 1;
        }
        award = multip < 1 ? 0 : int64_t{multip} * Const::SignInCoin[static_cast<size_t>(d)];
    } else {
        award = int64_t{multip} * Const::SignInCoin[static_cast<size_t>(d)];
    }
    record.CurSignIn.push_back(today);
    if (award >= 1) ChangeCoin(static_cast<int>(std::min<int64_t>(award, Const::MAXINT)), false, CoinCause::SignIn);
    if (skin != 0 && links_.showRewardSkin) links_.showRewardSkin(skin);
    SaveSignJD();
}

void PlayerData::SaveSignJD() { SignIn->SetValue(ToJson(SigninData())); }

void PlayerData::SetFollowQuillo() {
    Quillo->SetValue(true);
    SaveProgress();
    MessageCenter::SendMessage(MessageID::UI_FollowQuillo);
}
