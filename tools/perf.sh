#!/usr/bin/env bash
# Builds Release in build-perf/, runs every benchmark and the whole-run measurements, and
# prints the performance table (rows in tools/perf_rows.txt). Exits 1 when a goal is missed.
#   tools/perf.sh [--repeat N]     (N: runs of each whole-run figure, median taken; default 3)
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset perf >/dev/null
ninja -C build-perf -j "$jobs" >/dev/null
echo "== measuring (a quiet machine gives steadier figures) ==" >&2
python3 tools/perf_table.py build-perf "$@"
