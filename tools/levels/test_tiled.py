#!/usr/bin/env python3
"""The built tables and levels open in the Tiled editor and survive its save: each file is
exported by Tiled itself, the saved copies pass the asset check, and what they hold reads as it
did before the save.

usage: test_tiled.py ASSETS_DIR TILED_EXECUTABLE FIXTURE
"""

import json
import os
import subprocess
import sys
import tempfile
import unittest
from concurrent.futures import ThreadPoolExecutor

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import level_rules  # noqa: E402

ASSETS = TILED = FIXTURE = None


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def content(doc):
    """What our loader and the check read of a map, with properties in the old form."""
    level_rules.normalise(doc)
    keep = ("id", "x", "y", "point", "polyline", "properties")
    return [(layer["name"], layer.get("properties"),
             [{k: o[k] for k in keep if k in o} for o in layer.get("objects", [])])
            for layer in doc["layers"]]


def tiled_save(source, target, home):
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=home, XDG_CONFIG_HOME=home,
               XDG_RUNTIME_DIR=home)
    return subprocess.run([TILED, "--export-map", "json", source, target], env=env,
                          capture_output=True, timeout=60)


class SavedByTiled(unittest.TestCase):
    def test_every_table_and_level_survives_a_save_in_tiled(self):
        names = level_rules.TABLES + level_rules.level_names()
        with tempfile.TemporaryDirectory() as saved, tempfile.TemporaryDirectory() as home:
            os.chmod(home, 0o700)  # Qt refuses a runtime folder others can read
            with ThreadPoolExecutor(8) as pool:
                results = list(pool.map(lambda n: tiled_save(os.path.join(ASSETS, n),
                                                              os.path.join(saved, n), home),
                                        names))
            for name, result in zip(names, results):
                self.assertEqual(result.returncode, 0, "%s: %s" % (name, result.stderr))
            # Tiled writes the array form of properties; the check must take it as it is.
            self.assertIsInstance(load(os.path.join(saved, "wav01.json"))["layers"][0]
                                  ["objects"][0]["properties"], list)
            self.assertEqual(level_rules.check_folder(saved), [])
            for name in names:
                with self.subTest(name=name):
                    self.assertEqual(content(load(os.path.join(saved, name))),
                                     content(load(os.path.join(ASSETS, name))))

    def test_typed_values_of_a_tiled_save_read_as_text(self):
        doc = load(FIXTURE)
        self.assertEqual(level_rules.check_tiled("fixture", doc), [])
        layers = content(doc)
        boss = layers[2][2][0]["properties"]
        self.assertEqual((boss["Health"], boss["distance"], boss["enemyID"]), ("2000", "1.5", "53"))
        self.assertEqual(layers[1][1], {"file": "effect/warning.png"})
        self.assertEqual([o["y"] for o in layers[0][2]], [900, 300, 600])

    def test_a_property_array_without_names_is_refused(self):
        doc = load(FIXTURE)
        doc["layers"][0]["objects"][0]["properties"] = [{"value": "1"}]
        faults = level_rules.check_tiled("fixture.json", doc)
        self.assertTrue(any(f.startswith("fixture.json") and "Tiled array" in f for f in faults),
                        faults)


if __name__ == "__main__":
    ASSETS, TILED, FIXTURE = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1])
