#!/usr/bin/env python3
"""Writes the tables and levels into the built asset folder.

usage: build_levels.py CURVE_JSON OUTPUT_DIR

Files whose content did not change are left alone, so a rebuild touches nothing.
"""

import json
import os
import sys

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import levels  # noqa: E402
import opening  # noqa: E402
import tables  # noqa: E402


def documents(curve):
    out = {
        "wavhero.json": tables.hero_table(curve["hero"]),
        "action.json": tables.action_table(),
        "bullettype.json": tables.bullet_table(),
    }
    for track in "abcd":
        out["hero_add_%s.json" % track] = tables.medal_table(curve["medals"][track])
    out.update(levels.build_all(curve))
    return out


def opening_faults(docs):
    """A line per built level whose opening still reaches the hero (opening.py)."""
    moves, shots = levels.opening_tables()
    faults = []
    for name, tiled in sorted(docs.items()):
        if "wav" not in name:
            continue
        for obj, when, what in opening.intrusions(tiled.document(), moves, shots):
            faults.append("build_levels: %s object %d: a %s reaches the hero at %.2f s, before "
                          "%.2f s\n" % (name, obj["id"], what, when, opening.CLEAR_UNTIL))
    return faults


def write_if_changed(path, text):
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    try:
        with open(argv[1], encoding="utf-8") as f:
            curve = json.load(f)
    except (OSError, ValueError) as error:
        sys.stderr.write("build_levels: cannot read %s: %s\n" % (argv[1], error))
        return 1
    docs = documents(curve)
    faults = opening_faults(docs)
    if faults:
        sys.stderr.write("".join(faults))
        return 1
    os.makedirs(argv[2], exist_ok=True)
    for name, tiled in sorted(docs.items()):
        write_if_changed(os.path.join(argv[2], name), tiled.text())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
