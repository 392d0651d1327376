"""Names the code asks for: every string literal of Classes/ that ends in an asset extension is a
file the folder must hold, or (with printf conversions) a family of which one file must exist.

Not asset names:
- a bare extension (".plist"), which the code only compares against;
- a bare "X.json" in a class that also loads ".../X.json": the layout's animation key;
- a frame name passed to a sprite-frame lookup: it must be a frame of a sheet instead; any
  other name (or family) may also be met by a frame of a sheet, as when a name is formatted
  or kept in a constant before the lookup;
- a run-time file: the class joins the name to the writable path and never reads it bare
  from the assets.
"""

import re

EXTENSIONS = (".png", ".jpg", ".json", ".ExportJson", ".plist", ".mp3", ".ogg", ".wav", ".c3b",
              ".c3t", ".obj", ".fnt", ".ttf", ".txt", ".db", ".db3", ".xml", ".atlas", ".ini")
CONVERSION = re.compile(r"%(%|[-+ #0]*(\d*)(?:\.\d+)?(?:hh|h|ll|l|z)?([diuxXfFeEgGcs]))")
FRAME_LOOKUP = re.compile(r"(?:FrameName|FrameByName)\s*\(\s*$")
BARE_READ = re.compile(r"(?:getDataFromFile|getStringFromFile|fullPathForFilename|isFileExist)"
                       r"\s*\(\s*$")
WRITABLE_JOIN = re.compile(r"(?:getWritablePath\s*\(\s*\)|\b([A-Za-z_]\w*))\s*\+\s*$")


def is_asset_name(text):
    return text.endswith(EXTENSIONS) and not text.startswith(".") and "\n" not in text


def family_pattern(text):
    """A regex for the names a printf format can produce, or None when it has no conversion."""
    parts, last, found = [], 0, False
    for m in CONVERSION.finditer(text):
        parts.append(re.escape(text[last:m.start()]))
        last = m.end()
        if m.group(1) == "%":
            parts.append("%")
            continue
        found = True
        width, kind = m.group(2), m.group(3)
        if kind in "diu":
            parts.append(r"-?\d{%d,}" % max(1, int(width or 1)))
        elif kind in "xX":
            parts.append(r"[0-9a-fA-F]+")
        elif kind in "fFeEgG":
            parts.append(r"[-+.\deE]+")
        else:
            parts.append(r".+")
    parts.append(re.escape(text[last:]))
    return re.compile("".join(parts)) if found else None


def layout_keys(unit):
    """Bare names that are the last part of a path the same class names."""
    paths = [lit.text for _, lit in unit.literals() if "/" in lit.text]
    return {p.rsplit("/", 1)[1] for p in paths}


def _writable_vars(source):
    return set(re.findall(r"\b([A-Za-z_]\w*)\s*(?:=|\(|\{)[^;]*getWritablePath\s*\(", source.code))


def is_run_time_file(unit, source, lit):
    """True when every read of the name goes through the writable folder."""
    places = [(source, lit.start)]
    name = source.constant_of(lit)
    if name:
        places += list(unit.uses(name))
    joined = bare = 0
    for f, offset in places:
        before = f.before(offset)
        m = WRITABLE_JOIN.search(before)
        if m and (m.group(1) is None or m.group(1) in _writable_vars(f)):
            joined += 1
        if BARE_READ.search(before):
            bare += 1
    return joined > 0 and bare == 0


def check(units, assets):
    faults = []
    for unit in units:
        keys = layout_keys(unit)
        for source, lit in unit.literals():
            text = lit.text
            if not is_asset_name(text):
                continue
            if "/" not in text and text.endswith(".json") and text in keys:
                continue
            if FRAME_LOOKUP.search(source.before(lit.start)):
                if text not in assets.frame_names():
                    faults.append("%s: asks for missing frame %s" % (source.rel, text))
                continue
            if is_run_time_file(unit, source, lit):
                continue
            pattern = family_pattern(text)
            if pattern is not None:
                names = list(assets.files) + list(assets.frame_names())
                if not any(pattern.fullmatch(f) for f in names):
                    faults.append("%s: asks for family %s with no file" % (source.rel, text))
            elif not assets.exists(text) and text not in assets.frame_names():
                faults.append("%s: asks for missing file %s" % (source.rel, text))
    return sorted(set(faults))
