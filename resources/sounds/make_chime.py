#!/usr/bin/env python3
"""Synthesises the notification sound ring001.wav beside this script: a
soft two-note chime (E6 then C6, "ding-dong") of struck-bell partials with
exponential decay, 1.4 seconds, 16-bit mono at 22050 Hz. Plain Python."""

import math
import struct
import wave
from pathlib import Path

HERE = Path(__file__).resolve().parent
RATE = 22050
LENGTH = 1.4  # seconds

# (start in seconds, fundamental in Hz)
NOTES = [(0.0, 1318.51), (0.32, 1046.50)]
# A bell's partials: (frequency ratio, relative amplitude, decay per second)
PARTIALS = [(1.0, 1.0, 3.2), (2.0, 0.35, 5.0), (2.76, 0.18, 7.0), (5.4, 0.06, 11.0)]


def sample(t):
    value = 0.0
    for start, fundamental in NOTES:
        age = t - start
        if age < 0:
            continue
        attack = min(1.0, age / 0.004)  # a 4 ms attack instead of a click
        for ratio, amplitude, decay in PARTIALS:
            value += attack * amplitude * math.exp(-decay * age) * math.sin(2 * math.pi * fundamental * ratio * age)
    fade = min(1.0, (LENGTH - t) / 0.05)  # the last 50 ms fade to silence
    return value * fade


def main():
    count = int(RATE * LENGTH)
    values = [sample(i / RATE) for i in range(count)]
    peak = max(abs(v) for v in values)
    scale = 0.5 * 32767 / peak  # half of full scale: a notification, not an alarm
    frames = b"".join(struct.pack("<h", int(round(v * scale))) for v in values)
    with wave.open(str(HERE / "ring001.wav"), "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


if __name__ == "__main__":
    main()
