#!/usr/bin/env bash
# Sets up what is missing, builds and runs the game: a window when a display
# exists, otherwise the headless demo. Extra arguments go to the game.
set -euo pipefail
cd "$(dirname "$0")"

./tools/setup.sh
cmake --preset test >/dev/null
ninja -C build era-runner

if [[ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]]; then
    exec ./build/era-runner "$@"
else
    echo "No display found: the built-in bot plays three levels headless."
    ./build/era-runner --headless --bot --levels 3 --report build/demo-report.json "$@"
    echo "Done; the run report is build/demo-report.json."
fi
