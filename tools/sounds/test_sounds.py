#!/usr/bin/env python3
"""Checks of the built sounds: decoded by sox, as the game's player would hear them.

usage: test_sounds.py MUSIC_DIR RECIPE_DIR SOUND_MANAGER_CPP SOX
"""

import array
import os
import re
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no caches in the source tree

MUSIC = RECIPES = MANAGER = SOX = None
RATE = 44100
FULL_SCALE = 32767

# A loop whose last sample lands further than this from its first one is heard as a click.
LOOP_JUMP_LIMIT = 0.02 * FULL_SCALE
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


def loop_jump(samples):
    """The larger step, over both channels, from the last frame back to the first."""
    return max(abs(samples[-2] - samples[0]), abs(samples[-1] - samples[1]))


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

    def test_music_loops_without_a_click(self):
        music = sorted(name for name in self.decoded if is_music(name))
        self.assertEqual(["bg_battle_boss_play", "bg_battle_play", "bg_menustart"], music)
        for name in music:
            jump = loop_jump(self.decoded[name])
            with self.subTest(music=name, jump=jump):
                self.assertLess(jump, LOOP_JUMP_LIMIT)

    def test_music_is_not_silent_at_the_loop_point(self):
        # Faded ends are needed for the seam, but a long gap of silence is heard as a break.
        window = RATE // 2
        for name in (n for n in self.decoded if is_music(n)):
            samples = self.decoded[name]
            for where, part in (("start", samples[: 2 * window]), ("end", samples[-2 * window :])):
                loudest = peak(part)
                with self.subTest(music=name, where=where, peak=loudest):
                    self.assertGreater(loudest, 0.03 * FULL_SCALE)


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

    def test_hard_cut_clipping_and_silence(self):
        fades = ["fade", "q", "0.05", "0.5", "0.05"]
        with tempfile.TemporaryDirectory() as folder:
            cases = [
                # name, effects, loop jump heard, clipped, audible
                ("cut", ["synth", "0.5", "square", "100"], True, False, True),
                ("loud", ["synth", "0.5", "sine", "100", "gain", "6"] + fades, False, True, True),
                ("faded", ["synth", "0.5", "sine", "100"] + fades, False, False, True),
                ("quiet", ["synth", "0.5", "sine", "100", "vol", "0.05"], False, False, False),
            ]
            for name, effects, jumps, clipped, audible in cases:
                samples = self.make(folder, name, *effects)
                with self.subTest(case=name):
                    self.assertEqual(jumps, loop_jump(samples) >= LOOP_JUMP_LIMIT)
                    self.assertEqual(clipped, peak(samples) >= FULL_SCALE)
                    self.assertEqual(audible, peak(samples) > AUDIBLE_PEAK)


if __name__ == "__main__":
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    MUSIC, RECIPES, MANAGER, SOX = sys.argv[1:5]
    unittest.main(argv=sys.argv[:1], verbosity=2)
