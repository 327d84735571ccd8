#pragma once
#include <cstdint>
#include <deque>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "game/flow/LevelController.h"
#include "game/flow/LevelFlowObserver.h"
#include "game/core/PlayerData.h"
#include "game/platform/GameADManager.h"
#include "game/weapons/WeaponModelObserver.h"

namespace app {

// What one played level did, as the run report lists it.
struct LevelRecord {
    struct YearChange {
        int64_t frame;
        std::string cause, op, unit;
        int number, year;
        float x, z;  // where the runner was (z: the distance along the road)
    };
    struct ModelChange {
        int64_t frame;
        std::string from, to, effect;
    };
    int level = 0;
    int scene = 0;
    int startYear = 0;
    int64_t startFrame = 0;
    int64_t frames = 0;
    std::vector<YearChange> yearChanges;
    std::vector<ModelChange> modelChanges;
    int gatesPassed = 0;
    int64_t roadFinishFrame = -1;
    int64_t finishLevelFrame = -1;
    struct Skill {
        std::string_view type;  // the skill's name, in static storage or the report's own
        int64_t startFrame, endFrame;
    };
    int coinsPicked = 0;
    int pickupsRaising = 0, pickupsLowering = 0;
    int enemiesHit = 0, obstaclesHit = 0, knockAways = 0;
    int pauses = 0;     // times the player paused the level (the HUD's button or the back key)
    bool left = false;  // given up from the pause panel: back to the menu without a settlement
    std::vector<Skill> skills;
    int blocksPassed = 0;
    float bestMultiplier = 0.0f;
    // Steering: the finger's sideways travel in pixels and the runner's in road units, each
    // summed over frames as absolute steps (read when the level finishes; -1 before).
    double fingerTravelPx = -1.0;
    double runnerTravel = -1.0;
    int settlementCoins = -1;
    uint64_t vibrationPulses = 0;
    std::map<std::string, int> sounds;
    // The game loop around the run.
    int levelId = 0;              // the level number shown to the player
    std::string startBonusKind;   // "years", "skin" or "none"; empty until settled
    int64_t startBonusValue = 0;  // years, or the skin id
    int payout = -1;              // coins credited by the settlement
    int payoutMultiplier = 0;
    float giftProgress = -1.0f;  // after this settlement's advance; -1: the gift was not shown
    bool giftFull = false;
    struct Upgrade {
        int64_t frame;
        std::string type;
        int level, price;
        bool byVideo;
    };
    std::vector<Upgrade> upgrades;
    int64_t coinBalanceAfter = -1;
};

// One change of the coin balance.
struct CoinLedgerEntry {
    int64_t frame;
    int amount;
    std::string cause;
};

// A rewarded request and how it ended; an interstitial and whether the pacing let it through.
struct AdRequestRecord {
    int64_t frame = 0;
    uint64_t request = 0;  // the facade's request id, which pairs the result with its request
    std::string key;
    std::string result;  // rewarded, failed, unavailable; empty while it waits
    int64_t resultFrame = -1;
};
// Roulette and boxes: a spin that paid out, a box opened.
struct RouletteSpinRecord {
    int64_t frame = 0;
    std::string paidBy;      // "free" or "video"
    std::string awardType;   // "coin" or "skin"
    int num = 0;             // coins, or the skin id
    std::string landedType;  // the sector under the pointer when the wheel stopped; empty: none
    int landedNum = 0;
};
struct BoxOpenedRecord {
    int64_t frame = 0;
    int coins = 0;
    uint32_t skin = 0;
    bool best = false;
};
struct InterstitialRecord {
    int64_t frame = 0;
    std::string key;
    bool video = false;
    bool shown = false;
};

// Collects the run report by watching the level controller, the model holder and the ad
// facade; watching changes nothing in the game.
class RunReport : public LevelObserver,
                  public WeaponModelObserver,
                  public AdObserver,
                  public LevelFlowObserver,
                  public CoinObserver {
public:
    explicit RunReport(uint64_t seed) : seed_(seed) {}

    void SetStartBalance(int coins) { coinBalanceStart_ = coins; }
    const std::vector<CoinLedgerEntry>& CoinLedger() const { return coinLedger_; }

    // The game loop (LevelFlowObserver) and the coin balance (CoinObserver).
    void OnStartBonus(std::string_view kind, int64_t value) override;
    void OnSettlementPaid(int multiplier, int payout) override;
    void OnGiftProgress(float progress, bool full) override;
    void OnUpgrade(std::string_view type, int level, int price, bool byVideo) override;
    void OnCoinChanged(int amount, int balance, std::string_view cause) override;
    void OnRouletteSpin(std::string_view paidBy, std::string_view awardType, int num, std::string_view landedType,
                        int landedNum) override;
    void OnBoxOpened(int coins, uint32_t skinId, bool best) override;

    LevelRecord& BeginLevel(int level, int scene, int64_t frame);
    LevelRecord* Current() { return levels_.empty() ? nullptr : &levels_.back(); }
    const std::vector<LevelRecord>& Levels() const { return levels_; }

    void OnLevelStarted(int year) override;
    void OnYearChanged(int yearBefore, int yearAfter, const GateInfo& op, std::string_view cause) override;
    void OnRoadFinished() override;
    void OnBonusBlock(int num, float multiple, float bestMultiple, int coin) override;
    void OnCoinPicked(int coin, int defaultCoin) override;
    void OnLevelFinished(int coin) override;
    void OnEnemyHit(int enemiesHit) override;
    void OnPickupCollected(bool lowering, const GateInfo& op) override;
    void OnObstacleHit(const GateInfo& op) override;
    void OnKnockAway(float speed) override;
    void OnLevelPaused(bool paused) override;
    void OnLevelLeft() override;
    void OnSkillStarted(std::string_view type, float effectTime) override;
    void OnSkillEnded(std::string_view type) override;
    void OnWeaponModelChanged(const WeaponModelChange& change) override;
    void OnAwardVideoRequested(AwardRequestId request, const std::string& key) override;
    void OnAwardVideoEnded(AwardRequestId request, const std::string& key, AwardVideoResult result) override;
    void OnInterstitial(const std::string& key, bool video, bool shown) override;

    // Analytics calls by event id, as the publisher SDK counted them.
    void SetAnalyticsCounts(std::map<std::string, int> counts) { analyticsEvents_ = std::move(counts); }
    const std::vector<AdRequestRecord>& AdRequests() const { return adRequests_; }
    const std::vector<InterstitialRecord>& Interstitials() const { return interstitials_; }

    // The whole report as JSON text; wall time and memory are the only figures that vary between runs.
    std::string ToJson(int64_t frames, double wallMs) const;
    [[nodiscard]] bool WriteFile(const std::string& path, int64_t frames, double wallMs, std::string& error) const;

private:
    // Room made before a level's frames of play for what they record, so that recording
    // allocates nothing in them (the shipped levels record about 30 year changes, 15 model
    // changes, 4 skills and 50 coin changes each); the finished level gives back what it did
    // not use.
    static constexpr size_t kYearChangesPerLevel = 128;
    static constexpr size_t kModelChangesPerLevel = 64;
    static constexpr size_t kSkillsPerLevel = 16;
    static constexpr size_t kCoinChangesPerLevel = 256;
    void ReserveForPlay(LevelRecord& r);
    // The skill's name, kept without an allocation for the game's own skills.
    std::string_view SkillName(std::string_view type);

    static int64_t Frame();
    uint64_t seed_;
    std::vector<LevelRecord> levels_;
    std::vector<AdRequestRecord> adRequests_;
    std::vector<InterstitialRecord> interstitials_;
    std::map<std::string, int> analyticsEvents_;
    std::vector<CoinLedgerEntry> coinLedger_;
    std::vector<RouletteSpinRecord> rouletteSpins_;
    std::vector<BoxOpenedRecord> boxesOpened_;
    int coinBalanceStart_ = 0;
    std::deque<std::string> otherSkillNames_;  // names outside the skill list (stable addresses)
};

// Peak resident memory of this process in KiB (0 when unknown).
long PeakRssKb();

}  // namespace app
