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
    // Roulette and boxes. A spin paid out: how it was paid for ("free" or "video"), the award
    // paid ("coin" with the amount, or "skin" with the skin id) and the prize of the sector the
    // pointer showed when the wheel stopped (the same kinds; an empty type when none).
    virtual void OnRouletteSpin(std::string_view /*paidBy*/, std::string_view /*awardType*/, int /*num*/,
                                std::string_view /*landedType*/, int /*landedNum*/) {}
    // A treasure box was opened: the coins it paid, or the skin it gave (0 for none); `best` for
    // the best prize of the counter.
    virtual void OnBoxOpened(int /*coins*/, uint32_t /*skinId*/, bool /*best*/) {}
};
