#!/usr/bin/env python3
"""The layering check over the real sources, then over small trees of our own: a clean one
passes, and each planted upward include is reported with its file, line and rule.

usage: test_check_layers.py SOURCE_DIR
"""

import os
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no caches in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_layers  # noqa: E402

CHECK = os.path.join(HERE, "check_layers.py")
SOURCES = None

# A tree with one file per layer, each including only what lies below it.
CLEAN = {
    "engine/base/Ref.h": "#pragma once\n",
    "engine/platform/GLView.h": '#pragma once\n#include "base/Ref.h"\n',
    "engine/core/Director.cpp": '#include "platform/GLView.h"\n#include <vector>\n',
    "Classes/host/HostBridge.h": '#pragma once\n#include "base/Ref.h"\n',
    "Classes/storage/LevelManager.h": '#pragma once\n#include "base/Ref.h"\n',
    "Classes/storage/LevelManager.cpp": ('#include "LevelManager.h"\n'
                                         '#include "platform/GLView.h"\n'),
    "Classes/sound/SoundManager.cpp": '#include "base/Ref.h"\n',
    "Classes/battle/GameLayer.cpp": ('#include "storage/LevelManager.h"\n'
                                     '#include "host/HostBridge.h"\n'),
    "app/desktop/main.cpp": ('#include "CommandLine.h"\n#include "battle/GameLayer.h"\n'
                             '#include <SDL.h>\n'),
    "app/desktop/CommandLine.h": "#pragma once\n",
    "tests/game/test_battle.cpp": '#include "battle/GameLayer.h"\n',
}


def write_tree(root, files):
    for rel, text in files.items():
        path = os.path.join(root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)


def run(source_dir):
    done = subprocess.run([sys.executable, CHECK, source_dir], capture_output=True, text=True,
                          timeout=60)
    return done.returncode, done.stdout.splitlines()


class RealTree(unittest.TestCase):
    def test_the_sources_have_no_upward_include(self):
        self.assertEqual(check_layers.check(SOURCES), [])


class FixtureTree(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.root = self.tmp.name
        write_tree(self.root, CLEAN)

    def tearDown(self):
        self.tmp.cleanup()

    def plant(self, rel, text):
        path = os.path.join(self.root, rel)
        with open(path, "a", encoding="utf-8") as f:
            f.write(text)

    def test_the_clean_tree_passes(self):
        code, out = run(self.root)
        self.assertEqual(code, 0, out)

    def test_a_game_folder_named_like_an_engine_folder_is_reported(self):
        os.makedirs(os.path.join(self.root, "Classes/platform"))
        self.assertEqual(check_layers.check(self.root), [
            "Classes/platform/: named like engine/platform/, so an include of platform/ does not "
            "say its layer"])

    def test_each_upward_include_is_reported(self):
        # (file, planted line, what it reaches, rule)
        cases = [
            ("engine/core/Director.cpp", '#include "storage/LevelManager.h"\n',
             "Classes/storage/LevelManager.h", "the engine knows nothing of the game"),
            ("engine/core/Director.cpp", '#include "CommandLine.h"\n',
             "app/desktop/CommandLine.h", "the engine knows nothing of a host"),
            ("engine/base/Ref.h", '#include "platform/GLView.h"\n',
             "engine/platform/GLView.h", "base reaches nothing else of the engine"),
            ("Classes/battle/GameLayer.cpp", '#include "CommandLine.h"\n',
             "app/desktop/CommandLine.h", "the game knows nothing of the desktop host"),
            ("Classes/storage/LevelManager.cpp", '#include "battle/GameLayer.cpp"\n',
             "Classes/battle/GameLayer.cpp", "storage includes no other game folder"),
            ("Classes/storage/LevelManager.cpp", '#include "host/HostBridge.h"\n',
             "Classes/host/HostBridge.h", "storage includes no other game folder"),
            ("Classes/sound/SoundManager.cpp", '#include <storage/LevelManager.h>\n',
             "Classes/storage/LevelManager.h", "sound includes no other game folder"),
            ("Classes/host/HostBridge.h", '#include "storage/LevelManager.h"\n',
             "Classes/storage/LevelManager.h", "the host bridge includes no other game folder"),
            # Through a relative path from the file's own folder.
            ("Classes/storage/LevelManager.h", '#include "../battle/GameLayer.cpp"\n',
             "Classes/battle/GameLayer.cpp", "storage includes no other game folder"),
        ]
        for rel, line, target, rule in cases:
            with self.subTest(rel=rel, line=line.strip()):
                write_tree(self.root, CLEAN)
                number = CLEAN[rel].count("\n") + 1
                self.plant(rel, line)
                code, out = run(self.root)
                self.assertEqual(code, 1)
                name = line.split()[1][1:-1]
                self.assertEqual(out, [f"{rel}:{number}: includes {name} ({target}): {rule}"])

    def test_commented_out_and_library_includes_are_not_followed(self):
        self.plant("Classes/storage/LevelManager.cpp",
                   '/*\n#include "battle/GameLayer.cpp"\n*/\n#include "json/json.h"\n')
        self.assertEqual(check_layers.check(self.root), [])

    def test_each_file_searches_its_own_root_first(self):
        # A game header named like an engine one: the engine includes its own, the game its.
        write_tree(self.root, {"Classes/base/Ref.h": "#pragma once\n"})
        self.assertEqual(check_layers.resolve(self.root, "engine/core/Director.cpp", True,
                                              "base/Ref.h"), "engine/base/Ref.h")
        reached = "includes base/Ref.h (Classes/base/Ref.h)"
        self.assertEqual(sorted(check_layers.check(self.root)), [
            "Classes/base/: named like engine/base/, so an include of base/ does not say its "
            "layer",
            f"Classes/host/HostBridge.h:2: {reached}: the host bridge includes no other "
            "game folder",
            f"Classes/sound/SoundManager.cpp:1: {reached}: sound includes no other game folder",
            f"Classes/storage/LevelManager.h:2: {reached}: storage includes no other game folder",
        ])

if __name__ == "__main__":
    if len(sys.argv) < 2:
        sys.stderr.write(__doc__)
        sys.exit(2)
    SOURCES = os.path.abspath(sys.argv[1])
    unittest.main(argv=sys.argv[:1] + sys.argv[2:])
