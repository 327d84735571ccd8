// Cost of a message send, and proof that a steady-state send allocates nothing:
// global operator new is replaced by a counting version, and each benchmark
// reports the allocations made per send (and fails if there are any).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/CountingAllocator.h"
#include "game/core/extend/MessageCenter.h"

namespace {

using Extend::Event::MakeCallback;
using Extend::Event::MessageCenter;

struct Sink {
    long long total = 0;
    void OnNone() { ++total; }
    void OnInt(int value) { total += value; }
    void OnFive(int a, float b, const std::string& c, unsigned d, double e) {
        total += a + static_cast<long long>(b) + static_cast<long long>(c.size()) + d + static_cast<long long>(e);
    }
};

// Registers `listeners` sinks on `name`, runs one warm-up send, then measures.
template <class Bind, class Send>
void MeasureSends(benchmark::State& state, const std::string& name, Bind bind, Send send) {
    const auto listeners = static_cast<std::size_t>(state.range(0));
    std::vector<Sink> sinks(listeners);
    for (Sink& sink : sinks) MessageCenter::AddListener(name, bind(sink));
    send();

    long long sends = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        send();
        ++sends;
    }
    const long long allocations = bench_support::Allocations() - before;

    for (Sink& sink : sinks) {
        MessageCenter::RemoveListener(name, bind(sink));
        benchmark::DoNotOptimize(sink.total);
    }
    const double perSend = sends ? static_cast<double>(allocations) / static_cast<double>(sends) : 0.0;
    state.counters["allocs_per_send"] = perSend;
    state.counters["listeners"] = static_cast<double>(listeners);
    state.SetItemsProcessed(sends * static_cast<long long>(listeners));
    if (allocations != 0) state.SkipWithError("a steady-state send allocated");
}

void BM_SendNoArguments(benchmark::State& state) {
    const std::string name = "BENCH_NONE";
    MeasureSends(
        state, name, [](Sink& s) { return MakeCallback<&Sink::OnNone>(&s); },
        [&] { MessageCenter::SendMessage(name); });
}

void BM_SendInt(benchmark::State& state) {
    int coins = 0;
    MeasureSends(
        state, "UPDATE_COIN", [](Sink& s) { return MakeCallback<&Sink::OnInt>(&s); },
        [&] { MessageCenter::SendMessage(Extend::Event::MessageID::UPDATE_COIN, ++coins); });
}

void BM_SendFiveArguments(benchmark::State& state) {
    const std::string text = "a text long enough not to fit in the small-string buffer";
    MeasureSends(
        state, "BENCH_FIVE", [](Sink& s) { return MakeCallback<&Sink::OnFive>(&s); },
        [&] { MessageCenter::SendMessage("BENCH_FIVE", 1, 2.0f, text, 3u, 4.0); });
}

// A send among many registered names: the cost of finding the name's list.
void BM_SendAmongManyNames(benchmark::State& state) {
    const std::string name = "BENCH_CROWD";
    std::vector<Sink> others(256);
    std::vector<std::string> names;
    for (std::size_t i = 0; i < others.size(); ++i) {
        names.push_back("BENCH_CROWD_" + std::to_string(i));
        MessageCenter::AddListener(names.back(), MakeCallback<&Sink::OnNone>(&others[i]));
    }
    MeasureSends(
        state, name, [](Sink& s) { return MakeCallback<&Sink::OnInt>(&s); },
        [&] { MessageCenter::SendMessage(name, 1); });
    for (std::size_t i = 0; i < others.size(); ++i)
        MessageCenter::RemoveListener(names[i], MakeCallback<&Sink::OnNone>(&others[i]));
}

// The deferred path allocates (it copies the arguments into a queued action);
// its records come from a pool. Reported for information, not checked.
void BM_BrocastAndDrain(benchmark::State& state) {
    const std::string name = "BENCH_DEFERRED";
    std::vector<Sink> sinks(static_cast<std::size_t>(state.range(0)));
    for (Sink& s : sinks) MessageCenter::AddListener(name, MakeCallback<&Sink::OnInt>(&s));
    long long rounds = 0;
    const long long before = bench_support::Allocations();
    for (auto _ : state) {
        MessageCenter::Brocast(name, 1);
        MessageCenter::ExecuteCallBack();
        ++rounds;
    }
    const long long allocations = bench_support::Allocations() - before;
    for (Sink& s : sinks) MessageCenter::RemoveListener(name, MakeCallback<&Sink::OnInt>(&s));
    state.counters["allocs_per_brocast"] = rounds ? static_cast<double>(allocations) / static_cast<double>(rounds) : 0;
}

// A listener's work behind a virtual call, the way a direct call between two objects goes. Not
// inlined: with every target made in this file the compiler would otherwise turn the calls into
// guarded, inlined additions (speculative devirtualisation), which is no call at all.
struct DirectTarget {
    virtual ~DirectTarget() = default;
    virtual void OnInt(int value) = 0;
};
struct DirectSink final : DirectTarget {
    long long total = 0;
    [[gnu::noinline]] void OnInt(int value) override { total += value; }
};

// One send to ten listeners beside ten direct virtual calls doing the same work, timed in
// turns in the same run so that a busy machine weighs on both alike.
void BM_SendVersusDirectCalls(benchmark::State& state) {
    constexpr int kListeners = 10;
    constexpr int kBatch = 1000;
    const std::string name = "BENCH_TEN";
    std::vector<Sink> sinks(kListeners);
    for (Sink& sink : sinks) MessageCenter::AddListener(name, MakeCallback<&Sink::OnInt>(&sink));
    std::vector<std::unique_ptr<DirectTarget>> targets;
    for (int i = 0; i < kListeners; ++i) targets.push_back(std::make_unique<DirectSink>());
    std::vector<DirectTarget*> direct;
    for (auto& t : targets) direct.push_back(t.get());
    MessageCenter::SendMessage(name, 1);

    std::vector<double> sendNs, directNs;
    long long sends = 0, allocations = 0;
    for (auto _ : state) {
        const long long before = bench_support::Allocations();
        auto t0 = std::chrono::steady_clock::now();
        for (int i = 0; i < kBatch; ++i) MessageCenter::SendMessage(name, i);
        auto t1 = std::chrono::steady_clock::now();
        allocations += bench_support::Allocations() - before;
        sends += kBatch;
        for (int i = 0; i < kBatch; ++i) {
            for (DirectTarget* t : direct) {
                t->OnInt(i);
                benchmark::ClobberMemory();  // each call on its own, as calls in a row of code go
            }
        }
        auto t2 = std::chrono::steady_clock::now();
        sendNs.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count() / kBatch);
        directNs.push_back(std::chrono::duration<double, std::nano>(t2 - t1).count() / kBatch);
    }
    for (Sink& sink : sinks) {
        MessageCenter::RemoveListener(name, MakeCallback<&Sink::OnInt>(&sink));
        benchmark::DoNotOptimize(sink.total);
    }
    const auto median = [](std::vector<double>& v) {
        std::sort(v.begin(), v.end());
        return v.empty() ? 0.0 : v[v.size() / 2];
    };
    const double send = median(sendNs), calls = median(directNs);
    state.counters["send_ns"] = send;
    state.counters["ten_direct_calls_ns"] = calls;
    state.counters["ratio"] = calls > 0.0 ? send / calls : 0.0;
    state.counters["allocs_per_send"] = sends ? static_cast<double>(allocations) / static_cast<double>(sends) : 0.0;
    if (allocations != 0) state.SkipWithError("a steady-state send allocated");
}

}  // namespace

BENCHMARK(BM_SendVersusDirectCalls)->Iterations(2000);
BENCHMARK(BM_SendNoArguments)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_SendInt)->Arg(1)->Arg(8)->Arg(64);
BENCHMARK(BM_SendFiveArguments)->Arg(1)->Arg(8);
BENCHMARK(BM_SendAmongManyNames)->Arg(8);
BENCHMARK(BM_BrocastAndDrain)->Arg(1)->Arg(8);

BENCHMARK_MAIN();
