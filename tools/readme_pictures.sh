#!/usr/bin/env bash
# Redraws the README's pictures (docs/images/) with the built game: a level in play, the
# first-run drag hint, the treasure boxes, the roulette, the era gallery and a level map.
# Run after a build: tools/readme_pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runner=build/era-runner
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A level in play: the built-in bot, a few seconds in.
"$runner" --headless --bot --seed 2 --scene 8 --levels 1 --frames 600 --data-dir "$work/play" \
    --screenshot-dir "$work/play-shots" --screenshot-every 600 >/dev/null
cp "$work/play-shots/shot-000600.png" "$out/level1-bot.png"
# A fresh install before the first drag: nobody steers, the hint shows.
"$runner" --headless --scene 1 --frames 90 --data-dir "$work/hint" \
    --screenshot-dir "$work/hint-shots" --screenshot-every 90 >/dev/null
cp "$work/hint-shots/shot-000090.png" "$out/drag-hint.png"
# The treasure boxes after the first settlement, and the roulette turning on its free spin.
"$runner" --headless --bot --seed 1 --levels 2 --frames 3030 --data-dir "$work/rewards" \
    --screenshot-dir "$work/rewards-shots" --screenshot-every 30 >/dev/null
cp "$work/rewards-shots/shot-002640.png" "$out/boxes.png"
cp "$work/rewards-shots/shot-003000.png" "$out/roulette.png"
"$runner" --gallery "$out/gallery.png"
"$runner" --level-map 1 --out "$out/level-map-1.png"
echo "wrote $out/level1-bot.png $out/drag-hint.png $out/boxes.png $out/roulette.png $out/gallery.png $out/level-map-1.png"
