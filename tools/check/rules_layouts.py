"""Layouts hold what their screens look up: every widget name a class names (other than the
names it gives to widgets it makes itself) must be a widget of a layout the class loads, every
timeline animation it plays must be one of that layout's, and every timeline must drive a widget
of its own layout."""

import re

from assetdir import layout_animations, layout_widgets

WIDGET_PREFIXES = ("Button", "Label", "Image", "Panel", "ScrollView", "LoadingBar", "Text",
                   "Slider", "CheckBox", "TextField", "ListView", "PageView", "BitmapLabel",
                   "AtlasLabel", "ProgressBar", "Layout")
WIDGET_NAME = re.compile(r"(?:%s)_\w+" % "|".join(WIDGET_PREFIXES))
GIVE = re.compile(r"setName\s*\(\s*$")
PLAY = re.compile(r"playActionByName\s*\(\s*([^,()]*?)\s*,\s*$")


def _key(name):
    return name.rsplit("/", 1)[-1]


def loaded_layouts(unit, assets):
    layouts = set(assets.layouts())
    return sorted({lit.text for _, lit in unit.literals()
                   if "/" in lit.text and lit.text in layouts})


def _layout_key_of(unit, source, argument, offset):
    """The layout key the first argument of playActionByName (at `offset`) stands for, or
    None when it cannot be told from the code."""
    if argument.startswith('"'):
        for lit in source.literals:
            if lit.start == offset:
                return _key(lit.text)
        return None
    for f, lit in unit.literals():
        if f.constant_of(lit) == argument:
            return _key(lit.text)
    return None


def check_layout_timelines(name, doc):
    names = {w.get("name") for w in layout_widgets(doc)}
    faults = []
    for animation in layout_animations(doc):
        for timeline in animation.get("timelines") or []:
            widget = timeline.get("widget") if isinstance(timeline, dict) else None
            if isinstance(widget, str) and widget not in names:
                faults.append("%s: animation %s drives missing widget %s"
                              % (name, animation.get("name"), widget))
    return faults


def check(units, assets):
    faults = []
    for name in assets.layouts():
        doc, error = assets.json(name)
        if not error:
            faults += check_layout_timelines(name, doc)
    for unit in units:
        layouts = {}
        for name in loaded_layouts(unit, assets):
            doc, error = assets.json(name)
            if not error:
                layouts[name] = doc
        if not layouts:
            continue  # a missing layout is reported by the code rules
        widgets = {w.get("name") for doc in layouts.values() for w in layout_widgets(doc)}
        # Names the class gives to widgets it makes itself are not looked up in a layout.
        widgets |= {lit.text for f, lit in unit.literals() if GIVE.search(f.before(lit.start))}
        shown = ", ".join(sorted(layouts))
        for source, lit in unit.literals():
            if WIDGET_NAME.fullmatch(lit.text) and lit.text not in widgets:
                faults.append("%s: looks up widget %s not in %s" % (source.rel, lit.text, shown))
            before = source.before(lit.start)
            m = PLAY.search(before)
            if not m:
                continue
            offset = lit.start - len(before) + m.start(1)
            key = _layout_key_of(unit, source, m.group(1), offset)
            targets = [n for n in layouts if key is None or _key(n) == key]
            animations = {a.get("name") for n in targets for a in layout_animations(layouts[n])}
            if not targets or lit.text not in animations:
                where = ", ".join(targets) if targets else "a layout it loads (key %s)" % key
                faults.append("%s: plays animation %s not in %s" % (source.rel, lit.text, where))
    return sorted(set(faults))
