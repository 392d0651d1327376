#!/usr/bin/env python3
"""Writes the dialogue and guide talk files from the prose sources in assets/story/.

A source holds blocks; a block starts with "[name]" (the output file without ".json") and
holds one spoken line per text line: "Speaker/box/mood: text", box "up" or "down", mood
"normal", "happy", "angry" or "sad". "#" starts a comment line. A line opens its box with the
flash animation when the box changes (and on the first line); "Speaker/box/mood!:" forces
the flash, "Speaker/box/mood=:" forbids it.

usage: build_story.py OUTPUT_DIR SOURCE...   (checks everything before writing anything)
"""
import json
import os
import re
import sys

SPEAKERS = ("Yuki", "Robin", "Alice", "Jones", "Sophie", "Edison", "Herny", "Blues")
MOODS = {"normal": "1", "happy": "2", "angry": "3", "sad": "4"}
LINE = re.compile(r"^(\w+)/(up|down)/(\w+)([!=]?):\s*(.+?)\s*$")
HEADER = re.compile(r"^\[(\w+)\]$")
MIN_LINES, MAX_LINES = 3, 8
# Where the game reads each kind of file, relative to the asset folder.
DIALOGUE_DIR = "effect/levelNotice_plane/story"
DIALOGUE_NAME = re.compile(r"^(level_\d\d|zhixianlevel_\d\d)_bef$")
GUIDE_NAME = re.compile(r"^level_xinshou\w*$")


def parse(path, errors):
    """Returns [(block name, [line dict])] of one source, appending problems to errors."""
    blocks = []
    with open(path, encoding="utf-8") as source:
        for number, raw in enumerate(source, 1):
            text = raw.strip()
            where = "%s:%d" % (os.path.basename(path), number)
            if not text or text.startswith("#"):
                continue
            header = HEADER.match(text)
            if header:
                blocks.append((header.group(1), [], where))
                continue
            line = LINE.match(text)
            if not line or not blocks:
                errors.append("%s: not a line \"Speaker/box/mood: text\"" % where)
                continue
            name, box, mood, flash, content = line.groups()
            if name not in SPEAKERS:
                errors.append("%s: unknown speaker %s" % (where, name))
            if mood not in MOODS:
                errors.append("%s: unknown mood %s" % (where, mood))
            # The typing effect steps one byte for ASCII and three for anything else.
            odd = [c for c in content if len(c.encode("utf-8")) not in (1, 3)]
            if odd:
                errors.append("%s: %r is neither ASCII nor a three-byte character" %
                              (where, odd[0]))
            lines = blocks[-1][1]
            previous = lines[-1]["position"] if lines else None
            position = "true" if box == "up" else "false"
            cartoon = flash == "!" or (flash != "=" and position != previous)
            lines.append({"id": str(len(lines) + 1), "position": position,
                          "cartoon": "true" if cartoon else "false",
                          "iconIndex": MOODS.get(mood, "1"), "name": name,
                          "content": content})
    return blocks


def check(name, lines, where, errors):
    """Returns the output path of a block relative to the asset folder, or None."""
    if not MIN_LINES <= len(lines) <= MAX_LINES:
        errors.append("%s: [%s] has %d lines, wants %d to %d" %
                      (where, name, len(lines), MIN_LINES, MAX_LINES))
    if DIALOGUE_NAME.match(name):
        # The dialogue always types its first line into the upper box.
        if lines and lines[0]["position"] != "true":
            errors.append("%s: [%s] must open in the upper box" % (where, name))
        return DIALOGUE_DIR + "/" + name + ".json"
    if GUIDE_NAME.match(name):
        if any(line["position"] != "false" for line in lines):
            errors.append("%s: [%s] is a guide talk: lower box only" % (where, name))
        return name + ".json"
    errors.append("%s: [%s] is neither a dialogue nor a guide talk" % (where, name))
    return None


def main(argv):
    if len(argv) < 3:
        sys.stderr.write(__doc__)
        return 2
    output, errors, files = argv[1], [], {}
    for path in argv[2:]:
        for name, lines, where in parse(path, errors):
            relative = check(name, lines, where, errors)
            if relative in files:
                errors.append("%s: [%s] written twice" % (where, name))
            elif relative:
                files[relative] = lines
    if errors:
        sys.stderr.write("\n".join(errors) + "\n")
        return 1
    for relative, lines in sorted(files.items()):
        target = os.path.join(output, relative)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        text = json.dumps(lines, ensure_ascii=False, indent=1) + "\n"
        # Unchanged files keep their time so the loader's caches stay valid.
        if os.path.exists(target):
            with open(target, encoding="utf-8") as old:
                if old.read() == text:
                    continue
        with open(target, "w", encoding="utf-8") as out:
            out.write(text)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
