#!/usr/bin/env python3
"""Runs every benchmark of a Release build and the whole-run measurements, then prints the
performance table (figure, goal, measured, met) described by tools/perf_rows.txt.

usage: perf_table.py BUILD_DIR [--rows FILE] [--repeat N]
"""
import argparse
import fnmatch
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))


# Extra runs of a benchmark program under other settings, each read as a program of its own:
# (name in the rows, program, benchmark filter, environment). A list of filters runs one
# process per filter, all at once: for runs that mostly wait.
VARIANTS = [
    # Every frame starting with cold caches, as a level's first frame and an era change do.
    ("level_frame_cold", "level_frame", "BM_WholeLevel/[123]/",
     {"ERA_BENCH_COLD": "1", "ERA_BENCH_REPEATS": "2"}),
    # The frames at the game's pace, 60 a second; a level takes about half a minute a run.
    ("level_frame_paced", "level_frame", [f"BM_WholeLevel/{n}/" for n in range(1, 9)],
     {"ERA_BENCH_PACE_US": "16667", "ERA_BENCH_REPEATS": "3"}),
]


def start_program(path, scratch, key, extra_args=(), env=None):
    """A running benchmark program and the file it writes its results to."""
    out = os.path.join(scratch, key + ".json")
    print(f"  {key} ...", file=sys.stderr, flush=True)
    proc = subprocess.Popen([path, "--benchmark_format=console", f"--benchmark_out={out}",
                             "--benchmark_out_format=json", *extra_args],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                            env={**os.environ, **(env or {})})
    return proc, out, key


def finish_program(started):
    """{benchmark name: {counter: value}} of a program start_program started."""
    proc, out, key = started
    if proc.wait() != 0:
        raise subprocess.CalledProcessError(proc.returncode, proc.args)
    with open(out) as f:
        data = json.load(f)
    table = {}
    for b in data["benchmarks"]:
        if b.get("error_occurred"):
            print(f"  {key}: {b['name']}: {b.get('error_message')}", file=sys.stderr)
        name = re.sub(r"/(iterations|min_time):[^/]*", "", b["name"])
        table[name] = {k: v for k, v in b.items() if isinstance(v, (int, float))}
    return table


def run_program(path, scratch, key, extra_args=(), env=None):
    """{benchmark name: {counter: value}} of one run of a benchmark program."""
    return finish_program(start_program(path, scratch, key, extra_args, env))


def run_benchmarks(build, scratch):
    """{program: {benchmark name: {counter: value}}} for every program in BUILD/bench."""
    values = {}
    bench_dir = os.path.join(build, "bench")
    for program in sorted(os.listdir(bench_dir)):
        path = os.path.join(bench_dir, program)
        if os.path.isfile(path) and os.access(path, os.X_OK):
            values[program] = run_program(path, scratch, program)
    for key, program, patterns, env in VARIANTS:
        path = os.path.join(bench_dir, program)
        if isinstance(patterns, str):
            patterns = [patterns]
        started = [start_program(path, scratch, f"{key}.{i}", [f"--benchmark_filter={p}"], env)
                   for i, p in enumerate(patterns)]
        values[key] = {}
        for run in started:
            values[key].update(finish_program(run))
    return values


def timed_run(args):
    """(seconds, peak RSS in MB) of one run of the executable."""
    start = time.monotonic()
    proc = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, status, usage = os.wait4(proc.pid, 0)
    seconds = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        raise RuntimeError(f"{' '.join(args)} exited with {os.waitstatus_to_exitcode(status)}")
    return seconds, usage.ru_maxrss / 1024.0


def run_whole(build, scratch, repeat):
    runner = os.path.join(build, "era-runner")
    data = os.path.join(scratch, "data")
    base = [runner, "--headless", "--bot", "--seed", "1", "--data-dir", data]
    shots = os.path.join(scratch, "shots")
    drawing, writing = [], []
    print("  era-runner: screenshots ...", file=sys.stderr, flush=True)
    for _ in range(repeat):  # in turns, so that the machine's load weighs on both alike
        drawing.append(timed_run(base + ["--scene", "1", "--frames", "600", "--screenshot-dir", shots,
                                         "--screenshot-every", "1000000"])[0])
        shutil.rmtree(shots, ignore_errors=True)
        writing.append(timed_run(base + ["--scene", "1", "--frames", "600", "--screenshot-dir", shots,
                                         "--screenshot-every", "1"])[0])
        shutil.rmtree(shots, ignore_errors=True)
    print("  era-runner: 1 and 50 levels ...", file=sys.stderr, flush=True)
    _, one = timed_run(base + ["--levels", "1"])
    _, fifty = timed_run(base + ["--levels", "50"])
    return {
        "drawing": {"seconds": statistics.median(drawing)},
        "screenshots": {"seconds": statistics.median(writing)},
        "levels1": {"peak_mb": one},
        "levels50": {"peak_mb": fifty},
    }


def read_rows(path):
    rows = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            parts = [p.strip() for p in line.split("|")]
            if len(parts) != 3:
                raise SystemExit(f"{path}:{number}: expected 'figure | goal | measured'")
            rows.append((number, *parts))
    return rows


def evaluate(expression, values):
    """The value of a row's expression; a "*" in a benchmark name stands for every benchmark
    it matches, as a list of values (for max and min)."""
    def lookup(match):
        keys = match.group(1).split("/")
        program, counter = keys[0], keys[-1]
        name = "/".join(keys[1:-1])
        try:
            if "*" not in name:
                return repr(float(values[program][name][counter]))
            found = [repr(float(entry[counter])) for bench, entry in sorted(values[program].items())
                     if fnmatch.fnmatchcase(bench, name)]
            if not found:
                raise KeyError(name)
            return ", ".join(found)
        except KeyError:
            raise LookupError(match.group(1))
    text = re.sub(r"\{([^}]+)\}", lookup, expression)
    # max and min of one value too: a pattern may match a single benchmark.
    functions = {"max": lambda *v: max(v), "min": lambda *v: min(v)}
    return float(eval(text, {"__builtins__": {}}, functions))


def met(goal, value):
    if goal == "-":
        return "-"
    m = re.fullmatch(r"(<=|>=)\s*([0-9.]+)", goal)
    if not m:
        return "?"
    limit = float(m.group(2))
    ok = value <= limit if m.group(1) == "<=" else value >= limit
    return "yes" if ok else "NO"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("--rows", default=os.path.join(HERE, "perf_rows.txt"))
    ap.add_argument("--repeat", type=int, default=3)
    args = ap.parse_args()
    rows = read_rows(args.rows)
    with tempfile.TemporaryDirectory(prefix="era-perf-") as scratch:
        values = run_benchmarks(args.build, scratch)
        values["run"] = run_whole(args.build, scratch, args.repeat)
    print("| figure | goal | measured | met |")
    print("|---|---|---|---|")
    failed = False
    for number, figure, goal, expression in rows:
        try:
            value = evaluate(expression, values)
            shown = f"{value:.3g}" if abs(value) < 1000 else f"{value:.0f}"
            verdict = met(goal, value)
        except LookupError as e:
            shown, verdict = f"no value {e}", "?"
        failed |= verdict in ("NO", "?")
        print(f"| {figure} | {goal} | {shown} | {verdict} |")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
