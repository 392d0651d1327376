"""The balance goals of docs/levels.md ("Balance goals"), measured on the simulator's results.

Each goal names the skill it is about, what is measured and the bound; `check` gives the
measured value as text and whether the goal is met. The report prints them first.
"""

import statistics

LEVELS_A_CHAPTER = 10
# The guide loses level 2 on purpose: its first try says nothing of the level.
GUIDE_LOSS = (2, "guide")


def _mine(rows, skill):
    return [r for r in rows if r.get("skill") == skill]


def _tries(rows):
    """The battles that try a level (not a replay of one already won)."""
    return [r for r in rows if r.get("kind") != "replay"]


def _campaign(row):
    return (row.get("skill"), row.get("seed"))


def _chapter(row):
    return (row["level"] - 1) // LEVELS_A_CHAPTER + 1


def _ended(campaigns, skill):
    listed = [c for c in campaigns.get("campaigns", []) if isinstance(c, dict) and c.get("skill") == skill]
    return listed, [c for c in listed if c.get("end") != "levels done"]


def every_level_cleared(rows, campaigns, skill, sides):
    """Every level a campaign reached was cleared (side levels too when `sides`), and every
    campaign went to the end."""
    tries = [r for r in _tries(_mine(rows, skill)) if sides or not r.get("side")]
    reached = {(_campaign(r), bool(r.get("side")), r["level"]) for r in tries}
    cleared = {(_campaign(r), bool(r.get("side")), r["level"]) for r in tries if r["result"] == "won"}
    listed, unfinished = _ended(campaigns, skill)
    text = f"{len(cleared)} of {len(reached)} levels reached; {len(listed) - len(unfinished)} of {len(listed)} campaigns to the end"
    return text, bool(reached) and cleared == reached and not unfinished


def most_attempts(rows, campaigns, skill, bound):
    """No level took more than `bound` attempts to clear (the guide's lost level 2 aside)."""
    tries = _tries(_mine(rows, skill))
    guided = {_campaign(r) for r in tries if (r["level"], r.get("kind")) == GUIDE_LOSS
              and not r.get("side") and r["result"] == "lost"}
    attempts = []
    for r in (r for r in tries if r["result"] == "won"):
        attempt = r.get("attempt") if isinstance(r.get("attempt"), int) else 1
        if r["level"] == GUIDE_LOSS[0] and not r.get("side") and _campaign(r) in guided:
            attempt -= 1
        attempts.append(attempt)
    worst = max(attempts) if attempts else None
    return (f"at most {worst}" if worst is not None else "—"), worst is not None and worst <= bound


def first_tries_in_chapter(rows, campaigns, skill, chapter, share):
    """At least `share` of the chapter's first tries were won (the guide's level 2 aside)."""
    firsts = [r for r in _mine(rows, skill) if r.get("kind") in ("first", "guide") and not r.get("side")
              and _chapter(r) == chapter and not (r["level"] == GUIDE_LOSS[0] and r.get("kind") == GUIDE_LOSS[1])]
    won = sum(1 for r in firsts if r["result"] == "won")
    if not firsts:
        return "—", False
    return f"{100 * won / len(firsts):.0f} % of {len(firsts)}", won >= share * len(firsts)


def replays_in_a_chapter(rows, campaigns, skill, bound):
    """No campaign replayed won levels more than `bound` times in one chapter: a replay counts
    in the chapter of the level it was earning for (the highest tried so far)."""
    counts = {}
    for key in sorted({_campaign(r) for r in _mine(rows, skill)}, key=str):
        highest = 0
        for r in sorted((r for r in _mine(rows, skill) if _campaign(r) == key and not r.get("side")),
                        key=lambda r: r.get("battle", 0)):
            if r.get("kind") == "replay":
                chapter = (max(highest, 1) - 1) // LEVELS_A_CHAPTER + 1
                counts[(key, chapter)] = counts.get((key, chapter), 0) + 1
            else:
                highest = max(highest, r["level"])
    worst = max(counts.values()) if counts else 0
    return f"at most {worst}", worst <= bound


def battle_times(rows, campaigns, skill, shortest, longest, rise):
    """Every main level's mean battle time lies in [shortest, longest] seconds and is at most
    `rise` times the level before's: the curve has no cliffs."""
    main = [r for r in _mine(rows, skill) if not r.get("side") and isinstance(r.get("seconds"), (int, float))]
    levels = sorted({r["level"] for r in main})
    times = [statistics.mean(r["seconds"] for r in main if r["level"] == lv) for lv in levels]
    if not times:
        return "—", False
    steps = [b / a for a, b in zip(times, times[1:]) if a > 0]
    steepest = max(steps) if steps else 1.0
    text = f"{min(times):.0f} … {max(times):.0f} s, steepest rise × {steepest:.2f}"
    return text, shortest <= min(times) and max(times) <= longest and steepest <= rise


# (skill, what the goal asks, check, its bounds): the numbers docs/levels.md states.
GOALS = [
    ("good", "clears every main and side level it reaches, every campaign to the end", every_level_cleared, (True,)),
    ("good", "needs at most 2 attempts at any level", most_attempts, (2,)),
    ("good", "never replays a won level to earn", replays_in_a_chapter, (0,)),
    ("good", "battles of 30 … 150 s, no level more than 1.6 × the one before", battle_times, (30, 150, 1.6)),
    ("casual", "wins at least 90 % of chapter 1's first tries", first_tries_in_chapter, (1, 0.9)),
    ("casual", "clears every main level, every campaign to the end", every_level_cleared, (False,)),
    ("casual", "needs at most 6 attempts at any level", most_attempts, (6,)),
    ("casual", "replays won levels at most 10 times in any chapter", replays_in_a_chapter, (10,)),
]


def table(rows, campaigns):
    out = ["| Player | Goal | Measured | Met |", "|---|---|---|---|"]
    for skill, text, check, bounds in GOALS:
        if not _mine(rows, skill):
            continue
        measured, met = check(rows, campaigns, skill, *bounds)
        out.append(f"| {skill} | {text} | {measured} | {'yes' if met else 'no'} |")
    return out
