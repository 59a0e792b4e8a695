#!/usr/bin/env python3
"""Writes the game's sound clips into assets/resources/ as WAV files (mono, 22050 Hz, 16 bit).

    make_sounds.py            write the files
    make_sounds.py --check    exit 1, naming the file, when a committed clip differs from what
                              this script makes (the test suite runs this)
    make_sounds.py --out DIR  write into DIR instead of assets/resources/

Every clip is synthesised here from sine waves, simple envelopes and a fixed-seed noise source,
so the output is the same on every run. Clips:

    engine       a one-second idle engine hum that loops seamlessly (every partial completes a
                 whole number of cycles); the vehicle's engine sound raises its pitch with speed
    click        a short tick for interface buttons and toggles
    loading      cargo set down on the bed: three thuds and a chime (under the 3 s hold)
    celebration  a rising fanfare for the ending point (ends before the game mutes, 3.5 s on)
    fail         a falling "wah-wah" for a failed run (heard before the fail panel mutes)
    QK_BGM       the background tune: eight bars at 150 beats a minute that loop
"""

import argparse
import io
import math
import pathlib
import struct
import sys
import wave

RATE = 22050
HERE = pathlib.Path(__file__).resolve().parent
TAU = 2.0 * math.pi


# Building blocks --------------------------------------------------------------------------------

class Noise:
    """A small linear congruential generator: the same white noise on every run and platform."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (self.state * 1664525 + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def mix_into(buffer, sound, at_seconds, gain=1.0):
    start = int(round(at_seconds * RATE))
    if start + len(sound) > len(buffer):
        buffer.extend([0.0] * (start + len(sound) - len(buffer)))
    for i, s in enumerate(sound):
        buffer[start + i] += s * gain


def envelope(i, count, attack, release):
    """Linear attack and release, in samples, over a note of `count` samples."""
    a = min(1.0, i / attack) if attack > 0 else 1.0
    r = min(1.0, (count - i) / release) if release > 0 else 1.0
    return a * r


def tone(freq, seconds, partials=((1, 1.0),), attack=0.005, release=0.05, decay=0.0):
    """A note of summed harmonics; `decay` (per second) fades it exponentially like a struck bell."""
    count = int(round(seconds * RATE))
    att, rel = attack * RATE, release * RATE
    out = []
    for i in range(count):
        t = i / RATE
        v = sum(g * math.sin(TAU * freq * k * t) for k, g in partials)
        out.append(v * envelope(i, count, att, rel) * math.exp(-decay * t))
    return out


def thud(seconds, freq, noise, seed_gain=0.5):
    """A dull knock: a low sine falling in pitch, with a burst of filtered noise."""
    count = int(round(seconds * RATE))
    out, phase, smooth = [], 0.0, 0.0
    for i in range(count):
        t = i / RATE
        f = freq * (1.0 + 1.5 * math.exp(-t * 40.0))
        phase += TAU * f / RATE
        smooth += 0.25 * (noise.next() - smooth)
        out.append((math.sin(phase) + seed_gain * smooth * math.exp(-t * 30.0)) * math.exp(-t * 18.0))
    return out


def note_frequency(semitones_from_a4):
    return 440.0 * 2.0 ** (semitones_from_a4 / 12.0)


def normalise(samples, peak):
    top = max(abs(s) for s in samples) or 1.0
    return [s * peak / top for s in samples]


# The clips --------------------------------------------------------------------------------------

def engine():
    # One second; 44 Hz firing with its harmonics and a 4 Hz throb: all whole cycles per second.
    noise = Noise(7)
    out, smooth = [], 0.0
    for i in range(RATE):
        t = i / RATE
        v = (0.55 * math.sin(TAU * 44 * t) + 0.35 * math.sin(TAU * 88 * t + 0.4) +
             0.22 * math.sin(TAU * 132 * t + 1.1) + 0.12 * math.sin(TAU * 176 * t + 2.0) +
             0.06 * math.sin(TAU * 264 * t))
        throb = 0.8 + 0.2 * math.sin(TAU * 4 * t)
        smooth += 0.08 * (noise.next() - smooth)
        out.append(v * throb + 0.15 * smooth)
    # The noise does not repeat, so blend its last few milliseconds into its first for the loop.
    fade = 220
    for i in range(fade):
        w = i / fade
        out[i] = out[i] * w + out[-fade + i] * (1.0 - w)
    del out[-fade:]
    return normalise(out, 0.7)


def click():
    noise = Noise(11)
    count = int(0.045 * RATE)
    out = []
    for i in range(count):
        t = i / RATE
        out.append((0.8 * math.sin(TAU * 1900 * t) + 0.3 * noise.next()) * math.exp(-t * 160.0))
    return normalise(out, 0.6)


def loading():
    noise = Noise(23)
    out = silence(1.6)
    for k, at in enumerate((0.0, 0.35, 0.7)):
        mix_into(out, thud(0.3, 70 + 12 * k, noise), at)
    chime = tone(note_frequency(3 + 12), 0.6, partials=((1, 1.0), (2, 0.3), (3, 0.1)), decay=5.0)
    mix_into(out, chime, 1.0, 0.45)
    return normalise(out, 0.75)


def celebration():
    out = silence(2.6)
    bell = ((1, 1.0), (2, 0.45), (3, 0.2), (4, 0.08))
    # C5 E5 G5 C6, then the C major chord held.
    for k, semis in enumerate((3, 7, 10, 15)):
        mix_into(out, tone(note_frequency(semis), 0.45, bell, decay=3.0), 0.14 * k, 0.6)
    for semis in (3, 7, 10, 15, 19):
        mix_into(out, tone(note_frequency(semis), 1.9, bell, attack=0.02, release=0.6, decay=1.2),
                 0.62, 0.35)
    return normalise(out, 0.8)


def fail():
    # G4 F#4 F4 and a long E4 that wobbles down: brassy, from odd and even harmonics.
    out = silence(1.45)
    brass = ((1, 1.0), (2, 0.6), (3, 0.4), (4, 0.25), (5, 0.12))
    steps = ((-2, 0.0, 0.28), (-3, 0.3, 0.28), (-4, 0.6, 0.28))
    for semis, at, length in steps:
        mix_into(out, tone(note_frequency(semis), length, brass, attack=0.02, release=0.06), at, 0.5)
    count = int(0.8 * RATE)
    last, phase = [], 0.0
    for i in range(count):
        t = i / RATE
        f = note_frequency(-5) * (1.0 - 0.03 * t) * (1.0 + 0.012 * math.sin(TAU * 6 * t))
        phase += TAU * f / RATE
        v = sum(g * math.sin(k * phase) for k, g in brass)
        last.append(v * envelope(i, count, 0.02 * RATE, 0.35 * RATE))
    mix_into(out, last, 0.9, 0.5)
    return normalise(out, 0.75)


# The tune: a bar is four beats; each entry is (semitones from A4 or None for a rest, beats).
BEAT = 0.4
MELODY = [
    (3, 1), (7, 1), (10, 1), (7, 1),   (8, 1), (12, 1), (10, 2),
    (5, 1), (8, 1), (12, 1), (8, 1),   (10, 1.5), (8, 0.5), (7, 2),
    (3, 1), (7, 1), (10, 1), (15, 1),  (12, 1), (10, 1), (8, 2),
    (7, 1), (5, 1), (3, 1), (5, 1),    (3, 3), (None, 1),
]
# Root of each bar's chord (semitones from A4, an octave below the melody): C F Dm G, C F G C.
CHORDS = [(-9, (0, 4, 7)), (-4, (0, 4, 7)), (-7, (0, 3, 7)), (-2, (0, 4, 7)),
          (-9, (0, 4, 7)), (-4, (0, 4, 7)), (-2, (0, 4, 7)), (-9, (0, 4, 7))]


def background_tune():
    bars = len(CHORDS)
    length = bars * 4 * BEAT
    total = int(round(length * RATE))
    out = [0.0] * total
    lead = ((1, 1.0), (2, 0.25), (3, 0.12))
    at = 0.0
    for semis, beats in MELODY:
        if semis is not None:
            mix_into(out, tone(note_frequency(semis), beats * BEAT * 0.95, lead, attack=0.01,
                               release=0.08, decay=1.5), at, 0.32)
        at += beats * BEAT
    pad = ((1, 1.0), (2, 0.15))
    for bar, (root, chord) in enumerate(CHORDS):
        start = bar * 4 * BEAT
        # Bass on beats 1 and 3, soft chord on beats 2 and 4.
        for beat in (0, 2):
            mix_into(out, tone(note_frequency(root - 12), BEAT * 1.6, pad, attack=0.01, release=0.2,
                               decay=1.0), start + beat * BEAT, 0.35)
        for beat in (1, 3):
            for step in chord:
                mix_into(out, tone(note_frequency(root + step), BEAT * 0.8, pad, attack=0.01,
                                   release=0.15, decay=2.5), start + beat * BEAT, 0.12)
    # Whatever rings past the last bar wraps round to the start, so the loop has no seam.
    for i in range(total, len(out)):
        out[i - total] += out[i]
    del out[total:]
    return normalise(out, 0.7)


CLIPS = {
    "engine.wav": engine,
    "click.wav": click,
    "loading.wav": loading,
    "celebration.wav": celebration,
    "fail.wav": fail,
    "QK_BGM.wav": background_tune,
}


def wav_bytes(samples):
    frames = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                      for s in samples)
    buffer = io.BytesIO()
    with wave.open(buffer, "wb") as w:
        w.setnchannels(1)
        w.setsampwidth(2)
        w.setframerate(RATE)
        w.writeframes(frames)
    return buffer.getvalue()


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true")
    parser.add_argument("--out", type=pathlib.Path,
                        default=HERE.parent.parent / "assets" / "resources")
    args = parser.parse_args()
    stale = []
    for name, make in CLIPS.items():
        data = wav_bytes(make())
        path = args.out / name
        if args.check:
            if not path.exists() or path.read_bytes() != data:
                stale.append(str(path))
        else:
            path.write_bytes(data)
    for path in stale:
        print(f"{path} differs from what scripts/sounds/make_sounds.py makes; run it again",
              file=sys.stderr)
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main())
