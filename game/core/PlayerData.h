#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Clock.h"
#include "game/core/extend/PrefsValue.h"
#include "game/core/extend/Singleton.h"

// The seven-day sign-in record, stored as JSON under "key_Signin".
struct SignJD {
    std::vector<std::string> CurSignIn;  // short date text of each claimed day, in claim order
    std::string StartTime;               // short date text of the record's creation
};

// Why the coin balance changed, as the run report's ledger names it.
struct CoinCause {
    static constexpr std::string_view Settlement = "settlement";
    static constexpr std::string_view LevelCoin = "levelCoin";  // a coin picked up on the road
    static constexpr std::string_view Upgrade = "upgrade";
    static constexpr std::string_view StartBonus = "startBonus";
    static constexpr std::string_view Gift = "gift";
    static constexpr std::string_view SignIn = "signIn";
    static constexpr std::string_view Box = "box";
    static constexpr std::string_view Roulette = "roulette";
    static constexpr std::string_view Shop = "shop";
    static constexpr std::string_view Share = "share";
    static constexpr std::string_view ExtraBonus = "extraBonus";
    static constexpr std::string_view Other = "other";
};

// Watches every change of the coin balance (the change actually made, after clamping).
class CoinObserver {
public:
    virtual ~CoinObserver() = default;
    virtual void OnCoinChanged(int amount, int balance, std::string_view cause) = 0;
};

// The services the player data hands work to; an empty entry is skipped. The
// composition root (Main::LinkPlayerData) fills the empty entries before start-up
// initializes the player data: hints go to HintManager::ShowHint (a toast),
// analytics events to GameAnalyticManager and the skin entries to SkinManager
// (tests may point any of them elsewhere).
struct PlayerDataLinks {
    std::function<void(const std::string& text)> showHint;
    std::function<bool()> anySkinLocked;
    std::function<bool(uint32_t skinId)> isSkinUnlocked;
    std::function<void(uint32_t skinId)> unlockSkin;
    std::function<void(uint32_t skinId)> showRewardSkin;  // tells the reward screen and opens "RewardUI"
    // (event id, key, value); by default GameAnalyticManager's CustomEventMap.
    std::function<void(const std::string&, const std::string&, const std::string&)> analyticsEvent;
};

// The player's persistent progress: coins, upgrade levels, box counters, gift
// bar, daily flags, follow flag and the sign-in record. Every change writes
// through to the store; changes screens show are announced as messages.
class PlayerData : public Extend::Singleton<PlayerData> {
public:
    using PrefsInt = Extend::PlayerPrefsValues::PrefsInt;
    using PrefsFloat = Extend::PlayerPrefsValues::PrefsFloat;
    using PrefsBool = Extend::PlayerPrefsValues::PrefsBool;
    using PrefsString = Extend::PlayerPrefsValues::PrefsString;

    static constexpr const char* key_Signin = "key_Signin";
    // An unreadable sign-in text is kept here (".2", ".3" ... when an older, different one is).
    static constexpr const char* key_Signin_bad = "key_Signin.bad";
    static constexpr const char* key_share_data = "key_share_data_{0}";

    // The ceiling of both upgrade levels, far beyond any player: at it the starting year
    // (2 x level - 2) and the income bonus (10 x level, exact in a float) stay in range, and
    // buying every level up to it at the shipped top price (4400) costs less than the coin cap.
    static constexpr int MaxUpgradeLv = 100000;
    // The last day "ShowRouletteDate" can name (the clock's last day).
    static constexpr engine::DateTime MaxDay = engine::DateTime::MaxSupported;

    void Initialize() override;

    float GetIncomeMultiple() const;
    void ChangeCoin(int num, bool needdelay);
    void ChangeCoin(int num, bool needdelay, std::string_view cause);
    void AddCoinObserver(CoinObserver& observer);
    void RemoveCoinObserver(CoinObserver& observer);
    void UpgradeWeaponLv();
    void UpgradeIncomeLv();
    // Puts what the player has just earned, bought, used up or set on disk. Called where such a
    // change is finished (after all its writes), never per frame: a phone's system may end the
    // game at any moment without a quit. A failed flush is reported once until one succeeds;
    // the store keeps the changes for the next save.
    bool SaveProgress();
    // The gift bar. The step that fills it is held in memory, not stored, until its gift is
    // resolved (GiftResolved: taken or declined); both are then saved in one flush, so a game
    // ended on the gift screen restarts with the bar as it was before that settlement.
    void ChangeGiftProgress();
    // The bar as the settlement shows it: the held step, else the stored value.
    float GiftBarValue() const;
    bool GiftDue() const { return heldGiftProgress_.has_value(); }
    void GiftResolved();
    // Whether one more step from `progress` fills the bar (the gift is due).
    static bool FillsGiftBar(float progress);
    // Once a day: "ShowRouletteDate" holds the date of the last show as the number yyyymmdd.
    bool CanShowRoulette() const;
    void HasShowRoulette();
    static int RouletteDateNumber(const engine::DateTime& day);
    bool GetShareState() const;
    void SetShareState();

    SignJD& SigninData();
    int GetSignDayIdx();
    bool CanGetSign();
    bool CanGetSign(const engine::DateTime& datetime);
    void GetSignAward(int multip);
    void SaveSignJD();
    void SetFollowQuillo();

    static std::string ToJson(const SignJD& record);
    // False (record untouched) when the text is not a sign-in record.
    [[nodiscard]] static bool FromJson(const std::string& text, SignJD& record, std::string& error);

    PlayerDataLinks& Links() { return links_; }

    std::unique_ptr<PrefsInt> WeaponLv;
    std::unique_ptr<PrefsInt> IncomeLv;
    std::unique_ptr<PrefsInt> Coin;
    std::unique_ptr<PrefsFloat> GiftProgress;
    std::unique_ptr<PrefsBool> Quillo;
    std::unique_ptr<PrefsInt> ShowRouletteDate;
    std::unique_ptr<PrefsInt> OpenBoxCount;
    std::unique_ptr<PrefsInt> BoxBestCount;
    std::unique_ptr<PrefsString> SignIn;

private:
    void InitSignin();
    SignJD GetSkinPackJD();
    std::string ShareKeyFor(const engine::DateTime& day) const;
    static engine::DateTime Now();

    // The level after `level`, held at MaxUpgradeLv.
    static int NextUpgradeLevel(const PrefsInt& level);

    std::optional<SignJD> _SigninData;
    bool futureClaimReported_ = false;  // a last claim after today is said once
    PlayerDataLinks links_;
    // Walked in place, not copied: one removed during a walk is emptied (and skipped), the list
    // compacted after the walk; one added during a walk is told from the next change on.
    std::vector<CoinObserver*> coinObservers_;
    int notifyingCoin_ = 0;
    std::optional<float> heldGiftProgress_;
    bool saveFailureReported_ = false;
};
