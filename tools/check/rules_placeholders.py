"""Layout placeholders: texts a layout gives a text widget only to hold its place until the
code fills it. A player must never read one; the screen tests find any left on a running
screen (tests/support/game/Placeholders.h follows the same rule). This listing is informative:
a placeholder in a layout is no fault, only one left on screen is.

A text is a placeholder when, blanks trimmed, it is "..." or "…", or it is "Lv." and a number
("Lv. 9999"), or it holds a run of three or more 9s ("999", "99999", "9999 / 10"). Other numbers
("0", "100", "1000") can be what the screen really shows, so they are not counted.
"""

import re

NINES = re.compile(r"9{3,}")
LEVEL = re.compile(r"Lv\.\s*\d+")
ELLIPSES = ("...", "\u2026")
# Widget types whose layout text is what a player reads (a button's title is the caption).
TEXT_TYPES = ("Text", "TextBMFont", "TextAtlas", "Label", "LabelBMFont", "LabelAtlas")


def is_placeholder(text):
    text = text.strip()
    return text in ELLIPSES or LEVEL.fullmatch(text) is not None or NINES.search(text) is not None


def _paths(doc):
    """(name path, widget) of every widget, the path from below the root joined by "/"."""
    root = doc.get("root") if isinstance(doc, dict) else None
    stack = [(root, "")] if isinstance(root, dict) else []
    while stack:
        node, above = stack.pop()
        yield above, node
        name = node.get("name") if isinstance(node.get("name"), str) else ""
        here = "%s/%s" % (above, name) if above else name
        children = node.get("children")
        if isinstance(children, list):
            stack.extend((c, here) for c in reversed(children) if isinstance(c, dict))


def placeholders(assets):
    """{layout: [(widget path, text)]} of every layout that has a placeholder text."""
    out = {}
    for name in assets.layouts():
        doc, error = assets.json(name)
        if error:
            continue
        found = []
        for above, widget in _paths(doc):
            text = widget.get("text")
            if widget.get("type") in TEXT_TYPES and isinstance(text, str) and \
                    is_placeholder(text):
                path = "%s/%s" % (above, widget.get("name")) if above else widget.get("name")
                found.append((path, text))
        if found:
            out[name] = found
    return out


def report(assets):
    """The listing, one line a widget: "LAYOUT: PATH "TEXT"."""
    return ["%s: %s \"%s\"" % (name, path, text)
            for name, found in sorted(placeholders(assets).items()) for path, text in found]
