#!/usr/bin/env python3
"""Writes the game's short sound effects as WAV files under content/Sound/.

Each clip is synthesised from a few tones and envelopes, so the output is the same on every run
(16-bit mono PCM at 11025 Hz, a few KB each). Run from anywhere:

    python3 tools/gen_sounds.py [--out DIR]
"""

import argparse
import math
import os
import struct
import wave

RATE = 11025
PEAK = 0.6 * 32767


def tone(freq_start, freq_end, seconds, shape="sine", attack=0.005, decay=None):
    """A tone sliding from freq_start to freq_end with a short attack and an exponential decay."""
    count = int(RATE * seconds)
    decay = seconds / 4 if decay is None else decay
    phase = 0.0
    out = []
    for i in range(count):
        t = i / RATE
        freq = freq_start + (freq_end - freq_start) * (i / max(count - 1, 1))
        phase += 2 * math.pi * freq / RATE
        if shape == "square":
            wave_value = 1.0 if math.sin(phase) >= 0 else -1.0
            wave_value *= 0.5
        elif shape == "triangle":
            wave_value = 2 / math.pi * math.asin(math.sin(phase))
        else:
            wave_value = math.sin(phase)
        envelope = min(1.0, t / attack) * math.exp(-t / decay)
        # A short fade at the very end avoids a click.
        tail = min(1.0, (count - i) / (RATE * 0.004))
        out.append(wave_value * envelope * tail)
    return out


def noise(seconds, decay, seed):
    """Deterministic noise from a linear congruential generator."""
    state = seed
    out = []
    for i in range(int(RATE * seconds)):
        state = (1103515245 * state + 12345) & 0x7FFFFFFF
        value = state / 0x3FFFFFFF - 1.0
        out.append(value * math.exp(-(i / RATE) / decay))
    return out


def mix(*parts):
    length = max(len(p) for p in parts)
    return [sum(p[i] for p in parts if i < len(p)) for i in range(length)]


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def silence(seconds):
    return [0.0] * int(RATE * seconds)


def clips():
    return {
        # A short bright click.
        "ButtonSound": tone(1400, 1100, 0.06, decay=0.015),
        # Two rising bell notes.
        "CoinClaim": concat(tone(988, 988, 0.07, decay=0.03), tone(1319, 1319, 0.12, decay=0.05)),
        # A major arpeggio.
        "GameWin": concat(*(tone(f, f, 0.08, shape="triangle", decay=0.06) for f in (523, 659, 784)),
                          tone(1047, 1047, 0.16, shape="triangle", decay=0.08)),
        # A low thud with a burst of noise.
        "BeHit": mix(tone(180, 70, 0.15, decay=0.05), [0.5 * v for v in noise(0.08, 0.02, seed=7)]),
        # An upward sweep.
        "GotUnit": tone(400, 1200, 0.14, decay=0.08),
        # A bright rising pair for a raising gate.
        "GateGood": concat(tone(660, 660, 0.06, decay=0.04), silence(0.01), tone(990, 1050, 0.12, decay=0.06)),
        # A buzzy falling sweep for a lowering gate.
        "GateBad": tone(600, 200, 0.2, shape="square", decay=0.1),
        # A short chime for each run-out block paid.
        "BonusBlock": tone(880, 1320, 0.1, shape="triangle", decay=0.05),
        # A whoosh for the speed circle.
        "BonusCircle": mix(tone(300, 900, 0.25, decay=0.12), [0.3 * v for v in noise(0.2, 0.08, seed=11)]),
    }


def write_wav(path, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = PEAK / peak
    frames = b"".join(struct.pack("<h", int(round(s * scale))) for s in samples)
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "content", "Sound"),
                        help="output folder (default: content/Sound)")
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, samples in clips().items():
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, samples)
        print(f"{os.path.relpath(path)}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
