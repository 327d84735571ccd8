#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target (fuzz/corpus/<target>/) from the project's content.

The seeds are small valid inputs the fuzzers mutate from, and for the replay files hostile ones
too (every field of the wrong kind, huge numbers, bad UTF-8, 100,000-deep nesting:
`hostile_recordings`, which tools/reliability.py also replays); run this again after the content
formats change. Seeds of the content check and the record fuzzer start with the byte that picks
the file kind or the record (the tables in fuzz/ContentCheckFuzzer.cpp and StoredRecordFuzzer.cpp).
"""
import json
import os
import shutil
import struct

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTENT = os.path.join(ROOT, "content")
CORPUS = os.path.join(ROOT, "fuzz", "corpus")


def content(path):
    with open(os.path.join(CONTENT, path), "rb") as f:
        return f.read()


def tiny_wav(channels, bits, frames):
    width = bits // 8
    data = bytes((i * 37) & 0xFF for i in range(frames * channels * width))
    fmt = struct.pack("<HHIIHH", 1, channels, 8000, 8000 * channels * width, channels * width, bits)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def seeds():
    yield "TemplateFuzzer", "coin.json", content("Prefabs/Coin.json")
    yield "TemplateFuzzer", "boot.json", content("Scenes/Boot.json")
    yield "TemplateFuzzer", "smoke.json", content("Effect/smoke.json")
    # The content check: kind byte, then the file.
    yield "ContentCheckFuzzer", "build.bin", b"\x00" + content("build.json")
    yield "ContentCheckFuzzer", "scene.bin", b"\x01" + content("Scenes/Boot.json")
    yield "ContentCheckFuzzer", "prefab.bin", b"\x02" + content("Prefabs/Coin.json")
    yield "ContentCheckFuzzer", "material.bin", b"\x03" + content("Materials/Red.json")
    yield "ContentCheckFuzzer", "clothes.bin", b"\x04" + content("EnemyClothesConfig.json")
    yield "ContentCheckFuzzer", "upgrade.bin", b"\x05" + content("UpgradeCoinConfig.json")
    yield "ContentCheckFuzzer", "sound.bin", b"\x06" + tiny_wav(1, 16, 16)
    # The formatter: buffer size byte, start byte, then the format.
    for name, fmt in [("plain", "hello {0}"), ("widths", "{0,8}|{1,-6:0.00}|{2,4}"),
                      ("pictures", "{3:000}{1:F2}{4:N1}"), ("braces", "{{{0}}}{5}")]:
        yield "TextFormatterFuzzer", name + ".bin", b"\x20\x00" + fmt.encode()
    yield "TextFormatterFuzzer", "empty-destination.bin", b"\x00\x00{0}abc"
    yield "WavFuzzer", "mono16.wav", tiny_wav(1, 16, 32)
    yield "WavFuzzer", "stereo8.wav", tiny_wav(2, 8, 32)
    yield "WavFuzzer", "button.wav", content("Sound/ButtonSound.wav")
    sign_in = {"CurSignIn": ["2026/12/20", "2026/12/21"], "StartTime": "2026/12/20"}
    yield "StoredRecordFuzzer", "sign-in.bin", b"\x00" + json.dumps(sign_in).encode()
    skins = {"SkinUnlcok": [201, 101], "SkinEquip": [201], "CoinSkinCount": 1}
    yield "StoredRecordFuzzer", "skin.bin", b"\x01" + json.dumps(skins, indent=4).encode()
    yield "StoredRecordFuzzer", "shop-table.bin", b"\x02" + content("Config/ShopData.json")
    award_list = '{"list":[{"Weight":5,"Type":0,"Num":100},{"Weight":1,"Type":1,"Num":302}]}'
    yield "StoredRecordFuzzer", "award-list.bin", b"\x03" + award_list.encode()
    # daily sign-in and settings: a full calendar, a day that is no date, and the switches
    full = {"CurSignIn": ["2026/12/%d" % d for d in range(1, 8)], "StartTime": "2026/12/1"}
    yield "StoredRecordFuzzer", "sign-in-full.bin", b"\x00" + json.dumps(full).encode()
    yield "StoredRecordFuzzer", "sign-in-bad-day.bin", b"\x00" + b'{"CurSignIn": ["2026/13/1"], "StartTime": "x"}'
    for name, entry in [("switch-off", b"\x000"), ("switch-seven", b"\x007"), ("switch-float", b"\x010.5"),
                        ("switch-text", b"\x02off")]:
        yield "StoredRecordFuzzer", name + ".bin", b"\x04" + entry
    # stored numbers read with their range ("Coin" and the gift bar alike): int, float, texts
    for name, entry in [("number-max", b"\x002147483647"), ("number-float", b"\x011200.0"),
                        ("number-text", b"\x021200"), ("number-nan", b"\x01nan")]:
        yield "StoredRecordFuzzer", name + ".bin", b"\x05" + entry
    yield "ReplayFileFuzzer", "recording.rec", json.dumps(RECORDING, indent=1).encode()
    # Hostile recordings: each must be refused with a reason, never crash or run for ever.
    for name, data in hostile_recordings(RECORDING):
        yield "ReplayFileFuzzer", name, data


# A small recording of every kind of event; the replay seeds are it and its hostile variants.
RECORDING = {
    "format": "era-runner replay", "version": 1, "seed": 3,
    "flags": {"bot": True, "botPlay": "good", "scene": 1, "levels": 1, "frames": 120, "width": 720,
              "height": 1280, "ads": "on", "adFail": False, "adNotReady": False, "adSeconds": 3.0,
              "channel": "desktop"},
    "window": True, "contentHash": "0123456789abcdef", "clockStart": "2026/12/24 10:00:00",
    "playerData": [{"key": "Coin", "int": 50}, {"key": "Volume", "float": 0.5}, {"key": "Name", "text": "a"}],
    "frameTimes": [[0.016666668, 100], [0.02, 20]], "frames": 120,
    "events": [{"frame": 40, "type": "touch", "phase": "began", "x": 360.0, "y": 384.0},
               {"frame": 41, "type": "touch", "phase": "moved", "x": 300.5, "y": 384.0},
               {"frame": 50, "type": "touch", "phase": "ended", "x": 300.5, "y": 384.0},
               {"frame": 60, "type": "key", "key": "Escape", "down": True},
               {"frame": 61, "type": "pointer", "x": 10.0, "y": 20.0},
               {"frame": 120, "type": "close"}],
    "uncompared": ["sounds"],
    "report": {"seed": 3, "frames": 120, "levels": [{"level": 1, "yearChanges": [{"frame": 90, "year": 5}]}]},
}

# Numbers no recording holds: a scene of 2^40, a video of 1e300 seconds, 10^12 frames, ...
HUGE_NUMBERS = [("flags.scene", 1 << 40), ("flags.adSeconds", 1e300), ("frames", 10 ** 12),
                ("flags.frames", 10 ** 12), ("flags.levels", 1 << 40), ("flags.width", 1 << 40),
                ("seed", 1 << 70), ("version", 1 << 40), ("events.0.frame", 10 ** 12),
                ("events.0.x", 1e300), ("frameTimes.0.1", 10 ** 12), ("frameTimes.0.0", -1e300),
                ("playerData.0.int", 1 << 40)]
# Byte sequences that are not UTF-8: stray, truncated, overlong, a surrogate, past U+10FFFF.
BAD_UTF8 = [b"\xff\xfe", b"\xe5\xb9", b"\xc0\xaf", b"\xed\xa0\x80", b"\xf4\x90\x80\x80"]
BAD_UTF8_PLACES = ["flags.channel", "contentHash", "playerData.2.text", "clockStart", "events.3.key"]
PLACEHOLDER = "@@here@@"


def wrong_type(value):
    """A value of another JSON kind than `value`."""
    if isinstance(value, bool):
        return "yes"
    if isinstance(value, (int, float)):
        return "12"
    if isinstance(value, str):
        return 12
    if isinstance(value, list):
        return {"0": value[:1]}
    if isinstance(value, dict):
        return [1]
    return 0


def field_paths(doc):
    """Every field of a recording once: the top level, the flags, each event kind's fields, a frame
    time's two numbers, each player-data entry, the report's top level."""
    paths = ["%s" % k for k in doc]
    paths += ["flags.%s" % k for k in doc.get("flags", {})]
    seen = set()
    for i, event in enumerate(doc.get("events", [])):
        for k in event:
            if (event.get("type"), k) not in seen:
                seen.add((event.get("type"), k))
                paths.append("events.%d.%s" % (i, k))
    if doc.get("frameTimes"):
        paths += ["frameTimes.0.0", "frameTimes.0.1"]
    for i, entry in enumerate(doc.get("playerData", [])):
        paths += ["playerData.%d.%s" % (i, k) for k in entry]
    paths += ["report.%s" % k for k in doc.get("report", {})]
    return paths


def value_at(doc, path):
    """The field at `path`: dotted, list indexes as numbers ("events.0.frame")."""
    holder = doc
    for part in path.split("."):
        holder = holder[int(part)] if isinstance(holder, list) else holder[part]
    return holder


def has_path(doc, path):
    try:
        value_at(doc, path)
        return True
    except (KeyError, IndexError, TypeError, ValueError):
        return False


def with_value(doc, path, value):
    """A copy of `doc` with the field at `path` (dotted, list indexes as numbers) set to `value`."""
    copy = json.loads(json.dumps(doc))
    parent, _, last = path.rpartition(".")
    holder = value_at(copy, parent) if parent else copy
    holder[int(last) if isinstance(holder, list) else last] = value
    return copy


def hostile_recordings(doc, depth=100000, deep_objects=False):
    """[(file name, bytes)]: `doc` with each field of the wrong kind, with huge numbers, with bad
    UTF-8, nested `depth` deep, and a few files that are no recording at all. Fields `doc` lacks
    are left out."""
    text = json.dumps(doc, indent=1).encode()
    out = [("empty.rec", b""), ("nul.rec", b"\0" * 1024), ("half.rec", text[:len(text) // 2])]
    for path in field_paths(doc):
        out.append(("type-%s.rec" % path, json.dumps(with_value(doc, path, wrong_type(value_at(doc, path)))).encode()))
    for path, value in (h for h in HUGE_NUMBERS if has_path(doc, h[0])):
        out.append(("huge-%s.rec" % path, json.dumps(with_value(doc, path, value)).encode()))
    places = [p for p in BAD_UTF8_PLACES if has_path(doc, p)] or ["format"]
    for i, bad in enumerate(BAD_UTF8):
        path = places[i % len(places)]
        raw = json.dumps(with_value(doc, path, PLACEHOLDER)).encode()
        out.append(("utf8-%d-%s.rec" % (i, path), raw.replace(PLACEHOLDER.encode(), bad)))
    nests = [("deep-array.rec", "events", b"[" * depth + b"]" * depth)]
    if deep_objects:
        nests.append(("deep-object.rec", "flags", b'{"a":' * depth + b"1" + b"}" * depth))
    for name, path, nested in nests:
        raw = json.dumps(with_value(doc, path, PLACEHOLDER)).encode()
        out.append((name, raw.replace(b'"' + PLACEHOLDER.encode() + b'"', nested)))
    return out


def main():
    if os.path.isdir(CORPUS):
        shutil.rmtree(CORPUS)
    for target, name, data in seeds():
        folder = os.path.join(CORPUS, target)
        os.makedirs(folder, exist_ok=True)
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
