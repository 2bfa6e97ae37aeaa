#!/usr/bin/env python3
"""Writes the game's sounds into assets/Sounds: five short effects and a music loop.

Everything is synthesised from sine partials and a seeded noise source, so the same
script gives the same files every run. Standard library only.

    python3 tools/gen_sounds.py [--out DIR]
"""
import argparse
import math
import os
import struct
import wave

RATE = 22050  # mono, 16-bit: small files, and plenty for blips on a phone speaker
TAU = 2.0 * math.pi


def note(name):
    """Frequency of a note such as 'C5' or 'F#3' (A4 = 440 Hz)."""
    steps = {"C": -9, "C#": -8, "D": -7, "D#": -6, "E": -5, "F": -4, "F#": -3,
             "G": -2, "G#": -1, "A": 0, "A#": 1, "B": 2}
    pitch, octave = name[:-1], int(name[-1])
    return 440.0 * 2.0 ** ((steps[pitch] + 12 * (octave - 4)) / 12.0)


class Noise:
    """A small linear congruential generator: the same noise on every run."""

    def __init__(self, seed):
        self.state = seed & 0xFFFFFFFF

    def next(self):
        self.state = (1664525 * self.state + 1013904223) & 0xFFFFFFFF
        return self.state / 2147483648.0 - 1.0


class Track:
    """A buffer of float samples. With wrap=True, sound that runs past the end continues
    at the start, which is what makes a loop seamless."""

    def __init__(self, seconds, wrap=False):
        self.samples = [0.0] * int(round(seconds * RATE))
        self.wrap = wrap

    def add(self, start_seconds, values):
        n = len(self.samples)
        i = int(round(start_seconds * RATE))
        for v in values:
            if self.wrap:
                self.samples[i % n] += v
            elif 0 <= i < n:
                self.samples[i] += v
            i += 1

    def normalised(self, peak):
        top = max(abs(s) for s in self.samples) or 1.0
        return [s * peak / top for s in self.samples]


def envelope(t, attack, decay):
    """A fast rise, then an exponential fall; attack keeps the onset from clicking."""
    rise = min(1.0, t / attack) if attack > 0 else 1.0
    return rise * math.exp(-t / decay)


def fade_tail(values, seconds=0.01):
    """Forces the last few milliseconds to silence so a clip never ends on a click."""
    n = min(len(values), int(seconds * RATE))
    for k in range(n):
        values[len(values) - 1 - k] *= k / n
    return values


def tone(freq, seconds, partials=((1.0, 1.0),), attack=0.005, decay=0.2,
         sweep_to=None, vibrato=0.0, decay_per_partial=0.0):
    """A note of `partials` (ratio, level). `sweep_to` glides the pitch exponentially;
    higher partials can die faster, as they do on struck bars and bells."""
    out = []
    phases = [0.0] * len(partials)
    count = int(seconds * RATE)
    for i in range(count):
        t = i / RATE
        f = freq
        if sweep_to is not None:
            f = freq * (sweep_to / freq) ** (t / seconds)
        if vibrato:
            f *= 1.0 + vibrato * math.sin(TAU * 5.5 * t)
        v = 0.0
        for k, (ratio, level) in enumerate(partials):
            phases[k] += TAU * f * ratio / RATE
            d = decay / (1.0 + decay_per_partial * k)
            v += level * math.sin(phases[k]) * envelope(t, attack, d)
        out.append(v)
    return out


def noise_burst(seed, seconds, decay, highpass=True):
    noise = Noise(seed)
    out, last = [], 0.0
    for i in range(int(seconds * RATE)):
        x = noise.next()
        v = x - last if highpass else x  # a first difference takes the rumble out
        last = x
        out.append(v * envelope(i / RATE, 0.002, decay))
    return out


BELL = ((1.0, 1.0), (2.0, 0.35), (3.0, 0.12), (4.2, 0.06))
MARIMBA = ((1.0, 1.0), (4.0, 0.25), (10.0, 0.04))
SOFT_SQUARE = ((1.0, 1.0), (3.0, 0.3), (5.0, 0.12), (7.0, 0.05))


# Effects: short, bright, distinct from one another.

def pick():
    track = Track(0.14)
    track.add(0.0, tone(note("A5"), 0.14, ((1.0, 1.0), (2.0, 0.2)), decay=0.05,
                        sweep_to=note("E6")))
    return track


def drop():
    track = Track(0.16)
    track.add(0.0, tone(note("E5"), 0.16, ((1.0, 1.0), (2.0, 0.25), (3.0, 0.08)), decay=0.06,
                        sweep_to=note("E4")))
    return track


def build():
    track = Track(0.8)
    track.add(0.0, tone(note("A2"), 0.25, ((1.0, 1.0), (2.0, 0.3)), decay=0.07,
                        sweep_to=note("E2")))
    track.add(0.0, [0.35 * v for v in noise_burst(7, 0.08, 0.02)])
    for k, name in enumerate(("C6", "E6", "G6")):
        track.add(0.09 + 0.05 * k, [0.45 * v for v in tone(note(name), 0.65 - 0.05 * k, BELL,
                                                             decay=0.22, decay_per_partial=1.5)])
    return track


def win():
    track = Track(0.95)
    for k, name in enumerate(("C5", "E5", "G5")):
        track.add(0.11 * k, [0.5 * v for v in tone(note(name), 0.2, SOFT_SQUARE, attack=0.008,
                                                    decay=0.12, decay_per_partial=0.8)])
    # The last note rings out, over a quiet fifth below it.
    track.add(0.33, [0.6 * v for v in tone(note("C6"), 0.62, SOFT_SQUARE, attack=0.01, decay=0.3,
                                            vibrato=0.004, decay_per_partial=0.8)])
    track.add(0.33, [0.25 * v for v in tone(note("G5"), 0.62, BELL, decay=0.3)])
    return track


def upgrade():
    track = Track(0.65)
    for k, name in enumerate(("G5", "C6", "E6", "G6", "C7")):
        track.add(0.065 * k, [0.4 * v for v in tone(note(name), 0.65 - 0.065 * k, BELL, decay=0.12,
                                                     decay_per_partial=2.0)])
    track.add(0.0, [0.05 * v for v in noise_burst(11, 0.4, 0.15)])  # a little sparkle
    return track


# Music: four bars of 4/4 at 120 beats a minute, exactly 8 s, C - Am - F - G. Every
# note starts inside the loop and the tails wrap to the start, so it loops without a seam.

BEAT = 0.5
CHORDS = [("C3", ("C4", "E4", "G4")),
          ("A2", ("A3", "C4", "E4")),
          ("F2", ("F3", "A3", "C4")),
          ("G2", ("G3", "B3", "D4"))]
# Chord-tone indices for the eight eighth notes of a bar (3 is the octave of the root).
ARPEGGIO = (0, 1, 2, 3, 2, 1, 2, 1)
# A simple tune over the four bars: (beat, note, length in beats).
MELODY = [(0.0, "E5", 1.5), (1.5, "G5", 0.5), (2.0, "C6", 2.0),
          (4.0, "C5", 1.0), (5.0, "E5", 1.0), (6.0, "A5", 2.0),
          (8.0, "A5", 1.0), (9.0, "F5", 1.0), (10.0, "C5", 2.0),
          (12.0, "G5", 1.0), (13.0, "F5", 0.5), (13.5, "E5", 0.5), (14.0, "D5", 1.0),
          (15.0, "B4", 1.0)]


def pad_note(freq, seconds):
    """A soft held chord tone: two slightly detuned sines, slow in and out."""
    out = []
    count = int(seconds * RATE)
    release = 0.4
    for i in range(count):
        t = i / RATE
        level = min(1.0, t / 0.25, (seconds - t) / release)
        v = math.sin(TAU * freq * t) + 0.6 * math.sin(TAU * freq * 1.004 * t)
        out.append(level * v)
    return out


def music():
    track = Track(16 * BEAT, wrap=True)
    for bar, (bass, triad) in enumerate(CHORDS):
        start = bar * 4 * BEAT
        # Each pad chord overlaps the next a little: its release is the next one's attack.
        for name in triad:
            track.add(start, [0.05 * v for v in pad_note(note(name), 4 * BEAT + 0.3)])
        for beat in (0, 2):
            track.add(start + beat * BEAT, [0.22 * v for v in tone(
                note(bass), 1.2, ((1.0, 1.0), (2.0, 0.4), (3.0, 0.1)), attack=0.01, decay=0.35,
                decay_per_partial=1.0)])
        tones = [note(n) for n in triad] + [2.0 * note(triad[0])]
        for eighth, index in enumerate(ARPEGGIO):
            level = 0.1 if eighth % 2 == 0 else 0.07
            track.add(start + eighth * BEAT / 2, [level * v for v in tone(
                tones[index], 0.6, MARIMBA, attack=0.003, decay=0.16, decay_per_partial=2.5)])
        for eighth in range(8):
            if eighth % 2 == 1:  # a soft shaker on the off-beats
                track.add(start + eighth * BEAT / 2,
                          [0.025 * v for v in noise_burst(100 + bar * 8 + eighth, 0.12, 0.03)])
    for beat, name, length in MELODY:
        track.add(beat * BEAT, [0.12 * v for v in tone(note(name), length * BEAT + 0.5, BELL,
                                                          attack=0.01, decay=0.35, vibrato=0.003,
                                                          decay_per_partial=1.2)])
    return track


def write_wav(path, samples):
    frames = struct.pack("<%dh" % len(samples),
                         *(max(-32767, min(32767, int(round(s * 32767)))) for s in samples))
    with wave.open(path, "wb") as out:
        out.setnchannels(1)
        out.setsampwidth(2)
        out.setframerate(RATE)
        out.writeframes(frames)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", default=os.path.join(here, "..", "assets", "Sounds"))
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)

    effects = {"pick": pick, "drop": drop, "build": build, "win": win, "upgrade": upgrade}
    for name, make in effects.items():
        path = os.path.join(args.out, name + ".wav")
        write_wav(path, fade_tail(make().normalised(0.8)))
        print("wrote", os.path.relpath(path))
    # The loop is not faded: its end runs straight into its start.
    path = os.path.join(args.out, "music.wav")
    write_wav(path, music().normalised(0.8))
    print("wrote", os.path.relpath(path))


if __name__ == "__main__":
    main()
