/*
 * Collects what happens in a run and turns it into the JSON report. Game events arrive as observer
 * calls: those about a level go into the record Current returns and are dropped when there is
 * none, while adverts, roulette spins, boxes and coin changes go into lists for the whole run.
 * RunControl begins the records and fills in some figures at settlement. ToJson joins the records
 * with what the UI, hint, skin and player managers hold at that moment, so it has to run while
 * they still exist.
 */
#include "app/RunReport.h"

#include <sys/resource.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "game/ui/framework/UIManager.h"
#include "game/ui/screens/HintManager.h"
#include "game/skins/SkinManager.h"

#include "app/SafeFiles.h"
#include "engine/Engine.h"
#include "game/gameplay/ESkillType.h"
#include "game/weapons/MoveControl.h"
#include "game/weapons/MoveInput.h"
#include "game/weapons/WeaponRoot.h"

namespace app {

namespace {
// Positions to a millimetre: enough for plots, and short in the report.
double Rounded(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }
}  // namespace

int64_t RunReport::Frame() { return engine::Engine::Current().Time().frameCount; }

// The level before asks to give back its spare room here; otherwise a long run would hold on to
// the full reservation of each level it played. The new record gets its own reservation at once,
// before play starts.
LevelRecord& RunReport::BeginLevel(int level, int scene, int64_t frame) {
    if (LevelRecord* finished = Current()) {
        finished->yearChanges.shrink_to_fit();
        finished->modelChanges.shrink_to_fit();
        finished->skills.shrink_to_fit();
    }
    LevelRecord r;
    r.level = level;
    r.scene = scene;
    r.startFrame = frame;
    levels_.push_back(std::move(r));
    ReserveForPlay(levels_.back());
    return levels_.back();
}

// Makes room ahead of play so that the event handlers seldom allocate mid-level; a list that
// already has the room is left as it is. The ledger is judged by its free room: if a level were
// allowed 100 changes, a ledger holding 60 with a capacity of 100 has 40 free and goes to max(200,
// 160) = 200. Doubling keeps the number of copies low as the run gets longer.
void RunReport::ReserveForPlay(LevelRecord& r) {
    r.yearChanges.reserve(kYearChangesPerLevel);
    r.modelChanges.reserve(kModelChangesPerLevel);
    r.skills.reserve(kSkillsPerLevel);
    // The ledger runs over the whole run: it grows by doubling, before a level, not in one.
    if (coinLedger_.capacity() - coinLedger_.size() < kCoinChangesPerLevel)
        coinLedger_.reserve(std::max(coinLedger_.capacity() * 2, coinLedger_.size() + kCoinChangesPerLevel));
}

void RunReport::OnLevelStarted(int year) {
    LevelRecord* r = Current();
    if (!r) return;
    r->startYear = year;
    ReserveForPlay(*r);  // again: a record started over (a content reload) has no room yet
}

void RunReport::OnYearChanged(int, int yearAfter, const GateInfo& op, std::string_view cause) {
    LevelRecord* r = Current();
    if (!r) return;
    glm::vec3 at(0.0f);
    if (WeaponRoot* root = WeaponRoot::Instance()) at = root->GameObject().GetTransform().Position();
    r->yearChanges.push_back({Frame(), std::string(cause), ToString(op.CalculateType), ToString(op.TimeUnitType),
                              op.Number, yearAfter, at.x, at.z});
    if (cause == YearChangeCause::Gate) ++r->gatesPassed;
}

void RunReport::OnRoadFinished() {
    // Keeps the first finish only. A negative frame means the road has not been finished, and
    // ToJson then leaves out the bonus block figures.
    if (LevelRecord* r = Current(); r && r->roadFinishFrame < 0) r->roadFinishFrame = Frame();
}

void RunReport::OnBonusBlock(int, float multiple, float bestMultiple, int) {
    LevelRecord* r = Current();
    if (!r) return;
    if (multiple > 0.0f) ++r->blocksPassed;  // paid for with years (unpaid ones report 0)
    // Updated for unpaid blocks too. The record keeps the highest value reported, so 1.2, 1.5 and
    // then 1.3 leave 1.5.
    r->bestMultiplier = std::max(r->bestMultiplier, bestMultiple);
}

void RunReport::OnCoinPicked(int, int) {
    if (LevelRecord* r = Current()) ++r->coinsPicked;
}

void RunReport::OnLevelFinished(int coin) {
    LevelRecord* r = Current();
    if (!r) return;
    r->finishLevelFrame = Frame();
    r->settlementCoins = coin;
    // The travel totals are read from the weapon root's components now, at the finish. If a
    // component is missing, its figure keeps the value the record had, and ToJson writes only
    // figures that are not negative.
    if (WeaponRoot* root = WeaponRoot::Instance()) {
        if (const MoveInput* input = root->GameObject().GetComponent<MoveInput>())
            r->fingerTravelPx = input->FingerTravelPx();
        if (const MoveControl* move = root->GameObject().GetComponent<MoveControl>())
            r->runnerTravel = move->SidewaysTravel();
    }
}

void RunReport::OnEnemyHit(int) {
    if (LevelRecord* r = Current()) ++r->enemiesHit;
}

void RunReport::OnPickupCollected(bool lowering, const GateInfo&) {
    if (LevelRecord* r = Current()) ++(lowering ? r->pickupsLowering : r->pickupsRaising);
}

void RunReport::OnObstacleHit(const GateInfo&) {
    if (LevelRecord* r = Current()) ++r->obstaclesHit;
}

void RunReport::OnKnockAway(float) {
    if (LevelRecord* r = Current()) ++r->knockAways;
}

void RunReport::OnLevelPaused(bool paused) {
    if (LevelRecord* r = Current(); r && paused) ++r->pauses;
}

void RunReport::OnLevelLeft() {
    if (LevelRecord* r = Current()) r->left = true;
}

void RunReport::OnSkillStarted(std::string_view type, float) {
    // An end frame of -1 marks the skill as still running. OnSkillEnded looks for that mark, and
    // ToJson leaves out the end of a skill that never got one.
    if (LevelRecord* r = Current()) r->skills.push_back({SkillName(type), Frame(), -1});
}

// Swaps the caller's text for a view that outlives the call, since the skill records hold views
// and are read much later in ToJson. Known types use the text from SkillTypeName; others are
// stored once in otherSkillNames_ and found there the next time. That container has to keep its
// strings in place as it grows, or views already handed out would dangle.
std::string_view RunReport::SkillName(std::string_view type) {
    for (const ESkillType known :
         {ESkillType::Speed, ESkillType::Magnet, ESkillType::Invincible, ESkillType::AcceleratedSpeed})
        if (SkillTypeName(known) == type) return SkillTypeName(known);
    for (const std::string& other : otherSkillNames_)
        if (other == type) return other;
    return otherSkillNames_.emplace_back(type);
}

// With starts at frames 100 and 250 both open, an end at 400 closes the one from 250, and the one
// from 100 stays open. An end with no open start of its type changes nothing.
void RunReport::OnSkillEnded(std::string_view type) {
    LevelRecord* r = Current();
    if (!r) return;
    // A re-pickup starts the same skill again: the latest open start is the one that ends.
    for (auto it = r->skills.rbegin(); it != r->skills.rend(); ++it)
        if (it->type == type && it->endFrame < 0) {
            it->endFrame = Frame();
            return;
        }
}

void RunReport::OnWeaponModelChanged(const WeaponModelChange& change) {
    LevelRecord* r = Current();
    // Resets at level start carry no effect: they are not changes the player saw.
    if (!r || (change.effect.empty() && change.fromModel.empty())) return;
    if (change.fromModel == change.toModel) return;
    r->modelChanges.push_back(
        {change.frame, std::string(change.fromModel), std::string(change.toModel), std::string(change.effect)});
}

void RunReport::OnAwardVideoRequested(AwardRequestId request, const std::string& key) {
    // The empty result is what marks a request as waiting: OnAwardVideoEnded fills in only such
    // entries, and ToJson prints them as "waiting".
    adRequests_.push_back({Frame(), request, key, {}, -1});
}

void RunReport::OnAwardVideoEnded(AwardRequestId request, const std::string& key, AwardVideoResult result) {
    // The result belongs to the request of its id and key, whatever the order of the replies; one
    // for a request never seen (the report attached later) is listed on its own.
    for (AdRequestRecord& r : adRequests_)
        if (r.request == request && r.key == key && r.result.empty()) {
            r.result = ToString(result);
            r.resultFrame = Frame();
            return;
        }
    // A second reply to a request already answered also ends up here, because answered entries no
    // longer match. Request and result then share the same frame.
    adRequests_.push_back({Frame(), request, key, ToString(result), Frame()});
}

void RunReport::OnInterstitial(const std::string& key, bool video, bool shown) {
    interstitials_.push_back({Frame(), key, video, shown});
}

// Figures that do not apply are left out rather than written as placeholders. A negative frame or
// amount means "did not happen", so a reader can tell that from an event in frame 0 or a payout of
// 0.
std::string RunReport::ToJson(int64_t frames, double wallMs) const {
    using nlohmann::json;
    json doc = json::object();
    doc["seed"] = seed_;
    doc["frames"] = frames;
    doc["wallMs"] = std::round(wallMs * 10.0) / 10.0;
    doc["peakRssKb"] = PeakRssKb();
    json levels = json::array();
    for (const LevelRecord& r : levels_) {
        json l = json::object();
        l["level"] = r.level;
        l["scene"] = r.scene;
        l["startYear"] = r.startYear;
        l["frames"] = r.frames;
        json changes = json::array();
        for (const auto& c : r.yearChanges)
            changes.push_back({{"frame", c.frame},
                               {"cause", c.cause},
                               {"op", c.op},
                               {"unit", c.unit},
                               {"number", c.number},
                               {"year", c.year},
                               {"x", Rounded(c.x)},
                               {"z", Rounded(c.z)}});
        l["yearChanges"] = std::move(changes);
        json models = json::array();
        for (const auto& m : r.modelChanges)
            models.push_back({{"frame", m.frame}, {"from", m.from}, {"to", m.to}, {"effect", m.effect}});
        l["modelChanges"] = std::move(models);
        l["gatesPassed"] = r.gatesPassed;
        if (r.roadFinishFrame >= 0) l["roadFinishFrame"] = r.roadFinishFrame;
        l["coinsPicked"] = r.coinsPicked;
        // nlohmann::json reads a braced list of pairs that each begin with a string as an object,
        // so this gives an object with two members, not an array. Entries further down are built
        // the same way.
        l["pickups"] = {{"raising", r.pickupsRaising}, {"lowering", r.pickupsLowering}};
        l["enemiesHit"] = r.enemiesHit;
        l["obstaclesHit"] = r.obstaclesHit;
        l["knockAways"] = r.knockAways;
        l["pauses"] = r.pauses;
        if (r.left) l["left"] = true;
        json skills = json::array();
        for (const auto& k : r.skills) {
            json one = {{"type", k.type}, {"startFrame", k.startFrame}};
            if (k.endFrame >= 0) one["endFrame"] = k.endFrame;
            skills.push_back(std::move(one));
        }
        l["skills"] = std::move(skills);
        l["vibrationPulses"] = r.vibrationPulses;
        l["sounds"] = r.sounds;
        if (r.roadFinishFrame >= 0) {
            l["blocksPassed"] = r.blocksPassed;
            l["bestMultiplier"] = r.bestMultiplier;
        }
        if (r.finishLevelFrame >= 0) {
            l["finishLevelFrame"] = r.finishLevelFrame;
            l["settlementCoins"] = r.settlementCoins;
        }
        if (r.fingerTravelPx >= 0.0) l["fingerTravelPx"] = std::round(r.fingerTravelPx * 10.0) / 10.0;
        if (r.runnerTravel >= 0.0) l["runnerTravel"] = std::round(r.runnerTravel * 1000.0) / 1000.0;
        if (r.levelId > 0) l["levelId"] = r.levelId;
        // What the value means depends on the kind: a number of years or a skin. Any other kind is
        // written without its value.
        if (!r.startBonusKind.empty()) {
            json bonus = {{"kind", r.startBonusKind}};
            if (r.startBonusKind == "years") bonus["years"] = r.startBonusValue;
            if (r.startBonusKind == "skin") bonus["skin"] = r.startBonusValue;
            l["startBonus"] = std::move(bonus);
        }
        // Zero is a real payout and is written; only a negative one means that no payout was
        // reported.
        if (r.payout >= 0) {
            l["payout"] = r.payout;
            l["payoutMultiplier"] = r.payoutMultiplier;
        }
        if (r.giftProgress >= 0.0f) l["giftProgress"] = {{"progress", r.giftProgress}, {"full", r.giftFull}};
        json upgrades = json::array();
        for (const auto& u : r.upgrades)
            upgrades.push_back(
                {{"frame", u.frame}, {"type", u.type}, {"level", u.level}, {"price", u.price}, {"byVideo", u.byVideo}});
        l["upgrades"] = std::move(upgrades);
        if (r.coinBalanceAfter >= 0) l["coinBalanceAfter"] = r.coinBalanceAfter;
        levels.push_back(std::move(l));
    }
    doc["levels"] = std::move(levels);
    json ads = json::array();
    for (const AdRequestRecord& r : adRequests_) {
        json one = {{"frame", r.frame},
                    {"request", r.request},
                    {"key", r.key},
                    {"result", r.result.empty() ? "waiting" : r.result}};
        if (r.resultFrame >= 0) one["resultFrame"] = r.resultFrame;
        ads.push_back(std::move(one));
    }
    doc["adRequests"] = std::move(ads);
    json interstitials = json::array();
    for (const InterstitialRecord& r : interstitials_) {
        json one = {{"frame", r.frame}, {"key", r.key}, {"result", r.shown ? "shown" : "refused"}};
        if (r.video) one["video"] = true;
        interstitials.push_back(std::move(one));
    }
    doc["interstitials"] = std::move(interstitials);
    doc["analyticsEvents"] = analyticsEvents_;
    json screens = json::array();
    const UIManager& ui = UIManager::Instance();
    // The names and frames are parallel lists matched by index; a name with no frame of its own
    // gets 0 instead of a read past the end.
    for (size_t i = 0; i < ui.ShownHistory().size(); ++i)
        screens.push_back(
            {{"name", ui.ShownHistory()[i]}, {"frame", i < ui.ShownFrames().size() ? ui.ShownFrames()[i] : 0}});
    doc["screens"] = std::move(screens);
    doc["coinBalanceStart"] = coinBalanceStart_;
    json ledger = json::array();
    for (const CoinLedgerEntry& e : coinLedger_)
        ledger.push_back({{"frame", e.frame}, {"amount", e.amount}, {"cause", e.cause}});
    doc["coinLedger"] = std::move(ledger);
    doc["hints"] = HintManager::Instance().ShownHints();
    doc["skinsOwned"] = SkinManager::Instance().Record().SkinUnlcok;
    json spins = json::array();
    for (const RouletteSpinRecord& r : rouletteSpins_) {
        // `award` is the older name of `paid`, kept for readers of earlier reports.
        const json paid = {{"type", r.awardType}, {"num", r.num}};
        // Stays null when no landing type was reported, so a reader can tell this from a wheel
        // that landed on a prize of 0.
        json landed = nullptr;
        if (!r.landedType.empty()) landed = {{"type", r.landedType}, {"num", r.landedNum}};
        spins.push_back(
            {{"frame", r.frame}, {"paidBy", r.paidBy}, {"award", paid}, {"paid", paid}, {"landed", landed}});
    }
    doc["rouletteSpins"] = std::move(spins);
    json boxes = json::array();
    for (const BoxOpenedRecord& r : boxesOpened_) {
        json prize = {{"coins", r.coins}, {"best", r.best}};
        // Skin id 0 stands for no skin, so the member appears only when the box held one.
        if (r.skin) prize["skin"] = r.skin;
        boxes.push_back({{"frame", r.frame}, {"prize", std::move(prize)}});
    }
    doc["boxesOpened"] = std::move(boxes);
    // Sign-in days claimed so far (0 to 7), this run's claim included.
    if (PlayerData::Instance().SignIn) doc["signInDay"] = PlayerData::Instance().GetSignDayIdx();
    // A text that is not UTF-8 (one a player's store held) becomes U+FFFD rather than an abort:
    // the report describes the run, and recorded and replayed reports are made alike.
    return doc.dump(2, ' ', false, json::error_handler_t::replace) + "\n";
}

void RunReport::OnStartBonus(std::string_view kind, int64_t value) {
    if (LevelRecord* r = Current()) {
        r->startBonusKind = std::string(kind);
        r->startBonusValue = value;
    }
}

void RunReport::OnSettlementPaid(int multiplier, int payout) {
    if (LevelRecord* r = Current()) {
        r->payout = payout;
        r->payoutMultiplier = multiplier;
    }
}

void RunReport::OnGiftProgress(float progress, bool full) {
    if (LevelRecord* r = Current()) {
        r->giftProgress = progress;
        r->giftFull = full;
    }
}

void RunReport::OnUpgrade(std::string_view type, int level, int price, bool byVideo) {
    if (LevelRecord* r = Current()) r->upgrades.push_back({Frame(), std::string(type), level, price, byVideo});
}

// Needs no current level, so a spin made before the first level is attached is kept too. What was
// paid and where the wheel landed are stored apart, as the two may differ.
void RunReport::OnRouletteSpin(std::string_view paidBy, std::string_view awardType, int num,
                               std::string_view landedType, int landedNum) {
    rouletteSpins_.push_back(
        {Frame(), std::string(paidBy), std::string(awardType), num, std::string(landedType), landedNum});
}

void RunReport::OnBoxOpened(int coins, uint32_t skinId, bool best) {
    boxesOpened_.push_back({Frame(), coins, skinId, best});
}

// ReserveForPlay made room for these before the level, so a push here rarely has to copy the
// ledger mid-play.
void RunReport::OnCoinChanged(int amount, int, std::string_view cause) {
    coinLedger_.push_back({Frame(), amount, std::string(cause)});
}

bool RunReport::WriteFile(const std::string& path, int64_t frames, double wallMs, std::string& error) const {
    // A temporary file renamed over the old report: a run that cannot write keeps the old one,
    // and a FIFO or a device given as the report is refused instead of blocking or swallowing it.
    return ReplaceFile(path, ToJson(frames, wallMs), "the report file", error);
}

// The peak is the highest the process has reached since it began, so it does not fall between two
// calls. A failed query gives 0 rather than an error, and the report is still written.
long PeakRssKb() {
    rusage usage{};
    if (getrusage(RUSAGE_SELF, &usage) != 0) return 0;
    return usage.ru_maxrss;  // KiB on Linux
}

}  // namespace app
