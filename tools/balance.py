#!/usr/bin/env python3
"""The balance report: many bot runs, one page of plots and a table for designers.

Runs the executable headless with the bot over many seeds and every level scene, good and
poor play, in parallel processes; one more run plays 30 levels as one player. Reads the run
reports and writes balance/index.html with PNG plots beside it.

    python3 tools/balance.py                 # 200 levels, up to 4 processes
    python3 tools/balance.py --runs 40 --jobs 2

Sections: arguments; running; reading the reports; plots; the table and its flags; the page.
"""

import argparse
import html
import json
import os
import shlex
import statistics
import subprocess
import sys
import tempfile
import time
from concurrent.futures import ThreadPoolExecutor
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent

# Shares of runs that make a scene worth a designer's look (see the page's notes).
POOR_TOP_ERA_SHARE = 0.25   # poor play reaching the top era this often is too easy
GOOD_TOP_ERA_SHARE = 0.5    # good play reaching it less often than this is too hard
GATE_MIN_PASSES = 3         # a gate needs this many passes before it can be called useless
GATE_Z_BUCKET = 2.0         # passes of one gate land within this much road distance
STEERING_TOLERANCE = 0.01   # the runner's travel per finger travel this far off its promise drops travel
SCREEN_WIDTH = 720          # the bot's runs play on the default screen
NOT_IN_REPORTS = "not in these reports"


# --- arguments ---

def parse_args(argv):
    p = argparse.ArgumentParser(description="Bot runs over many seeds and level scenes, summed up in plots.")
    p.add_argument("--runs", type=int, default=200, help="levels to play, over all level scenes, good and poor (default 200)")
    p.add_argument("--jobs", type=int, default=min(4, os.cpu_count() or 2), help="processes at once (default: up to 4)")
    p.add_argument("--player-levels", type=int, default=30, help="levels of the one player whose coins are followed (default 30)")
    p.add_argument("--exe", default=str(ROOT / "build" / "era-runner"), help="the executable (default build/era-runner)")
    p.add_argument("--content", default=str(ROOT / "content"), help="the content folder (default content/)")
    p.add_argument("--out", default=str(ROOT / "balance"), help="where the page goes (default balance/)")
    p.add_argument("--seed", type=int, default=1000, help="the first seed (default 1000)")
    a = p.parse_args(argv)
    if a.runs < 1:
        p.error("--runs: expected 1 or more")
    if a.jobs < 1:
        p.error("--jobs: expected 1 or more")
    if a.player_levels < 1:
        p.error("--player-levels: expected 1 or more")
    if not Path(a.exe).is_file():
        p.error(f"--exe: no executable at {a.exe} (build it first: ninja -C build)")
    return a


# --- running ---

def level_scenes(content):
    build = json.loads((Path(content) / "build.json").read_text(encoding="utf-8"))
    names = build.get("scenes", [])
    return [(i, names[i]) for i in range(1, len(names))]


def era_thresholds(content):
    """(year, model name) pairs of the runner's eras, lowest first."""
    doc = json.loads((Path(content) / "PersonParent.json").read_text(encoding="utf-8"))
    objects = doc["objects"] if isinstance(doc, dict) else doc
    names = {o["id"]: o.get("name", "") for o in objects}
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") == "GunScoreConfig":
                eras = [(int(w["Score"]), names.get(w["Node"]["ref"], "?")) for w in c["WeaponObjList"]]
                return sorted(eras)
    return [(0, "?")]


def promised_steering(content, width=SCREEN_WIDTH):
    """Road units the runner should travel per pixel of finger travel: RoadWidth / (InputRatio x
    screen width), from the runner's MoveControl and MoveInput; None without them."""
    doc = json.loads((Path(content) / "PersonParent.json").read_text(encoding="utf-8"))
    objects = doc["objects"] if isinstance(doc, dict) else doc
    found = {}
    for o in objects:
        for c in o.get("components", []):
            if c.get("type") in ("MoveControl", "MoveInput"):
                found.setdefault(c["type"], c)
    ratio = found.get("MoveInput", {}).get("InputRatio")
    if "MoveControl" not in found or not ratio:
        return None
    return found["MoveControl"].get("RoadWidth", 4.0) / (ratio * width)


def run_one(job, exe, content, work):
    """Runs one job; returns (job, report or None, failure text or None)."""
    report = Path(work) / f"{job['name']}.json"
    data = Path(work) / f"{job['name']}.data"
    cmd = [exe, "--headless", "--bot", "--seed", str(job["seed"]), "--levels", str(job["levels"]),
           "--bot-play", job["play"], "--content", content, "--data-dir", str(data), "--report", str(report)]
    if job.get("scene"):
        cmd += ["--scene", str(job["scene"])]
    job["command"] = shlex.join(cmd)
    try:
        done = subprocess.run(cmd, capture_output=True, text=True, timeout=600)
    except subprocess.TimeoutExpired:
        return job, None, "did not finish within 600 s"
    if done.returncode != 0:
        tail = (done.stderr or done.stdout).strip().splitlines()[-3:]
        return job, None, f"exit code {done.returncode}: " + " / ".join(tail)
    try:
        return job, json.loads(report.read_text(encoding="utf-8")), None
    except (OSError, ValueError) as e:
        return job, None, f"no readable report ({e})"


def plan(runs, scenes, first_seed, player_levels):
    jobs = []
    for i in range(runs):
        scene, _ = scenes[i % len(scenes)]
        play = "good" if (i // len(scenes)) % 2 == 0 else "poor"
        jobs.append({"name": f"run{i}", "seed": first_seed + i, "scene": scene, "play": play, "levels": 1})
    jobs.append({"name": "player", "seed": first_seed + runs, "scene": None, "play": "good", "levels": player_levels})
    return jobs


# --- reading the reports ---

def era_index(year, eras):
    index = 0
    for i, (threshold, _) in enumerate(eras):
        if year >= threshold:
            index = i
    return index


def road_changes(level):
    """Year changes up to the road end (the run-out spends years and is left out)."""
    end = level.get("roadFinishFrame")
    return [c for c in level.get("yearChanges", []) if end is None or c["frame"] <= end]


def arrival_year(level):
    changes = road_changes(level)
    return changes[-1]["year"] if changes else level.get("startYear", 0)


def level_ads(report, level):
    """Rewarded requests of a level: its own list when the report keeps one, else the run's."""
    if "adRequests" in level:
        return level["adRequests"]
    return report.get("adRequests", []) if len(report.get("levels", [])) == 1 else []


class Runs:
    def __init__(self, scenes, eras, steering=None):
        self.scenes = scenes
        self.eras = eras
        self.steering = steering  # promised runner travel per pixel of finger travel
        self.levels = []      # (scene, play, report, level) of the single-level runs
        self.player = None    # the report of the one player's run
        self.failures = []    # (command, why)

    def add(self, job, report, failure):
        if failure:
            self.failures.append((job["command"], failure))
            return
        if job["name"] == "player":
            self.player = report
            return
        for level in report.get("levels", []):
            self.levels.append((level.get("scene", job["scene"]), job["play"], report, level))

    def of(self, scene, play=None):
        return [l for s, p, _, l in self.levels if s == scene and (play is None or p == play)]


# --- plots ---

def load_matplotlib():
    """matplotlib from the distribution's package; a python of its own (a virtual env) may not
    see the system's packages, so they are looked for there too."""
    try:
        import matplotlib
    except ImportError:
        system = "/usr/lib/python3/dist-packages"
        if Path(system).is_dir() and system not in sys.path:
            sys.path.append(system)
        try:
            import matplotlib
        except ImportError:
            sys.exit("balance: matplotlib is missing (tools/setup.sh installs python3-matplotlib)")
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    return plt


def plots(runs, out):
    plt = load_matplotlib()

    colours = {"good": "#2a7fd4", "poor": "#d4542a"}
    made = []

    def save(fig, name, title):
        fig.tight_layout()
        fig.savefig(out / name, dpi=90)
        plt.close(fig)
        made.append((name, title))

    def note(ax, text):
        ax.text(0.5, 0.5, text, ha="center", va="center", transform=ax.transAxes, color="#777")

    scenes = runs.scenes
    top_year = runs.eras[-1][0]

    # Year over road distance, median and the 10-90 % spread, per scene.
    fig, axes = plt.subplots(1, len(scenes), figsize=(5 * len(scenes), 4), squeeze=False)
    for ax, (scene, name) in zip(axes[0], scenes):
        for play in ("good", "poor"):
            levels = runs.of(scene, play)
            curves = [([0.0] + [c["z"] for c in road_changes(l) if "z" in c],
                       [max(1, l.get("startYear", 0))] + [max(1, c["year"]) for c in road_changes(l) if "z" in c])
                      for l in levels]
            if not curves:
                continue
            far = max(max(zs) for zs, _ in curves) or 1.0
            grid = [far * i / 100 for i in range(101)]
            samples = []
            for zs, ys in curves:
                row, k = [], 0
                for z in grid:
                    while k + 1 < len(zs) and zs[k + 1] <= z:
                        k += 1
                    row.append(ys[k])
                samples.append(row)
            cols = list(zip(*samples))
            med = [statistics.median(c) for c in cols]
            lo = [sorted(c)[int(0.1 * (len(c) - 1))] for c in cols]
            hi = [sorted(c)[int(0.9 * (len(c) - 1))] for c in cols]
            ax.plot(grid, med, color=colours[play], label=f"{play} play (median of {len(levels)})")
            ax.fill_between(grid, lo, hi, color=colours[play], alpha=0.2)
        ax.axhline(top_year, color="#999", linestyle="--", linewidth=1)
        ax.set_yscale("log")
        ax.set_title(f"{name}: year over road distance")
        ax.set_xlabel("road distance (z)")
        ax.set_ylabel("year")
        if ax.has_data():
            ax.legend(fontsize=8)
        else:
            note(ax, "no runs")
    save(fig, "year_over_distance.png", "Year over road distance (median, 10-90 % band; dashed: top era)")

    # The era reached at the road end.
    fig, axes = plt.subplots(1, len(scenes), figsize=(5 * len(scenes), 3.6), squeeze=False)
    names = [n for _, n in runs.eras]
    for ax, (scene, name) in zip(axes[0], scenes):
        for shift, play in ((-0.2, "good"), (0.2, "poor")):
            counts = [0] * len(names)
            for l in runs.of(scene, play):
                counts[era_index(arrival_year(l), runs.eras)] += 1
            ax.bar([i + shift for i in range(len(names))], counts, width=0.4, color=colours[play], label=play)
        ax.set_xticks(range(len(names)))
        ax.set_xticklabels(names, rotation=60, fontsize=7)
        ax.set_title(f"{name}: era at the road end")
        ax.set_ylabel("runs")
        ax.legend(fontsize=8)
    save(fig, "era_at_road_end.png", "Era reached at the road end")

    # The run-out multiplier by arrival year.
    fig, ax = plt.subplots(figsize=(7, 4))
    for scene, name in scenes:
        levels = [l for l in runs.of(scene) if "bestMultiplier" in l]
        ax.scatter([max(1, arrival_year(l)) for l in levels], [l["bestMultiplier"] for l in levels], s=12, label=name)
    ax.set_xscale("log")
    ax.set_xlabel("year at the road end")
    ax.set_ylabel("best run-out multiplier")
    ax.set_title("Run-out multiplier by arrival year")
    if ax.has_data():
        ax.legend(fontsize=8)
    else:
        note(ax, NOT_IN_REPORTS)
    save(fig, "multiplier_by_year.png", "Run-out multiplier by arrival year")

    # Settlement coins and coins picked, per scene and play.
    for field, title, file in (("settlementCoins", "Settlement coins per level", "settlement_coins.png"),
                               ("coinsPicked", "Coins picked per level", "coins_picked.png")):
        fig, ax = plt.subplots(figsize=(7, 4))
        data, labels, tints = [], [], []
        for scene, name in scenes:
            for play in ("good", "poor"):
                values = [l[field] for l in runs.of(scene, play) if field in l]
                if values:
                    data.append(values)
                    labels.append(f"{name}\n{play}")
                    tints.append(colours[play])
        if data:
            box = ax.boxplot(data, patch_artist=True)
            for patch, tint in zip(box["boxes"], tints):
                patch.set_facecolor(tint)
                patch.set_alpha(0.5)
            ax.set_xticks(range(1, len(labels) + 1))
            ax.set_xticklabels(labels, fontsize=8)
        else:
            note(ax, NOT_IN_REPORTS)
        ax.set_title(title)
        save(fig, file, title)

    # One player over many levels: the coin balance and when each upgrade is bought.
    player = runs.player.get("levels", []) if runs.player else []
    fig, (left, right) = plt.subplots(1, 2, figsize=(11, 4))
    balance = [(l.get("level", i + 1), l["coinBalanceAfter"]) for i, l in enumerate(player) if "coinBalanceAfter" in l]
    if balance:
        left.plot([b[0] for b in balance], [b[1] for b in balance], marker="o", markersize=3)
    else:
        note(left, "coin balance: " + NOT_IN_REPORTS)
    left.set_title(f"Coin balance over {len(player)} levels of one player")
    left.set_xlabel("level")
    left.set_ylabel("coins after the level")
    bought = [(l.get("level", i + 1), u.get("kind", "?")) for i, l in enumerate(player) for u in l.get("upgrades", [])]
    if any("upgrades" in l for l in player):
        kinds = sorted({k for _, k in bought})
        for row, kind in enumerate(kinds):
            at = [lv for lv, k in bought if k == kind]
            right.scatter(at, [row] * len(at), s=18)
        right.set_yticks(range(len(kinds)))
        right.set_yticklabels(kinds)
        if not bought:
            note(right, "no upgrade bought")
    else:
        note(right, "upgrades: " + NOT_IN_REPORTS)
    right.set_title("Upgrade timing (level of each purchase)")
    right.set_xlabel("level")
    save(fig, "player_coins_upgrades.png", "Coin balance and upgrade timing of one player")

    # Ad requests per level by key.
    fig, ax = plt.subplots(figsize=(7, 3.6))
    per_key = {}
    for _, _, report, level in runs.levels:
        for r in level_ads(report, level):
            per_key[r.get("key", "?")] = per_key.get(r.get("key", "?"), 0) + 1
    if per_key and runs.levels:
        keys = sorted(per_key)
        ax.bar(keys, [per_key[k] / len(runs.levels) for k in keys], color="#6a4fc4")
        ax.set_ylabel("requests per level")
    else:
        note(ax, "no rewarded requests")
    ax.set_title("Rewarded video requests per level, by key")
    save(fig, "ad_requests.png", "Rewarded video requests per level by key")
    return made


# --- the table and its flags ---

def gates(levels):
    """Passes of each gate of a scene, told apart by road distance: (z, passes, profitable)."""
    buckets = {}
    for l in levels:
        year = l.get("startYear", 0)
        for c in road_changes(l):
            if c["cause"] == "gate" and "z" in c:
                key = round(c["z"] / GATE_Z_BUCKET)
                passes, gains = buckets.get(key, (0, 0))
                buckets[key] = (passes + 1, gains + (1 if c["year"] > year else 0))
            year = c["year"]
    return [(k * GATE_Z_BUCKET, p, g) for k, (p, g) in sorted(buckets.items())]


def median_of(values):
    return statistics.median(values) if values else None


def steering_share(level, promised):
    """The runner's sideways travel per finger travel against the promise (1: follows the finger)."""
    finger = level.get("fingerTravelPx")
    if not promised or not finger or "runnerTravel" not in level:
        return None
    return level["runnerTravel"] / finger / promised


def table(runs):
    rows, flags = [], []
    top = len(runs.eras) - 1
    top_name = runs.eras[-1][1]
    for scene, name in runs.scenes:
        row = {"scene": name}
        for play in ("good", "poor"):
            levels = runs.of(scene, play)
            reach = sum(1 for l in levels if era_index(arrival_year(l), runs.eras) == top)
            row[play] = {
                "runs": len(levels),
                # Runs that went the same way (a seed that changes nothing in the level) count once.
                "distinct": len({json.dumps(l.get("yearChanges", []), sort_keys=True) for l in levels}),
                "year": median_of([arrival_year(l) for l in levels]),
                "top": reach / len(levels) if levels else None,
                "coins": median_of([l["settlementCoins"] for l in levels if "settlementCoins" in l]),
                "picked": median_of([l["coinsPicked"] for l in levels if "coinsPicked" in l]),
                "multiplier": median_of([l["bestMultiplier"] for l in levels if "bestMultiplier" in l]),
                "steering": median_of([v for v in (steering_share(l, runs.steering) for l in levels) if v is not None]),
            }
            share = row[play]["steering"]
            if share is not None and abs(share - 1.0) > STEERING_TOLERANCE:
                flags.append(f"{name}: with {play} play the runner follows {share:.0%} of the finger's sideways travel "
                             "(runner / finger travel against RoadWidth / (InputRatio x screen width))")
        poor, good = row["poor"], row["good"]
        if poor["top"] is not None and poor["top"] >= POOR_TOP_ERA_SHARE:
            flags.append(f"{name}: poor play still reaches the top era ({top_name}) in {poor['top']:.0%} of its runs")
        if good["top"] is not None and good["top"] < GOOD_TOP_ERA_SHARE:
            flags.append(f"{name}: good play reaches the top era ({top_name}) in only {good['top']:.0%} of its runs")
        for z, passes, gains in gates(runs.of(scene)):
            if passes >= GATE_MIN_PASSES and gains == 0:
                flags.append(f"{name}: nobody profits from the gate at road distance {z:.0f} ({passes} passes, none raised the year)")
        rows.append(row)
    return rows, flags


# --- the page ---

def fmt(v, pattern="{:.0f}"):
    return "–" if v is None else pattern.format(v)


def page(runs, rows, flags, made, args, seconds):
    cells = []
    for r in rows:
        for play in ("good", "poor"):
            d = r[play]
            cells.append(
                f"<tr><td>{html.escape(r['scene'])}</td><td>{play}</td><td>{d['runs']}</td><td>{d['distinct']}</td>"
                f"<td>{fmt(d['year'])}</td>"
                f"<td>{fmt(d['top'], '{:.0%}')}</td><td>{fmt(d['multiplier'], '{:.2f}')}</td><td>{fmt(d['coins'])}</td>"
                f"<td>{fmt(d['picked'])}</td>"
                f"<td>{NOT_IN_REPORTS if d['steering'] is None else fmt(d['steering'], '{:.3f}')}</td></tr>")
    flag_list = "".join(f"<li>{html.escape(f)}</li>" for f in flags) or "<li>nothing stands out</li>"
    failed = "".join(f"<li><code>{html.escape(c)}</code>: {html.escape(w)}</li>" for c, w in runs.failures)
    figures = "".join(f"<h2>{html.escape(t)}</h2><img src=\"{n}\" alt=\"{html.escape(t)}\">" for n, t in made)
    cores = os.cpu_count() or 1
    return f"""<!doctype html>
<html><head><meta charset="utf-8"><title>Era Runner balance report</title>
<style>body{{font-family:sans-serif;margin:2em;max-width:1400px}} table{{border-collapse:collapse}}
td,th{{border:1px solid #ccc;padding:3px 8px;text-align:right}} td:first-child,td:nth-child(2){{text-align:left}}
img{{max-width:100%;border:1px solid #eee}} .flags li{{color:#a33}}</style></head><body>
<h1>Era Runner balance report</h1>
<p>{len(runs.levels)} levels over {len(runs.scenes)} level scenes (good and poor bot play) and one player over
{args.player_levels} levels; {len(runs.failures)} failed runs. Took {seconds:.1f} s with {args.jobs} processes on
{cores} cores.</p>
<h2>Look at these</h2><ul class="flags">{flag_list}</ul>
<p>Flagged: poor play reaching the top era in at least {POOR_TOP_ERA_SHARE:.0%} of its runs, good play reaching it
in fewer than {GOOD_TOP_ERA_SHARE:.0%}, a gate passed at least {GATE_MIN_PASSES} times that never raised the year, a runner
whose sideways travel per finger travel is more than {STEERING_TOLERANCE:.0%} off RoadWidth / (InputRatio x screen width)
(the bot keeps within the road, where no travel is lost).</p>
<table><tr><th>scene</th><th>play</th><th>runs</th><th>distinct runs</th><th>median year at road end</th><th>top era reached</th>
<th>median best multiplier</th><th>median settlement coins</th><th>median coins picked</th>
<th>runner per finger travel (1: follows the finger)</th></tr>
{''.join(cells)}</table>
{('<h2>Failed runs</h2><ul>' + failed + '</ul>') if failed else ''}
{figures}
</body></html>
"""


def main(argv=None):
    args = parse_args(sys.argv[1:] if argv is None else argv)
    started = time.monotonic()
    scenes = level_scenes(args.content)
    if not scenes:
        print(f"balance: {args.content}/build.json lists no level scene", file=sys.stderr)
        return 2
    runs = Runs(scenes, era_thresholds(args.content), promised_steering(args.content))
    jobs = plan(args.runs, scenes, args.seed, args.player_levels)
    out = Path(args.out)
    out.mkdir(parents=True, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="era-balance-") as work:
        with ThreadPoolExecutor(max_workers=args.jobs) as pool:
            for job, report, failure in pool.map(lambda j: run_one(j, args.exe, args.content, work), jobs):
                runs.add(job, report, failure)
                if failure:
                    print(f"balance: failed: {job['command']}: {failure}", file=sys.stderr)
    rows, flags = table(runs)
    made = plots(runs, out)
    seconds = time.monotonic() - started
    (out / "index.html").write_text(page(runs, rows, flags, made, args, seconds), encoding="utf-8")
    print(f"balance: {len(runs.levels)} levels, {len(runs.failures)} failed, {len(flags)} flags; "
          f"wrote {out / 'index.html'} in {seconds:.1f} s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
