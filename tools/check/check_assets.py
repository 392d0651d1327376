#!/usr/bin/env python3
"""The whole-folder asset check: every name the code or the data asks for exists, the tables,
levels, dialogues and talks are well formed, and the layouts hold the widgets their screens look
up, and the skeletons hold the animations the code plays on them; every notification name is
declared once and is both posted and observed, and every text key has its text. One line per
fault, "FILE: rule" (FILE relative to the asset folder, or the source file for names taken from
the code).

usage: check_assets.py ASSETS_DIR SOURCE_DIR   (exit status 1 when any fault is found)
       check_assets.py --placeholders ASSETS_DIR   (lists the layouts' placeholder texts, no fault)
"""

import os
import sys

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import rules_code  # noqa: E402
import rules_data  # noqa: E402
import rules_layouts  # noqa: E402
import rules_placeholders  # noqa: E402
import rules_levels  # noqa: E402
import rules_vocabulary  # noqa: E402
import rules_skeletons  # noqa: E402
import rules_story  # noqa: E402
from assetdir import AssetFolder  # noqa: E402
from sources import read_units  # noqa: E402


def check(assets_dir, source_dir):
    """Every fault, in rule-set order, each line once."""
    assets = AssetFolder(assets_dir)
    units = read_units(source_dir)
    faults = []
    faults += rules_levels.check(assets)
    faults += rules_code.check(units, assets)
    faults += rules_vocabulary.check(units)
    faults += rules_vocabulary.text_keys(units, assets)
    faults += rules_data.check(assets)
    faults += rules_layouts.check(units, assets)
    faults += rules_skeletons.check(units, assets)
    faults += rules_story.check(assets)
    seen = set()
    return [f for f in faults if not (f in seen or seen.add(f))]


def main(argv):
    if len(argv) == 3 and argv[1] == "--placeholders" and os.path.isdir(argv[2]):
        for line in rules_placeholders.report(AssetFolder(argv[2])):
            print(line)
        return 0
    if len(argv) != 3 or not os.path.isdir(argv[1]) or not os.path.isdir(argv[2]):
        sys.stderr.write(__doc__)
        return 2
    faults = check(argv[1], argv[2])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
