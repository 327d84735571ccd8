#!/usr/bin/env bash
# Builds the libFuzzer targets into build-fuzz/fuzz/ (clang, with ASan and UBSan).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${1:-$(nproc 2>/dev/null || echo 2)}
cmake -S . -B build-fuzz -G Ninja -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DERA_FUZZ=ON -DERA_BUILD_TESTS=OFF -DERA_BUILD_BENCH=OFF >/dev/null
ninja -C build-fuzz -j "$jobs" TemplateFuzzer ContentCheckFuzzer TextFormatterFuzzer WavFuzzer StoredRecordFuzzer
