"""Skeletons have the animations the code plays on them: where a class makes an armature by a
name it spells out (`x = Armature::create("dianji")`, or its own `init("dianji")`) and plays
an animation on it by a whole number or a constant of one (`playWithIndex(0)`,
`playWithIndex(kLoop)`) or by a name (`play("Animation1")`), the armature of that name in the
asset folder must have that animation. Indices and names the code works out at run time are
left to the tests of those classes."""

import re

CREATE = re.compile(r"(\w+)\s*=\s*(?:engine::)?Armature::create\s*\(\s*$")
INIT = re.compile(r"(?<![\w.>:])(?:Armature::)?init\s*\(\s*$")
PLAY = re.compile(r"(?:(\w+)\s*->\s*|(?<![\w.>]))getAnimation\s*\(\s*\)\s*->\s*"
                  r"(playWithIndex|play)\s*\(\s*([A-Za-z_]\w*|\d+)?")


def armatures(assets):
    """Armature name -> (skeleton file, movement names in order)."""
    found = {}
    for name in assets.named(".ExportJson"):
        doc, error = assets.json(name)
        if error or not isinstance(doc, dict):
            continue
        for armature in doc.get("armatures") or []:
            if isinstance(armature, dict) and isinstance(armature.get("name"), str):
                movements = [m.get("name") for m in armature.get("movements") or []
                             if isinstance(m, dict)]
                found.setdefault(armature["name"], (name, movements))
    return found


def _constants(unit):
    """Whole-number constants of a class (`kLoop = 1`) and its text constants
    (`kArmature = "Box"`)."""
    numbers, texts = {}, {}
    for f in unit.files:
        for m in re.finditer(r"\b([A-Za-z_]\w*)\s*=\s*(\d+)\b", f.code):
            numbers.setdefault(m.group(1), int(m.group(2)))
        for lit in f.literals:
            name = f.constant_of(lit)
            if name:
                texts.setdefault(name, lit.text)
    return numbers, texts


def _made(unit, texts):
    """Variable (or None for the class itself) -> armature name, where the code spells it."""
    made = {}
    for f in unit.files:
        for lit in f.literals:
            before = f.before(lit.start)
            m = CREATE.search(before)
            if m:
                made[m.group(1)] = lit.text
            elif INIT.search(before):
                made[None] = lit.text
        for name, text in texts.items():
            for m in re.finditer(r"(\w+)\s*=\s*(?:engine::)?Armature::create\s*\(\s*%s\s*\)"
                                 % re.escape(name), f.code):
                made[m.group(1)] = text
            if re.search(r"(?<![\w.>:])(?:Armature::)?init\s*\(\s*%s\s*\)" % re.escape(name),
                         f.code):
                made[None] = text
    return made


def check(units, assets):
    known = armatures(assets)
    faults = []
    for unit in units:
        numbers, texts = _constants(unit)
        made = _made(unit, texts)
        if not made:
            continue
        for f in unit.files:
            for m in PLAY.finditer(f.code):
                owner = m.group(1)
                armature = made.get(owner)
                if armature is None or armature not in known:
                    continue  # a name worked out at run time, or a missing file (code rules)
                skeleton, movements = known[armature]
                kind, argument = m.group(2), m.group(3)
                if kind == "playWithIndex":
                    index = int(argument) if argument and argument.isdigit() \
                        else numbers.get(argument)
                    if index is not None and index >= len(movements):
                        faults.append("%s: plays animation %d of %s, which has %d (%s)"
                                      % (f.rel, index, armature, len(movements), skeleton))
                else:
                    # play("name"): the literal right after the parenthesis.
                    lit = next((l for l in f.literals if l.start >= m.end() - 1 and
                                f.code[m.end():l.start].strip() == ""), None)
                    if lit and lit.text not in movements:
                        faults.append("%s: plays animation %s of %s, which has none of that "
                                      "name (%s)" % (f.rel, lit.text, armature, skeleton))
    return sorted(set(faults))
