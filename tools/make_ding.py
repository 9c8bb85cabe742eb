#!/usr/bin/env python3
"""Writes the main menu's chime, resources/DING.WAV: a short two-note bell, 16-bit mono.

Run it again only to change the sound; the result is committed beside the sources."""
import math
import struct
import sys
import wave

RATE = 22050
LENGTH = 0.42  # seconds


def sample(t):
    # Two bell-like partials per note, the second note a fifth above the first.
    value = 0.0
    for start, base in ((0.0, 1318.5), (0.09, 1975.5)):
        if t < start:
            continue
        u = t - start
        envelope = math.exp(-u * 11.0) * min(1.0, u * 400.0)
        value += envelope * (math.sin(2 * math.pi * base * u) + 0.35 * math.sin(2 * math.pi * base * 2.76 * u))
    return value * 0.38


def main(path):
    frames = bytearray()
    count = int(RATE * LENGTH)
    for i in range(count):
        fade = min(1.0, (count - i) / (RATE * 0.02))
        value = max(-1.0, min(1.0, sample(i / RATE) * fade))
        frames += struct.pack('<h', int(value * 32000))
    with wave.open(path, 'wb') as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(bytes(frames))


if __name__ == '__main__':
    main(sys.argv[1] if len(sys.argv) > 1 else 'resources/DING.WAV')
