"""The automation scripts of one campaign step (docs/automation.md)."""

import os

HURRY = ["touch 540 1300", "wait 0.4"] * 7
# The weave that wins level 1 without the autopilot (first_session.vts).
WEAVE = ["drag 540 500 440 500 1", "drag 440 500 640 500 2", "drag 640 500 540 500 1"]
WEAVE_REPEATS = 20
DRAG_OUTCOME_SECONDS = 30  # the weave wins level 1 within 5 s of its end
AUTOPLAY_OUTCOME_SECONDS = 900
LEVEL_TAG_BASE = 100
OUTCOME_MARK = "# outcome"


def guide_script(root):
    """The new-player guide as new_player.vts plays it, without its screenshots."""
    path = os.path.join(root, "tests", "desktop", "scripts", "new_player.vts")
    with open(path, encoding="utf-8") as source:
        lines = [line.rstrip("\n") for line in source]
    return "\n".join(line for line in lines if not line.startswith("screenshot")
                     and line.strip() != "quit") + "\nwait 1\nquit\n"


def talk(step):
    """A guide step's talk hurried along by taps, until its highlight shows."""
    return [f"await 30 guide talk {step}"] + HURRY + [f"await 30 guide highlight {step}"]


def wingman_guide_lines():
    """The guide's last part (stage 4, three levels passed): from the hangar to the wingman
    bay, the free wingman unlocked and deployed."""
    return (talk(22) + ["tap Button_liaoji", "await 5 scene PlaneConfigLiaoJiScene"] + talk(23) +
            ["tap Button_unlock"] + talk(24) +
            ["tap Button_chuzhan", "wait 0.6", "tap WindowsLayer/Button_ok", "wait 1",
             "tap Button_back", "await 5 scene PlaneConfigScene", "wait 1.2"])


def hangar_lines(steps):
    lines = []
    in_bay = False
    for step in steps:
        kind = step[0]
        if kind == "level_up":
            if not in_bay:
                lines += ["tap Button_zhanji", "await 5 scene PlaneConfigZhanjiScene", "wait 1"]
                in_bay = True
            lines += ["tap Button_shengji"] * step[1]
            continue
        if kind == "star_up":
            if not in_bay:
                lines += ["tap Button_zhanji", "await 5 scene PlaneConfigZhanjiScene", "wait 1"]
            lines += ["tap Button_shengxing", "await 5 scene PlaneConfigShengXingScene", "wait 1",
                      "tap Button_shengxing", "wait 0.5", "key back", "await 5 scene PlaneConfigScene",
                      "wait 1.2"]
            in_bay = False
            continue
        if in_bay:
            lines += ["key back", "await 5 scene PlaneConfigScene", "wait 1.2"]
            in_bay = False
        if kind == "wingman":
            _, unlock, ups, deploy = step
            lines += ["tap Button_liaoji", "await 5 scene PlaneConfigLiaoJiScene", "wait 1.5"]
            lines += ["tap Button_unlock"] * bool(unlock) + ["tap Button_shengji"] * ups
            if deploy:
                lines += ["tap Button_chuzhan", "wait 0.6", "key back", "wait 1"]
            lines += ["key back", "await 5 scene PlaneConfigScene", "wait 1.2"]
        elif kind in ("barrage", "armour"):
            button, scene = (("Button_danmu", "PlaneConfigDanMuScene") if kind == "barrage"
                             else ("Button_hujia", "PlaneConfigHuJiaScene"))
            lines += [f"tap {button}", f"await 5 scene {scene}", "wait 1",
                      f"tap #{1000 + step[1]}", "wait 0.6", "key back", "wait 1",
                      "key back", "await 5 scene PlaneConfigScene", "wait 1.2"]
        elif kind == "wheel":
            lines += WHEEL_SPIN
    if in_bay:
        lines += ["key back", "await 5 scene PlaneConfigScene", "wait 1.2"]
    return lines


# The club from the top bar, one spin of the wheel (start, stop once it turns, the prize's
# window once it has slowed down), then back out of the wheel and the club.
WHEEL_SPIN = ["tap Button_huodong", "wait 1", "tap Button_zhuanpan", "wait 1.5", "tap Button_4",
              "wait 2.5", "tap Button_4", "await 8 window clubTips", "tap WindowsLayer/Button_ok",
              "wait 1", "key back", "wait 1", "key back", "wait 1", "await 5 scene PlaneConfigScene",
              "wait 1"]


SIGN_IN = ["tap Button_huoyue", "wait 1", "tap btn_sure", "wait 0.6", "expect window LoginGetSuccess",
           "key back", "wait 1", "key back", "await 5 scene PlaneConfigScene", "wait 1"]


def battle_lines(autoplay):
    if autoplay:
        return [f"await {AUTOPLAY_OUTCOME_SECONDS} scene GameWinScene|GameLoseScene",
                OUTCOME_MARK, "expect scene GameWinScene"]
    return (["wait 3"] + WEAVE * WEAVE_REPEATS +
            [OUTCOME_MARK, f"await {DRAG_OUTCOME_SECONDS} scene GameWinScene"])


# The map's scroll view shows design y 40 … 1540; a level button is tapped inside this band.
MAP_SHOWN = (200, 1380)
MAP_MIDDLE = 790
MAP_DRAG_X = 60  # left of every level button
MAP_DRAG_MOST = 1200


def map_probe_script(dump_path):
    """Up to the map as it opens, its node tree dumped: where each level button lies."""
    return "\n".join(["await 10 scene MainScene", "tap Button_start", "await 5 scene PlaneConfigScene",
                      "wait 1.2", "tap Button_start", "await 5 scene MapSelectScene", "wait 1",
                      f"dump {quoted(dump_path)}", "quit"]) + "\n"


def quoted(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'


def level_button_heights(dump):
    """Each level's button centre (design y) in a map dump, by level."""
    found = {}
    stack = [dump.get("root", {})] if isinstance(dump, dict) else []
    while stack:
        node = stack.pop()
        if not isinstance(node, dict):
            continue
        tag, y, height = node.get("tag"), node.get("y"), node.get("height")
        if (isinstance(tag, int) and LEVEL_TAG_BASE < tag <= LEVEL_TAG_BASE + 60
                and isinstance(y, (int, float)) and isinstance(height, (int, float))):
            found[tag - LEVEL_TAG_BASE] = y + height / 2
        children = node.get("children")
        if isinstance(children, list):
            stack.extend(children)
    return found


def map_scroll(centre):
    """The drags that bring a button centred at design y CENTRE into the shown band."""
    if centre is None or MAP_SHOWN[0] <= centre <= MAP_SHOWN[1]:
        return []
    lines = []
    left = MAP_MIDDLE - centre  # the content follows the finger
    while abs(left) > 1:
        step = max(-MAP_DRAG_MOST, min(MAP_DRAG_MOST, left))
        start = MAP_MIDDLE - step / 2
        lines += [f"drag {MAP_DRAG_X} {start:.0f} {MAP_DRAG_X} {start + step:.0f} 1", "wait 0.5"]
        left -= round(step)
    return lines


SIDE_LEVEL_TAG_BASE = 1000


def chest_lines(count):
    """On the victory screen: the chests opened one by one, each window closed with OK."""
    return ["wait 2"] + ["tap Button_kaixiang", "wait 1.5", "tap WindowsEffectLayer/Button_ok",
                         "wait 1"] * count + ["expect scene GameWinScene"]


def level_script(level, plan, autoplay, stamina=None, guide=5, completed=0, scroll=(), side=False,
                 chests=0):
    """Title, hangar, map (scrolled to the level) or for a side level the task board,
    dialogue, item shop, battle, up to the outcome screen. At guide stage 3 the map points at
    level 3 once it is open and the item shop has a step."""
    lines = ["await 10 scene MainScene"]
    if stamina is not None:
        lines.append(f"store money_tili {stamina}")
    lines += ["tap Button_start", "await 5 scene PlaneConfigScene", "wait 1.2"]
    if side:
        lines += ["tap Button_renwu", "wait 1", f"tap MainTaskLayer/#{SIDE_LEVEL_TAG_BASE + level}"]
    else:
        lines += ["tap Button_start", "await 5 scene MapSelectScene", "wait 1"]
        if guide == 3 and completed >= 2:
            lines += talk(17)
        lines += list(scroll) + [f"tap #{LEVEL_TAG_BASE + level}"]
    lines += ["await 5 visible DuihuaLayer/Button_skip", "tap DuihuaLayer/Button_skip",
              "await 5 visible ItemsBuyLayer/Button_start"]
    if guide == 3:
        lines += talk(14)
    lines += [f"tap Image_list{row:02d}/Button_buy" for row in plan.shop]
    lines += ["tap ItemsBuyLayer/Button_start", "await 5 scene GameScene"]
    lines += battle_lines(autoplay)
    # A victory at guide stage 3 talks on, a side level's has its own window in front;
    # otherwise the chests held before the battle open.
    if chests and guide != 3 and not side:
        lines += chest_lines(chests)
    lines += ["wait 1", "quit"]
    return "\n".join(lines) + "\n"


def defeat_lines(text):
    """The lines whose failure is a defeat, not a fault: the check after the mark. With the
    autopilot a battle that does not end within its wait is a fault."""
    lines = text.splitlines()
    for number, line in enumerate(lines, 1):
        if line == OUTCOME_MARK:
            return {number + 1}
    return set()


def hangar_script(steps, sign_in, wingman_guide):
    lines = ["await 10 scene MainScene", "tap Button_start", "await 5 scene PlaneConfigScene"]
    lines += wingman_guide_lines() if wingman_guide else ["wait 1.2"]
    if sign_in:
        lines += SIGN_IN
    lines += hangar_lines(steps) + ["wait 1", "quit"]
    return "\n".join(lines) + "\n"
