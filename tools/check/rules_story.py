"""Dialogues before each level and the guide's talks: every file parses and every line carries
the six keys as strings; every level has its dialogue and every guide step its talk; every
speaker and mood a dialogue line names has its portrait."""

import re

DIALOGUE_FOLDER = "effect/levelNotice_plane/story/"
MAIN_LEVELS, SIDE_LEVELS = 60, 4
LINE_KEYS = ("id", "position", "cartoon", "iconIndex", "name", "content")
# The talk files the guide's steps play.
TALKS = ["level_xinshou01.json", "level_xinshou02.json", "level_xinshou03.json",
         "level_xinshou04.json", "level_xinshou05.json", "level_xinshou_02_win_01.json",
         "level_xinshou_02_win_02.json", "level_xinshou_03_win_01.json",
         "level_xinshou_04_win_01.json", "level_xinshou_04_win_02.json",
         "level_xinshou_04_win_03.json", "level_xinshou_04_win_04.json",
         "level_xinshou_itembuy_01.json", "level_xinshou_itembuy_02.json",
         "level_xinshou_itembuy_03.json", "level_xinshou_map_02.json",
         "level_xinshou_map_03.json", "level_xinshou_ui_01.json", "level_xinshou_ui_02.json",
         "level_xinshou_ui_backtomap_01.json", "level_xinshou_ui_lose.json"]


PORTRAIT_FOLDER = "DuihuaNodeUIXLayer/"
# Speaker names as the lines give them, and the picture names the dialogue screen takes.
PORTRAIT_BASES = {"Yuki": "lucy", "Robin": "robin", "Alice": "alice", "Jones": "jones",
                  "Sophie": "babala", "Edison": "xxxcaptain", "Herny": "jack", "Blues": "blues"}
MOODS = {"1": "_normal", "2": "_happy", "3": "_angry", "4": "_sad"}


def check_portrait(assets, name, index, line):
    speaker, mood = line.get("name"), line.get("iconIndex")
    if speaker not in PORTRAIT_BASES:
        return ['%s: line %d speaker "%s" has no portrait' % (name, index, speaker)]
    if mood not in MOODS:
        return ['%s: line %d mood "%s" is not 1 to 4' % (name, index, mood)]
    picture = PORTRAIT_FOLDER + PORTRAIT_BASES[speaker] + MOODS[mood] + ".png"
    if not assets.exists(picture):
        return ["%s: line %d portrait %s missing" % (name, index, picture)]
    return []


def dialogue_names():
    return [DIALOGUE_FOLDER + "level_%02d_bef.json" % n for n in range(1, MAIN_LEVELS + 1)] + \
        [DIALOGUE_FOLDER + "zhixianlevel_%02d_bef.json" % n for n in range(1, SIDE_LEVELS + 1)]


def check_lines(assets, name):
    doc, error = assets.json(name)
    if error:
        return ["%s: %s" % (name, error)]
    if not isinstance(doc, list) or not doc:
        return ["%s: not a non-empty array of lines" % name]
    faults = []
    for index, line in enumerate(doc, 1):
        if not isinstance(line, dict):
            faults.append("%s: line %d is not an object" % (name, index))
            continue
        for key in LINE_KEYS:
            if not isinstance(line.get(key), str):
                faults.append('%s: line %d has no string "%s"' % (name, index, key))
        if name.startswith(DIALOGUE_FOLDER):
            faults += check_portrait(assets, name, index, line)
    return faults


def check(assets):
    wanted = dialogue_names() + TALKS
    present = [f for f in assets.files
               if f.startswith(DIALOGUE_FOLDER) and f.endswith(".json")] + \
        [f for f in assets.files if re.fullmatch(r"level_xinshou\w*\.json", f)]
    faults = []
    for name in sorted(set(wanted) | set(present)):
        faults += check_lines(assets, name)
    return faults
