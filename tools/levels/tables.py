"""The balance tables: plane levels, medal tracks, movement paths and bullet patterns.

Movement paths are spline offsets in battle points (y up) from where the aircraft stands when
the path starts; a layer's name is its duration in seconds. Bullet points: the direction from
the origin is where a shot goes (positive y shoots down the screen), the distance when it fires
(the farthest at once, shorter ones later in proportion); the name is the pattern's duration.
"""

import math

from tiled import TiledMap


def _round(value, digits=1):
    value = round(value, digits)
    return int(value) if float(value).is_integer() else value


def hero_table(params):
    """Rows for plane levels 1 … levels; every value rises geometrically or linearly."""
    tiled = TiledMap()
    for k in range(params["levels"]):
        tiled.add_layer(k + 1, {
            "HP": _round(params["hp"][0] * params["hp"][1] ** k, 0),
            "Attack": _round(params["attack"][0] * params["attack"][1] ** k, 0),
            "ShanBi": _round(params["shanbi"][0] + params["shanbi"][1] * k),
            "JianShang": _round(params["jianshang"][0] + params["jianshang"][1] * k),
        })
    return tiled


def medal_table(track):
    """Grade k costs cost[0] * cost[1]^(k-1) and grants property[0] + property[1] * (k-1)."""
    tiled = TiledMap()
    for k in range(track["grades"]):
        tiled.add_layer(k + 1, {
            "Cost": _round(track["cost"][0] * track["cost"][1] ** k / 10, 0) * 10,
            "Property": _round(track["property"][0] + track["property"][1] * k),
        })
    return tiled


# Movement layers, in file order (placements name them 1 … count). Enemy paths end far lower
# than they start so every repetition carries the plane further down and off the field; boss
# patrols are closed loops within the upper part of the field.
EXIT = -2600


def _mirror(points):
    return [(-x, y) for x, y in points]


def _s_curve(width, turns):
    step = EXIT / (turns + 1)
    return [(0, 0)] + [(width if i % 2 == 0 else -width, step * (i + 1)) for i in range(turns)] + \
        [(0, EXIT)]


def _loop(cx, cy, rx, ry, steps, start=90):
    return [(_round(cx + rx * math.cos(math.radians(start - 360 * i / steps))),
             _round(cy + ry * math.sin(math.radians(start - 360 * i / steps))))
            for i in range(steps + 1)]


MOVEMENTS = [
    ("dive", 6, [(0, 0), (0, EXIT)]),
    ("fast dive", 3.5, [(0, 0), (0, EXIT)]),
    ("dive bending left", 6, [(0, 0), (0, -700), (-250, -1500), (-400, EXIT)]),
    ("dive bending right", 6, _mirror([(0, 0), (0, -700), (-250, -1500), (-400, EXIT)])),
    ("sweep to the right", 7, [(0, 0), (150, -500), (450, -900), (650, -1500), (800, EXIT)]),
    ("sweep to the left", 7, _mirror([(0, 0), (150, -500), (450, -900), (650, -1500),
                                      (800, EXIT)])),
    ("S-curve", 8, _s_curve(220, 3)),
    ("S-curve mirrored", 8, _mirror(_s_curve(220, 3))),
    ("wide S-curve", 10, _s_curve(380, 2)),
    ("hover", 9, [(0, 0), (0, -600), (0, -620), (0, -640), (0, -660), (0, EXIT)]),
    ("hover and strafe", 10, [(0, 0), (0, -550), (-200, -600), (200, -650), (0, -700),
                              (0, EXIT)]),
    ("zig-zag", 8, [(0, 0), (200, -400), (-200, -800), (200, -1200), (-200, -1600),
                    (200, -2000), (0, EXIT)]),
    ("fast zig-zag", 5, [(0, 0), (120, -350), (-120, -700), (120, -1050), (-120, -1400),
                         (120, -1750), (-120, -2100), (0, EXIT)]),
    ("swoop", 7, [(0, 0), (0, -900), (150, -1100), (300, -900), (300, EXIT)]),
    ("swoop mirrored", 7, _mirror([(0, 0), (0, -900), (150, -1100), (300, -900),
                                   (300, EXIT)])),
    ("loop", 9, [(0, 0), (0, -500)] + _loop(0, -750, 200, 250, 8)[1:] + [(0, EXIT)]),
    ("slow drift", 14, [(0, 0), (60, -900), (-60, -1800), (0, EXIT)]),
    ("boss patrol", 8, [(0, 0), (0, -450), (-300, -550), (0, -650), (300, -550), (0, -450),
                        (0, 0)]),
    ("boss figure eight", 10, [(0, 0), (0, -400), (-250, -550), (0, -700), (250, -850),
                               (0, -700), (-250, -850), (0, -700), (250, -550), (0, -400),
                               (0, 0)]),
    ("boss wide sweep", 9, [(0, 0), (0, -500), (-380, -500), (-380, -600), (380, -600),
                            (380, -500), (0, -500), (0, 0)]),
    ("boss charge", 7, [(0, 0), (0, -400), (-150, -450), (150, -500), (0, -1100),
                        (0, -450), (0, 0)]),
    ("boss circle", 12, [(0, 0)] + _loop(0, -650, 320, 200, 12)[0:] + [(0, 0)]),
]

# Movements that drift far sideways, by number, with the mirrored one to fly from the other half
# of the screen (so a sweep starting on the right runs leftward and stays in view).
RIGHTWARD = {4: 3, 5: 6, 14: 15}


def movement_for(move, x):
    """The movement to give a placement at x (0 … 128) that was dealt movement number move."""
    if move in RIGHTWARD and x > 64:
        return RIGHTWARD[move]
    leftward = {v: k for k, v in RIGHTWARD.items()}
    if move in leftward and x < 64:
        return leftward[move]
    return move


# Indices (1 … count) of the movement layers kinds use; levels.py picks from these.
ENEMY_MOVES = [i + 1 for i, m in enumerate(MOVEMENTS) if not m[0].startswith("boss")]
BOSS_MOVES = [i + 1 for i, m in enumerate(MOVEMENTS) if m[0].startswith("boss")]


def action_table():
    tiled = TiledMap()
    for _, duration, points in MOVEMENTS:
        layer = tiled.add_layer(duration)
        tiled.add_polyline(layer, points)
    return tiled


def _polar(angle, r):
    """Angle in degrees from straight down, clockwise as the player sees it."""
    a = math.radians(angle)
    return (_round(r * math.sin(a), 2), _round(r * math.cos(a), 2))


def _fan(count, spread, r=100):
    if count == 1:
        return [_polar(0, r)]
    return [_polar(-spread / 2 + spread * i / (count - 1), r) for i in range(count)]


def _ring(count, r=100, offset=0):
    return [_polar(offset + 360 * i / count, r) for i in range(count)]


def _burst(shots, r0=100, r1=40):
    return [_polar(0, r0 - (r0 - r1) * i / max(1, shots - 1)) for i in range(shots)]


def _spiral(shots, turns, arms=1, r0=100, r1=15):
    points = []
    for i in range(shots):
        r = r0 - (r0 - r1) * i / max(1, shots - 1)
        for arm in range(arms):
            points.append(_polar(360 * turns * i / shots + 360 * arm / arms, r))
    return points


def _volleys(volley, radii):
    return [p for r in radii for p in volley(r)]


# Bullet patterns in file order: enemies name them 1 … count, bosses 0 … count - 1. The last
# ones are the boss barrages (all with a positive duration: a boss repeats its pattern).
PATTERNS = [
    ("single shot", 0, [(0, 100)]),
    ("double shot", 0.4, _burst(2, 100, 60)),
    ("aimed burst of three", 0.6, _burst(3)),
    ("fan of three", 0, _fan(3, 30)),
    ("fan of five", 0, _fan(5, 60)),
    ("wide fan of seven", 0, _fan(7, 100)),
    ("double fan", 0.8, _volleys(lambda r: _fan(3, 40, r), [100, 50])),
    ("ring of eight", 0, _ring(8)),
    ("ring of twelve", 0, _ring(12)),
    ("cross", 0, _ring(4)),
    ("diagonal cross", 0, _ring(4, offset=45)),
    ("turning cross", 1.2, _volleys(lambda r: _ring(4, r, offset=(100 - r) * 1.5),
                                    [100, 80, 60, 40])),
    ("spiral", 1.5, _spiral(12, 1)),
    ("double spiral", 2, _spiral(16, 1, arms=2)),
    ("aimed burst of five", 1, _burst(5)),
    ("double ring", 1, _ring(16) + _ring(8, 50, 22.5)),
    ("boss rings", 2.5, _volleys(lambda r: _ring(12, r, offset=(100 - r) / 2.0), [100, 70, 40])),
    ("boss spiral", 3, _spiral(36, 2)),
    ("boss fan volleys", 2, _volleys(lambda r: _fan(9, 120, r), [100, 80, 60, 40])),
    ("boss turning cross", 2.4, _volleys(lambda r: _ring(4, r, offset=(100 - r) * 1.2),
                                         [100, 90, 80, 70, 60, 50, 40, 30])),
    ("boss storm", 3.5, _spiral(24, 2, arms=2) + _ring(16, 20)),
    ("boss final barrage", 4, _volleys(lambda r: _ring(24, r, offset=r / 4.0), [100, 75, 50, 25])
     + _spiral(24, 1.5, arms=3, r0=90, r1=12)),
]

ENEMY_PATTERN_COUNT = 16  # patterns 1 … 16 are for ordinary enemies


def bullet_table():
    tiled = TiledMap()
    for _, duration, points in PATTERNS:
        layer = tiled.add_layer(duration)
        for x, y in points:
            tiled.add_point(layer, x, y)
    return tiled


def boss_pattern(name):
    """A boss's BulletAction for a named pattern (bosses count from 0)."""
    return [p[0] for p in PATTERNS].index(name)
