#!/usr/bin/env python3
"""Writes the seed corpus of each fuzz target (fuzz/corpus/<target>/) from the project's content.

The seeds are small valid inputs the fuzzers mutate from; run this again after the content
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
    recording = {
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
    yield "ReplayFileFuzzer", "recording.rec", json.dumps(recording, indent=1).encode()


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
