#!/usr/bin/env bash
# Sets up what is missing, builds, and runs the whole suite twice: in the
# normal build and in a build with AddressSanitizer and UndefinedBehaviorSanitizer (which
# builds the fuzz targets too); then the short form of the reliability suite
# (tools/reliability.sh runs the long one, with fuzzers built optimised on their own).
set -euo pipefail
cd "$(dirname "$0")"

./tools/setup.sh
# JOBS limits the parallel jobs (a shared machine); the default is every core.
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}

echo "== code layout (clang-format, .clang-format) =="
git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== normal build (g++) =="
cmake --preset test >/dev/null
ninja -C build -j "$jobs"
(cd build && ctest --output-on-failure -j "$jobs" --timeout 600)

# The window tests need a display: run them once more on a virtual one when none is set.
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null 2>&1; then
    echo "== window tests on a virtual display =="
    xvfb-run -a ./build/engine_tests --gtest_filter='Display.*'
    xvfb-run -a ./build/app_tests --gtest_filter='WindowReplay.*'
fi

echo "== sanitizer build (clang, ASan + UBSan) =="
cmake --preset asan >/dev/null
ninja -C build-asan -j "$jobs"
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
(cd build-asan && ctest --output-on-failure -j "$jobs" --timeout 900)

echo "== reliability suite, short form (fuzzers, kills, damaged inputs, soak) =="
python3 tools/reliability.py --short --jobs "$jobs" --fuzz-build build-asan

echo "== all tests passed in both builds =="
