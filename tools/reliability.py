#!/usr/bin/env python3
"""The standing reliability suite: fuzzers, kill tests, corrupt-input sweeps and a soak.

    tools/reliability.py --short     # the few-seconds-each form ./test.sh runs
    tools/reliability.py             # the long form (tools/reliability.sh): hours

Sections:
  fuzz    each libFuzzer target of build-fuzz/fuzz/ from its seed corpus in fuzz/corpus/
  kill    the bot plays a multi-level run; the game is frozen (SIGSTOP) at a random moment or
          just before a store write (ERA_STORE_STOP_AT_WRITE=N), the committed store is read,
          the game is killed (SIGKILL); the store must then hold exactly what was committed,
          and the game must start on it cleanly
  sweep   content files and the store are damaged at random (bytes, truncation, JSON values,
          SQL edits); every run must end with exit 0 or 3, never a signal, a hang or a
          sanitizer report
  soak    the bot plays hundreds of levels; every level finishes and the resident memory after
          the first tenth of the levels grows by at most 5%

The figures print as a markdown table at the end; the exit code is 1 when any figure is bad.
"""
import argparse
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
import time
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
SANITIZER_MARKS = ("ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "runtime error:", "UndefinedBehaviorSanitizer")
DAMAGE_MARKS = ("is damaged", "cannot be read", "working in memory only")

SHORT = dict(fuzz_seconds=4, kills_random=16, kills_at_write=16, sweep_content=200, sweep_store=100,
             sweep_asan=24, soak_levels=60, soak_asan_levels=0)
LONG = dict(fuzz_seconds=600, kills_random=500, kills_at_write=500, sweep_content=7000, sweep_store=3000,
            sweep_asan=1000, soak_levels=500, soak_asan_levels=500)


class Row:
    def __init__(self, part):
        self.part, self.runs, self.crashes, self.hangs, self.reports, self.lost, self.notes = part, 0, 0, 0, 0, 0, []

    def bad(self):
        return self.crashes or self.hangs or self.reports or self.lost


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


def store_mutation(rng, path):
    kind = rng.randrange(5)
    if kind == 0:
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

def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--short", action="store_true", help="the short form ./test.sh runs")
    ap.add_argument("--only", choices=["fuzz", "kill", "sweep", "soak"], action="append", help="run only these parts")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--asan-build", default=os.path.join(ROOT, "build-asan"))
    ap.add_argument("--fuzz-build", default=os.path.join(ROOT, "build-fuzz"))
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--scale", type=float, default=1.0, help="multiply every count and duration (a quick trial)")
    args = ap.parse_args()
    cfg = dict(SHORT if args.short else LONG)
    for k in cfg:
        cfg[k] = max(1 if cfg[k] else 0, int(cfg[k] * args.scale))
    parts = args.only or ["fuzz", "kill", "sweep", "soak"]
    exe = os.path.join(args.build, "era-runner")
    asan_exe = os.path.join(args.asan_build, "era-runner")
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
        for n in r.notes:
            log(n)
    print("| Part | Runs | Crashes | Hangs | Sanitizer reports | Values lost |")
    print("|---|---:|---:|---:|---:|---:|")
    for r in rows:
        print("| %s | %d | %d | %d | %d | %d |" % (r.part, r.runs, r.crashes, r.hangs, r.reports, r.lost))
    print("\n%s form, %.0f s in all" % ("short" if args.short else "long", time.time() - started))
    return 1 if any(r.bad() for r in rows) else 0


if __name__ == "__main__":
    sys.exit(main())
