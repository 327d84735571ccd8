#!/usr/bin/env python3
"""The standing reliability suite: fuzzers, kill tests, two games on one folder, corrupt-input
sweeps, hostile recordings and special files, the clock's edges and a soak.

    tools/reliability.py --short     # the few-seconds-each form ./test.sh runs
    tools/reliability.py             # the long form (tools/reliability.sh): hours
    tools/reliability.py --short --only files --show-outcomes   # what each case gave

Sections in the file's order (all but the first and the last are --only names):
  running the game: a run with a timeout, a game stopped at the end of a frame
          (ERA_STOP_AT_FRAME=N), the store read back, the clock faked with faketime
  fuzz    each libFuzzer target of build-fuzz/fuzz/ from its seed corpus in fuzz/corpus/
  kill    the bot plays a multi-level run; the game is frozen (SIGSTOP) at a random moment or
          just before a store write (ERA_STORE_STOP_AT_WRITE=N), the committed store is read,
          the game is killed (SIGKILL); the store must then hold exactly what was committed,
          and the game must start on it cleanly. Then timed kills after each kind of earning: a
          clean run of the bot's tour per seed and starting store lists the earnings and their
          frames; the game stops itself at the end of such a frame and is killed, and every key
          of its store must equal the store of a clean run that quit at that frame
  lock    two games on one data folder at once: the second exits 2 (a named folder) or plays in
          memory (the default folder), and the first's progress equals a solo run's
  sweep   content files and the store are damaged at random (bytes, truncation, JSON values,
          SQL edits); every run must end with exit 0 or 3, never a signal, a hang or a
          sanitizer report. Then each bad stored value of BAD_STORED_VALUES once: exit 0, a
          level finished, the bad value named, the coins in range and a good balance read as stored
  replay  hostile recordings (tools/gen_fuzz_corpus.py's variants, /dev/zero, a FIFO, a folder)
          in both builds: exit 2 with a reason naming the file, within seconds
  files   a FIFO, /dev/zero, /dev/full or a folder in place of each file the game opens: the
          run ends in bounded time with exit 0, 2 or 3 and a message naming the file
  clock   the game under faketime at the calendar's edges, with the clock set back and forward
          a year and past midnight between opening and claiming the sign-in: no crash or hang,
          the sign-in paid at most once a day, the coins carried from launch to launch
  soak    the bot plays hundreds of levels; every level finishes and the resident memory after
          the first tenth of the levels grows by at most 5%
  main    the table

"Crashes" counts every run that ended wrongly: a signal, an exit code not allowed, a refusal
without a word, a level not finished. The figures print as a markdown table at the end; the
exit code is 1 when any figure is bad.
"""
import argparse
import glob
import json
import os
import random
import re
import shutil
import signal
import sqlite3
import subprocess
import sys
import tempfile
import threading
import time
from concurrent.futures import ThreadPoolExecutor

from gen_fuzz_corpus import hostile_recordings

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
DAMAGE_MARKS = ("is damaged", "cannot be read", "working in memory only")

SHORT = dict(fuzz_seconds=4, kills_random=16, kills_at_write=16, earn_seeds=3, earn_per_kind=5,
             lock_seeds=1, lock_moments=1, sweep_content=200, sweep_store=100, sweep_asan=24,
             values_asan=1, replay_asan=1, clock_asan_cases=5, soak_levels=60, soak_asan_levels=0)
LONG = dict(fuzz_seconds=600, kills_random=500, kills_at_write=500, earn_seeds=50, earn_per_kind=120,
            lock_seeds=5, lock_moments=2, sweep_content=7000, sweep_store=3000, sweep_asan=1000,
            values_asan=1, replay_asan=1, clock_asan_cases=99, soak_levels=500, soak_asan_levels=500)


class Row:
    def __init__(self, part):
        self.part, self.runs, self.crashes, self.hangs, self.reports, self.lost, self.notes = part, 0, 0, 0, 0, 0, []
        self.outcomes = []  # what each case gave, shown with --show-outcomes
        self.failed = False  # the row could not do its work (a tool missing, nothing to test)

    def bad(self):
        return self.crashes or self.hangs or self.reports or self.lost or self.failed

    def fail(self, note):
        self.failed = True
        self.notes.append(note)

    def wrong(self, note):
        """One run that ended wrongly without a signal or a hang."""
        self.crashes += 1
        self.notes.append(note)


def log(text):
    print(text, file=sys.stderr, flush=True)


# ---------------------------------------------------------------- running the game

def run_game(exe, args, timeout, env=None):
    """(exit code or -signal or None on a hang, combined output)."""
    try:
        p = subprocess.run([exe] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=timeout,
                           env=env)
        return p.returncode, p.stdout.decode("utf-8", "replace")
    except subprocess.TimeoutExpired as e:
        return None, (e.output or b"").decode("utf-8", "replace")


def judge(row, code, output, allowed, what):
    """Counts one run into the row; returns True when it was good."""
    row.runs += 1
    if code is None:
        row.hangs += 1
        row.notes.append("hang: " + what)
        return False
    if any(m in output for m in SANITIZER_MARKS):
        row.reports += 1
        row.notes.append("sanitizer report: " + what + "\n" + output[-3000:])
        return False
    if code < 0 or code not in allowed:
        row.crashes += 1
        row.notes.append("exit %s: %s\n%s" % (code, what, output[-1500:]))
        return False
    return True


def read_store(path, mode="ro"):
    """The committed entries {key: (kind, ivalue, fvalue, svalue)}; None when unreadable."""
    if not os.path.exists(path):
        return {}
    try:
        db = sqlite3.connect("file:%s?mode=%s" % (path, mode), uri=True, timeout=1)
        rows = db.execute("SELECT key, kind, ivalue, fvalue, svalue FROM entries").fetchall()
        db.close()
        return {r[0]: tuple(r[1:]) for r in rows}
    except sqlite3.Error:
        return None


def read_copy(path, work):
    copy = tempfile.mkdtemp(dir=work, prefix="copy-")
    target = os.path.join(copy, "prefs.sqlite")
    for suffix in ("", "-wal"):
        if os.path.exists(path + suffix):
            shutil.copy(path + suffix, target + suffix)
    # Read-write: recovery rebuilds the log's index into a new shared-memory file.
    result = read_store(target, "rw")
    shutil.rmtree(copy, ignore_errors=True)
    return result


def read_after_kill(data, work):
    return read_copy(os.path.join(data, "prefs.sqlite"), work)


def shown(value, limit=100):
    """A stored entry (kind, ivalue, fvalue, svalue) as a short text."""
    if value is None:
        return "missing"
    text = repr(next((v for v in value[1:] if v is not None), None))
    return text if len(text) <= limit else text[:limit] + "..."


def store_differences(expected, found, exempt=()):
    """[(key, expected, found)] for every key whose entry differs; one entry when a store is unreadable."""
    if expected is None or found is None:
        return [("(the store file)", None if expected is None else ("", "readable"),
                 None if found is None else ("", "readable"))]
    return [(k, expected.get(k), found.get(k)) for k in sorted(set(expected) | set(found))
            if k not in exempt and expected.get(k) != found.get(k)]


def note_differences(row, what, differences):
    row.lost += len(differences)
    for key, expected, found in differences:
        row.notes.append("value lost %s: %s: expected %s, found %s" % (what, key, shown(expected), shown(found)))


class Stopped:
    """A game started so that it stops itself (SIGSTOP) at the end of a frame (ERA_STOP_AT_FRAME)."""

    def __init__(self, exe, args, frame, env, out_path, timeout):
        self.out_path = out_path
        with open(out_path, "wb") as out:
            self.proc = subprocess.Popen([exe] + args, stdout=out, stderr=subprocess.STDOUT,
                                         env=dict(env or os.environ, ERA_STOP_AT_FRAME=str(frame)))
        # Stopped, or the exit code (-signal; None on a hang) of a game that ended first.
        self.stopped, self.code = self._wait(timeout, os.WUNTRACED)

    def _wait(self, timeout, flags):
        deadline = time.time() + timeout
        while time.time() < deadline:
            pid, status = os.waitpid(self.proc.pid, flags | os.WNOHANG)
            if pid and os.WIFSTOPPED(status):
                return True, None
            if pid:
                self.proc.returncode = os.waitstatus_to_exitcode(status)
                return False, self.proc.returncode
            time.sleep(0.002)
        self.kill()
        return False, None

    def kill(self):
        self.proc.kill()
        os.waitpid(self.proc.pid, 0)
        self.proc.returncode = -9

    def resume(self, timeout):
        """Lets the stopped game go on to its end: (exit code or None on a hang, output)."""
        os.kill(self.proc.pid, signal.SIGCONT)
        _, code = self._wait(timeout, 0)
        return code, self.output()

    def output(self):
        with open(self.out_path, "rb") as f:
            return f.read().decode("utf-8", "replace")


# The clock: faketime's library preloaded, reading seconds since 1970 (any year, UTC).
FAKETIME_LIBS = sorted(glob.glob("/usr/lib/*/faketime/libfaketime.so.1"))


def days_from_civil(y, m, d):
    """Days from 1970-01-01 to y-m-d in the proleptic Gregorian calendar, for any year."""
    y -= m <= 2
    era = y // 400
    yoe = y - era * 400
    doy = (153 * (m + (-3 if m > 2 else 9)) + 2) // 5 + d - 1
    return era * 146097 + yoe * 365 + yoe // 4 - yoe // 100 + doy - 719468


def epoch(y, mo=1, d=1, h=0, mi=0, s=0):
    return days_from_civil(y, mo, d) * 86400 + h * 3600 + mi * 60 + s


def clock_env(at=None, stamp_file=None, base=None):
    """The environment of a game whose clock stands at `at` (seconds since 1970), or reads what
    `stamp_file` holds at each look (a test moves it while the game is stopped)."""
    env = dict(base or os.environ, LD_PRELOAD=FAKETIME_LIBS[0], FAKETIME_FMT="%s", TZ="UTC",
               FAKETIME_DONT_FAKE_MONOTONIC="1")
    # The sanitizer runtime wants to be loaded first; the preloaded library only wraps the clock.
    env["ASAN_OPTIONS"] = env.get("ASAN_OPTIONS", "") + ":verify_asan_link_order=0"
    if stamp_file:
        env.update(FAKETIME_TIMESTAMP_FILE=stamp_file, FAKETIME_NO_CACHE="1")
    else:
        env["FAKETIME"] = str(at)
    return env


def tour_args(seed, levels, data=None):
    return ["--headless", "--bot-tour", "--seed", str(seed), "--levels", str(levels)] + (
        ["--data-dir", data] if data else [])


def analytics(data):
    """The analytics events of a data folder, one dict a line; [] without the file."""
    path = os.path.join(data, "analytics.jsonl")
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8", errors="replace") as f:
        return [json.loads(line) for line in f if line.strip()]


def read_json(path):
    try:
        with open(path, encoding="utf-8") as f:
            return json.load(f)
    except (OSError, ValueError):
        return None


# ---------------------------------------------------------------- fuzz

def fuzz(cfg, row_for, fuzz_dir, work):
    targets = sorted(f for f in os.listdir(fuzz_dir) if f.endswith("Fuzzer")) if os.path.isdir(fuzz_dir) else []
    if not targets:
        row = row_for("fuzz (no targets built)")
        row.crashes += 1
        row.notes.append("no fuzz targets in " + fuzz_dir)
        return
    for name in targets:
        row = row_for("fuzz " + name)
        corpus = os.path.join(work, "corpus-" + name)
        artifacts = os.path.join(work, "artifacts-" + name) + "/"
        os.makedirs(corpus, exist_ok=True)
        os.makedirs(artifacts, exist_ok=True)
        seeds = os.path.join(ROOT, "fuzz", "corpus", name)
        cmd = [os.path.join(fuzz_dir, name), "-max_total_time=%d" % cfg["fuzz_seconds"], "-timeout=20",
               "-rss_limit_mb=3072", "-max_len=65536", "-print_final_stats=1", "-artifact_prefix=" + artifacts,
               corpus, seeds]
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=1:halt_on_error=1", UBSAN_OPTIONS="halt_on_error=1")
        p = subprocess.run(cmd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env,
                           timeout=cfg["fuzz_seconds"] + 600)
        out = p.stdout.decode("utf-8", "replace")
        m = re.search(r"stat::number_of_executed_units:\s*(\d+)", out) or re.search(r"Done (\d+) runs", out)
        row.runs += int(m.group(1)) if m else 0
        if p.returncode != 0:
            if "ALARM: working on the last Unit" in out or "-timeout" in out and "timeout" in out.lower():
                row.hangs += 1
            elif any(mk in out for mk in SANITIZER_MARKS):
                row.reports += 1
            else:
                row.crashes += 1
            row.notes.append("%s failed (exit %d); inputs kept in %s\n%s" % (name, p.returncode, artifacts, out[-3000:]))


# ---------------------------------------------------------------- kill

def kill_trial(exe, rng, base_store, work, at_write):
    data = tempfile.mkdtemp(dir=work, prefix="kill-")
    if base_store:
        shutil.copy(base_store, os.path.join(data, "prefs.sqlite"))
    store = os.path.join(data, "prefs.sqlite")
    env = dict(os.environ)
    if at_write:
        env["ERA_STORE_STOP_AT_WRITE"] = str(at_write)
    seed = rng.randrange(1 << 30)
    p = subprocess.Popen([exe, "--headless", "--bot", "--levels", "3", "--seed", str(seed), "--data-dir", data],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, env=env)
    stopped = False
    if at_write:
        # Waits for the game to stop itself before the write, or to finish (no such write).
        deadline = time.time() + 120
        while time.time() < deadline:
            pid, status = os.waitpid(p.pid, os.WUNTRACED | os.WNOHANG)
            if pid and os.WIFSTOPPED(status):
                stopped = True
                break
            if pid:
                p.returncode = os.waitstatus_to_exitcode(status)
                break
            time.sleep(0.002)
    else:
        time.sleep(rng.uniform(0.0, 0.3))
        try:
            os.kill(p.pid, signal.SIGSTOP)
            pid, status = os.waitpid(p.pid, os.WUNTRACED)
            stopped = os.WIFSTOPPED(status)
            if not stopped:
                p.returncode = os.waitstatus_to_exitcode(status)
        except ProcessLookupError:
            pass
    committed = read_store(store)  # what the frozen game has committed
    # What is on the disk at the freeze, read through recovery as a crash would: it differs from
    # the above only when the freeze falls inside a commit whose log frames are written but not
    # yet indexed (that commit is then complete), or when the game holds the file's lock.
    on_disk = read_copy(store, work) if stopped else committed
    if stopped and on_disk is None:
        p.kill()
        p.wait()
        shutil.rmtree(data, ignore_errors=True)
        return stopped, (1, "the frozen store could not be read from a copy"), 0, "", False
    if committed is None:
        committed = on_disk
    if stopped:
        os.kill(p.pid, signal.SIGKILL)
        os.waitpid(p.pid, 0)
        p.returncode = -9
    p.stderr.close()
    after = read_store(store)
    lost = 0
    detail = ""
    if committed is None or after is None:
        lost = 1
        detail = "store unreadable (while frozen: %s, after the kill: %s)" % (committed is None, after is None)
    else:
        missing = {k: (v, after.get(k)) for k, v in committed.items()
                   if after.get(k) != v and (on_disk is None or after.get(k) != on_disk.get(k))}
        lost = len(missing)
        detail = "committed and after: %s" % missing if missing else ""
    # The game must start on what the kill left, without finding damage.
    code, out = run_game(exe, ["--headless", "--frames", "30", "--data-dir", data], 60)
    damaged = any(m in out for m in DAMAGE_MARKS) or any(".corrupt-" in f or ".bad-rows-" in f
                                                         for f in os.listdir(data))
    shutil.rmtree(data, ignore_errors=True)
    return stopped, (lost, detail), code, out, damaged


def kill(cfg, row_for, exe, work):
    row = row_for("kill (SIGKILL mid-run)")
    rng = random.Random(11)
    base = os.path.join(work, "kill-base")
    os.makedirs(base, exist_ok=True)
    run_game(exe, ["--headless", "--bot", "--levels", "2", "--seed", "3", "--data-dir", base], 120)
    base_store = os.path.join(base, "prefs.sqlite")
    # Random moments first, then every write of a run in turn: 1, 2, ... until a run ends
    # before the asked write, then from the first again.
    plans = [0] * cfg["kills_random"] + [None] * cfg["kills_at_write"]
    write = 1
    for plan in plans:
        at = write if plan is None else 0
        stopped, lost, code, out, damaged = kill_trial(exe, rng, base_store, work, at)
        if at:
            write = write + 1 if stopped else 1
        judge(row, code, out, (0,), "restart after a kill (stop at write %d)" % at)
        lost, detail = lost
        if lost:
            row.lost += lost
            row.notes.append("values lost after a kill (stop at write %d): %d; %s" % (at, lost, detail))
        if damaged:
            row.lost += 1
            row.notes.append("the store was found damaged after a kill (stop at write %d)\n%s" % (at, out[-1500:]))


# Timed kills after each kind of earning. The clock stands still at one moment in every run, so
# that dates and time stamps in the store come out alike in the clean and the killed run.
KILL_CLOCK = epoch(2027, 3, 10, 12)

# Starting stores: none (a first launch), many coins (the bot then buys a coin skin and upgrades),
# and a sign-in on its third day; written into the store a one-frame first launch leaves.
START_STORES = [
    ("fresh store", {}),
    ("rich store", {"Coin": (0, 1500000)}),
    ("sign-in day 3", {"Coin": (0, 300),
                       "key_Signin": (2, '{"CurSignIn":["2027/3/8","2027/3/9"],"StartTime":"2027/3/8"}')}),
]

# Keys a kill may lose by design: none. A quit writes nothing of its own (the game's quit hook
# saves what the game holds), and the game saves each value when it changes; the analytics'
# first-launch mark "FirstOpenApp" too, although nothing the player earned hangs on it.
KILL_EXEMPT = frozenset()

# Earnings read from the analytics events: (event, key or None, test of the value, kind).
EVENT_EARNINGS = [
    ("Sign", "Award", lambda v: v == "1", "sign-in"),
    ("Sign", "Award", lambda v: v != "1", "sign-in by video"),
    ("Shop", "Unlock", lambda v: v == "1", "skin bought with coins"),
    ("Settlement", "Award", lambda v: v == "1", "payout"),
    ("Settlement", "Award", lambda v: v != "1", "payout by video"),
    ("Upgrade", "Year", lambda v: True, "upgrade of the starting year"),
    ("Upgrade", "Income", lambda v: True, "upgrade of the income"),
    ("BoxOpen", None, lambda v: True, "box"),
]
# Rewards a video pays, by its ad key: two frames after the "Success" event (the ad facade's
# delay). Other videos pay what an event above marks (sign-in, payout), more box openings (each
# opening is a "box") or a level's start bonus (years for that level, never stored).
VIDEO_EARNINGS = {"shopskin": "skin by video", "giftopen": "gift"}
VIDEO_DELAY = 2
# Earnings without an event of their own, read from the run report: (list, test, kind).
REPORT_EARNINGS = [
    ("rouletteSpins", lambda e: True, "roulette spin"),
    ("coinLedger", lambda e: e.get("cause") == "share", "share reward"),
]
# A settings switch sends nothing: its frames are where the clean store changes while the
# settings screen is up (the bot turns one switch and back).
SETTING = "setting switch"
EARNING_KINDS = ([k for *_, k in EVENT_EARNINGS] + list(VIDEO_EARNINGS.values()) +
                 [k for *_, k in REPORT_EARNINGS] + [SETTING])


def make_start_store(exe, work, entries):
    """A store as a one-frame first launch leaves it, with `entries` {key: (kind, value)} written
    in; None (no store at all) for no entries."""
    if not entries:
        return None
    data = tempfile.mkdtemp(dir=work, prefix="start-")
    run_game(exe, ["--headless", "--frames", "1", "--data-dir", data], 60, clock_env(KILL_CLOCK))
    path = os.path.join(data, "prefs.sqlite")
    db = sqlite3.connect(path)
    for key, (kind, value) in entries.items():
        db.execute("INSERT OR REPLACE INTO entries(key, kind, ivalue, svalue) VALUES (?, ?, ?, ?)",
                   (key, kind, value if kind == 0 else None, value if kind == 2 else None))
    db.commit()
    db.close()
    return path


class Tour:
    """The bot's tour of one seed on one starting store: its earnings by kind and frame, and the
    store of a clean run that quits at any frame (cached)."""
    LEVELS = 3

    def __init__(self, exe, work, seed, store_name, store_path):
        self.exe, self.work, self.seed, self.store_name, self.store_path = exe, work, seed, store_name, store_path
        self.earnings = {}  # kind: [frame]
        self.code, self.output = 0, ""
        self._stores, self._lock = {}, threading.Lock()

    def __str__(self):
        return "seed %d, %s" % (self.seed, self.store_name)

    def data_dir(self):
        data = tempfile.mkdtemp(dir=self.work, prefix="tour-")
        if self.store_path:
            shutil.copy(self.store_path, os.path.join(data, "prefs.sqlite"))
        return data

    def args(self, data):
        return tour_args(self.seed, self.LEVELS, data)

    def run(self):
        data = self.data_dir()
        report_path = data + ".report.json"
        self.code, self.output = run_game(self.exe, self.args(data) + ["--report", report_path], 120,
                                          clock_env(KILL_CLOCK))
        report = read_json(report_path) or {}
        for kind, frame in earnings_of(analytics(data), report):
            self.earnings.setdefault(kind, []).append(frame)
        self.earnings[SETTING] = settings_switches(self, report.get("screens", []))
        shutil.rmtree(data, ignore_errors=True)
        return self

    def clean_store(self, frame):
        with self._lock:
            if frame in self._stores:
                return self._stores[frame]
        data = self.data_dir()
        run_game(self.exe, self.args(data) + ["--frames", str(frame)], 120, clock_env(KILL_CLOCK))
        store = read_after_kill(data, self.work)
        shutil.rmtree(data, ignore_errors=True)
        with self._lock:
            self._stores[frame] = store
        return store


def earnings_of(events, report):
    """[(kind, frame)] of one run from its analytics events and its report."""
    found = []
    for e in events:
        key, value = (e["keys"][0], e["values"][0]) if e.get("keys") else (None, None)
        if e.get("event") == "ADBtnState" and value == "Success" and key in VIDEO_EARNINGS:
            found.append((VIDEO_EARNINGS[key], e["frame"] + VIDEO_DELAY))
        for event, want_key, test, kind in EVENT_EARNINGS:
            if e.get("event") == event and key == want_key and test(value):
                found.append((kind, e["frame"]))
    for field, test, kind in REPORT_EARNINGS:
        found += [(kind, e["frame"]) for e in report.get(field, []) if test(e)]
    return found


def settings_switches(tour, screens, step=8):
    """The frames at which the clean store changes while the settings screen is up: a coarse
    walk, then a bisection inside each step that changed."""
    opened = [s["frame"] for s in screens if s["name"] == "SettingUI"]
    if not opened:
        return []
    start = opened[0]
    end = min([s["frame"] for s in screens if s["frame"] > start] or [start + 200])
    samples = list(range(start, end, step)) + [end]
    changes = []
    for lo, hi in zip(samples, samples[1:]):
        before = tour.clean_store(lo)
        if tour.clean_store(hi) == before:
            continue
        while hi - lo > 1:
            mid = (lo + hi) // 2
            lo, hi = (mid, hi) if tour.clean_store(mid) == before else (lo, mid)
        changes.append(hi)
    return changes


def timed_kill(tour, frame):
    """Kills the tour's game at the end of `frame`: (stopped, exit code, output, [differences],
    whether the clean store changed in that frame: else the frame is not the earning's and the
    kill proves nothing)."""
    clean = tour.clean_store(frame)
    earned = clean != tour.clean_store(frame - 1)
    data = tour.data_dir()
    game = Stopped(tour.exe, tour.args(data), frame, clock_env(KILL_CLOCK), data + ".out", 120)
    if not game.stopped:
        out = game.output()
        shutil.rmtree(data, ignore_errors=True)
        return False, game.code, out, [], earned
    game.kill()
    differences = store_differences(clean, read_after_kill(data, tour.work), KILL_EXEMPT)
    shutil.rmtree(data, ignore_errors=True)
    return True, -9, "", differences, earned


def spread(tours, per_kind):
    """[(kind, tour, frame)]: up to `per_kind` kills of each kind, one of each tour's earnings of a
    kind before anyone's second; tour j starts at its j-th (the first box, the second box, ...)."""
    plan = {kind: [] for kind in EARNING_KINDS}
    depth = max([len(f) for t in tours for f in t.earnings.values()] or [0])
    for i in range(depth):
        for j, tour in enumerate(tours):
            for kind, frames in tour.earnings.items():
                if i < len(frames) and len(plan[kind]) < per_kind:
                    plan[kind].append((kind, tour, frames[(i + j) % len(frames)]))
    return [trial for kind in EARNING_KINDS for trial in plan[kind]]


def earning_kills(cfg, row_for, exe, work, jobs):
    tours_row = row_for("kill: clean tours (the references)")
    if not FAKETIME_LIBS:
        tours_row.fail("faketime is not installed (tools/setup.sh installs it): no timed kills")
        return
    rows = {kind: row_for("kill after an earning: " + kind) for kind in EARNING_KINDS}
    stores = [(name, make_start_store(exe, work, entries)) for name, entries in START_STORES]
    tours = [Tour(exe, work, seed, name, path) for seed in range(1, cfg["earn_seeds"] + 1) for name, path in stores]
    with ThreadPoolExecutor(jobs) as pool:
        tours = list(pool.map(Tour.run, tours))
    for tour in tours:
        judge(tours_row, tour.code, tour.output, (0,), "the clean tour of " + str(tour))
    trials = spread(tours, cfg["earn_per_kind"])
    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda t: timed_kill(t[1], t[2]), trials))
    for (kind, tour, frame), (stopped, code, out, differences, earned) in zip(trials, results):
        row = rows[kind]
        what = "killed after %s at frame %d (%s)" % (kind, frame, tour)
        if not earned:
            row.fail("%s: the clean store did not change in that frame; the earning is found at the "
                     "wrong frame" % what)
        if not stopped:
            # The same seed and store must reach the frame: anything else is a run gone another way.
            judge(row, code, out, (), "%s: the game ended before the frame" % what)
            continue
        row.runs += 1
        note_differences(row, what, differences)
    for kind, row in rows.items():
        if not row.runs:
            row.fail("no %s in the clean tours: the bot's tour or the seeds no longer reach it" % kind)


# ---------------------------------------------------------------- lock

# The moments the first game is held while the second starts: on the menu, and inside a level.
LOCK_MOMENTS = [100, 2500]


def two_games_case(exe, work, seed, moment, named, solo):
    """The first game is held at `moment` while a second starts on the same folder (named by
    --data-dir, or the default one under XDG_DATA_HOME); then the first plays to its end.
    (the folder, second's exit code and output, first's exit code and output, differences)."""
    root = tempfile.mkdtemp(dir=work, prefix="lock-")
    env = clock_env(KILL_CLOCK)
    if named:
        data = os.path.join(root, "data")
        first_args, second_args = tour_args(seed, 2, data), tour_args(seed + 1, 1, data)
    else:
        env["XDG_DATA_HOME"] = root
        data = os.path.join(root, "era-runner")
        first_args, second_args = tour_args(seed, 2), tour_args(seed + 1, 1)
    first = Stopped(exe, first_args, moment, env, root + "/first.out", 120)
    if not first.stopped:
        return data, None, "", first.code, first.output(), []
    second_code, second_out = run_game(exe, second_args, 60, env)
    first_code, first_out = first.resume(120)
    differences = store_differences(solo, read_after_kill(data, work))
    shutil.rmtree(root, ignore_errors=True)
    return data, second_code, second_out, first_code, first_out, differences


def two_games(cfg, row_for, exe, work, jobs):
    row = row_for("two games on one data folder")
    if not FAKETIME_LIBS:
        row.fail("faketime is not installed (tools/setup.sh installs it)")
        return
    cases = [(seed, moment, named) for seed in range(1, cfg["lock_seeds"] + 1)
             for moment in LOCK_MOMENTS[:cfg["lock_moments"]] for named in (True, False)]

    def solo_store(seed):
        data = tempfile.mkdtemp(dir=work, prefix="solo-")
        run_game(exe, tour_args(seed, 2, data), 120, clock_env(KILL_CLOCK))
        return read_after_kill(data, work)

    with ThreadPoolExecutor(jobs) as pool:
        solos = dict(zip(range(1, cfg["lock_seeds"] + 1), pool.map(solo_store, range(1, cfg["lock_seeds"] + 1))))
        results = list(pool.map(lambda c: two_games_case(exe, work, c[0], c[1], c[2], solos[c[0]]), cases))
    for (seed, moment, named), (data, second_code, second_out, first_code, first_out, differences) in zip(cases,
                                                                                                       results):
        folder = "--data-dir" if named else "the default folder"
        what = "two games on %s (seed %d, the first held at frame %d)" % (folder, seed, moment)
        if second_code is None and not second_out:
            judge(row, first_code, first_out, (), what + ": the first game ended before it was held")
            continue
        # The second: refused with a word on a named folder; in memory, and saying so, on the default one.
        if judge(row, second_code, second_out, (2,) if named else (0,), what + ": the second game"):
            said = second_out.strip().splitlines()[:1]
            if named and data not in second_out:
                row.wrong("%s: the second game exited 2 without naming the folder: %r" % (what, second_out[-300:]))
            elif not named and "memory" not in second_out.lower():
                row.wrong("%s: the second game did not say it plays in memory: %r" % (what, second_out[-300:]))
            row.outcomes.append("%s: the second exits %s: %s" % (what, second_code, said[0] if said else "(silent)"))
        judge(row, first_code, first_out, (0,), what + ": the first game")
        note_differences(row, what + " (the first's store against a solo run's)", differences)


# ---------------------------------------------------------------- sweep

TOKENS = [b"1e400", b"-1e400", b"6e777", b"99999999999999999999", b"-2147483649", b"null", b"true", b'""',
          b'"\\ud800"', b"[" * 300, b"{" * 300, b"}", b"]", b",", b":", b'"\xff\xfe"', b"NaN", b"-0", b"0.0000001"]
JSON_VALUES = [None, True, False, 0, -1, 1 << 40, 1e300, -1e-300, "", "x" * 2000, "\u5e74", [], {}, [[[]]],
               {"ref": 999999}, {"ref": -1}, [1, 2], "#zzzzzz", "Materials/Nowhere", "Sound/Nowhere"]


def mutate_bytes(rng, data):
    data = bytearray(data)
    kind = rng.randrange(6)
    if not data:
        return bytes(rng.choice(TOKENS))
    if kind == 0:
        for _ in range(rng.randint(1, 8)):
            data[rng.randrange(len(data))] = rng.randrange(256)
    elif kind == 1:
        del data[rng.randrange(len(data)):]
    elif kind == 2:
        at = rng.randrange(len(data))
        data[at:at] = rng.choice(TOKENS)
    elif kind == 3:
        a = rng.randrange(len(data))
        del data[a:a + rng.randint(1, 64)]
    elif kind == 4:
        a = rng.randrange(len(data))
        data[a:a] = data[a:a + rng.randint(1, 256)]
    else:
        # A number somewhere turned into something out of range.
        digits = [m.start() for m in re.finditer(rb"\d", bytes(data[:200000]))]
        if digits:
            at = rng.choice(digits)
            data[at:at + 1] = rng.choice([b"1e400", b"99999999999", b"-0.5", b"\"1\""])
    return bytes(data)


def mutate_json(rng, text):
    """Replaces one value somewhere in the document by a value of another kind or range."""
    try:
        doc = json.loads(text)
    except ValueError:
        return mutate_bytes(rng, text)
    holders = []

    def walk(v, depth=0):
        if depth > 60:
            return
        if isinstance(v, dict):
            for k in v:
                holders.append((v, k))
                walk(v[k], depth + 1)
        elif isinstance(v, list):
            for i in range(len(v)):
                holders.append((v, i))
                walk(v[i], depth + 1)
    walk(doc)
    if not holders:
        return mutate_bytes(rng, text)
    holder, key = rng.choice(holders)
    action = rng.randrange(3)
    if action == 0 or isinstance(holder, list):
        holder[key] = rng.choice(JSON_VALUES)
    elif action == 1:
        del holder[key]
    else:
        holder[key + "x"] = rng.choice(JSON_VALUES)
    return json.dumps(doc, ensure_ascii=False).encode("utf-8")


def content_files():
    files = []
    for folder, _, names in os.walk(CONTENT):
        for n in names:
            files.append(os.path.relpath(os.path.join(folder, n), CONTENT))
    return sorted(files)


def sweep_content_trial(exe, rng_seed, work, files, timeout):
    rng = random.Random(rng_seed)
    root = tempfile.mkdtemp(dir=work, prefix="sweep-")
    content = os.path.join(root, "content")
    shutil.copytree(CONTENT, content)
    rel = rng.choice(files)
    path = os.path.join(content, rel)
    with open(path, "rb") as f:
        data = f.read()
    damaged = mutate_json(rng, data) if rel.endswith(".json") and rng.random() < 0.6 else mutate_bytes(rng, data)
    with open(path, "wb") as f:
        f.write(damaged)
    code, out = run_game(exe, ["--headless", "--bot", "--levels", "1", "--seed", str(rng_seed), "--frames", "4000",
                               "--content", content, "--data-dir", os.path.join(root, "data")], timeout)
    check_code, check_out = run_game(exe, ["--check-content", content], timeout)
    shutil.rmtree(root, ignore_errors=True)
    return rel, code, out, check_code, check_out


# shop: damaged skin records under "key_skin" (the game reports the key, keeps the text aside under
# "key_skin.bad" and goes on with what could be read)
SHOP_RECORD_TEXTS = [
    '{"SkinUnlcok": [201, "x"',
    '[]',
    '{"SkinUnlcok": [-1, 4294967296, 201, 201], "SkinEquip": {}, "CoinSkinCount": -7}',
    '{"SkinUnlcok": [201], "SkinEquip": [201], "CoinSkinCount": 1e30}',
    '\u00ff\u00fe not json',
]


def damaged_record_edits():
    """Statements that store a damaged text under a record's key."""
    edits = []
    for text in SHOP_RECORD_TEXTS:
        edits.append("INSERT OR REPLACE INTO entries(key, kind, svalue) VALUES('key_skin', 2, '%s')"
                     % text.replace("'", "''"))
    return edits


# Stored records of the roulette and the treasure boxes, damaged in place (or written when the
# base store lacks them): an award list that does not read, box counters of the wrong kind or
# below zero. The game reports the key, keeps the text aside and goes on with a fresh value.
REWARD_RECORD_EDITS = [
    "INSERT OR REPLACE INTO entries VALUES ('Roulette_awardList', 2, NULL, NULL, '{\"list\":[{\"Weight\":')",
    "INSERT OR REPLACE INTO entries VALUES ('Roulette_awardList', 2, NULL, NULL, '{\"list\":[{\"Type\":7}]}')",
    "INSERT OR REPLACE INTO entries VALUES ('Roulette_awardList', 0, 12, NULL, NULL)",
    "INSERT OR REPLACE INTO entries VALUES ('key_OpenBoxCount', 2, NULL, NULL, 'many')",
    "INSERT OR REPLACE INTO entries VALUES ('key_OpenBoxCount', 0, -40, NULL, NULL)",
    "INSERT OR REPLACE INTO entries VALUES ('key_BoxBestCount', 1, NULL, 2.5, NULL)",
    "INSERT OR REPLACE INTO entries VALUES ('key_OpenBoxCount', 0, 2147483647, NULL, NULL)",
    "INSERT OR REPLACE INTO entries VALUES ('ShowRouletteDate', 0, -2147483648, NULL, NULL)",
]


# Bad values under the game's own keys, each once: (key, kind, ivalue, fvalue, svalue, bad).
# Kinds: 0 int, 1 float, 2 text. A bad one must be named in the output (or in the file of rows
# set aside) and replaced. Any balance in 0..INT_MAX is good, also one above the award cap (an
# award never lowers a balance): it must be read as stored, not cut to the cap or wrapped.
INT_MAX, INT_MIN, COIN_CAP = 2 ** 31 - 1, -2 ** 31, 1999999999


def award_list(entries):
    return json.dumps({"list": entries})


BAD_STORED_VALUES = [
    ("LevelID", 0, INT_MAX, None, None, True),
    ("LevelID", 0, INT_MIN, None, None, True),
    ("IncomeLv", 0, INT_MAX, None, None, True),
    ("IncomeLv", 0, INT_MIN, None, None, True),
    ("WeaponLv", 0, INT_MAX, None, None, True),
    ("WeaponLv", 0, INT_MIN, None, None, True),
    ("Coin", 0, INT_MAX, None, None, False),
    ("Coin", 0, INT_MIN, None, None, True),
    ("Coin", 0, -1, None, None, True),
    ("Coin", 0, COIN_CAP + 1, None, None, False),
    ("Coin", 0, COIN_CAP, None, None, False),
    # NaN is stored as NULL by SQLite; the text "NaN" is kept as text in the number's column.
    ("key_GiftProgress", 1, None, None, None, True),
    ("key_GiftProgress", 1, None, "NaN", None, True),
    ("key_GiftProgress", 1, None, float("-inf"), None, True),
    ("key_GiftProgress", 1, None, float("inf"), None, True),
    ("key_GiftProgress", 1, None, 1e300, None, True),
    # Numbers stored as floats or text, of the entry's kind or in a column of another type.
    ("Coin", 1, None, 500.5, None, True),
    ("Coin", 2, None, None, "500", True),
    ("Coin", 0, 12.5, None, None, True),
    ("LevelID", 1, None, 3.0, None, True),
    ("LevelID", 2, None, None, "3", True),
    ("WeaponLv", 0, "two", None, None, True),
    ("IncomeLv", 2, None, None, "1e9", True),
    ("Roulette_awardList", 2, None, None,
     award_list([{"Weight": 5, "Type": 0, "Num": -300}, {"Weight": 1, "Type": 1, "Num": -1}]), True),
    ("Roulette_awardList", 2, None, None, award_list([{"Weight": 1, "Type": 0, "Num": 100}] * 20000), True),
    ("key_skin", 2, None, None, json.dumps({"SkinUnlcok": list(range(1, 100001)), "SkinEquip": [101],
                                             "CoinSkinCount": 0}), True),
    # Dates in the future (a clock set back leaves them: no word owed) and past the calendar.
    ("key_Signin", 2, None, None, '{"CurSignIn":["9999/12/31"],"StartTime":"9999/12/31"}', False),
    ("ShowRouletteDate", 0, 99991231, None, None, False),
    ("key_Signin", 2, None, None, '{"CurSignIn":["10000/1/1"],"StartTime":"10000/1/1"}', True),
    ("RouletteUIDate", 2, None, None, "275817/1/1 0:00:00", True),
]


def write_stored_value(path, case):
    db = sqlite3.connect(path)
    db.execute("INSERT OR REPLACE INTO entries VALUES (?, ?, ?, ?, ?)", case[:5])
    db.commit()
    db.close()


def stored_value_trial(exe, case, work, base_store, timeout):
    """One bot tour of a level on a store holding `case`: (exit code, output, report, reported)."""
    data = tempfile.mkdtemp(dir=work, prefix="value-")
    path = os.path.join(data, "prefs.sqlite")
    shutil.copy(base_store, path)
    write_stored_value(path, case)
    report_path = data + ".report.json"
    code, out = run_game(exe, tour_args(7, 1, data) + ["--report", report_path], timeout)
    set_aside = ""
    for name in glob.glob(os.path.join(data, "*bad-rows*")):
        with open(name, encoding="utf-8", errors="replace") as f:
            set_aside += f.read()
    report = read_json(report_path) or {}
    shutil.rmtree(data, ignore_errors=True)
    return code, out, report, case[0] in out or case[0] in set_aside


def sweep_stored_values(row, binary, work, base_store, timeout, jobs):
    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda c: stored_value_trial(binary, c, work, base_store, timeout),
                                BAD_STORED_VALUES))
    for case, (code, out, report, reported) in zip(BAD_STORED_VALUES, results):
        what = "stored %s = %s" % (case[0], shown(case[1:5]))
        if not judge(row, code, out, (0,), what):
            continue
        if not any(level.get("finishLevelFrame") for level in report.get("levels", [])):
            row.wrong("%s: no level finished\n%s" % (what, out[-800:]))
        coins = [report.get("coinBalanceStart")] + [lv.get("coinBalanceAfter") for lv in report.get("levels", [])]
        if any(not isinstance(c, int) or not 0 <= c <= INT_MAX for c in coins):
            row.lost += 1
            row.notes.append("%s: coins outside 0..%d: %s" % (what, INT_MAX, coins))
        elif case[0] == "Coin" and not case[5] and coins[0] != case[2]:
            row.lost += 1
            row.notes.append("%s: a good balance read as %s" % (what, coins[0]))
        if case[5] and not reported:
            # Replaced without a word: what the store held is gone and nobody can tell.
            row.lost += 1
            row.notes.append("%s: replaced without naming %s" % (what, case[0]))


def store_mutation(rng, path):
    kind = rng.randrange(6)
    if kind == 5:
        write_stored_value(path, rng.choice(BAD_STORED_VALUES))
    elif kind == 0:
        with open(path, "r+b") as f:
            data = bytearray(f.read())
            for _ in range(rng.randint(1, 16)):
                data[rng.randrange(len(data))] = rng.randrange(256)
            f.seek(0)
            f.write(data)
    elif kind == 1:
        with open(path, "r+b") as f:
            f.truncate(rng.randrange(os.path.getsize(path) + 1))
    elif kind == 4:
        db = sqlite3.connect(path)
        # One to three feature records damaged at once: the shop's and the rewards' records.
        for edit in rng.sample(damaged_record_edits() + REWARD_RECORD_EDITS, rng.randint(1, 3)):
            try:
                db.execute(edit)
            except sqlite3.Error:
                pass
        db.commit()
        db.close()
    else:
        edits = [
            "UPDATE entries SET kind = %d" % rng.choice([-1, 3, 9, 1 << 40]),
            "UPDATE entries SET ivalue = %d" % rng.choice([1 << 40, -(1 << 40), -5]),
            "UPDATE entries SET ivalue = 'text'",
            "UPDATE entries SET svalue = NULL, kind = 2",
            "UPDATE entries SET key = x'00ff'",
            "INSERT INTO entries VALUES ('odd', 1, NULL, NULL, NULL)",
            "INSERT INTO entries VALUES (7, 0, 1, NULL, NULL)",
            "DELETE FROM meta",
            "UPDATE meta SET value = 'other'",
            "DROP TABLE entries",
            "CREATE TABLE extra(x)",
            "UPDATE entries SET kind = 0, ivalue = 2147483648 WHERE rowid = (SELECT min(rowid) FROM entries)",
        ]
        # daily sign-in and settings: a sign-in record that does not read, switches that are not switches
        edits += [
            "INSERT OR REPLACE INTO entries VALUES ('key_Signin', 2, NULL, NULL, '{\"CurSignIn\": [\"2026/13/1\"]}')",
            "INSERT OR REPLACE INTO entries VALUES ('key_Signin', 2, NULL, NULL, '[1, 2')",
            "INSERT OR REPLACE INTO entries VALUES ('key_Signin', 0, 7, NULL, NULL)",
            "INSERT OR REPLACE INTO entries VALUES ('key_soundstate', 0, %d, NULL, NULL)" % rng.choice([7, -1, 1 << 40]),
            "INSERT OR REPLACE INTO entries VALUES ('key_musicstate', 2, NULL, NULL, 'off')",
            "INSERT OR REPLACE INTO entries VALUES ('key_VibatorState', 1, NULL, 0.5, NULL)",
        ]
        db = sqlite3.connect(path)
        for _ in range(rng.randint(1, 2)):
            try:
                db.execute(rng.choice(edits))
            except sqlite3.Error:
                pass
        db.commit()
        db.close()


def sweep_store_trial(exe, rng_seed, work, base_store, timeout):
    rng = random.Random(rng_seed)
    data = tempfile.mkdtemp(dir=work, prefix="store-")
    path = os.path.join(data, "prefs.sqlite")
    shutil.copy(base_store, path)
    store_mutation(rng, path)
    code, out = run_game(exe, ["--headless", "--bot", "--levels", "1", "--seed", str(rng_seed), "--frames", "4000",
                               "--data-dir", data], timeout)
    shutil.rmtree(data, ignore_errors=True)
    return code, out


def sweep(cfg, row_for, exe, asan_exe, work, jobs):
    files = content_files()
    base = os.path.join(work, "sweep-base")
    os.makedirs(base, exist_ok=True)
    run_game(exe, ["--headless", "--bot", "--levels", "2", "--seed", "3", "--data-dir", base], 120)
    base_store = os.path.join(base, "prefs.sqlite")
    plan = [("normal", exe)]
    if asan_exe and os.path.exists(asan_exe) and cfg["sweep_asan"]:
        plan.append(("ASan", asan_exe))
    for label, binary in plan:
        n_content = cfg["sweep_content"] if label == "normal" else cfg["sweep_asan"] * 2 // 3
        n_store = cfg["sweep_store"] if label == "normal" else cfg["sweep_asan"] - n_content
        timeout = 60 if label == "normal" else 300
        row = row_for("sweep content files (%s)" % label)
        with ThreadPoolExecutor(jobs) as pool:
            for rel, code, out, check_code, check_out in pool.map(
                    lambda s: sweep_content_trial(binary, s, work, files, timeout), range(1000, 1000 + n_content)):
                judge(row, code, out, (0, 3), "damaged " + rel)
                judge(row, check_code, check_out, (0, 3), "--check-content with damaged " + rel)
        row = row_for("sweep store (%s)" % label)
        with ThreadPoolExecutor(jobs) as pool:
            for code, out in pool.map(lambda s: sweep_store_trial(binary, s, work, base_store, timeout),
                                      range(5000, 5000 + n_store)):
                # A damaged store never stops the game: it is set aside and play goes on.
                judge(row, code, out, (0,), "damaged store")
        if label == "normal" or cfg["values_asan"]:
            sweep_stored_values(row_for("sweep bad stored values (%s)" % label), binary, work, base_store,
                                timeout, jobs)


# ---------------------------------------------------------------- replay

def named_in(output, path):
    """The output names the file: its path or its name."""
    return path in output or os.path.basename(path) in output


def hostile_files(exe, work):
    """[(path)]: a real recording's hostile variants, /dev/zero, a FIFO and a folder; and the real
    recording, which must play back ("replay matches") for the variants to mean anything."""
    folder = os.path.join(work, "hostile")
    os.makedirs(folder, exist_ok=True)
    base = os.path.join(folder, "base.rec")
    # Recorded on the store of an earlier run, so that the recording carries player data.
    bot = ["--headless", "--bot", "--seed", "3", "--levels", "1", "--data-dir", os.path.join(folder, "data")]
    run_game(exe, bot, 120)
    run_game(exe, bot + ["--record", base], 120)
    paths = ["/dev/zero", os.path.join(folder, "fifo.rec"), os.path.join(folder, "folder.rec")]
    os.mkfifo(paths[1])
    os.mkdir(paths[2])
    doc = read_json(base) or {}
    for name, data in hostile_recordings(doc, deep_objects=True) if doc else []:
        paths.append(os.path.join(folder, name))
        with open(paths[-1], "wb") as f:
            f.write(data)
    return base, paths


def hostile_replays(cfg, row_for, exe, asan_exe, work, jobs):
    base, paths = hostile_files(exe, work)
    builds = [("normal", exe, 10)]
    if cfg["replay_asan"] and os.path.exists(asan_exe):
        builds.append(("ASan", asan_exe, 30))
    for label, binary, timeout in builds:
        row = row_for("replay hostile recordings (%s)" % label)
        code, out = run_game(binary, ["--headless", "--replay", base], timeout * 6)
        if judge(row, code, out, (0,), "the replay of a real recording") and "replay matches" not in out:
            row.wrong("the replay of a real recording did not match:\n" + out[-1500:])
        with ThreadPoolExecutor(jobs) as pool:
            results = list(pool.map(lambda p: run_game(binary, ["--headless", "--replay", p], timeout), paths))
        for path, (code, out) in zip(paths, results):
            what = "--replay " + os.path.basename(path)
            row.outcomes.append("%s (%s): exit %s: %s" % (what, label, code, out.strip()[-200:]))
            # The recorded report is the outcome, compared as data: a field of another kind in it
            # is a difference (exit 4) or a refusal.
            allowed = (2, 4) if os.path.basename(path).startswith("type-report.") else (2,)
            if judge(row, code, out, allowed, what) and code == 2 and not named_in(out, path):
                row.wrong("%s: refused without naming the file: %r" % (what, out[-300:]))


# ---------------------------------------------------------------- files

# What goes in place of a file the game opens.
SPECIAL_FILES = [
    ("a FIFO", os.mkfifo),
    ("/dev/zero", lambda path: os.symlink("/dev/zero", path)),
    ("/dev/full", lambda path: os.symlink("/dev/full", path)),
    ("a folder", os.mkdir),
]


def file_targets(root):
    """Every file the game opens: (name, its place, the run's arguments, written only). A file the
    game only writes may take /dev/zero without a word: the writes go through."""
    data = os.path.join(root, "data")
    bot = ["--headless", "--bot", "--seed", "3", "--levels", "1", "--data-dir", data]
    content = os.path.join(root, "content")
    shots = os.path.join(root, "shots")
    return [
        ("the store", os.path.join(data, "prefs.sqlite"), bot, False),
        ("analytics.jsonl", os.path.join(data, "analytics.jsonl"), bot, True),
        ("--replay", os.path.join(root, "run.rec"), ["--headless", "--replay", os.path.join(root, "run.rec")], False),
        ("--report", os.path.join(root, "report.json"), bot + ["--report", os.path.join(root, "report.json")], True),
        ("--record", os.path.join(root, "run.rec"), bot + ["--record", os.path.join(root, "run.rec")], True),
        ("--font", os.path.join(root, "font.ttf"), bot + ["--font", os.path.join(root, "font.ttf")], False),
        ("a content file", os.path.join(content, "Scenes", "Level1.json"),
         bot + ["--scene", "1", "--content", content], False),
        ("--check-content", os.path.join(content, "Scenes", "Level1.json"), ["--check-content", content], False),
        ("--screenshot-dir", os.path.join(shots, "shot-000060.png"),
         ["--headless", "--frames", "130", "--screenshot-dir", shots, "--data-dir", data], True),
    ]


def special_file_case(exe, work, target, special):
    root = tempfile.mkdtemp(dir=work, prefix="files-")
    name, path, args, written_only = file_targets(root)[target]
    content = os.path.join(root, "content")
    if path.startswith(content + os.sep):  # a copy of the content with that file replaced
        shutil.copytree(CONTENT, content)
        os.remove(path)
    else:
        os.makedirs(os.path.dirname(path), exist_ok=True)
    SPECIAL_FILES[special][1](path)
    code, out = run_game(exe, args, 30)
    shutil.rmtree(root, ignore_errors=True)
    return name, path, written_only, code, out


def special_files(cfg, row_for, exe, work, jobs):
    row = row_for("FIFOs, devices and folders for each file")
    cases = [(t, s) for t in range(len(file_targets(work))) for s in range(len(SPECIAL_FILES))]
    with ThreadPoolExecutor(jobs) as pool:
        results = list(pool.map(lambda c: special_file_case(exe, work, *c), cases))
    for (target, special), (name, path, written_only, code, out) in zip(cases, results):
        kind = SPECIAL_FILES[special][0]
        what = "%s as %s" % (name, kind)
        said = next((line for line in out.splitlines() if os.path.basename(path) in line), "")
        row.outcomes.append("%s: exit %s: %s" % (what, code, said or out.strip()[-160:] or "(silent)"))
        if not judge(row, code, out, (0, 2, 3), what):
            continue
        if not said and not (written_only and kind == "/dev/zero"):
            row.wrong("%s: exit %d without naming the file:\n%s" % (what, code, out[-600:]))


# ---------------------------------------------------------------- clock

DAY = epoch(2027, 3, 10, 12)
YEAR = 365 * 86400
# Each case: the launches of one player on one folder, each (the clock at the start, where it
# jumps once the sign-in screen has opened, or None). The first five are the calendar's edges.
CLOCK_CASES = [
    ("9999-12-31 23:59:50, three launches", [(epoch(9999, 12, 31, 23, 59, 50), None)] * 3),
    ("9999-12-31 23:59:50 turning 10000 while the sign-in is open",
     [(epoch(9999, 12, 31, 23, 59, 50), epoch(10000, 1, 1, 0, 0, 2)), (epoch(10000, 1, 1, 0, 0, 5), None)]),
    ("10000-01-01, three launches", [(epoch(10000), None)] * 3),
    ("10240-01-01, three launches", [(epoch(10240), None)] * 3),
    ("275817-01-01, three launches", [(epoch(275817), None)] * 3),
    ("set back a year after a sign-in", [(DAY, None), (DAY - YEAR, None), (DAY, None)]),
    ("set forward a year", [(DAY, None), (DAY + YEAR, None), (DAY + YEAR, None)]),
    ("sign-in opened at 23:59:58, claimed after midnight",
     [(DAY + 43198, DAY + 43202), (DAY + 86400, None), (DAY + 90000, None)]),
]


def sign_in_opened(exe, start, work):
    """The frame after the sign-in screen opens on a fresh store with the clock at `start`."""
    data = tempfile.mkdtemp(dir=work, prefix="sign-in-")
    try:
        run_game(exe, tour_args(1, 1, data), 120, clock_env(start))
        return next((e["frame"] + 1 for e in analytics(data) if e.get("event") == "Sign"
                     and e.get("values") == ["1"] and e.get("keys") == ["Show"]), None)
    finally:
        shutil.rmtree(data, ignore_errors=True)


def launch(exe, data, start, jump, timeout, work):
    """One launch of the bot's tour (one level) on `data`: (exit code, output, report, new events)."""
    seen = len(analytics(data))
    report_path = data + ".report.json"
    if os.path.exists(report_path):
        os.remove(report_path)
    args = tour_args(1, 1, data) + ["--report", report_path]
    frame = sign_in_opened(exe, start, work) if jump else None
    if frame:
        stamp = data + ".clock"
        with open(stamp, "w") as f:
            f.write(str(start))
        game = Stopped(exe, args, frame, clock_env(stamp_file=stamp), data + ".out", timeout)
        if game.stopped:
            with open(stamp, "w") as f:
                f.write(str(jump))
            code, out = game.resume(timeout)
        else:
            code, out = game.code, game.output()
    else:
        code, out = run_game(exe, args, timeout, clock_env(start))
    return code, out, read_json(report_path) or {}, analytics(data)[seen:]


def clock_case(exe, work, name, launches, timeout):
    """(outcome lines, [(exit code, output, what)] of the launches, [("lost" or "wrong", note)])."""
    data = tempfile.mkdtemp(dir=work, prefix="clock-")
    outcomes, runs, problems = [], [], []
    paid_on, total_paid, balance, days = {}, 0, 0, set()
    for i, (start, jump) in enumerate(launches):
        code, out, report, events = launch(exe, data, start, jump, timeout, work)
        what = "clock %s, launch %d" % (name, i + 1)
        runs.append((code, out, what))
        paid = sum(1 for e in events if e.get("event") == "Sign" and e.get("keys") == ["Award"])
        outcomes.append("%s: exit %s, sign-in paid %d" % (what, code, paid))
        days |= {start // 86400} | ({jump // 86400} if jump else set())
        total_paid += paid
        if not jump:
            paid_on[start // 86400] = paid_on.get(start // 86400, 0) + paid
        if report and report.get("coinBalanceStart") != balance and code == 0:
            problems.append(("lost", "%s: started with %s coins, the last launch ended with %s" % (
                what, report.get("coinBalanceStart"), balance)))
        if report:
            balance = report.get("coinBalanceStart", 0) + sum(e.get("amount", 0) for e in report.get("coinLedger", []))
    store = read_after_kill(data, work) or {}
    coin = (store.get("Coin") or (0, 0))[1]
    if coin != balance:
        problems.append(("lost", "clock %s: the store holds %s coins, the last launch ended with %s" % (
            name, coin, balance)))
    record = (store.get("key_Signin") or (2, None, None, "{}"))[3] or "{}"
    try:
        dates = json.loads(record).get("CurSignIn", [])
    except (ValueError, AttributeError):
        dates = None
        problems.append(("lost", "clock %s: the sign-in record does not read: %r" % (name, record[:200])))
    if dates is not None and len(dates) != len(set(map(str, dates))):
        problems.append(("wrong", "clock %s: a day signed in twice: %s" % (name, dates)))
    # At most once a day: the launches of one day pay once, a whole case no more often than the
    # days its clock showed, and no day stands twice in the record.
    twice = [d for d, n in paid_on.items() if n > 1]
    if twice or total_paid > len(days):
        problems.append(("wrong", "clock %s: the sign-in paid %d times over %d days (%d on one day)" % (
            name, total_paid, len(days), max(paid_on.values() or [0]))))
    outcomes.append("clock %s: sign-in paid %d in all, record %s, %d coins" % (name, total_paid, dates, coin))
    shutil.rmtree(data, ignore_errors=True)
    return outcomes, runs, problems


def clock_edges(cfg, row_for, exe, asan_exe, work, jobs):
    builds = [("normal", exe, CLOCK_CASES, 60)]
    if os.path.exists(asan_exe) and cfg["clock_asan_cases"]:
        builds.append(("ASan", asan_exe, CLOCK_CASES[:cfg["clock_asan_cases"]], 300))
    for label, binary, cases, timeout in builds:
        row = row_for("the clock over the edges (%s)" % label)
        if not FAKETIME_LIBS:
            row.fail("faketime is not installed (tools/setup.sh installs it)")
            continue
        with ThreadPoolExecutor(jobs) as pool:
            results = list(pool.map(lambda c: clock_case(binary, work, c[0], c[1], timeout), cases))
        for outcomes, runs, problems in results:
            row.outcomes += outcomes
            for code, out, what in runs:
                judge(row, code, out, (0,), what)
            for column, note in problems:
                if column == "lost":
                    row.lost += 1
                    row.notes.append(note)
                else:
                    row.wrong(note)


# ---------------------------------------------------------------- soak

def rss_kb(pid):
    try:
        with open("/proc/%d/status" % pid) as f:
            for line in f:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        return None
    return None


def soak(row_for, exe, levels, work, label, check_rss):
    """Without a run report: the report keeps a record per level by design, the game must not."""
    row = row_for("soak %d levels (%s)" % (levels, label))
    data = tempfile.mkdtemp(dir=work, prefix="soak-")
    err_path = os.path.join(work, "soak-%s.err" % label)
    err = open(err_path, "wb")
    p = subprocess.Popen([exe, "--headless", "--bot", "--levels", str(levels), "--seed", "1", "--data-dir", data],
                         stdout=subprocess.DEVNULL, stderr=err)
    samples = []
    start = time.time()
    limit = 120 + levels * (20 if label == "normal" else 120)
    while p.poll() is None and time.time() - start < limit:
        r = rss_kb(p.pid)
        if r:
            samples.append((time.time() - start, r))
        time.sleep(0.02)
    if p.poll() is None:
        p.kill()
        p.wait()
        row.runs += 1
        row.hangs += 1
        row.notes.append("soak %s did not end within %d s" % (label, limit))
        return
    err.close()
    with open(err_path, "rb") as f:
        out = f.read().decode("utf-8", "replace")
    if not judge(row, p.returncode, out, (0,), "soak " + label):
        return
    unfinished = out.count("did not reach its end")
    if unfinished:
        row.crashes += 1
        row.notes.append("soak %s: %d of %d levels did not finish\n%s" % (label, unfinished, levels, out[-1500:]))
    if check_rss and samples:
        # Levels take about the same time, so a share of the run is that share of the levels. The
        # base is taken after the first tenth of the levels, but never before 20: memory settles
        # once every level scene has been played, and eight scenes drawn at random take a while.
        base_levels = max(levels // 10, min(20, levels))
        split = samples[-1][0] * base_levels / levels
        before = [r for t, r in samples if t <= split] or [samples[0][1]]
        after = [r for t, r in samples if t > split] or [before[-1]]
        base, peak = before[-1], max(after)
        growth = (peak - base) * 100.0 / base
        row.notes.append("soak %s: RSS %d kB after the first %d levels, at most %d kB later (%+.1f%%)" % (
            label, base, base_levels, peak, growth))
        if growth > 5.0:
            row.lost += 1
            row.notes.append("soak %s: RSS grew by more than 5%%" % label)
    shutil.rmtree(data, ignore_errors=True)


# ---------------------------------------------------------------- main

PARTS = ["fuzz", "kill", "lock", "sweep", "replay", "files", "clock", "soak"]


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--short", action="store_true", help="the short form ./test.sh runs")
    ap.add_argument("--only", choices=PARTS, action="append", help="run only these parts")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--asan-build", default=os.path.join(ROOT, "build-asan"))
    ap.add_argument("--fuzz-build", default=os.path.join(ROOT, "build-fuzz"))
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--show-outcomes", action="store_true",
                    help="log what each case of lock, replay, files and clock gave")
    ap.add_argument("--scale", type=float, default=1.0, help="multiply every count and duration (a quick trial)")
    args = ap.parse_args()
    cfg = dict(SHORT if args.short else LONG)
    for k in cfg:
        cfg[k] = max(1 if cfg[k] else 0, int(cfg[k] * args.scale))
    parts = args.only or PARTS
    # Absolute: a sanitizer build started by a relative path under faketime hangs in its start-up.
    exe = os.path.abspath(os.path.join(args.build, "era-runner"))
    asan_exe = os.path.abspath(os.path.join(args.asan_build, "era-runner"))
    rows = []

    def row_for(part):
        rows.append(Row(part))
        return rows[-1]

    work = tempfile.mkdtemp(prefix="era-reliability-")
    os.environ.setdefault("ASAN_OPTIONS", "detect_leaks=1:halt_on_error=1")
    os.environ.setdefault("UBSAN_OPTIONS", "halt_on_error=1:print_stacktrace=1")
    started = time.time()
    try:
        for part in parts:
            t = time.time()
            log("reliability: %s ..." % part)
            if part == "fuzz":
                fuzz(cfg, row_for, os.path.join(args.fuzz_build, "fuzz"), work)
            elif part == "kill":
                kill(cfg, row_for, exe, work)
                earning_kills(cfg, row_for, exe, work, args.jobs)
            elif part == "lock":
                two_games(cfg, row_for, exe, work, args.jobs)
            elif part == "replay":
                hostile_replays(cfg, row_for, exe, asan_exe, work, args.jobs)
            elif part == "files":
                special_files(cfg, row_for, exe, work, args.jobs)
            elif part == "clock":
                clock_edges(cfg, row_for, exe, asan_exe, work, args.jobs)
            elif part == "sweep":
                sweep(cfg, row_for, exe, asan_exe, work, args.jobs)
            elif part == "soak":
                soak(row_for, exe, cfg["soak_levels"], work, "normal", True)
                if cfg["soak_asan_levels"] and os.path.exists(asan_exe):
                    soak(row_for, asan_exe, cfg["soak_asan_levels"], work, "ASan", False)
            log("reliability: %s took %.0f s" % (part, time.time() - t))
    finally:
        shutil.rmtree(work, ignore_errors=True) if not any(r.bad() for r in rows) else None
    for r in rows:
        for n in r.notes + (r.outcomes if args.show_outcomes else []):
            log(n)
    print("| Part | Runs | Crashes | Hangs | Sanitizer reports | Values lost |")
    print("|---|---:|---:|---:|---:|---:|")
    for r in rows:
        print("| %s | %d | %d | %d | %d | %d |" % (r.part, r.runs, r.crashes, r.hangs, r.reports, r.lost))
    print("\n%s form, %.0f s in all" % ("short" if args.short else "long", time.time() - started))
    return 1 if any(r.bad() for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
