#!/usr/bin/env python3
"""Writes the game's short sound effects and the two music loops as WAV files under content/Sound/.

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


def note_freq(semitones_from_a4):
    return 440.0 * 2 ** (semitones_from_a4 / 12.0)


def loop(bpm, beats, voices):
    """A seamless loop of `beats` beats: each voice is (shape, gain, decay, [(beat, length, semitone)]).
    Notes that ring past the end wrap round to the start, so the loop joins without a click."""
    beat = 60.0 / bpm
    count = int(round(RATE * beat * beats))
    out = [0.0] * count
    for shape, gain, decay, notes in voices:
        for start, length, semi in notes:
            if shape == "hat":
                part = noise(length * beat, decay, seed=int(start * 97) + 3)
                part = [v * 0.5 for v in part]
            else:
                f = note_freq(semi)
                part = tone(f, f, length * beat, shape=shape, attack=0.01, decay=decay)
            at = int(round(start * beat * RATE))
            for i, v in enumerate(part):
                out[(at + i) % count] += gain * v
    return out


# Semitones from A4 of a C major pentatonic, low to high.
PENTA = [-21, -19, -17, -14, -12, -9, -7, -5, -2, 0, 3, 5, 7, 10, 12]


def menu_music():
    """A calm loop: a slow pentatonic arpeggio over soft held bass notes."""
    arpeggio = [(i * 0.5, 0.9, PENTA[5 + (i * 3) % 8]) for i in range(32)]
    bass = [(0, 4, -33), (4, 4, -28), (8, 4, -31), (12, 4, -26)]
    return loop(96, 16, [("triangle", 0.35, 0.35, arpeggio), ("sine", 0.6, 1.2, bass)])


def run_music():
    """A driving loop: a bouncing bass, an offbeat hat and a short lead riff."""
    roots = [-33, -33, -28, -31]
    bass = [(bar * 4 + k * 0.5, 0.45, roots[bar] + (12 if k % 2 else 0)) for bar in range(4) for k in range(8)]
    hats = [(k + 0.5, 0.25, 0) for k in range(16)]
    riff = [(0, 0.5, 3), (0.75, 0.5, 5), (1.5, 0.5, 7), (2, 1, 10), (4, 0.5, 7), (4.75, 0.5, 5), (5.5, 1, 3),
            (8, 0.5, 3), (8.75, 0.5, 5), (9.5, 0.5, 7), (10, 1, 12), (12, 0.5, 10), (12.75, 0.5, 7), (13.5, 1.5, 5)]
    return loop(140, 16, [("square", 0.45, 0.12, bass), ("hat", 0.25, 0.03, hats), ("triangle", 0.4, 0.15, riff)])


# Peak level of each clip as a share of full scale: the music sits under the one-shots, so a
# gate or a hit is always heard over it.
EFFECT_PEAK = 0.6
MUSIC_PEAK = 0.28
MUSIC = ("MenuMusic", "RunMusic")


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
        # A rising chime over a swell, for reaching a later era.
        "EraUp": mix(concat(*(tone(f, f, 0.07, shape="triangle", decay=0.05) for f in (587, 740, 880, 1175)),
                            tone(1480, 1480, 0.3, shape="sine", decay=0.12)),
                     [0.35 * v for v in tone(294, 588, 0.55, decay=0.3)]),
        # A bright rising pair for a raising gate.
        "GateGood": concat(tone(660, 660, 0.06, decay=0.04), silence(0.01), tone(990, 1050, 0.12, decay=0.06)),
        # A buzzy falling sweep for a lowering gate.
        "GateBad": tone(600, 200, 0.2, shape="square", decay=0.1),
        # A short chime for each run-out block paid.
        "BonusBlock": tone(880, 1320, 0.1, shape="triangle", decay=0.05),
        # A whoosh for the speed circle.
        "BonusCircle": mix(tone(300, 900, 0.25, decay=0.12), [0.3 * v for v in noise(0.2, 0.08, seed=11)]),
        # The music loops: the menu's and the run's.
        "MenuMusic": menu_music(),
        "RunMusic": run_music(),
    }


def write_wav(path, samples, level):
    peak = max(1e-9, max(abs(s) for s in samples))
    scale = level * 32767 / peak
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
        write_wav(path, samples, MUSIC_PEAK if name in MUSIC else EFFECT_PEAK)
        print(f"{os.path.relpath(path)}: {len(samples) / RATE:.2f} s")


if __name__ == "__main__":
    main()
