#!/usr/bin/env python3
"""Builds the balance report from the simulator's results: the tables below the marker of
docs/balance.md and the plots under docs/balance/.

    report.py RESULTS_DIR docs/balance.md docs/balance
"""

import json
import os
import statistics
import sys

import goals

MARKER = "<!-- Everything below is written by scripts/balance. -->"
LEVELS_A_CHAPTER = 10
SKILLS = ("good", "casual")
PLOTS = ("clear_rate.png", "time_deaths.png", "currencies.png", "plane_level.png")


def main_levels(rows):
    return [r for r in rows if not r.get("side")]


def read_results(folder):
    """The battle rows and the campaign summaries of a results folder. A line that does not
    read is skipped and counted, never taken for a battle."""
    try:
        with open(os.path.join(folder, "campaigns.json"), encoding="utf-8") as summary:
            campaigns = json.load(summary)
    except (OSError, ValueError):
        campaigns = {}
    if not isinstance(campaigns, dict):
        campaigns = {}
    # Only the campaigns of the last run: a folder left from an earlier one with more seeds
    # is not part of it.
    listed = {f"{c.get('skill')}-{c.get('seed')}" for c in campaigns.get("campaigns", [])
              if isinstance(c, dict)}
    rows, broken = [], 0
    for name in sorted(os.listdir(folder)):
        if listed and name not in listed:
            continue
        path = os.path.join(folder, name, "battles.jsonl")
        if not os.path.isfile(path):
            continue
        with open(path, encoding="utf-8") as lines:
            for line in lines:
                try:
                    row = json.loads(line)
                except ValueError:
                    row = None
                if (isinstance(row, dict) and isinstance(row.get("level"), int) and row.get("skill")
                        and row.get("result") in ("won", "lost")):
                    rows.append(row)
                else:
                    broken += 1
    return rows, campaigns, broken


def numbers(rows, key):
    return [r[key] for r in rows if isinstance(r.get(key), (int, float)) and not isinstance(r.get(key), bool)]


def mean(values, digits=1):
    return f"{statistics.mean(values):.{digits}f}" if values else "—"


def percent(part, whole):
    return f"{100 * part / whole:.0f} %" if whole else "—"


def campaigns_of(rows):
    return sorted({(r["skill"], r.get("seed")) for r in rows}, key=str)


def level_table(rows, skill):
    """Per level: how the campaigns of one skill fared."""
    mine = [r for r in rows if r["skill"] == skill]
    campaigns = campaigns_of(mine)
    out = ["| Level | Campaigns | Cleared first try | Cleared | Attempts to clear | Replays | Stars | "
           "Time (s) | Deaths | Hits | Revives | Coins a battle | Crystals a battle | Chests a battle | "
           "Materials a battle | Plane (level, stars) at the clear | Wingmen, barrages, armours |",
           "|" + "---|" * 17]
    for side, level in sorted({(bool(r.get("side")), r["level"]) for r in mine}):
        here = [r for r in mine if r["level"] == level and bool(r.get("side")) == side]
        tries = [r for r in here if r.get("kind") != "replay"]
        reached = {(r["skill"], r.get("seed")) for r in tries}
        first = {(r["skill"], r.get("seed")) for r in tries if r.get("attempt") == 1 and r["result"] == "won"}
        clears = [r for r in tries if r["result"] == "won"]
        cleared = {(r["skill"], r.get("seed")) for r in clears}
        plane = [f"{r.get('plane')} ({r.get('plane_level')}, {r.get('plane_star')})" for r in clears]
        gear = [f"{r.get('wingmen')}, {r.get('barrages')}, {r.get('armours')}" for r in clears]
        out.append("| " + " | ".join([
            f"side {level}" if side else str(level), str(len(reached)), percent(len(first), len(reached)),
            percent(len(cleared), len(reached)), mean(numbers(clears, "attempt")),
            str(sum(1 for r in here if r.get("kind") == "replay")), mean(numbers(clears, "stars")),
            mean(numbers(here, "seconds"), 0), mean(numbers(here, "deaths")),
            mean(numbers(here, "hits")),
            mean(numbers(here, "revives")), mean(numbers(here, "coins"), 0),
            mean(numbers(here, "crystals")), mean(numbers(here, "chests")),
            mean(numbers(here, "materials")), most_common(plane), most_common(gear)]) + " |")
    out.append("")
    out.append(f"{len(campaigns)} campaigns; a level's attempts are counted over the campaigns that reached it.")
    return out


def most_common(values):
    if not values:
        return "—"
    return max(sorted(set(values)), key=values.count)


def chapter_table(rows):
    """Per chapter: the passes of its levels a player needs for the next plane level and the
    next star grade, at what its won battles paid."""
    out = ["| Skill | Chapter | Won battles | Coins a win | Crystals a win | Chests a win | "
           "Materials a win | Plane level at the start | Next level (coins) | Passes for it | "
           "Next star-up (crystals, each material) | Passes for it |",
           "|" + "---|" * 12]
    for skill in SKILLS:
        mine = [r for r in main_levels(rows) if r["skill"] == skill]
        for chapter in sorted({(r["level"] - 1) // LEVELS_A_CHAPTER + 1 for r in mine}):
            here = [r for r in mine if (r["level"] - 1) // LEVELS_A_CHAPTER + 1 == chapter]
            wins = [r for r in here if r["result"] == "won"]
            opening = [r for r in here if r.get("kind") in ("first", "guide")
                       and r["level"] == min(x["level"] for x in here)]
            starts, grades = numbers(opening, "plane_level"), numbers(opening, "plane_star")
            coins, crystals = numbers(wins, "coins"), numbers(wins, "crystals")
            materials = numbers(wins, "materials")
            start = min(starts) if starts else None
            grade = min(grades) if grades else None
            price = start * 100 if start else None
            rate = lambda values: statistics.mean(values) if values else 0
            # A star-up asks 100 crystals and the plane's grade in each of the four materials.
            star_passes = None
            if grade is not None and rate(crystals) > 0 and (grade == 0 or rate(materials) > 0):
                star_passes = max(100 / rate(crystals), grade / (rate(materials) / 4) if grade else 0)
            out.append("| " + " | ".join([
                skill, str(chapter), str(len(wins)), mean(coins, 0), mean(crystals),
                mean(numbers(wins, "chests")), mean(materials), str(start) if start else "—",
                str(price) if price else "—",
                f"{price / rate(coins):.1f}" if price and rate(coins) > 0 else "—",
                f"100, {grade}" if grade is not None else "—",
                f"{star_passes:.1f}" if star_passes is not None else "—"]) + " |")
    return out


def campaign_table(campaigns):
    out = ["| Skill | Seed | Battles | Replays | Minutes waited for stamina | Days | End |",
           "|---|---|---|---|---|---|---|"]
    for c in sorted(campaigns.get("campaigns", []), key=lambda c: (str(c.get("skill")), str(c.get("seed")))):
        if isinstance(c, dict):
            out.append("| " + " | ".join(str(c.get(k, "—")) for k in
                                         ("skill", "seed", "battles", "replays", "waited_minutes",
                                          "days", "end")) + " |")
    return out


def by_level(rows, skill, value):
    rows = main_levels(rows)
    levels = sorted({r["level"] for r in rows if r["skill"] == skill})
    return levels, [value([r for r in rows if r["skill"] == skill and r["level"] == lv]) for lv in levels]


def plots(rows, folder):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    plt.rcdefaults()
    plt.rcParams.update({"font.family": "DejaVu Sans", "font.size": 9, "figure.dpi": 100,
                         "svg.hashsalt": "vantor", "axes.grid": True})
    os.makedirs(folder, exist_ok=True)
    colours = {"good": "tab:blue", "casual": "tab:orange"}
    metadata = {"Software": None}

    from matplotlib.ticker import MaxNLocator

    def save(figure, name):
        for axis in figure.axes:
            axis.xaxis.set_major_locator(MaxNLocator(integer=True))
        figure.tight_layout()
        figure.savefig(os.path.join(folder, name), metadata=metadata)
        plt.close(figure)

    def rate(first_only):
        def value(here):
            tries = [r for r in here if r.get("kind") != "replay"]
            seeds = {r.get("seed") for r in tries}
            won = {r.get("seed") for r in tries if r["result"] == "won" and (not first_only or r.get("attempt") == 1)}
            return 100 * len(won) / len(seeds) if seeds else float("nan")
        return value

    figure, axis = plt.subplots(figsize=(8, 3.5))
    for skill in SKILLS:
        for first, style in ((False, "-"), (True, ":")):
            x, y = by_level(rows, skill, rate(first))
            axis.plot(x, y, style, color=colours[skill], marker=".",
                      label=f"{skill}, {'first try' if first else 'eventually'}")
    axis.set(xlabel="level", ylabel="clear rate (%)", ylim=(-5, 105))
    axis.legend(loc="lower left")
    save(figure, PLOTS[0])

    figure, (time_axis, death_axis) = plt.subplots(2, 1, figsize=(8, 5), sharex=True)
    for skill in SKILLS:
        avg = lambda key: (lambda here: statistics.mean(numbers(here, key)) if numbers(here, key) else float("nan"))
        time_axis.plot(*by_level(rows, skill, avg("seconds")), color=colours[skill], marker=".", label=skill)
        death_axis.plot(*by_level(rows, skill, avg("deaths")), color=colours[skill], marker=".", label=skill)
    time_axis.set(ylabel="battle time (s)")
    death_axis.set(xlabel="level", ylabel="deaths a battle")
    time_axis.legend(loc="upper left")
    save(figure, PLOTS[1])

    figure, (coin_axis, crystal_axis) = plt.subplots(2, 1, figsize=(8, 5), sharex=True)
    for skill in SKILLS:
        for seed in sorted({r.get("seed") for r in rows if r["skill"] == skill}, key=str):
            mine = sorted((r for r in rows if r["skill"] == skill and r.get("seed") == seed),
                          key=lambda r: r.get("battle", 0))
            x = [r.get("battle", 0) for r in mine]
            coin_axis.plot(x, [r.get("coins_held", 0) for r in mine], color=colours[skill], alpha=0.6)
            crystal_axis.plot(x, [r.get("crystals_held", 0) for r in mine], color=colours[skill], alpha=0.6)
        coin_axis.plot([], [], color=colours[skill], label=skill)
    coin_axis.set(ylabel="coins held")
    crystal_axis.set(xlabel="battle of the campaign", ylabel="crystals held")
    coin_axis.legend(loc="upper left")
    save(figure, PLOTS[2])

    figure, axis = plt.subplots(figsize=(8, 3.5))
    for skill in SKILLS:
        avg = lambda here: statistics.mean(numbers(here, "plane_level")) if numbers(here, "plane_level") else float("nan")
        axis.plot(*by_level(rows, skill, avg), color=colours[skill], marker=".", label=skill)
    axis.set(xlabel="level", ylabel="plane level flown")
    axis.legend(loc="upper left")
    save(figure, PLOTS[3])


def generated(rows, campaigns, broken):
    lines = [MARKER, "", "## Results", ""]
    battle = campaigns.get("battle", "—")
    lines.append(f"Battles flown by: {'the autopilot' if battle == 'autoplay' else 'the level-1 weave (stand-in)'}; "
                 f"{campaigns.get('seeds', '—')} seeds a skill, main levels up to {campaigns.get('levels', '—')}.")
    if broken:
        lines.append(f"{broken} result lines did not read and were left out.")
    lines += ["", "### Goals", "", "The balance goals of docs/levels.md, measured on these campaigns.", ""]
    lines += goals.table(rows, campaigns)
    lines += ["", "### Campaigns", ""] + campaign_table(campaigns)
    for skill in SKILLS:
        lines += ["", f"### Levels, {skill} player", ""] + level_table(rows, skill)
    lines += ["", "### Chapters", ""] + chapter_table(rows)
    lines += ["", "### Plots", ""]
    lines += [f"![{name[:-4].replace('_', ' ')}](balance/{name})" for name in PLOTS]
    return "\n".join(lines) + "\n"


def write(results, document, picture_folder):
    rows, campaigns, broken = read_results(results)
    try:
        with open(document, encoding="utf-8") as old:
            head = old.read().split(MARKER)[0]
    except OSError:
        head = "# Balance\n\n"
    with open(document, "w", encoding="utf-8") as out:
        out.write(head.rstrip("\n") + "\n\n" + generated(rows, campaigns, broken))
    plots(rows, picture_folder)
    return rows


def main(argv):
    if len(argv) != 4:
        print(__doc__.strip().splitlines()[-1].strip(), file=sys.stderr)
        return 2
    rows = write(argv[1], argv[2], argv[3])
    print(f"report: {len(rows)} battles into {argv[2]} and {argv[3]}")
    return 0 if rows else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
