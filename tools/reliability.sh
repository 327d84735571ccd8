#!/usr/bin/env bash
# The long reliability suite: every fuzz target for 10 minutes, 1,000 kills and over 1,000 kills
# timed after earnings, two games on one folder, 10,000 damaged inputs and every bad stored value,
# hostile recordings and special files, the clock's edges (faketime, which setup installs), a
# 500-level soak in the normal and the sanitizer build. Hours; prints its table at the end.
# Builds what it needs first (the same build folders as ./test.sh).
# Pass --short for the form ./test.sh runs, or any flag of tools/reliability.py.
set -euo pipefail
cd "$(dirname "$0")/.."

./tools/setup.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset test >/dev/null
ninja -C build -j "$jobs" era-runner
cmake --preset asan >/dev/null
ninja -C build-asan -j "$jobs" era-runner
./tools/build-fuzz.sh "$jobs"
exec python3 tools/reliability.py --jobs "$jobs" "$@"
