#!/usr/bin/env bash
# Redraws the README's pictures (docs/images/) with the built game, all through the offscreen
# renderer: a level in play with the HUD, the menu, the settlement, the first-run drag hint, the
# shop, the roulette, the treasure boxes, the era gallery and a level map. Run after a build: tools/readme_pictures.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runner=build/era-runner
out=docs/images
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# One picture of a headless bot run of level scene $1 at frame $2, into $3.
shot() {
    local scene=$1 frame=$2 file=$3 name
    name=$(basename "$file" .png)
    "$runner" --headless --bot --seed 2 --scene "$scene" --levels 1 --frames "$frame" --data-dir "$work/$name" \
        --screenshot-dir "$work/$name-shots" --screenshot-every "$frame" >/dev/null
    cp "$work/$name-shots/shot-$(printf %06d "$frame").png" "$file"
}

# The menu of a fresh install once the bot has claimed the first day's calendar and bought both
# upgrades, the level behind it (the bot taps start a little later).
shot 8 460 "$out/menu.png"
# Levels in play with the HUD: the bot a few seconds in.
shot 8 600 "$out/level1-bot.png"
shot 6 1200 "$out/hud.png"
# The settlement: a second after its screen opens, the needle swinging (the frame from the
# report of the same run).
"$runner" --headless --bot --seed 2 --scene 8 --levels 1 --data-dir "$work/report" --report "$work/r.json" >/dev/null
settled=$(python3 -c 'import json, sys
screens = json.load(open(sys.argv[1]))["screens"]
print(next(s["frame"] for s in screens if s["name"] == "GameOverUI") + 60)' "$work/r.json")
shot 8 "$settled" "$out/settlement.png"
# A fresh install's first level before the first drag: the bot's recording cut where the level
# starts (its taps on the menu and the start bonus kept, no drag), replayed 1.5 s further.
"$runner" --headless --bot --seed 2 --scene 1 --levels 1 --data-dir "$work/hint" --record "$work/hint.rec" >/dev/null
hint=$(python3 -c 'import json, sys
rec = json.load(open(sys.argv[1]))
start = next(s["frame"] for s in rec["report"]["screens"] if s["name"] == "DragHintUI")
rec["events"] = [e for e in rec["events"] if e["frame"] <= start]
rec["frames"] = start + 90
json.dump(rec, open(sys.argv[2], "w"))
print(rec["frames"])' "$work/hint.rec" "$work/cut.rec")
# The cut replay differs from the recording by design (exit 4).
"$runner" --headless --replay "$work/cut.rec" --screenshot-dir "$work/hint-shots" --screenshot-every "$hint" \
    >/dev/null 2>&1 || true
cp "$work/hint-shots/shot-$(printf %06d "$hint").png" "$out/drag-hint.png"
# The features on the bot's tour: the shop turning the free skin it has just won (shortly before
# the tour leaves it for the roulette), the roulette on its free spin, the treasure boxes after
# the first settlement (the frames from the report of the same run).
tour=(--headless --bot-tour --seed 1 --levels 2)
"$runner" "${tour[@]}" --data-dir "$work/tour-report" --report "$work/tour.json" >/dev/null
read -r shop roulette boxes < <(python3 -c 'import json, sys
screens = json.load(open(sys.argv[1]))["screens"]
first = lambda name, later: next(s["frame"] for s in screens if s["name"] == name) + later
print(first("RouletteUI", -50), first("RouletteUI", 120), first("BoxUI", 60))' "$work/tour.json")
for pair in "$shop shop" "$roulette roulette" "$boxes boxes"; do
    read -r frame name <<<"$pair"
    "$runner" "${tour[@]}" --frames "$frame" --data-dir "$work/$name" \
        --screenshot-dir "$work/$name-shots" --screenshot-every "$frame" >/dev/null
    cp "$work/$name-shots/shot-$(printf %06d "$frame").png" "$out/$name.png"
done
"$runner" --gallery "$out/gallery.png"
"$runner" --level-map 1 --out "$out/level-map-1.png"
echo "wrote $out/menu.png $out/level1-bot.png $out/hud.png $out/settlement.png $out/drag-hint.png" \
     "$out/shop.png $out/roulette.png $out/boxes.png $out/gallery.png $out/level-map-1.png"
