// TextFormatter against snprintf and fmt::format_to on int, float and text placeholders.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <random>
#include <string_view>

#include "game/core/extend/TextFormatter.h"

#if ERA_HAVE_FMT
#include <fmt/format.h>
#endif

namespace {

using Extend::Formatter::TextFormatter;

// Each benchmark passes one formatting call to Run, which times it over a shared table of this
// many inputs, so TextFormatter, snprintf and fmt format the same values in the same order. The
// call returns an int, which Run keeps alive.
constexpr std::size_t kValues = 256;

// Varied inputs, so that no call can be folded away and digit counts differ.
struct Inputs {
    std::array<int, kValues> ints{};
    std::array<float, kValues> floats{};
    std::array<std::string_view, kValues> texts{};

    // The fixed seed gives the same table in every run, so timings can be compared between runs.
    // The order of the rng() calls is part of that: adding or moving one changes the values after
    // it.
    Inputs() {
        static constexpr std::string_view kWords[] = {"Club",  "Sword",        "Bow",  "Musket",
                                                      "Rifle", "Laser cannon", "金币", "Year"};
        std::mt19937 rng(3);
        for (std::size_t i = 0; i < kValues; ++i) {
            // The shift by 0 to 30 bits spreads the digit counts: 1999999999 stays at ten digits
            // unshifted and becomes 1 when shifted by 30. The value stays below 2000000000, so
            // negating it for odd indices can't overflow.
            const int magnitude = static_cast<int>(rng() % 2000000000u) >> (rng() % 31);
            ints[i] = i % 2 == 0 ? magnitude : -magnitude;
            // Gives -10000.00 to 10000.00 in steps of about 0.01. The cast to int comes before the
            // subtraction because rng() is unsigned and would wrap below zero.
            floats[i] = static_cast<float>(static_cast<int>(rng() % 2000001) - 1000000) / 100.0f;
            texts[i] = kWords[rng() % std::size(kWords)];
        }
    }
};

const Inputs& Values() {
    // Built on the first call, then shared by every benchmark.
    static const Inputs inputs;
    return inputs;
}

template <class Body>
void Run(benchmark::State& state, Body body) {
    char buf[128];
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps from 255 to 0, so a body may use it on the tables unchecked.
        const int n = body(buf, i++ % kValues);
        benchmark::DoNotOptimize(n);
        // Makes the compiler assume that memory is read here, so writes to a buffer that has
        // escaped can't be dropped as dead.
        benchmark::ClobberMemory();
    }
}

// ---- int

void BM_Int_TextFormatter(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        return TextFormatter::Write(std::span<char>(buf, 128), 0, "Score: {0}", Values().ints[i]);
    });
}
BENCHMARK(BM_Int_TextFormatter);

void BM_Int_snprintf(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) { return std::snprintf(buf, 128, "Score: %d", Values().ints[i]); });
}
BENCHMARK(BM_Int_snprintf);

#if ERA_HAVE_FMT
void BM_Int_fmt(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        // format_to returns the end of the output, so subtracting buf gives the length. It checks
        // no bound and adds no terminator; the longest text here, "Score: " and eleven characters,
        // takes 18 of the 128 bytes.
        return static_cast<int>(fmt::format_to(buf, "Score: {}", Values().ints[i]) - buf);
    });
}
BENCHMARK(BM_Int_fmt);
#endif

// ---- float, two fraction digits

void BM_Float_TextFormatter(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        return TextFormatter::Write(std::span<char>(buf, 128), 0, "Speed {0:0.00}", Values().floats[i]);
    });
}
BENCHMARK(BM_Float_TextFormatter);

void BM_Float_snprintf(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        return std::snprintf(buf, 128, "Speed %.2f", static_cast<double>(Values().floats[i]));
    });
}
BENCHMARK(BM_Float_snprintf);

#if ERA_HAVE_FMT
void BM_Float_fmt(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        return static_cast<int>(fmt::format_to(buf, "Speed {:.2f}", Values().floats[i]) - buf);
    });
}
BENCHMARK(BM_Float_fmt);
#endif

// ---- text

void BM_Text_TextFormatter(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        return TextFormatter::Write(std::span<char>(buf, 128), 0, "Weapon: {0}!", Values().texts[i]);
    });
}
BENCHMARK(BM_Text_TextFormatter);

void BM_Text_snprintf(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        const std::string_view t = Values().texts[i];
        // A string_view need not end in a null, so the length goes in as the precision, which must
        // be an int and counts bytes, not characters.
        return std::snprintf(buf, 128, "Weapon: %.*s!", static_cast<int>(t.size()), t.data());
    });
}
BENCHMARK(BM_Text_snprintf);

#if ERA_HAVE_FMT
void BM_Text_fmt(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        return static_cast<int>(fmt::format_to(buf, "Weapon: {}!", Values().texts[i]) - buf);
    });
}
BENCHMARK(BM_Text_fmt);
#endif

// ---- a gate label: text, int and text with a line break

void BM_Mixed_TextFormatter(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        const Inputs& v = Values();
        // The second text is read from the mirrored index: 0 pairs with 255, 1 with 254.
        return TextFormatter::Write(std::span<char>(buf, 128), 0, "{0}{1}\n{2}", v.texts[i], v.ints[i],
                                    v.texts[kValues - 1 - i]);
    });
}
BENCHMARK(BM_Mixed_TextFormatter);

void BM_Mixed_snprintf(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        const Inputs& v = Values();
        const std::string_view a = v.texts[i];
        const std::string_view b = v.texts[kValues - 1 - i];
        return std::snprintf(buf, 128, "%.*s%d\n%.*s", static_cast<int>(a.size()), a.data(), v.ints[i],
                             static_cast<int>(b.size()), b.data());
    });
}
BENCHMARK(BM_Mixed_snprintf);

#if ERA_HAVE_FMT
void BM_Mixed_fmt(benchmark::State& state) {
    Run(state, [](char* buf, std::size_t i) {
        const Inputs& v = Values();
        return static_cast<int>(fmt::format_to(buf, "{}{}\n{}", v.texts[i], v.ints[i], v.texts[kValues - 1 - i]) - buf);
    });
}
BENCHMARK(BM_Mixed_fmt);
#endif

}  // namespace

BENCHMARK_MAIN();
