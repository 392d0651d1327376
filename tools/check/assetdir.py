"""The built asset folder as the rule sets see it: which files exist and what the shared file
kinds (JSON, property lists, layouts, sprite sheets) hold."""

import json
import os
import plistlib
import posixpath


def folder_of(name):
    """The folder part of an asset name, with its trailing "/" ("" at the top)."""
    slash = name.rfind("/")
    return name[:slash + 1] if slash >= 0 else ""


class AssetFolder:
    def __init__(self, root):
        self.root = root
        self.files = set()
        for top, dirs, names in os.walk(root):
            dirs.sort()
            for name in names:
                rel = os.path.relpath(os.path.join(top, name), root)
                self.files.add(rel.replace(os.sep, "/"))
        self._frames = None
        self._layouts = None

    def exists(self, name):
        """Asset names are looked up from the top of the folder (the one search path)."""
        return posixpath.normpath(name) in self.files if name and not name.startswith("/") \
            else False

    def named(self, suffix):
        return sorted(f for f in self.files if f.endswith(suffix))

    def path(self, name):
        return os.path.join(self.root, *name.split("/"))

    def json(self, name):
        """(document, None) or (None, reason) for a file that is missing or does not parse."""
        try:
            with open(self.path(name), encoding="utf-8") as f:
                return json.load(f), None
        except OSError:
            return None, "missing"
        except ValueError as error:
            return None, "does not parse (%s)" % error

    def plist(self, name):
        try:
            with open(self.path(name), "rb") as f:
                return plistlib.load(f), None
        except OSError:
            return None, "missing"
        except Exception as error:  # plistlib raises several kinds for broken XML
            return None, "does not parse (%s)" % error

    def text(self, name):
        try:
            with open(self.path(name), "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return None

    def layouts(self):
        """Every layout file: a JSON document with a widget tree under "root" ("X/X.json" of
        the *UIXLayer screens and the others, such as "MainLayer_lucky/MainLayer_lucky.json")."""
        if self._layouts is None:
            self._layouts = []
            for name in self.named(".json"):
                doc, error = self.json(name)
                if not error and isinstance(doc, dict) and isinstance(doc.get("root"), dict):
                    self._layouts.append(name)
        return self._layouts

    def sheets(self):
        """Every sprite-sheet property list (a root dictionary with "frames") and its document."""
        out = {}
        for name in self.named(".plist"):
            doc, _ = self.plist(name)
            if isinstance(doc, dict) and isinstance(doc.get("frames"), dict):
                out[name] = doc
        return out

    def frame_names(self):
        """Names of all frames of all sheets: the sprite frame cache is one pool."""
        if self._frames is None:
            self._frames = set()
            for doc in self.sheets().values():
                self._frames.update(doc["frames"].keys())
        return self._frames


def is_particle_file(doc):
    """Particle files hold emitter settings at the root; sheets hold "frames"; the text table
    holds only texts."""
    return isinstance(doc, dict) and "frames" not in doc and \
        any(k in doc for k in ("maxParticles", "emissionRate", "texture", "life"))


def layout_widgets(doc):
    """Yields every widget object of a layout document, the root first."""
    stack = [doc.get("root")] if isinstance(doc, dict) else []
    while stack:
        node = stack.pop()
        if not isinstance(node, dict):
            continue
        yield node
        children = node.get("children")
        if isinstance(children, list):
            stack.extend(reversed(children))


def layout_animations(doc):
    items = doc.get("animations") if isinstance(doc, dict) else None
    return [a for a in items if isinstance(a, dict)] if isinstance(items, list) else []
