#!/usr/bin/env python3
"""Synthesises the game's sound clips into Ogg Vorbis files under content/audio/.

    scripts/content/sound_content.py [--check]

Every clip another generator declares (a length-only descriptor content/audio/<Name>.json) gets
content/audio/<Name>.ogg, which the loader prefers; so do the clips listed in EXTRA. The recipe is chosen
from the clip's folder and name (RECIPES below); noise comes from a generator seeded by the clip's name, so
the same table always gives the same samples. content/audio/sounds.manifest records, per clip, a digest of
its 16-bit samples and of its Ogg file: `--check` renders the samples again and compares both digests, so
it needs no encoder. Writing needs oggenc (Debian's vorbis-tools, in scripts/setup).

Sections: DSP helpers, instruments, recipes per clip family, music loops, the clip table, write/check.
"""
import hashlib
import math
import os
import shutil
import struct
import subprocess
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent.parent
AUDIO = ROOT / "content" / "audio"
MANIFEST = AUDIO / "sounds.manifest"
RATE = 22050
TAU = 2 * math.pi

# ---- DSP helpers: buffers are lists of floats at RATE ----


class Noise:
    """White noise in -1..1 from a 31-bit LCG, seeded by a clip name."""

    def __init__(self, name):
        self.state = zlib.crc32(name.encode()) & 0x7FFFFFFF or 1

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0

    def uniform(self, lo, hi):
        return lo + (hi - lo) * (self.next() + 1) / 2


def silence(seconds):
    return [0.0] * int(round(seconds * RATE))


def place(buf, sig, at, gain=1.0):
    """Mixes `sig` into `buf` from `at` seconds on, growing `buf` when needed."""
    start = int(round(at * RATE))
    if len(buf) < start + len(sig):
        buf.extend([0.0] * (start + len(sig) - len(buf)))
    for i, s in enumerate(sig):
        buf[start + i] += s * gain
    return buf


def lowpass(sig, hz):
    a = 1 - math.exp(-TAU * hz / RATE)
    y, out = 0.0, []
    for s in sig:
        y += a * (s - y)
        out.append(y)
    return out


def highpass(sig, hz):
    low = lowpass(sig, hz)
    return [s - l for s, l in zip(sig, low)]


def bandpass(sig, hz, q):
    """A resonant two-pole band-pass (unity gain at its centre)."""
    w = TAU * hz / RATE
    alpha = math.sin(w) / (2 * q)
    b0, a0, a1, a2 = alpha, 1 + alpha, -2 * math.cos(w), 1 - alpha
    x1 = x2 = y1 = y2 = 0.0
    out = []
    for x in sig:
        y = (b0 * x - b0 * x2 - a1 * y1 - a2 * y2) / a0
        x2, x1, y2, y1 = x1, x, y1, y
        out.append(y)
    return out


def envelope(n, attack, decay):
    """A fast linear rise over `attack` seconds, then an exponential fall with time constant `decay`."""
    a = max(1, int(attack * RATE))
    return [(i / a) if i < a else math.exp(-(i - a) / (decay * RATE)) for i in range(n)]


def shaped(sig, attack, decay):
    return [s * e for s, e in zip(sig, envelope(len(sig), attack, decay))]


def fade_tail(sig, seconds=0.01):
    """Brings the last samples to zero so a clip ends without a click."""
    n = min(len(sig), int(seconds * RATE))
    for i in range(n):
        sig[len(sig) - 1 - i] *= i / n
    return sig


def normalise(sig, peak):
    top = max(abs(s) for s in sig)
    return [s * peak / top for s in sig]


# ---- instruments ----


def burst(rng, seconds, attack, decay, lo=None, hi=None):
    """Noise shaped by an envelope, optionally band-limited."""
    sig = [rng.next() for _ in range(int(seconds * RATE))]
    if hi:
        sig = lowpass(lowpass(sig, hi), hi)
    if lo:
        sig = highpass(sig, lo)
    return shaped(sig, attack, decay)


def tone(hz, seconds, decay=None, harmonics=(1.0,), to_hz=None, attack=0.005):
    """A sine (plus harmonics) gliding from `hz` to `to_hz`, with a soft attack and release."""
    n = int(seconds * RATE)
    out, phase = [], 0.0
    end = to_hz or hz
    rel = min(n, int(0.02 * RATE))
    for i in range(n):
        f = hz * (end / hz) ** (i / n)
        phase += TAU * f / RATE
        s = sum(h * math.sin((k + 1) * phase) for k, h in enumerate(harmonics))
        g = min(1.0, i / max(1, attack * RATE))
        if decay:
            g *= math.exp(-i / (decay * RATE))
        if i > n - rel:
            g *= (n - i) / rel
        out.append(s * g)
    return out


def click(rng, hz, decay=0.006, q=4.0, length=0.05):
    """A mechanical click: a short noise burst rung through a resonance."""
    return bandpass(burst(rng, length, 0.0005, decay), hz * rng.uniform(0.9, 1.1), q)


def slide(rng, seconds, hz):
    """Metal sliding on metal: band-passed noise that swells and stops."""
    n = int(seconds * RATE)
    sig = bandpass([rng.next() for _ in range(n)], hz, 2.0)
    return [s * math.sin(math.pi * i / n) ** 2 for i, s in enumerate(sig)]


def ring(hz, seconds, decay, partials=(1.0, 2.76, 5.4)):
    """A struck metal body: inharmonic partials, each fading faster than the one below."""
    out = [0.0] * int(seconds * RATE)
    for k, p in enumerate(partials):
        place(out, tone(hz * p, seconds, decay / (k + 1), attack=0.001), 0, 1.0 / (k + 1))
    return out


NOTE = {n: i for i, n in enumerate(["C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"])}


def hz(note):
    """'A4' -> 440, 'C#5' -> 554.4."""
    return 440.0 * 2 ** ((NOTE[note[:-1]] + 12 * (int(note[-1]) + 1) - 69) / 12)


def melody(notes, step, voice=(1.0, 0.35, 0.15), decay=0.25, gap=0.0):
    """Notes (name or None for a rest, optionally (name, beats)) one after another, `step` seconds a beat."""
    out, t = [], 0.0
    for n in notes:
        name, beats = n if isinstance(n, tuple) else (n, 1)
        if name:
            place(out, tone(hz(name), step * beats - gap, decay, voice), t)
        t += step * beats
    return out + silence(0.05)


# ---- recipes per clip family; each returns a buffer; the table normalises it ----


def gunshot(rng, seconds, crack, cutoff, thump, tail, sweep=None):
    """A muzzle crack (noise, band-limited), a low body thump and a duller tail."""
    out = burst(rng, seconds, 0.0005, crack, hi=cutoff)
    place(out, tone(thump, min(seconds, 0.25), 0.05, (1.0, 0.3), to_hz=thump * 0.6, attack=0.001), 0, 0.9)
    if tail:
        place(out, burst(rng, seconds, 0.01, tail, hi=cutoff / 4), 0.01, 0.35)
    if sweep:
        place(out, tone(sweep[0], 0.3, 0.08, (1.0, 0.5), to_hz=sweep[1], attack=0.001), 0, 0.5)
    return fade_tail(out)


# class: length, crack decay, cutoff, thump Hz, tail decay, optional glide (from Hz, to Hz)
SHOTS = {
    "Secondary": (0.35, 0.025, 5000, 150, 0.05),
    "Primary": (0.25, 0.018, 6000, 190, 0.035),
    "Rifle": (0.45, 0.035, 4200, 115, 0.09),
    "Shotgun": (0.6, 0.06, 2600, 75, 0.16),
    "Sniper": (0.9, 0.045, 3600, 62, 0.3),
    "MachineGun": (0.35, 0.03, 3200, 95, 0.07),
    "Slot7": (0.4, 0.02, 7000, 130, 0.05, (1400, 220)),
}

# class: the handling steps of a reload as (seconds, step) with steps from FOLEY_STEPS
RELOADS = {
    "Secondary": [(0.05, "out"), (0.55, "in"), (0.9, "forward")],
    "Primary": [(0.05, "out"), (0.6, "in"), (1.0, "back"), (1.15, "forward")],
    "Rifle": [(0.05, "out"), (0.7, "in"), (1.1, "back"), (1.25, "forward")],
    "Shotgun": [(0.05, "shell"), (0.35, "shell"), (0.65, "shell"), (1.0, "back"), (1.2, "forward")],
    "Sniper": [(0.05, "unlock"), (0.2, "back"), (0.6, "out"), (1.0, "in"), (1.3, "forward")],
    "MachineGun": [(0.05, "open"), (0.4, "out"), (0.9, "in"), (1.3, "close"), (1.6, "back"), (1.75, "forward")],
    "Slot7": [(0.05, "out"), (0.6, "in"), (0.95, "button")],
}


def step_out(rng):
    return place(slide(rng, 0.12, 1800), click(rng, 1500), 0.1, 0.8)


def step_in(rng):
    out = click(rng, 1100, 0.01, 3.0, 0.08)
    return place(out, click(rng, 2400), 0.04, 0.6)


def step_back(rng):
    return place(slide(rng, 0.09, 2400), click(rng, 3000), 0.08)


def step_forward(rng):
    out = click(rng, 3200, 0.005)
    return place(out, click(rng, 1700, 0.008), 0.025, 0.7)


def step_shell(rng):
    out = click(rng, 3800, 0.004, 6.0)
    return place(out, ring(2100, 0.15, 0.04), 0.01, 0.25)


def step_rustle(rng):
    return burst(rng, 0.3, 0.08, 0.08, lo=300, hi=3000)


def step_open(rng):
    return place(step_out(rng), click(rng, 900, 0.012, 2.5, 0.08), 0.0, 0.6)


def step_close(rng):
    out = click(rng, 800, 0.015, 2.0, 0.1)
    return place(out, click(rng, 2000), 0.02, 0.7)


def step_button(rng):
    return click(rng, 2600, 0.004, 8.0, 0.04)


def step_kick(rng):
    out = tone(190, 0.15, 0.035, (1.0, 0.4), to_hz=120, attack=0.001)
    return place(out, burst(rng, 0.1, 0.001, 0.02, hi=1200), 0, 0.5)


def step_hiss(rng):
    return burst(rng, 0.5, 0.05, 0.2, lo=2500)


def step_ratchet(rng):
    out = []
    for k in range(5):
        place(out, click(rng, 2200 + 200 * k, 0.004), 0.045 * k, 1 - 0.1 * k)
    return out


FOLEY_STEPS = {"out": step_out, "in": step_in, "back": step_back, "forward": step_forward, "shell": step_shell,
               "rustle": step_rustle, "open": step_open, "close": step_close, "button": step_button,
               "kick": step_kick, "hiss": step_hiss, "ratchet": step_ratchet, "unlock": step_open}

# handling sounds: the first keyword found in the lower-cased name picks the step
FOLEY_KEYWORDS = [
    ("bolt_back", "back"), ("boltback", "back"), ("pump_back", "back"), ("bolt_forward", "forward"),
    ("boltforward", "forward"), ("pump_forward", "forward"), ("magazine_out", "out"), ("drum_out", "out"),
    ("magazineout", "out"), ("magazine_in", "in"), ("drum_in", "in"), ("magazinein", "in"), ("lock", "close"),
    ("close", "close"), ("shut", "close"), ("lid", "close"), ("open", "open"), ("unlock", "open"),
    ("unbar", "open"), ("bullet", "shell"), ("shell", "shell"), ("ammo", "shell"), ("deploy", "rustle"),
    ("keep", "rustle"), ("kick", "kick"), ("button", "button"), ("indicator", "button"), ("steam", "hiss"),
    ("mech", "ratchet"), ("sfx", "ratchet"),
]


def foley(name, rng):
    low = name.lower()
    for key, step in FOLEY_KEYWORDS:
        if key in low:
            return FOLEY_STEPS[step](rng)
    return step_forward(rng)


def reload_clip(cls, rng):
    out = []
    for at, step in RELOADS[cls]:
        place(out, FOLEY_STEPS[step](rng), at)
    return out + silence(0.05)


def take_in(rng):
    return place(step_rustle(rng), step_forward(rng), 0.25)


def footstep(rng):
    """A heel on hard ground: a low thud and a gritty scrape."""
    out = burst(rng, 0.2, 0.002, 0.025, hi=rng.uniform(500, 800))
    return place(out, burst(rng, 0.08, 0.002, 0.012, lo=2000, hi=6000), rng.uniform(0.01, 0.03), 0.25)


def splash(rng):
    out = bandpass(burst(rng, 0.35, 0.01, 0.09), rng.uniform(1200, 1800), 0.8)
    for _ in range(3):
        f = rng.uniform(350, 600)
        place(out, tone(f, 0.06, 0.02, to_hz=f * 2.2), rng.uniform(0.02, 0.15), 0.3)
    return out


def ladder(rng):
    out = ring(rng.uniform(420, 560), 0.35, 0.12)
    return place(out, click(rng, 1500, 0.01, 2.0), 0, 0.6)


def body_hit(rng):
    out = tone(95, 0.25, 0.06, (1.0, 0.5), to_hz=60, attack=0.001)
    return place(out, burst(rng, 0.15, 0.001, 0.03, hi=900), 0, 0.7)


def impact(rng):
    """A bullet on concrete: a bright crack and a spray of grit."""
    out = burst(rng, 0.25, 0.0005, 0.015, lo=1500)
    for _ in range(6):
        place(out, click(rng, rng.uniform(3000, 6000), 0.003, 3.0, 0.03), rng.uniform(0.02, 0.18), 0.3)
    return out


# ---- interface sounds and announcer cues ----

CHIME = (1.0, 0.5, 0.25, 0.12)
HORN = (1.0, 0.6, 0.45, 0.3, 0.2)  # brassy: the announcer's cues


def coin(rng):
    return place(ring(2600, 0.4, 0.12, (1.0, 1.58)), click(rng, 4000, 0.003), 0)


def coins(rng, count):
    out = []
    for k in range(count):
        place(out, coin(rng), 0.06 * k + rng.uniform(0, 0.02), 0.8)
    return out


def register(rng):
    out = click(rng, 900, 0.012, 2.0, 0.08)
    place(out, step_ratchet(rng), 0.05, 0.5)
    return place(out, tone(hz("A6"), 0.5, 0.15, (1.0, 0.5)), 0.25, 0.6)


def blip(up=True, base=660):
    return tone(base, 0.18, 0.06, CHIME, to_hz=base * (2 if up else 0.5))


def shutter(rng):
    return place(click(rng, 2500, 0.006, 2.0), click(rng, 1600, 0.01, 2.0, 0.08), 0.09)


def spin(rng, ticks=12):
    out = []
    for k in range(ticks):
        place(out, click(rng, 2000, 0.004, 5.0), 0.05 * k * (1 + k / ticks))
    return out


def cue(notes, step=0.12, voice=HORN, decay=0.3):
    return melody(notes, step, voice, decay)


def combo(index):
    """Multi-kill cues rise with the streak: one more, higher note per level."""
    scale = ["C5", "E5", "G5", "C6", "E6", "G6", "C7"]
    return cue([scale[min(k, len(scale) - 1)] for k in range(index + 2)], 0.09)


HUD = {
    "clickSound": lambda r: step_button(r),
    "aimON": lambda r: place(click(r, 2200, 0.005), slide(r, 0.06, 3000), 0, 0.4),
    "aimOFF": lambda r: place(click(r, 1500, 0.006), slide(r, 0.06, 2000), 0, 0.4),
    "equip": lambda r: place(step_rustle(r), step_in(r), 0.15),
    "show_weapon": lambda r: take_in(r),
    "chooseMap": lambda r: place(click(r, 1800, 0.004), blip(True, 880), 0.02, 0.5),
    "screenshot": shutter,
    "spray": lambda r: burst(r, 0.45, 0.03, 0.18, lo=3000),
    "negative": lambda r: cue(["E4", "C4"], 0.12, (1.0, 0.0, 0.5, 0.0, 0.3)),
    "hitmarker": lambda r: click(r, 2800, 0.004, 6.0, 0.05),
    "hitmarker_head": lambda r: place(click(r, 3600, 0.004, 6.0, 0.05), tone(hz("E7"), 0.12, 0.04), 0.02, 0.5),
    "metalHit": lambda r: ring(1300, 0.4, 0.12),
    "coinHitSound": coin,
    "coinSeveral": lambda r: coins(r, 6),
    "registerCash": register,
    "gem": lambda r: cue(["E6", "B6", "E7"], 0.06, CHIME, 0.15),
    "casino": lambda r: place(spin(r), cue(["C6", "G6"], 0.1, CHIME), 1.2),
    "spin": spin,
    "openingCase": lambda r: place(step_open(r), cue(["G5", "B5", "D6", "G6"], 0.08, CHIME), 0.2),
    "hediye": lambda r: cue(["C6", "E6", "G6", "C7"], 0.07, CHIME, 0.2),
    "odul": lambda r: cue(["G5", "C6", "E6", ("G6", 3)], 0.09, CHIME, 0.35),
    "ammoPickUp": lambda r: place(step_in(r), blip(True, 700), 0.05, 0.6),
    "armorPickUp": lambda r: place(click(r, 900, 0.02, 1.5, 0.1), blip(True, 440), 0.03, 0.6),
    "health": lambda r: cue(["C5", "G5", "C6"], 0.07, CHIME, 0.2),
    "armory": lambda r: place(step_open(r), step_close(r), 0.25),
    "tutor": lambda r: cue(["G5", "D6"], 0.15, CHIME, 0.3),
    "upgrade": lambda r: cue(["C5", "E5", "G5", ("C6", 2)], 0.08, CHIME),
    "upgradeFailed": lambda r: cue(["G4", "D#4", ("C4", 2)], 0.12, HORN),
    "rank": lambda r: cue(["G5", "C6", ("E6", 2)], 0.1),
    "rankStarDown": lambda r: cue(["E5", ("A4", 2)], 0.12),
    "lvlUp": lambda r: cue(["C5", "E5", "G5", "C6", "E6", ("G6", 3)], 0.07),
    "gorevTamam": lambda r: cue(["D5", "F#5", "A5", ("D6", 3)], 0.09),
    "kill": lambda r: place(ring(900, 0.3, 0.08), cue(["A5"], 0.15), 0.02, 0.8),
    "firstBlood": lambda r: cue(["E5", "E5", ("C6", 3)], 0.1),
    "headShot": lambda r: cue(["G5", ("D6", 2)], 0.1),
    "victory": lambda r: cue(["C5", "E5", "G5", ("C6", 4)], 0.14, decay=0.6),
    "zafer": lambda r: cue(["G4", "C5", "E5", ("G5", 4)], 0.14, decay=0.6),
    "defeat": lambda r: cue(["G4", "D#4", ("C4", 4)], 0.2, decay=0.6),
    "youLose": lambda r: cue(["D#4", "D4", ("C#4", 4)], 0.2, decay=0.6),
    "draw": lambda r: cue(["E5", None, ("E5", 3)], 0.14),
    "gameOver": lambda r: cue(["C5", "G4", "E4", ("C4", 4)], 0.18, decay=0.6),
    "roundEnd": lambda r: cue(["G5", ("C5", 3)], 0.14),
    "timeIsUp": lambda r: cue(["A5", None, "A5", None, ("A5", 3)], 0.08),
    # a clock's tick, played on a looping source once a second
    "time": lambda r: click(r, 1800, 0.006, 5.0, 0.05) + silence(0.95),
    "singleplayerEnd": lambda r: cue(["C5", "E5", "G5", ("C6", 2), "B5", "G5", ("A5", 2), "F5", "D5",
                                      ("C5", 6)], 0.25, CHIME, 0.8),
}

HUD_LISTS = {
    "combolar": lambda i, r: combo(i),
    "kills": lambda i, r: place(ring(900, 0.3, 0.08), cue(["A5", "D6"], 0.1), 0.02, 0.8),
    "starts": lambda i, r: cue(["C5", None, "C5", None, ("G5", 4)], 0.12, decay=0.5),
    # the countdown's beeps: the last one higher and longer
    "sayac": lambda i, r: cue([("A5" if i < 2 else "A6", 1 if i < 2 else 3)], 0.1),
}

# ---- music loops: whole bars, every note ending inside the loop so the seam joins silence to a rise ----


def kick():
    return tone(120, 0.25, 0.06, (1.0,), to_hz=45, attack=0.001)


def music(rng, bpm, bars, chords, bass_pattern, hat=True, arp=False):
    beat = 60.0 / bpm
    out = silence(bars * 4 * beat)
    for bar in range(bars):
        root, third, fifth = chords[bar % len(chords)]
        t0 = bar * 4 * beat
        # a pad: the chord swelling in and out within the bar
        pad = [0.0] * int(4 * beat * RATE)
        for note in (root + "3", third + "4", fifth + "4"):
            place(pad, tone(hz(note), 4 * beat, None, (1.0, 0.2), attack=0.4 * beat), 0, 0.25)
        n = len(pad)
        place(out, [s * math.sin(math.pi * i / n) for i, s in enumerate(pad)], t0)
        for k, on in enumerate(bass_pattern):
            if on:
                place(out, tone(hz(root + "2"), beat * 0.9, beat * 0.4, (1.0, 0.5, 0.2)), t0 + k * beat / 2, 0.6)
        if hat:
            for k in range(8):
                place(out, burst(rng, 0.06, 0.001, 0.015, lo=6000), t0 + (k + 0.5) * beat / 2, 0.25)
            for k in range(0, 4, 2 if arp else 1):
                place(out, kick(), t0 + k * beat, 0.9)
        if arp:
            for k, note in enumerate([root + "5", third + "5", fifth + "5", third + "5"] * 2):
                place(out, tone(hz(note), beat / 2, beat / 3, CHIME), t0 + k * beat / 2, 0.2)
    del out[int(bars * 4 * beat * RATE):]
    return fade_tail(out, 0.005)


def match_music(rng):
    return music(rng, 120, 4, [("A", "C", "E"), ("F", "A", "C"), ("C", "E", "G"), ("G", "B", "D")],
                 [1, 0, 1, 1, 1, 0, 1, 0])


def menu_music(rng):
    return music(rng, 90, 3, [("C", "E", "G"), ("A", "C", "E"), ("F", "A", "C")],
                 [1, 0, 0, 0, 1, 0, 0, 0], hat=True, arp=True)


# ---- the clip table ----

# clips no other generator declares: the menu's music loop
EXTRA = ["Menu/music"]
# loudness each family is normalised to
PEAK = {"Weapons": 0.9, "Player": 0.7, "Effects": 0.8, "Foley": 0.6, "Hud": 0.7, "Menu": 0.6}


def recipe(name):
    """The buffer of clip `name` (its folder/stem), or None when no rule covers it."""
    folder, _, stem = name.partition("/")
    rng = Noise(name)
    if name in ("Hud/music", "Menu/music"):
        return (match_music if folder == "Hud" else menu_music)(rng)
    if folder == "Weapons":
        cls, _, kind = stem.rpartition("_")
        if cls in SHOTS:
            if kind == "fire":
                return gunshot(rng, *SHOTS[cls])
            if kind == "reload":
                return reload_clip(cls, rng)
            if kind == "takeIn":
                return take_in(rng)
        return None
    if folder == "Foley":
        return foley(stem, rng)
    if folder == "Player":
        kinds = {"step": footstep, "water": splash, "ladder": ladder, "hit": body_hit}
        kind = stem.rstrip("0123456789")
        return kinds[kind](rng) if kind in kinds else None
    if folder == "Effects":
        return impact(rng)
    if folder == "Hud":
        if stem in HUD:
            return HUD[stem](rng)
        key = stem.rstrip("0123456789")
        if key in HUD_LISTS and key != stem:
            return HUD_LISTS[key](int(stem[len(key):]), rng)
    return None


def clip_names():
    """Every declared clip (a descriptor under content/audio) and the extras, sorted."""
    names = {p.relative_to(AUDIO).with_suffix("").as_posix() for p in AUDIO.rglob("*.json")}
    return sorted(names | set(EXTRA))


def pcm(name):
    sig = recipe(name)
    if sig is None:
        return None
    folder = name.partition("/")[0]
    sig = normalise(sig, PEAK.get(folder, 0.7))
    return b"".join(struct.pack("<h", int(round(max(-1.0, min(1.0, s)) * 32767))) for s in sig)


def encode(raw, out):
    # A fixed stream serial, so the same samples give the same file.
    cmd = ["oggenc", "--quiet", "-r", "-B", "16", "-C", "1", "-R", str(RATE), "-q", "2", "-s", "7",
           "-o", str(out), "-"]
    subprocess.run(cmd, input=raw, check=True)


def digest(data):
    return hashlib.sha256(data).hexdigest()[:32]


# ---- write / check ----


def read_manifest():
    rows = {}
    if MANIFEST.exists():
        for line in MANIFEST.read_text(encoding="utf-8").splitlines():
            if line and not line.startswith("#"):
                name, samples, ogg = line.split()
                rows[name] = (samples, ogg)
    return rows


def main(argv):
    check = "--check" in argv
    names = clip_names()
    rendered, problems = {}, []
    for name in names:
        raw = pcm(name)
        if raw is None:
            problems.append("no recipe for clip %s (add one to scripts/content/sound_content.py)" % name)
        else:
            rendered[name] = raw
    manifest = read_manifest()
    stale = []
    if check:
        for name, raw in rendered.items():
            path = AUDIO / (name + ".ogg")
            row = manifest.get(name)
            if not row or row[0] != digest(raw) or not path.exists() or digest(path.read_bytes()) != row[1]:
                stale.append(name)
        stale += sorted(set(manifest) - set(rendered))
        stale += sorted(p.relative_to(AUDIO).with_suffix("").as_posix() for p in AUDIO.rglob("*.ogg")
                        if p.relative_to(AUDIO).with_suffix("").as_posix() not in rendered)
    else:
        if not shutil.which("oggenc"):
            print("sound_content: needs oggenc (package vorbis-tools, scripts/setup)", file=sys.stderr)
            return 1
        lines = ["# clip, digest of its 16-bit %d Hz mono samples, digest of its Ogg file" % RATE]
        for name, raw in rendered.items():
            path = AUDIO / (name + ".ogg")
            row = manifest.get(name)
            if not (row and row[0] == digest(raw) and path.exists() and digest(path.read_bytes()) == row[1]):
                path.parent.mkdir(parents=True, exist_ok=True)
                encode(raw, path)
            lines.append("%s %s %s" % (name, digest(raw), digest(path.read_bytes())))
        for p in AUDIO.rglob("*.ogg"):
            if p.relative_to(AUDIO).with_suffix("").as_posix() not in rendered:
                p.unlink()
        MANIFEST.write_text("\n".join(lines) + "\n", encoding="utf-8")
    if stale:
        problems.append("out of date (run scripts/content/sound_content.py): " + ", ".join(sorted(set(stale))))
    for p in problems:
        print("sound_content: " + p, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
