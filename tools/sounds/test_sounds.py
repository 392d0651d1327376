#!/usr/bin/env python3
"""Checks of the built sounds: decoded by sox (lengths, levels), and the music played in a loop
through the game's own mixer backend (the seam as the player hears it).

usage: test_sounds.py MUSIC_DIR RECIPE_DIR SOUND_MANAGER_CPP SOX MUSIC_CAPTURE
"""

import array
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no caches in the source tree

MUSIC = RECIPES = MANAGER = SOX = CAPTURE = None
RATE = 44100
FULL_SCALE = 32767

# At the loop point: a step between two samples this many times the music's own largest
# steps around it is heard as a click; a 10 ms stretch this much quieter than the second
# around it is heard as a gap.
CLICK_FACTOR = 2.0
GAP_FRACTION = 0.03
MUSIC_MIN_SECONDS = 30.0
EFFECT_MAX_SECONDS = 3.0
# Quieter than this (peak) and a cue is as good as missing on a phone speaker.
AUDIBLE_PEAK = 0.1 * FULL_SCALE


def decode(path):
    """The file as interleaved signed 16-bit stereo samples at 44.1 kHz."""
    raw = subprocess.run(
        [SOX, "-q", path, "-t", "raw", "-e", "signed", "-b", "16", "-c", "2", "-r", str(RATE), "-"],
        check=True,
        capture_output=True,
    ).stdout
    samples = array.array("h")
    samples.frombytes(raw)
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


def peak(samples):
    return max(max(samples), -min(samples))


def capture(path, seconds):
    """`seconds` of what the game's mixer plays for the track `path` looping."""
    with tempfile.TemporaryDirectory() as folder:
        out = os.path.join(folder, "played.raw")
        subprocess.run([CAPTURE, path, str(seconds), out], check=True, capture_output=True)
        samples = array.array("h")
        with open(out, "rb") as f:
            samples.frombytes(f.read())
    if sys.byteorder == "big":
        samples.byteswap()
    return samples


def loop_period(samples, shortest=1.0):
    """(start, length) in frames of a stream that repeats one track: where the track starts
    (the mixer may run a little silence first; a track that opens on zero samples is found
    that many frames late) and after how many frames it comes round again sample for sample;
    None when it never repeats exactly."""
    start = next((i for i, v in enumerate(samples) if v != 0), len(samples)) // 2
    probe = 2 * (start + int(0.25 * shortest * RATE))
    block = samples[probe : probe + 4000]
    for d in range(int(shortest * RATE), (len(samples) // 2 - start) // 2):
        at = probe + 2 * d
        if samples[at] == block[0] and samples[at : at + len(block)] == block:
            return start, d
    return None


def step(samples, frame):
    return max(abs(samples[2 * frame] - samples[2 * frame - 2]),
               abs(samples[2 * frame + 1] - samples[2 * frame - 1]))


def rms(samples, first, last):
    part = samples[2 * first : 2 * last]
    return (sum(v * v for v in part) / max(1, len(part))) ** 0.5


def seam_faults(samples, seam, around=RATE // 2):
    """(click, gap) at the loop point `seam` (a frame), judged against the music around it."""
    near = 64  # the encoder's smear at the ends of the file
    seam_step = max(step(samples, f) for f in range(seam - near, seam + near))
    others = [step(samples, f) for f in range(seam - around, seam - near)] + \
             [step(samples, f) for f in range(seam + near, seam + around)]
    click = seam_step > CLICK_FACTOR * max(others)
    level = rms(samples, seam - around, seam + around)
    window = RATE // 100
    quietest = min(rms(samples, f, f + window) for f in range(seam - 5 * window, seam + 5 * window,
                                                               window // 2))
    return click, quietest < GAP_FRACTION * level


def cue_names():
    """Every "music/NAME.mp3" the sound manager plays."""
    with open(MANAGER, encoding="utf-8") as f:
        return sorted(set(re.findall(r'"music/([A-Za-z0-9_]+)\.mp3"', f.read())))


def recipe_names():
    return sorted(name[:-4] for name in os.listdir(RECIPES) if name.endswith(".sox"))


def is_music(name):
    return name.startswith("bg_")


class SoundTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.decoded = {}
        for name in recipe_names():
            path = os.path.join(MUSIC, name + ".mp3")
            if os.path.isfile(path):
                cls.decoded[name] = decode(path)

    def test_every_cue_has_a_recipe_and_a_built_file(self):
        cues = cue_names()
        self.assertIn("bg_menustart", cues)  # the pattern still finds the manager's names
        recipes = set(recipe_names())
        for name in cues:
            with self.subTest(cue=name):
                self.assertIn(name, recipes)
                self.assertIn(name, self.decoded, "recipe not built into " + MUSIC)

    def test_every_recipe_is_played_by_a_cue(self):
        self.assertEqual([], sorted(set(recipe_names()) - set(cue_names())))

    def test_lengths(self):
        for name, samples in self.decoded.items():
            seconds = len(samples) / 2 / RATE
            with self.subTest(sound=name, seconds=seconds):
                if is_music(name):
                    self.assertGreaterEqual(seconds, MUSIC_MIN_SECONDS)
                else:
                    self.assertLessEqual(seconds, EFFECT_MAX_SECONDS)
                    self.assertGreater(seconds, 0.02)

    def test_no_clipping_and_audible(self):
        for name, samples in self.decoded.items():
            loudest = peak(samples)
            with self.subTest(sound=name, peak=loudest):
                self.assertLess(loudest, FULL_SCALE)
                self.assertGreater(loudest, AUDIBLE_PEAK)

    def test_music_loops_sample_for_sample_without_a_click_or_a_gap(self):
        music = sorted(name for name in self.decoded if is_music(name))
        self.assertEqual(["bg_battle_boss_play", "bg_battle_play", "bg_menustart"], music)
        for name in music:
            played = capture(os.path.join(MUSIC, name + ".mp3"), 2 * MUSIC_MIN_SECONDS + 10)
            period = loop_period(played, shortest=MUSIC_MIN_SECONDS - 1)
            with self.subTest(music=name):
                self.assertIsNotNone(period, "the second pass is not the first one again")
                start, length = period
                self.assertGreaterEqual(length / RATE, MUSIC_MIN_SECONDS)
                self.assertEqual((False, False), seam_faults(played, start + length),
                                 "(click, gap) at the loop point")


class FaultsAreSeen(unittest.TestCase):
    """The checks above catch the faults they are for, on files made to have them."""

    def make(self, folder, name, *effects):
        path = os.path.join(folder, name + ".wav")
        subprocess.run(
            [SOX, "-q", "-n", "-r", str(RATE), "-c", "2", "-b", "16", path] + list(effects),
            check=True,
            capture_output=True,
        )
        return decode(path)

    def test_clipping_and_silence(self):
        fades = ["fade", "q", "0.05", "0.5", "0.05"]
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                # name, effects, clipped, audible
                ("loud", ["synth", "0.5", "sine", "100", "gain", "6"] + fades, True, True),
                ("faded", ["synth", "0.5", "sine", "100"] + fades, False, True),
                ("quiet", ["synth", "0.5", "sine", "100", "vol", "0.05"], False, False),
            ]
            for name, effects, clipped, audible in cases:
                samples = self.make(folder, name, *effects)
                with self.subTest(case=name):
                    self.assertEqual(clipped, peak(samples) >= FULL_SCALE)
                    self.assertEqual(audible, peak(samples) > AUDIBLE_PEAK)

    def test_loop_seams(self):
        # A soft sweep whose end does not meet its start, looped three times sample for sample
        # the way the mixer plays a gapless track.
        sweep = ["synth", "2", "sine", "110-330", "vol", "0.5"]
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                # name, effects, click, gap
                ("cut", sweep, True, False),
                ("eased", sweep + ["fade", "q", "0.005", "2", "0.005"], False, False),
                ("gap", sweep + ["fade", "q", "0.05", "2", "0.05", "pad", "0", "0.1"], False, True),
            ]
            for name, effects, click, gap in cases:
                track = self.make(folder, name, *effects)
                played = array.array("h", [0] * 2048) + track * 3
                with self.subTest(case=name):
                    start, length = loop_period(played)
                    # A track that opens on zero samples is found a frame or two late.
                    self.assertLessEqual(1024, start)
                    self.assertLess(start, 1024 + 8)
                    self.assertEqual(length, len(track) // 2)
                    self.assertEqual((click, gap), seam_faults(played, start + length))


if __name__ == "__main__":
    if len(sys.argv) != 6:
        sys.exit(__doc__)
    MUSIC, RECIPES, MANAGER, SOX, CAPTURE = sys.argv[1:6]
    unittest.main(argv=sys.argv[:1], verbosity=2)
