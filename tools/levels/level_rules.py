#!/usr/bin/env python3
"""Rules over the built asset folder: the tables and the levels for now; later steps add the
other kinds of assets. Every fault is reported as "FILE: rule" so a broken file names itself.

usage: level_rules.py ASSETS_DIR   (exit status 1 and one line per fault when any is found)
"""

import json
import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import opening  # noqa: E402

MAIN_LEVELS = 60
SIDE_LEVELS = 4
TABLES = ["wavhero.json", "hero_add_a.json", "hero_add_b.json", "hero_add_c.json",
          "hero_add_d.json", "action.json", "bullettype.json"]
HEADER = ["type", "version", "tiledversion", "orientation", "renderorder", "width", "height",
          "tilewidth", "tileheight", "infinite", "nextlayerid", "nextobjectid", "tilesets"]
PLACEMENT_KEYS = ["enemyID", "enemyColor", "AIAction", "BulletAction", "Health", "Attack",
                  "ItemsGrade", "distance"]
# Models the enemy and boss classes can load; bosses are 50 + a model.
ENEMY_MODELS = set(range(1, 7)) | set(range(11, 20)) | set(range(21, 24))
BOSS_IDS = {50 + m for m in ENEMY_MODELS}
MISSILE = 99
COLOURS = set(range(1, 7))
MIN_LAYERS = {"action.json": 20, "bullettype.json": 20, "wavhero.json": 50}


def level_names():
    return ["wav%02d.json" % n for n in range(1, MAIN_LEVELS + 1)] + \
        ["zhixianwav%02d.json" % n for n in range(1, SIDE_LEVELS + 1)]


def _decimal(text):
    try:
        return float(text)
    except (TypeError, ValueError):
        return None


def _int(text):
    value = _decimal(text)
    return int(value) if value is not None and value.is_integer() else None


def _value_text(value):
    """A property value as our loader sees it: integers as decimals, booleans as words."""
    if isinstance(value, bool):
        return "true" if value else "false"
    if isinstance(value, float) and value.is_integer():
        return str(int(value))
    return value if isinstance(value, str) else str(value)


def plain_properties(props):
    """Properties in the old form (an object of strings), whichever form the file holds.
    Tiled writes an array of {name, type, value} when it saves; None when neither form."""
    if isinstance(props, dict):
        return props
    if isinstance(props, list) and all(isinstance(p, dict) and isinstance(p.get("name"), str)
                                       and "value" in p for p in props):
        return {p["name"]: _value_text(p["value"]) for p in props}
    return None


def normalise(doc):
    """Turns every property array of a map into the old form, in place (after check_tiled)."""
    for layer in doc["layers"]:
        if layer.get("properties") is not None:
            layer["properties"] = plain_properties(layer["properties"])
        for obj in layer.get("objects", []):
            if obj.get("properties") is not None:
                obj["properties"] = plain_properties(obj["properties"])
    return doc


def check_tiled(name, doc):
    """The document opens in Tiled as an object-layer map our loader reads."""
    faults = []
    if not isinstance(doc, dict) or not isinstance(doc.get("layers"), list):
        return ["%s: not a map with a layers array" % name]
    faults += ["%s: header key %s missing" % (name, k) for k in HEADER if k not in doc]
    if doc.get("type") != "map" or doc.get("orientation") != "orthogonal":
        faults.append("%s: not an orthogonal map" % name)
    layer_ids, object_ids = set(), set()
    for layer in doc["layers"]:
        lname = "%s layer %s" % (name, layer.get("name"))
        if layer.get("type") != "objectgroup":
            faults.append("%s: not an objectgroup (groups are not supported)" % lname)
        if layer.get("visible") is not True or layer.get("opacity") != 1:
            faults.append("%s: hidden or transparent" % lname)
        if layer.get("id") in layer_ids or not isinstance(layer.get("id"), int):
            faults.append("%s: layer id missing or repeated" % lname)
        layer_ids.add(layer.get("id"))
        for key in ("offsetx", "offsety"):
            if layer.get(key, 0) != 0:
                faults.append("%s: layer offsets are not supported" % lname)
        props = layer.get("properties")
        if props is not None and plain_properties(props) is None:
            faults.append("%s: properties are neither an object nor a Tiled array" % lname)
        for obj in layer.get("objects", []):
            oid = obj.get("id")
            if not isinstance(oid, int) or oid < 1 or oid in object_ids:
                faults.append("%s: object id %s missing or repeated" % (lname, oid))
            object_ids.add(oid)
            if obj.get("properties") is not None and plain_properties(obj["properties"]) is None:
                faults.append("%s: object %s properties are neither an object nor a Tiled array"
                              % (lname, oid))
            if "template" in obj:
                faults.append("%s: object templates are not supported" % lname)
            if not isinstance(obj.get("x"), (int, float)) or \
                    not isinstance(obj.get("y"), (int, float)):
                faults.append("%s: object %s has no numeric x and y" % (lname, oid))
    if layer_ids and max(i for i in layer_ids if isinstance(i, int)) >= doc.get("nextlayerid", 0):
        faults.append("%s: nextlayerid not above the largest layer id" % name)
    ints = [i for i in object_ids if isinstance(i, int)]
    if ints and max(ints) >= doc.get("nextobjectid", 0):
        faults.append("%s: nextobjectid not above the largest object id" % name)
    return faults


def check_patterns(name, doc):
    """Pattern names are durations; no pattern has its farthest point at the origin."""
    faults = []
    for index, layer in enumerate(doc["layers"]):
        if _decimal(layer.get("name")) is None:
            faults.append("%s: pattern %d name is not a duration" % (name, index + 1))
        lengths = [math.hypot(o["x"], o["y"]) for o in layer.get("objects", [])]
        if not lengths or max(lengths) == 0:
            faults.append("%s: pattern %d has its farthest point at the origin" % (name, index + 1))
    return faults


def check_movements(name, doc):
    faults = []
    for index, layer in enumerate(doc["layers"]):
        if _decimal(layer.get("name")) is None:
            faults.append("%s: movement %d name is not a duration" % (name, index + 1))
        objects = layer.get("objects", [])
        if not objects or not objects[0].get("polyline"):
            faults.append("%s: movement %d has no path" % (name, index + 1))
    return faults


def check_rows(name, doc, keys):
    faults = []
    for index, layer in enumerate(doc["layers"]):
        props = layer.get("properties") or {}
        for key in keys:
            if _decimal(props.get(key)) is None:
                faults.append("%s: row %d has no number %s" % (name, index + 1, key))
    return faults


def pattern_durations(doc):
    """Per pattern: the time between its first and its last shot (positive when staggered)."""
    out = []
    for layer in doc["layers"]:
        lengths = sorted((math.hypot(o["x"], o["y"]) for o in layer.get("objects", [])),
                         reverse=True)
        duration = _decimal(layer.get("name")) or 0
        out.append(duration * (1 - lengths[-1] / lengths[0]) if lengths and lengths[0] else 0)
    return out


def check_level(name, doc, moves, durations):
    """Placements name existing movements and patterns and models the classes know."""
    faults = []
    layers = doc["layers"]
    if not layers or _int(layers[0].get("name")) not in (1, 2):
        faults.append("%s: first layer is not a wave of kind 1 or 2" % name)
    patterns = len(durations)
    for layer in layers:
        if layer.get("properties") is not None:
            continue  # a file layer
        kind = _int(layer.get("name"))
        for obj in layer.get("objects", []):
            where = "%s object %s" % (name, obj.get("id"))
            props = obj.get("properties") or {}
            if not all(isinstance(props.get(k), str) for k in PLACEMENT_KEYS):
                faults.append("%s: placement properties missing or not strings" % where)
                continue
            enemy, colour = _int(props["enemyID"]), _int(props["enemyColor"])
            move, bullet = _int(props["AIAction"]), _int(props["BulletAction"])
            boss = kind == 2 and enemy is not None and enemy >= 50 and enemy != MISSILE
            if move is None or not 1 <= move <= moves:
                faults.append("%s: AIAction %s names no movement layer" % (where, props["AIAction"]))
            if enemy == MISSILE:
                continue
            if boss:
                if enemy not in BOSS_IDS:
                    faults.append("%s: enemyID %d is no boss model" % (where, enemy))
                if bullet is None or not 0 <= bullet < patterns:
                    faults.append("%s: boss BulletAction %s names no pattern" % (where, bullet))
                elif durations[bullet] <= 0:
                    faults.append("%s: boss pattern %d has no positive duration" % (where, bullet))
            else:
                if enemy not in ENEMY_MODELS:
                    faults.append("%s: enemyID %s is no enemy model" % (where, props["enemyID"]))
                if bullet is None or not 1 <= bullet <= patterns:
                    faults.append("%s: BulletAction %s names no pattern" % (where, bullet))
            if enemy not in (21, 22, 23, 71, 72, 73) and colour not in COLOURS:
                faults.append("%s: enemyColor %s is no colour" % (where, props["enemyColor"]))
            grade = _int(props["ItemsGrade"])
            if grade is None or not 0 <= grade <= 8:
                faults.append("%s: ItemsGrade %s is no drop code" % (where, props["ItemsGrade"]))
    return faults


def check_opening(name, doc, moves, shots):
    """Nothing reaches the hero while it flies in and in its first seconds of control."""
    return ["%s object %s: a %s reaches the hero's strip at %.2f s, before %.2f s (the opening "
            "must stay clear)" % (name, obj.get("id"), what, when, opening.CLEAR_UNTIL)
            for obj, when, what in opening.intrusions(doc, moves, shots)]


def _load(folder, name, faults):
    try:
        with open(os.path.join(folder, name), encoding="utf-8") as f:
            return json.load(f)
    except OSError:
        faults.append("%s: missing" % name)
    except ValueError as error:
        faults.append("%s: does not parse (%s)" % (name, error))
    return None


def check_folder(folder):
    """Every fault of the tables and levels in the built asset folder."""
    faults = []
    docs = {}
    for name in TABLES + level_names():
        doc = _load(folder, name, faults)
        if doc is None:
            continue
        tiled = check_tiled(name, doc)
        faults += tiled
        if not tiled:
            docs[name] = normalise(doc)
    for name, least in MIN_LAYERS.items():
        if name in docs and len(docs[name]["layers"]) < least:
            faults.append("%s: fewer than %d layers" % (name, least))
    if "wavhero.json" in docs:
        faults += check_rows("wavhero.json", docs["wavhero.json"],
                             ["HP", "Attack", "ShanBi", "JianShang"])
    for track in "abcd":
        name = "hero_add_%s.json" % track
        if name in docs:
            faults += check_rows(name, docs[name], ["Cost", "Property"])
    if "action.json" not in docs or "bullettype.json" not in docs:
        return faults + ["levels: not checked without action.json and bullettype.json"]
    faults += check_movements("action.json", docs["action.json"])
    faults += check_patterns("bullettype.json", docs["bullettype.json"])
    moves = len(docs["action.json"]["layers"])
    durations = pattern_durations(docs["bullettype.json"])
    paths = opening.movements(docs["action.json"])
    shots = opening.patterns(docs["bullettype.json"])
    for name in level_names():
        if name in docs:
            faults += check_level(name, docs[name], moves, durations)
            faults += check_opening(name, docs[name], paths, shots)
    return faults


def main(argv):
    if len(argv) != 2:
        sys.stderr.write(__doc__)
        return 2
    faults = check_folder(argv[1])
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
