// What a store flush costs the frame it happens in: the game flushes after every earning (a
// level's coins, a sign-in, a skin), so one frame now and then carries a committed, synced
// transaction. The store holds what a played game holds (the counters, the dates, the sign-in,
// roulette and skin records as JSON) in a real file in the temporary folder; each iteration
// changes one or three keys, as an earning does, and flushes. Reports the median and worst
// flush in microseconds (real_time is the mean of an earning and its flush).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/store/KeyValueStore.h"

namespace {

namespace fs = std::filesystem;

// The entries of a game played for a week, as the game writes them.
void FillLikeAPlayedGame(engine::KeyValueStore& store) {
    store.SetInt("FirstOpenApp", 1);
    store.SetInt("WeaponLv", 9);
    store.SetInt("IncomeLv", 7);
    store.SetInt("Coin", 48210);
    store.SetInt("LevelID", 37);
    store.SetInt("ShowRouletteDate", 20270103);
    store.SetInt("isFirstSpin", 0);
    store.SetInt("key_OpenBoxCount", 4);
    store.SetInt("key_BoxBestCount", 2);
    store.SetInt("key_followQuillo", 1);
    store.SetInt("key_drag_hint_done", 1);
    store.SetInt("key_musicstate", 1);
    store.SetInt("key_soundstate", 1);
    store.SetInt("key_vibratestate", 1);
    store.SetFloat("key_GiftProgress", 0.6f);
    store.SetString("RouletteUIDate", "2027/1/3 5:00:07");
    store.SetString("Roulette_awardList", R"({"list":[{"Weight":6,"Type":0,"Num":300},{"Weight":1,"Type":1,"Num":304},)"
                                          R"({"Weight":5,"Type":0,"Num":500},{"Weight":4,"Type":0,"Num":800},)"
                                          R"({"Weight":7,"Type":0,"Num":200},{"Weight":3,"Type":0,"Num":1000},)"
                                          R"({"Weight":2,"Type":0,"Num":2000}]})");
    store.SetString("key_Signin", R"({"CurSignIn":["2026/12/28","2026/12/29","2026/12/30","2026/12/31",)"
                                  R"("2027/1/1","2027/1/2","2027/1/3"],"StartTime":"2026/12/28"})");
    store.SetString("key_skin",
                    "{\n    \"SkinUnlcok\": [\n        102,\n        104,\n        201,\n        305\n    ],\n"
                    "    \"SkinEquip\": [\n        104\n    ],\n    \"CoinSkinCount\": 3\n}");
    for (int day = 28; day <= 31; ++day) store.SetInt("key_share_data_2026/12/" + std::to_string(day), 1);
    for (int day = 1; day <= 3; ++day) store.SetInt("key_share_data_2027/1/" + std::to_string(day), 1);
}

// Arg: keys changed per earning (1: the coins; 3: the coins, the level and the skin record).
void BM_FlushAfterEarning(benchmark::State& state) {
    std::string pattern = (fs::temp_directory_path() / "store-flush-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        state.SkipWithError("cannot make a temporary folder");
        return;
    }
    const fs::path dir = pattern;
    std::vector<double> flushes;
    {
        std::string problem;
        engine::KeyValueStore store(dir / "prefs.sqlite", [&problem](const std::string& m) { problem = m; });
        FillLikeAPlayedGame(store);
        if (!store.Flush()) state.SkipWithError(problem.c_str());
        const bool threeKeys = state.range(0) >= 3;
        int coins = 48210;
        for (auto _ : state) {
            coins += 517;
            store.SetInt("Coin", coins);
            if (threeKeys) {
                store.SetInt("LevelID", coins / 517);
                store.SetString("key_skin", "{\"SkinUnlcok\":[102,104,201,305],\"SkinEquip\":[104],\"CoinSkinCount\":" +
                                                std::to_string(coins % 7) + "}");
            }
            const auto start = std::chrono::steady_clock::now();
            const bool ok = store.Flush();
            const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
            flushes.push_back(seconds * 1e6);
            if (!ok) {
                state.SkipWithError(problem.c_str());
                break;
            }
        }
    }
    std::error_code ignored;
    fs::remove_all(dir, ignored);
    if (flushes.empty()) return;
    std::sort(flushes.begin(), flushes.end());
    state.counters["median_us"] = flushes[flushes.size() / 2];
    state.counters["worst_us"] = flushes.back();
}

}  // namespace

BENCHMARK(BM_FlushAfterEarning)->Arg(1)->Arg(3)->Unit(benchmark::kMicrosecond)->Iterations(300);

BENCHMARK_MAIN();
