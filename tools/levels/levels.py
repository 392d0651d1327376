"""Main and side levels from the difficulty curve (assets/data/curve.json).

A level is a list of wave layers. Layer name 1: an enemy wave; 2: the boss wave that closes the
level. A placement's x runs 0 … 128 across the screen; its y is when it comes in (it spawns once
the wave has scrolled 5 * y points, i.e. y frames at the normal scroll speed). The first wave
comes late enough that nothing reaches the hero while it flies in and first gets control
(opening.py).
"""

import json
import random

import opening
import tables
from tiled import TiledMap

SCREEN_LEFT, SCREEN_RIGHT = 12, 116  # keeps the enemy's model inside the 0 … 128 width
WAVE_GAP = 40  # frames between consecutive placements of one formation
OPENING_STEP = 10  # the first wave's delay is rounded up to this many frames


def _geo(pair, t):
    return pair[0] * (pair[1] / pair[0]) ** t


def _lin(pair, t):
    return pair[0] + (pair[1] - pair[0]) * t


def _round_to(value, step):
    return int(round(value / step) * step)


def level_numbers(curve, level):
    """The curve's values for main level 1 … 60: chapter index and the interpolated numbers."""
    per = curve["levels_per_chapter"]
    chapter_index = (level - 1) // per
    chapter = curve["chapters"][chapter_index]
    t = ((level - 1) % per) / (per - 1)
    return {
        "chapter": chapter_index,
        "final": (level % per) == 0,
        "health": _round_to(_geo(chapter["enemy_health"], t), 10),
        "attack": _round_to(_geo(chapter["enemy_attack"], t), 1),
        "waves": int(round(_lin(chapter["waves"], t))),
        "per_wave": int(round(_lin(chapter["enemies_per_wave"], t))),
        "missiles": int(round(_lin(chapter["missiles"], t))),
        "boss_health": _round_to(_geo(chapter["boss_health"], t), 100),
        "drops": [_lin([a, b], t) for a, b in zip(*chapter["drops"])],
    }


def _formation(rng, count):
    """(x, y) slots of one formation, y relative to the formation's start."""
    kind = rng.choice(["line", "column", "vee", "pairs", "stagger"])
    span = SCREEN_RIGHT - SCREEN_LEFT
    if kind == "line":
        return [(SCREEN_LEFT + span * (i + 0.5) / count, 0) for i in range(count)]
    if kind == "column":
        x = rng.uniform(SCREEN_LEFT + 10, SCREEN_RIGHT - 10)
        return [(x, i * WAVE_GAP / 2) for i in range(count)]
    if kind == "vee":
        mid = (SCREEN_LEFT + SCREEN_RIGHT) / 2
        return [(mid + (i + 1) // 2 * (1 if i % 2 else -1) * 12, (i + 1) // 2 * WAVE_GAP / 2)
                for i in range(count)]
    if kind == "pairs":
        return [(SCREEN_LEFT + 20 if i % 2 == 0 else SCREEN_RIGHT - 20, (i // 2) * WAVE_GAP)
                for i in range(count)]
    return [(rng.uniform(SCREEN_LEFT, SCREEN_RIGHT), i * WAVE_GAP * 0.75) for i in range(count)]


def _drop(rng, weights):
    return rng.choices(range(len(weights)), weights=weights)[0]


def _enemy(rng, chapter, numbers, scale):
    return {
        "enemyID": rng.choice(chapter["models"]),
        "enemyColor": rng.choice(chapter["colours"]),
        "BulletAction": rng.choice(chapter["patterns"]),
        "Health": _round_to(numbers["health"] * scale * rng.uniform(0.9, 1.1), 10),
        "Attack": _round_to(numbers["attack"] * scale, 1),
        "ItemsGrade": _drop(rng, numbers["drops"]),
        "distance": rng.choice(chapter["bullet_pictures"]),
    }


def _add_enemy(tiled, layer, x, y, props, move):
    props = dict(props)
    props["AIAction"] = tables.movement_for(move, x)
    tiled.add_point(layer, round(x, 1), int(y), props)


def _enemy_wave(tiled, rng, chapter, numbers, scale, missiles):
    layer = tiled.add_layer(1)
    y = 0
    remaining = numbers["per_wave"]
    # Two or three formations per wave, each of one model and move, colours mixed.
    while remaining > 0:
        count = min(remaining, rng.randint(2, 4))
        remaining -= count
        model = rng.choice(chapter["models"])
        move = rng.choice(tables.ENEMY_MOVES)
        for x, dy in _formation(rng, count):
            props = _enemy(rng, chapter, numbers, scale)
            props["enemyID"] = model
            _add_enemy(tiled, layer, x, y + dy, props, move)
        y += WAVE_GAP * (count + 1)
    for _ in range(missiles):
        tiled.add_point(layer, round(rng.uniform(SCREEN_LEFT, SCREEN_RIGHT), 1),
                        int(rng.uniform(WAVE_GAP, y)), {
                            "enemyID": 99, "enemyColor": 1, "AIAction": 1, "BulletAction": 1,
                            "Health": _round_to(numbers["health"] * scale * 0.5, 10),
                            "Attack": _round_to(numbers["attack"] * scale * 2, 1),
                            "ItemsGrade": 0, "distance": 1})
    return y


def _boss_wave(tiled, rng, chapter, numbers, scale, boss, health, pattern, escorts):
    layer = tiled.add_layer(2)
    tiled.add_point(layer, 64, 30, {
        "enemyID": boss, "enemyColor": rng.choice(chapter["colours"]),
        "AIAction": rng.choice(tables.BOSS_MOVES), "BulletAction": tables.boss_pattern(pattern),
        "Health": _round_to(health * scale, 100), "Attack": _round_to(numbers["attack"] * scale * 1.5, 1),
        "ItemsGrade": 2, "distance": max(chapter["bullet_pictures"])})
    for i in range(escorts):
        x = SCREEN_LEFT + 8 + (SCREEN_RIGHT - SCREEN_LEFT - 16) * (i % 2)
        props = _enemy(rng, chapter, numbers, scale)
        _add_enemy(tiled, layer, x, 120 + (i // 2) * WAVE_GAP * 2, props,
                   rng.choice(tables.ENEMY_MOVES))


def _spread(total, waves):
    """Missiles per wave: spread over the waves after the first (which eases the player in)."""
    counts = [0] * waves
    for i in range(total):
        counts[1 + i % max(1, waves - 1) if waves > 1 else 0] += 1
    return counts


def keep_opening_clear(layer, height, tables_used):
    """Moves the whole first wave later until nothing of it reaches the hero while it flies in
    and first gets control (opening.py); the formations keep their shape. The wave's new height."""
    delay = opening.delay_needed(layer, *tables_used)
    if delay:
        delay = -(-delay // OPENING_STEP) * OPENING_STEP
        for obj in layer["objects"]:
            obj["y"] += delay
    return height + delay


def opening_tables():
    """The movement paths and bullet patterns as the built tables hold them, for opening.py."""
    return (opening.movements(json.loads(tables.action_table().text())),
            opening.patterns(json.loads(tables.bullet_table().text())))


def build_level(curve, rng, level, scale=1.0, extra_waves=0, boss=None, pattern=None,
                tables_used=None):
    numbers = level_numbers(curve, level)
    chapter = curve["chapters"][numbers["chapter"]]
    tiled = TiledMap(width=128)
    waves = numbers["waves"] + extra_waves
    height = 0
    for wave, missiles in enumerate(_spread(numbers["missiles"], waves)):
        wave_height = _enemy_wave(tiled, rng, chapter, numbers, scale, missiles)
        if wave == 0:
            wave_height = keep_opening_clear(tiled.layers[0], wave_height,
                                              tables_used or opening_tables())
        height = max(height, wave_height)
    finale = chapter["finale"]
    if boss is not None:
        _boss_wave(tiled, rng, chapter, numbers, scale, boss,
                   numbers["boss_health"] * finale["health_scale"], pattern, finale["escorts"])
    elif numbers["final"]:
        _boss_wave(tiled, rng, chapter, numbers, scale, finale["boss"],
                   numbers["boss_health"] * finale["health_scale"], finale["pattern"],
                   finale["escorts"])
    else:
        _boss_wave(tiled, rng, chapter, numbers, scale, rng.choice(chapter["boss_models"]),
                   numbers["boss_health"], rng.choice(chapter["boss_patterns"]), 0)
    tiled.height = max(height, 400)
    return tiled


def build_all(curve):
    """{file name: TiledMap} for every main and side level, from the curve's fixed seed."""
    rng = random.Random(curve["seed"])
    tables_used = opening_tables()
    out = {}
    total = curve["levels_per_chapter"] * len(curve["chapters"])
    for level in range(1, total + 1):
        out["wav%02d.json" % level] = build_level(curve, rng, level, tables_used=tables_used)
    for n, side in enumerate(curve["side_levels"], start=1):
        out["zhixianwav%02d.json" % n] = build_level(
            curve, rng, side["like_level"], side["scale"], side["extra_waves"], side["boss"],
            side["pattern"], tables_used)
    return out
