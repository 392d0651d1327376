#!/usr/bin/env python3
"""Checks the picture-family expander on small families in a temporary folder.

usage: test_expand_svg.py EXPAND_SVG.py   (exit status 1 and one line per failed case)
"""

import json
import os
import subprocess
import sys
import tempfile

TEMPLATE = '<svg width="{{px}}"><rect fill="{{hull}}"/>{{decal}}</svg>\n'
PALETTES = {"paint": {"blue": {"hull": "#00f", "accent": "#0ff"},
                      "red": {"hull": "#f00", "accent": "#ff0"}}}


def run(script, *args):
    return subprocess.run([sys.executable, script] + list(args), capture_output=True, text=True)


def make_art(folder, family):
    os.makedirs(os.path.join(folder, "planes"), exist_ok=True)
    with open(os.path.join(folder, "palettes.json"), "w") as f:
        json.dump(PALETTES, f)
    with open(os.path.join(folder, "planes", "paint.svgt"), "w") as f:
        f.write(TEMPLATE)
    with open(os.path.join(folder, "planes", "ship.variants.json"), "w") as f:
        json.dump(family, f)


def main(argv):
    script = argv[1]
    faults = []
    base = {"template": "paint.svgt", "output": "ship_{variant}.png", "palette": "paint",
            "values": {"px": "64", "decal": '<path stroke="{{accent}}"/>'}}
    # (label, family, variant, expected text or None, expected error part)
    cases = [
        ("palette colours and a decal naming a palette key", base, "red",
         '<svg width="64"><rect fill="#f00"/><path stroke="#ff0"/></svg>\n', None),
        ("a family's own variant entry wins over the palette",
         dict(base, variants={"blue": {"hull": "#123"}}), "blue",
         '<svg width="64"><rect fill="#123"/><path stroke="#0ff"/></svg>\n', None),
        ("a key without a value names the family, variant and key",
         dict(base, values={"decal": ""}), "blue", None, "variant blue: no value for {{px}}"),
        ("an unknown palette is named", dict(base, palette="none"), "blue", None,
         'no palette "none"'),
        ("an unknown variant is named", base, "green", None, 'no variant "green"'),
    ]
    for label, family, variant, expected, error in cases:
        with tempfile.TemporaryDirectory() as art:
            make_art(art, family)
            out = os.path.join(art, "out", "ship.svg")
            result = run(script, "--one", art, "planes/ship.variants.json", variant, out)
            if expected is not None:
                text = open(out).read() if os.path.exists(out) else None
                if result.returncode != 0 or text != expected:
                    faults.append("%s: got %r (%s)" % (label, text, result.stderr.strip()))
            elif result.returncode == 0 or error not in result.stderr or os.path.exists(out):
                faults.append("%s: expected a stop with %r, got %d %r"
                              % (label, error, result.returncode, result.stderr.strip()))
    # The list names one picture per variant, next to its family file.
    with tempfile.TemporaryDirectory() as art:
        make_art(art, base)
        listed = run(script, "--list", art).stdout.split()
        wanted = ["planes/ship.variants.json|blue|planes/ship_blue.png",
                  "planes/ship.variants.json|red|planes/ship_red.png"]
        if listed != wanted:
            faults.append("list: got %r" % listed)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
