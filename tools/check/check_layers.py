#!/usr/bin/env python3
"""The layering check: no include runs upwards between the code's folders (engine below the
game, the game below the desktop host, storage and sound below the rest of the game). One line
per fault, "FILE:LINE: includes NAME (RESOLVED): RULE".

An include is resolved as the compiler resolves it: the including file's own folder first (for
the quoted form), then the include roots of its target in the build's order. A name that no
root of its target holds is looked up in the other roots too, so an include the build would
refuse still names the layer it reaches for. Names no root holds (the libraries) are ignored.

usage: check_layers.py SOURCE_DIR   (exit status 1 when any fault is found)
"""

import os
import re
import sys

# The include roots of the build (target_include_directories), and the order in which the
# files under each folder search them.
ROOTS = ["engine", "Classes", "app/desktop", "tests", "tests/jni"]
SEARCH = [
    ("engine/", ["engine"]),
    ("Classes/", ["Classes", "engine"]),
    ("app/desktop/", ["app/desktop", "Classes", "engine"]),
    ("tests/jni/", ["tests/jni", "tests", "engine", "Classes"]),
    ("tests/", ["tests", "engine", "Classes"]),
    ("bench/", ["tests", "engine", "Classes"]),
    ("tools/", ["engine", "Classes"]),
]

# Folders whose files are read; build folders and assets are not.
SOURCE_FOLDERS = ["engine", "Classes", "app", "tests", "bench", "tools", "fuzz"]
EXTENSIONS = (".h", ".hpp", ".cpp", ".cc", ".c", ".inl")

# (files under, may not include files under, except files under, what the rule keeps).
RULES = [
    ("engine/", "Classes/", (), "the engine knows nothing of the game"),
    ("engine/base/", "engine/", ("engine/base/",), "base reaches nothing else of the engine"),
    ("engine/", "app/", (), "the engine knows nothing of a host"),
    ("Classes/", "app/", (), "the game knows nothing of the desktop host"),
    # The shared vocabulary (notification names) is constants only and stands on nothing.
    ("Classes/vocabulary/", "Classes/", ("Classes/vocabulary/",),
     "the vocabulary includes no other game folder"),
    ("Classes/storage/", "Classes/", ("Classes/storage/",),
     "storage includes no other game folder"),
    ("Classes/sound/", "Classes/", ("Classes/sound/",), "sound includes no other game folder"),
    ("Classes/host/", "Classes/", ("Classes/host/",),
     "the host bridge includes no other game folder"),
    ("tools/", "app/", (), "the tools know nothing of the desktop host"),
]

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^">]+)[">]')


def source_files(source_dir):
    """Every C/C++ file under the source folders, relative to `source_dir` with "/" joins."""
    found = []
    for top in SOURCE_FOLDERS:
        for folder, dirs, files in os.walk(os.path.join(source_dir, top)):
            dirs.sort()
            for name in sorted(files):
                if name.endswith(EXTENSIONS):
                    path = os.path.join(folder, name)
                    found.append(os.path.relpath(path, source_dir).replace(os.sep, "/"))
    return found


def search_order(rel):
    for prefix, roots in SEARCH:
        if rel.startswith(prefix):
            return roots + [r for r in ROOTS if r not in roots]
    return list(ROOTS)


def resolve(source_dir, rel, quoted, name):
    """The file `name` included from `rel` names, relative to `source_dir`; None outside
    the project."""
    candidates = []
    if quoted:
        candidates.append(os.path.join(os.path.dirname(rel), name))
    candidates += [os.path.join(root, name) for root in search_order(rel)]
    for candidate in candidates:
        candidate = os.path.normpath(candidate).replace(os.sep, "/")
        if candidate.startswith("../"):
            continue
        if os.path.isfile(os.path.join(source_dir, candidate)):
            return candidate
    return None


def includes(source_dir, rel):
    """(line, name, quoted) for each include directive of one file; block comments skipped."""
    with open(os.path.join(source_dir, rel), encoding="utf-8", errors="replace") as f:
        text = f.read()
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    found = []
    for number, line in enumerate(text.splitlines(), 1):
        m = INCLUDE.match(line)
        if m:
            found.append((number, m.group(2).strip(), m.group(1) == '"'))
    return found


def broken_rule(source, target):
    for below, above, allowed, why in RULES:
        if (source.startswith(below) and target.startswith(above) and
                not target.startswith(allowed)):
            return why
    return None


def shared_folder_names(source_dir):
    """A game folder named like an engine folder: an include of it would not say its layer."""
    def folders(top):
        path = os.path.join(source_dir, top)
        if not os.path.isdir(path):
            return set()
        return {name for name in os.listdir(path) if os.path.isdir(os.path.join(path, name))}
    return [f"Classes/{name}/: named like engine/{name}/, so an include of {name}/ does not say "
            f"its layer" for name in sorted(folders("engine") & folders("Classes"))]


def check(source_dir):
    """Every upward include, in file order, after any folder name the two roots share."""
    faults = shared_folder_names(source_dir)
    for rel in source_files(source_dir):
        for number, name, quoted in includes(source_dir, rel):
            target = resolve(source_dir, rel, quoted, name)
            if target is None:
                continue
            why = broken_rule(rel, target)
            if why:
                faults.append(f"{rel}:{number}: includes {name} ({target}): {why}")
    return faults


def main(argv):
    if len(argv) != 2:
        print(__doc__.strip().splitlines()[-1], file=sys.stderr)
        return 2
    source_dir = argv[1]
    if not os.path.isdir(source_dir):
        print(f"{source_dir}: not a folder", file=sys.stderr)
        return 2
    faults = check(source_dir)
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} layering fault(s)", file=sys.stderr)
        return 1
    print(f"layers: {len(source_files(source_dir))} files, no upward include")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
