#pragma once
#include <cstdint>
#include <string_view>

// Watches the game loop between levels (run reports, tools) without changing it. Each hook is
// called after the work it reports; all do nothing by default.
class LevelFlowObserver {
public:
    virtual ~LevelFlowObserver() = default;
    // The run begins: the shown level number and the years granted by the start bonus.
    virtual void OnLevelStarting(int /*levelId*/, int /*addtiveYear*/) {}
    // The start bonus was settled: "years" (value = years), "skin" (value = skin id) or "none".
    virtual void OnStartBonus(std::string_view /*kind*/, int64_t /*value*/) {}
    virtual void OnLevelFinishing(int /*levelId*/, int /*coinNum*/) {}
    // The settlement paid `payout` coins at `multiplier`.
    virtual void OnSettlementPaid(int /*multiplier*/, int /*payout*/) {}
    // The gift bar after this settlement's advance (in thirds; 0 after a wrap).
    virtual void OnGiftProgress(float /*progress*/, bool /*full*/) {}
    // An upgrade was bought: "year" or "income", the new level, the coins paid (0 by video).
    virtual void OnUpgrade(std::string_view /*type*/, int /*level*/, int /*price*/, bool /*byVideo*/) {}
    // The player moved on; the level number is already raised.
    virtual void OnNextLevel(int /*levelId*/) {}
};
