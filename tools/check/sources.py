"""String literals of the game's C++ sources, with comments removed, for the rules that follow
names from the code into the asset folder."""

import os
import re

SIMPLE_ESCAPES = {"n": "\n", "t": "\t", "r": "\r", "0": "\0", "a": "\a", "b": "\b",
                  "f": "\f", "v": "\v"}


class Literal:
    """One string literal: its decoded text, its line (1-based) and where it sits in `code`."""

    def __init__(self, text, line, start, end):
        self.text, self.line, self.start, self.end = text, line, start, end


def _decode(body):
    out, i = [], 0
    while i < len(body):
        c = body[i]
        if c == "\\" and i + 1 < len(body):
            nxt = body[i + 1]
            out.append(SIMPLE_ESCAPES.get(nxt, nxt))
            i += 2
        else:
            out.append(c)
            i += 1
    return "".join(out)


def scan(text):
    """(code, literals): `code` is `text` with comments and the insides of literals blanked
    (line breaks kept, so offsets and lines stay true); adjacent literals are joined as the
    compiler joins them."""
    code = list(text)
    literals = []
    i, n, line = 0, len(text), 1

    def blank(a, b):
        for k in range(a, b):
            if code[k] != "\n":
                code[k] = " "

    while i < n:
        c = text[i]
        if c == "\n":
            line += 1
            i += 1
        elif text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
            blank(i, end)
            i = end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
            line += text.count("\n", i, end)
            blank(i, end)
            i = end
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not _ident(text[i - 1])):
            open_paren = text.find("(", i + 2)
            delim = text[i + 2:open_paren]
            close = text.find(")" + delim + '"', open_paren)
            close = n if close < 0 or open_paren < 0 else close
            body = text[open_paren + 1:close]
            end = min(n, close + len(delim) + 2)
            literals.append(Literal(body, line, i, end))
            line += body.count("\n")
            blank(i + 1, end - 1)
            i = end
        elif c in "\"'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            end = min(j + 1, n)
            if c == '"':
                literals.append(Literal(_decode(text[i + 1:j]), line, i, end))
            blank(i + 1, end - 1)
            i = end
        else:
            i += 1
    code = "".join(code)
    joined = []
    for lit in literals:
        if joined and code[joined[-1].end:lit.start].strip() == "":
            prev = joined[-1]
            joined[-1] = Literal(prev.text + lit.text, prev.line, prev.start, lit.end)
        else:
            joined.append(lit)
    return code, joined


def _ident(c):
    return c.isalnum() or c == "_"


class SourceFile:
    def __init__(self, rel, text):
        self.rel = rel
        self.code, self.literals = scan(text)

    def before(self, offset, length=200):
        """The code just before `offset`, for matching what a literal is passed to."""
        return self.code[max(0, offset - length):offset]

    def constant_of(self, lit):
        """The name a literal is given (`kFile = "..."`), or None."""
        m = re.search(r"\b([A-Za-z_]\w*)\s*(?:\[\s*\])?\s*=\s*$", self.before(lit.start))
        return m.group(1) if m else None


class SourceUnit:
    """A class's header and source together: constants of one are used in the other."""

    def __init__(self, files):
        self.files = files

    def literals(self):
        for f in self.files:
            for lit in f.literals:
                yield f, lit

    def uses(self, name):
        """Offsets where an identifier is used, outside its own definition."""
        pattern = re.compile(r"(?<![\w.])%s\b(?!\s*(?:\[\s*\])?\s*=[^=])" % re.escape(name))
        for f in self.files:
            for m in pattern.finditer(f.code):
                yield f, m.start()


def read_units(source_dir):
    """The game's sources under Classes/, grouped by folder and stem."""
    groups = {}
    classes = os.path.join(source_dir, "Classes")
    for top, dirs, names in os.walk(classes):
        dirs.sort()
        for name in sorted(names):
            stem, ext = os.path.splitext(name)
            if ext not in (".cpp", ".h"):
                continue
            path = os.path.join(top, name)
            rel = os.path.relpath(path, source_dir).replace(os.sep, "/")
            with open(path, encoding="utf-8", errors="replace") as f:
                groups.setdefault(os.path.join(top, stem), []).append(SourceFile(rel, f.read()))
    return [SourceUnit(files) for _, files in sorted(groups.items())]
