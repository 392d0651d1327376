"""The shared vocabulary: notification names, profile keys, text keys and battle phases are
declared once, in their headers, and each notification is both posted and observed somewhere in
Classes/; every text key has its text in the text table.

A use of a notification constant counts as a post or an observer by what it is passed to
(ROLES); a use the table cannot place is reported, so that a new way of passing a name is added
here rather than silently escaping the check. No file but its header spells a name or a key
out, no literal is posted or observed directly, and no phase is a bare number.
"""

import re

VOCABULARY = "Classes/vocabulary/Notifications.h"
KEYS = "Classes/storage/ProfileKeys.h"
TEXT_KEYS = "Classes/vocabulary/TextKeys.h"
TEXT_TABLE = "information_kestra.plist"
# A literal given as the key of a text look-up or a message window, or as the format of one.
TEXT_LOOKUP = re.compile(r"\b(?:getString|showMessageWindow)\s*\(\s*"
                         r"(?:(?:\w+::)*format\s*\(\s*)?$")
FAMILY = re.compile(r"%0?(\d*)d")
BARE_PHASE = re.compile(r"\bbattlePhase\s*(?:==|!=|=)\s*-?\d")
DECLARATION = re.compile(r'constexpr\s+char\s+(k\w+)\s*\[\s*\]\s*=\s*$')

POST, OBSERVE = "posted", "observed"

# What the code just before a name says it is for. Searched at the end of the code before the
# use, so each pattern ends in $.
ROLES = [
    (re.compile(r"postNotification\s*\(\s*$"), POST),
    (re.compile(r"\bpost\s*\(\s*$"), POST),  # the classes' one-line helpers
    (re.compile(r"addObserver\s*\([^,;]*,\s*$"), OBSERVE),
    # A timed aura posts as it appears and goes; it is ended or renewed by its lists.
    (re.compile(r"\b(?:appear|gone)Notification\s*=\s*$"), POST),
    (re.compile(r"\b(?:remove|reset)Notifications\s*=\s*\{[^};]*$"), OBSERVE),
    # A pick-up names what its collection posts.
    (re.compile(r"\bpickupNotification\s*\(\s*\)[^{};]*\{\s*return\s*$"), POST),
    # A skill button: (posted by a tap, observed to start the cool-down, {posted at its end}).
    (re.compile(r"\bSkillButtonBase\s*\(\s*$"), POST),
    (re.compile(r"\bSkillButtonBase\s*\(\s*\w+\s*,\s*$"), OBSERVE),
    (re.compile(r"\bSkillButtonBase\s*\(\s*\w+\s*,\s*\w+\s*,\s*\{[^};]*$"), POST),
]
# A table a class subscribes from: the body of anything named "observed...".
OBSERVED_TABLE = re.compile(r"\b\w*[oO]bserved\w*\s*(?:\[\s*\])?\s*(?:\(\s*\))?\s*(?:const\s*)?"
                            r"=?\s*\{")

# Names one side of which belongs to a screen not built yet: text -> why, e.g.
# "Victory_show": "observed by the victory screen, not built yet". Today every name has both.
ALLOWED_UNOBSERVED = {}
ALLOWED_UNPOSTED = {}


def vocabulary(units, header=VOCABULARY):
    """{constant: text} of a vocabulary header, or None when the sources have none."""
    for unit in units:
        for source in unit.files:
            if source.rel == header:
                names = {}
                for lit in source.literals:
                    m = DECLARATION.search(source.before(lit.start))
                    if m:
                        names[m.group(1)] = lit.text
                return names
    return None


def _spans(code):
    """(start, end) of every observed-table body."""
    spans = []
    for m in OBSERVED_TABLE.finditer(code):
        depth, i = 0, m.end() - 1
        while i < len(code):
            if code[i] == "{":
                depth += 1
            elif code[i] == "}":
                depth -= 1
                if depth == 0:
                    break
            i += 1
        spans.append((m.end(), i))
    return spans


def role(source, offset, spans):
    before = source.before(offset, 400)
    for pattern, what in ROLES:
        if pattern.search(before):
            return what
    if any(a <= offset < b for a, b in spans):
        return OBSERVE
    return None


def check(units):
    faults = notifications(units)
    keys = {text: name for name, text in (vocabulary(units, KEYS) or {}).items()}
    for unit in units:
        for source in unit.files:
            if source.rel == KEYS:
                continue
            for lit in source.literals:
                if lit.text in keys:
                    faults.append("%s: spells out profile key %s (%s is its name)"
                                  % (source.rel, lit.text, keys[lit.text]))
            for m in BARE_PHASE.finditer(source.code):
                if re.search(r"\bint\s+$", source.before(m.start())):
                    continue  # the field's own declaration, in storage, which cannot see it
                line = source.code.count("\n", 0, m.start()) + 1
                faults.append("%s:%d: a battle phase as a bare number (battle/BattlePhase.h)"
                              % (source.rel, line))
    return faults


def text_keys(units, assets):
    """Text keys are named from TextKeys.h and each has its text in the table. A "%02d" family
    needs members numbered 01 to 99 with no gap between its first and its last (a family need
    not start at 01: the unlock offers start at the sixth plane)."""
    names = vocabulary(units, TEXT_KEYS)
    if names is None:
        return []
    faults = []
    texts = {text: name for name, text in names.items()}
    for unit in units:
        for source in unit.files:
            if source.rel == TEXT_KEYS:
                continue
            for lit in source.literals:
                if lit.text in texts:
                    faults.append("%s: spells out text key %s (%s is its name)"
                                  % (source.rel, lit.text, texts[lit.text]))
                elif TEXT_LOOKUP.search(source.before(lit.start)):
                    faults.append("%s:%d: text key %s is not in %s"
                                  % (source.rel, lit.line, lit.text, TEXT_KEYS))
    table, error = assets.plist(TEXT_TABLE)
    if error or not isinstance(table, dict):
        return faults + ["%s: the text table %s" % (TEXT_TABLE, error or "is not a dictionary")]
    keys = {k for k, v in table.items() if isinstance(v, str)}
    for name, text in sorted(names.items()):
        if not FAMILY.search(text):
            if text not in keys:
                faults.append("%s: %s (%s) has no text in %s" % (TEXT_KEYS, text, name, TEXT_TABLE))
            continue
        members = [n for n in range(1, 100) if _member(text, n) in keys]
        if not members:
            faults.append("%s: %s (%s) has no member in %s" % (TEXT_KEYS, text, name, TEXT_TABLE))
            continue
        for n in range(members[0], members[-1] + 1):
            if n not in members:
                faults.append("%s: %s (%s) has no text %s between its first and last in %s"
                              % (TEXT_KEYS, text, name, _member(text, n), TEXT_TABLE))
    return faults


def _member(family, n):
    return FAMILY.sub(lambda m: "%0*d" % (int(m.group(1) or 0), n), family, count=1)


def notifications(units):
    names = vocabulary(units)
    faults = []
    texts = {} if names is None else {text: name for name, text in names.items()}
    uses = {name: set() for name in names or {}}
    pattern = re.compile(r"(?<![\w.])(%s)\b" % "|".join(map(re.escape, names))) if names else None
    for unit in units:
        for source in unit.files:
            if source.rel == VOCABULARY:
                continue
            spans = _spans(source.code)
            for lit in source.literals:
                if lit.text in texts:
                    faults.append("%s: spells out notification %s (%s is its name)"
                                  % (source.rel, lit.text, texts[lit.text]))
                elif role(source, lit.start, spans) is not None:
                    faults.append("%s: notification %s is not in %s"
                                  % (source.rel, lit.text, VOCABULARY))
            if pattern is None:
                continue
            for m in pattern.finditer(source.code):
                what = role(source, m.start(), spans)
                if what is None:
                    line = source.code.count("\n", 0, m.start()) + 1
                    faults.append("%s:%d: %s is neither posted nor observed here as the check "
                                  "knows (tools/check/rules_vocabulary.py ROLES)"
                                  % (source.rel, line, m.group(1)))
                else:
                    uses[m.group(1)].add(what)
    for name, text in sorted((names or {}).items()):
        got = uses[name]
        if POST not in got and text not in ALLOWED_UNPOSTED:
            faults.append("%s: %s is never posted" % (VOCABULARY, text))
        if OBSERVE not in got and text not in ALLOWED_UNOBSERVED:
            faults.append("%s: %s is posted but never observed" % (VOCABULARY, text)
                          if got else "%s: %s is never observed" % (VOCABULARY, text))
    return faults
