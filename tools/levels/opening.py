"""The opening of a level: what may come near the hero while it flies in and first gets control.

The hero waits 0.75 s below the field at (0, -1300), flies up to (0, -100) in 1.7 s (its ease
overshoots to y = +20) and gets control at 2.45 s. Until CLEAR_UNTIL, CLEAR_SECONDS after
that, no enemy body and no enemy bullet may come within hit distance (plus MARGIN) of the hero's
strip: y from -100 to +20, over the whole width, so a hero that stands still or only moves
sideways is untouched. A body or bullet that reaches the fly-in path below the strip has crossed
the strip first, so the strip covers the fly-in too.

Times count from the battle's first frame at 60 frames a second; a placement comes in on the
first frame after the wave has scrolled past 5 * y points, at most one placement a frame. Paths
are run as the battle runs them (a cardinal spline of tension 0 through offsets from the spawn
point), bullet patterns as the battle fires them (1000 points a second, the farthest point at
once).
"""

import math

FPS = 60
FIELD_HALF_WIDTH = 540
FIELD_HALF_HEIGHT = 1108.5
SPAWN_Y = 1108.5  # enemies come in at the top edge
MISSILE_Y = 1060
MISSILE_DROP, MISSILE_TIME = -2500, 1.0
OFF_BOTTOM = -1200  # enemies this low are removed
COLUMN = 8.4375  # field points per unit of a placement's x (0 … 128 across the field)
BULLET_SPEED = 1000
HERO_RADIUS, ENEMY_RADIUS, BULLET_RADIUS = 40, 30, 10
MISSILE = 99

CONTROL_AT = 0.75 + 1.7  # the fly-in ends and the hero is steered and fires
CLEAR_SECONDS = 3.0
CLEAR_UNTIL = CONTROL_AT + CLEAR_SECONDS
STRIP_BOTTOM, STRIP_TOP = -100, 20  # where the hero stands at control, and its overshoot
MARGIN = 20
HORIZON = 30.0  # seconds of a path followed; every enemy path leaves the field sooner


def _number(text, default=0.0):
    try:
        value = float(text)
    except (TypeError, ValueError):
        return default
    return value if math.isfinite(value) else default


def spline_point(points, t):
    """The engine's cardinal spline of tension 0 through points at progress t (0 … 1)."""
    n = len(points)
    if n <= 1 or t <= 0:
        return points[0]
    if t >= 1:
        return points[-1]
    scaled = t * (n - 1)
    segment = min(int(math.floor(scaled)), n - 2)
    u = scaled - segment

    def at(i):
        return points[max(0, min(n - 1, i))]

    p0, p1, p2, p3 = at(segment - 1), at(segment), at(segment + 1), at(segment + 2)
    u2, u3 = u * u, u * u * u
    h00, h10, h01, h11 = 2 * u3 - 3 * u2 + 1, u3 - 2 * u2 + u, -2 * u3 + 3 * u2, u3 - u2
    return tuple(h00 * p1[k] + h10 * 0.5 * (p2[k] - p0[k]) + h01 * p2[k] +
                 h11 * 0.5 * (p3[k] - p1[k]) for k in (0, 1))


def movements(action_doc):
    """[(duration, [(x, y), ...])] per movement layer of action.json, in file order."""
    out = []
    for layer in action_doc["layers"]:
        objects = layer.get("objects") or [{}]
        points = [(_number(p.get("x")), _number(p.get("y")))
                  for p in objects[0].get("polyline") or []]
        out.append((max(0.0, _number(layer.get("name"))), points or [(0.0, 0.0)]))
    return out


def patterns(bullet_doc):
    """[[(time, (dx, dy)), ...]] per pattern of bullettype.json: when each shot goes and where
    (dx, dy a unit direction in field points, y up)."""
    out = []
    for layer in bullet_doc["layers"]:
        duration = _number(layer.get("name"))
        points = [(_number(o.get("x")), _number(o.get("y"))) for o in layer.get("objects", [])]
        lengths = [math.hypot(x, y) for x, y in points]
        farthest = max(lengths, default=0)
        shots = []
        for (x, y), length in zip(points, lengths):
            if farthest <= 0 or length <= 0:
                continue
            shots.append((duration * (1 - length / farthest), (x / length, -y / length)))
        out.append(shots)
    return out


def _in_strip(x, y, reach):
    return abs(x) <= FIELD_HALF_WIDTH + reach and STRIP_BOTTOM - reach <= y <= STRIP_TOP + reach


def _path_reach(start, duration, points, reach):
    """Seconds after the start until a body on this path first comes within reach of the
    strip; None when it never does before it leaves the field."""
    frames = int(HORIZON * FPS)
    for k in range(frames + 1):
        tau = k / FPS
        if duration > 0:
            # Repeats run from where the last one ended.
            laps, within = divmod(tau, duration)
            end = points[-1]
            dx, dy = spline_point(points, within / duration)
            x, y = start[0] + laps * end[0] + dx, start[1] + laps * end[1] + dy
        else:
            x, y = start[0] + points[0][0], start[1] + points[0][1]
        if y <= OFF_BOTTOM:
            return None
        if _in_strip(x, y, reach):
            return tau
    return None


def _position(start, duration, points, tau):
    if duration <= 0:
        return start[0] + points[0][0], start[1] + points[0][1]
    laps, within = divmod(tau, duration)
    dx, dy = spline_point(points, within / duration)
    return start[0] + laps * points[-1][0] + dx, start[1] + laps * points[-1][1] + dy


def _bullet_reach(origin, direction, reach):
    """Seconds after the shot until the bullet first comes within reach of the strip; None
    when it leaves the field first."""
    x, y = origin
    vx, vy = direction[0] * BULLET_SPEED, direction[1] * BULLET_SPEED
    if _in_strip(x, y, reach):
        return 0.0
    if vy == 0:
        return None
    # The strip's edge the bullet meets first, then whether it is still in the field then.
    edge = STRIP_TOP + reach if y > STRIP_TOP else STRIP_BOTTOM - reach
    t = (edge - y) / vy
    if t < 0:
        return None
    hx = x + vx * t
    # Bullets leave the field at its edges (checked before they move).
    if abs(hx) > FIELD_HALF_WIDTH + BULLET_SPEED / FPS:
        return None
    return t


def first_reach(placement, spawn, moves, shots):
    """When (seconds from the battle's start) something of a placement that comes in at
    `spawn` first reaches the strip, and what: (time, "body" or "bullet"), or None."""
    props = placement["properties"]
    enemy = int(_number(props.get("enemyID")))
    x = _number(placement.get("x")) * COLUMN - FIELD_HALF_WIDTH
    body = HERO_RADIUS + ENEMY_RADIUS + MARGIN
    if enemy == MISSILE:
        # Its warning comes first; counted as if it were none.
        tau = _path_reach((x, MISSILE_Y), MISSILE_TIME, [(0, 0), (0, MISSILE_DROP)], body)
        return None if tau is None else (spawn + tau, "missile")
    move = int(_number(props.get("AIAction"))) - 1
    if not 0 <= move < len(moves):
        return None
    duration, points = moves[move]
    found = None
    tau = _path_reach((x, SPAWN_Y), duration, points, body)
    if tau is not None:
        found = (spawn + tau, "body")
    pattern = int(_number(props.get("BulletAction"))) - 1
    if 0 <= pattern < len(shots):
        for when, direction in shots[pattern]:
            origin = _position((x, SPAWN_Y), duration, points, when)
            tau = _bullet_reach(origin, direction, HERO_RADIUS + BULLET_RADIUS + MARGIN)
            if tau is not None and (found is None or spawn + when + tau < found[0]):
                found = (spawn + when + tau, "bullet")
    return found


def _play_order(layer):
    objects = [o for o in layer.get("objects", []) if isinstance(o.get("properties"), dict)]
    return sorted(objects, key=lambda o: int(_number(o.get("y"))))


def intrusions(doc, moves, shots):
    """Every placement that breaks the opening: [(object, time, what)]. Waves are played as
    early as they can come: the next wave at the earliest on the frame after the last placement
    of the one before came in. Only enemy waves are looked at; a boss waits for its warning."""
    found = []
    start = 0  # frame on which the wave begins
    for layer in doc["layers"]:
        if str(layer.get("name")) != "1" or layer.get("properties") is not None:
            break
        frame = start
        for obj in _play_order(layer):
            frame = max(frame + 1, start + max(0, int(_number(obj.get("y")))) + 1)
            if frame / FPS >= CLEAR_UNTIL:
                break
            reach = first_reach(obj, frame / FPS, moves, shots)
            if reach is not None and reach[0] < CLEAR_UNTIL:
                found.append((obj, reach[0], reach[1]))
        start = frame + 1
        if start / FPS >= CLEAR_UNTIL:
            break
    return found


def delay_needed(layer, moves, shots):
    """Frames by which the whole first wave must come later so that nothing of it reaches the
    strip before CLEAR_UNTIL (0 when it already keeps clear). Spawns shift with the wave, the
    strip stays, so the earliest reach moves by the same amount."""
    frame, earliest = 0, None
    for obj in _play_order(layer):
        frame = max(frame + 1, max(0, int(_number(obj.get("y")))) + 1)
        reach = first_reach(obj, frame / FPS, moves, shots)
        if reach is not None and (earliest is None or reach[0] < earliest):
            earliest = reach[0]
    if earliest is None or earliest >= CLEAR_UNTIL:
        return 0
    return int(math.ceil((CLEAR_UNTIL - earliest) * FPS))
