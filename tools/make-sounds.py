#!/usr/bin/env python3
"""Writes the app's three interface sounds into assets/sounds/: a click, a message chime and a shake.

They are synthesised here (seeded noise, sines and envelopes), so the files are ours and the same on every run.
Run it again only to change a sound: python3 tools/make-sounds.py
"""
import math
import random
import struct
import wave
from pathlib import Path

RATE = 22050
OUT = Path(__file__).resolve().parent.parent / "assets" / "sounds"


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    gain = 0.8 / peak
    frames = b"".join(struct.pack("<h", int(max(-1.0, min(1.0, s * gain)) * 32767)) for s in samples)
    with wave.open(str(OUT / f"{name}.wav"), "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)


def click():
    rng = random.Random(1)
    n = int(0.045 * RATE)
    out, low = [], 0.0
    for i in range(n):
        t = i / RATE
        env = math.exp(-t / 0.006)
        low += 0.35 * (rng.uniform(-1, 1) - low)  # soften the noise a little
        tone = math.sin(2 * math.pi * 2400 * t) * math.exp(-t / 0.010)
        out.append(0.6 * low * env + 0.5 * tone)
    return out


def chime():
    n = int(0.75 * RATE)
    notes = [(0.0, 1318.5), (0.11, 1975.5)]  # E6, then B6
    out = []
    for i in range(n):
        t = i / RATE
        s = 0.0
        for start, f in notes:
            u = t - start
            if u < 0:
                continue
            attack = min(1.0, u / 0.004)
            env = attack * math.exp(-u / 0.22)
            s += env * (math.sin(2 * math.pi * f * u) + 0.25 * math.sin(2 * math.pi * f * 2.76 * u) * math.exp(-u / 0.08))
        out.append(s)
    return out


def shake():
    rng = random.Random(7)
    n = int(0.45 * RATE)
    out, band, low = [], 0.0, 0.0
    for i in range(n):
        t = i / RATE
        rattle = max(0.0, math.sin(2 * math.pi * 17 * t)) ** 3  # seventeen knocks a second
        env = min(1.0, t / 0.01) * math.exp(-t / 0.18)
        x = rng.uniform(-1, 1)
        low += 0.25 * (x - low)
        band = 0.6 * band + (x - low)  # keep the middle of the noise
        out.append(band * rattle * env)
    return out


if __name__ == "__main__":
    OUT.mkdir(parents=True, exist_ok=True)
    write("click", click())
    write("chime", chime())
    write("shake", shake())
    for f in sorted(OUT.glob("*.wav")):
        print(f"{f.relative_to(OUT.parent.parent)}: {f.stat().st_size} bytes")
