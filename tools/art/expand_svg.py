#!/usr/bin/env python3
"""Expands picture families: one SVG template, many pictures that differ in a few values.

usage: expand_svg.py --list ART_DIR
       expand_svg.py --one ART_DIR FAMILY.variants.json VARIANT OUT.svg

A family is a file NAME.variants.json under the art folder:

    {"template": "plane_paint.svgt",          (next to the family file)
     "output": "diji01_{variant}.png",        (next to the family file, in the built assets)
     "palette": "enemy",                      (optional: a set of palettes.json)
     "values": {"px": "128"},                 (optional: the same for every variant)
     "variants": {"b01": {"core": "#fff"}}}   (optional: added to / instead of the palette)

A variant's values are the family "values", then the palette's entry of that name, then the
family's own "variants" entry of that name (later ones win). Every "{{key}}" of the template
is replaced by its value; a key without a value stops with the family, variant and key named,
so a half-filled picture is never written. "--list" prints "FAMILY|VARIANT|OUTPUT" lines (paths
relative to the art folder) for the build to make one rule per picture.
"""

import json
import os
import re
import sys

KEY = re.compile(r"\{\{([A-Za-z0-9_]+)\}\}")


def fail(message):
    sys.stderr.write("expand_svg: %s\n" % message)
    sys.exit(1)


def read_json(path):
    try:
        with open(path, encoding="utf-8") as source:
            return json.load(source)
    except (OSError, ValueError) as error:
        fail("%s: %s" % (path, error))


def families(art):
    for folder, _, names in sorted(os.walk(art)):
        for name in sorted(names):
            if name.endswith(".variants.json"):
                yield os.path.relpath(os.path.join(folder, name), art)


def variant_values(art, family_rel):
    """Variant name -> its values, in a stable order."""
    family = read_json(os.path.join(art, family_rel))
    palettes = {}
    if "palette" in family:
        palettes = read_json(os.path.join(art, "palettes.json")).get(family["palette"])
        if palettes is None:
            fail("%s: no palette \"%s\" in palettes.json" % (family_rel, family["palette"]))
    own = family.get("variants", {})
    names = list(palettes) + [n for n in own if n not in palettes]
    if not names:
        fail("%s: no variants" % family_rel)
    out = {}
    for name in names:
        values = dict(family.get("values", {}))
        values.update(palettes.get(name, {}))
        values.update(own.get(name, {}))
        values["variant"] = name
        out[name] = values
    return family, out


def output_of(family_rel, family, variant):
    return os.path.join(os.path.dirname(family_rel), family["output"].replace("{variant}", variant))


def expand(art, family_rel, variant):
    family, variants = variant_values(art, family_rel)
    if variant not in variants:
        fail("%s: no variant \"%s\"" % (family_rel, variant))
    values = variants[variant]
    template_path = os.path.join(art, os.path.dirname(family_rel), family["template"])
    try:
        with open(template_path, encoding="utf-8") as source:
            text = source.read()
    except OSError as error:
        fail("%s: template %s" % (family_rel, error))

    def value(match):
        key = match.group(1)
        if key not in values:
            fail("%s variant %s: no value for {{%s}}" % (family_rel, variant, key))
        return str(values[key])

    # Values may hold keys themselves (a decal naming the accent colour): two rounds.
    return KEY.sub(value, KEY.sub(value, text))


def main(argv):
    if len(argv) == 3 and argv[1] == "--list":
        art = argv[2]
        for family_rel in families(art):
            family, variants = variant_values(art, family_rel)
            for name in variants:
                print("%s|%s|%s" % (family_rel, name, output_of(family_rel, family, name)))
        return 0
    if len(argv) == 6 and argv[1] == "--one":
        text = expand(argv[2], argv[3], argv[4])
        os.makedirs(os.path.dirname(os.path.abspath(argv[5])), exist_ok=True)
        with open(argv[5], "w", encoding="utf-8") as target:
            target.write(text)
        return 0
    sys.stderr.write(__doc__)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
