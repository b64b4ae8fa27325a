#!/usr/bin/env python3
"""Writes the combat sounds under assets/audio/: a looping twin-gun rattle and an explosion.

Mono 16-bit 22050 Hz, made from seeded noise and decaying tones so every run writes the same files.
Usage: python3 assets/tools/make_combat_sounds.py
"""
import math
import os
import random
import struct
import wave

RATE = 22050
PEAK = 0.84  # about -1.5 dBFS


def write(name, samples):
    peak = max(1e-9, max(abs(s) for s in samples))
    path = os.path.join(os.path.dirname(__file__), "..", "audio", name + ".wav")
    with wave.open(path, "wb") as f:
        f.setnchannels(1)
        f.setsampwidth(2)
        f.setframerate(RATE)
        f.writeframes(b"".join(struct.pack("<h", int(round(s / peak * PEAK * 32767))) for s in samples))


def lowpass(samples, cutoff):
    a = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, out = 0.0, []
    for s in samples:
        y += a * (s - y)
        out.append(y)
    return out


def gunfire(rng):
    # Twelve shots a second from alternating barrels; the loop point falls between two shots.
    length, period = 1.0, 1.0 / 12
    n = int(length * RATE)
    out = [0.0] * n
    for k in range(12):
        start = int(k * period * RATE)
        pitch = 1.0 if k % 2 == 0 else 0.93
        for i in range(int(0.07 * RATE)):
            t = i / RATE
            if start + i >= n:
                break
            crack = rng.uniform(-1, 1) * math.exp(-t / 0.012)
            thump = math.sin(2 * math.pi * 95 * pitch * t) * math.exp(-t / 0.025)
            out[start + i] += 0.8 * crack + 0.9 * thump
    return lowpass(out, 5200)


def explosion(rng):
    n = int(1.8 * RATE)
    noise = [rng.uniform(-1, 1) for _ in range(n)]
    low = lowpass(noise, 280)
    mid = lowpass(noise, 1400)
    out = []
    for i in range(n):
        t = i / RATE
        attack = min(1.0, t / 0.004)
        boom = math.sin(2 * math.pi * (48 - 14 * t) * t) * math.exp(-t / 0.35)
        out.append(attack * (2.6 * low[i] * math.exp(-t / 0.5) + 0.9 * mid[i] * math.exp(-t / 0.12) + 0.8 * boom))
    # A short fade so the clip never ends on a step.
    for i in range(int(0.05 * RATE)):
        out[n - 1 - i] *= i / (0.05 * RATE)
    return out


if __name__ == "__main__":
    write("gunfire", gunfire(random.Random(7)))
    write("explosion", explosion(random.Random(11)))
