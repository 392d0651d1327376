#!/usr/bin/env python3
"""What one pass through the levels pays, chapter by chapter, against what the upgrades ask.

usage: economy.py ASSETS_DIR [ECONOMY_JSON] [--caught=FRACTION]

Reads the built level files (wav01.json ... wav60.json, zhixianwav01.json ... zhixianwav04.json)
and the prices and rewards of assets/data/economy.json, and prints one row per chapter: what a
player gathers who clears every level once with three stars, kills every enemy and catches the
given fraction of the drops (0.9 by default), and what the chapter's plane levels, star-up and
shop refills cost. Then one row per upgrade step: how many levels won in each chapter (at that
chapter's pay a level) its price takes. Expected values: chest rewards are random, so a chest
counts as 1/12 of each of its twelve outcomes.
"""

import json
import os
import sys

CHAPTERS = 6
LEVELS_PER_CHAPTER = 10
DEFAULT_CAUGHT = 0.9
ECONOMY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "data",
                       "economy.json")


def load_economy(path=ECONOMY):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def level_drops(path, economy):
    """Drops of one level file: {"enemies", "waves", "crystal", "material", "skill", "fire"}.

    Bosses are not enemies here; each adds its fixed material. Missiles (enemyID 99) drop what
    their ItemsGrade says but do not count as enemies.
    """
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    codes = economy["drop_codes"]
    out = {"enemies": 0, "waves": 0, "crystal": 0, "material": 0, "skill": 0, "fire": 0}
    for layer in doc["layers"]:
        if layer["name"] not in ("1", "2"):
            continue
        out["waves"] += 1
        for obj in layer["objects"]:
            props = obj["properties"]
            model = int(props["enemyID"])
            if layer["name"] == "2" and model >= 50:
                out["material"] += codes["boss_materials"]
                continue
            if model != 99:
                out["enemies"] += 1
            grade = int(props["ItemsGrade"])
            for key, group in (("crystal", "crystal"), ("material", "material"),
                               ("skill", "skill_items"), ("fire", "fire_power")):
                if grade in codes[group]:
                    out[key] += 1
    return out


def chapter_files(economy):
    """[[file names flown in chapter 1], ...]: ten main levels each, side levels where they open."""
    files = [["wav%02d.json" % (c * LEVELS_PER_CHAPTER + n) for n in range(1, 11)]
             for c in range(CHAPTERS)]
    for n, chapter in enumerate(economy["side_level_chapter"]["chapters"], start=1):
        files[chapter - 1].append("zhixianwav%02d.json" % n)
    return files


def gathered(folder, economy, caught=DEFAULT_CAUGHT):
    """Per chapter: drops in the files and what they turn into after the victory screen."""
    chest = economy["chest"]
    victory = economy["victory"]
    rows = []
    for names in chapter_files(economy):
        total = {"levels": len(names), "enemies": 0, "waves": 0, "crystal": 0, "material": 0,
                 "skill": 0, "fire": 0}
        for name in names:
            for key, value in level_drops(os.path.join(folder, name), economy).items():
                total[key] += value
        chests = total["material"] * caught * victory["chests_per_material"]
        share = chests / chest["outcomes"]
        total.update({
            "chests": chests,
            "coins": total["crystal"] * caught * victory["coins_per_crystal_mean"]
            + share * chest["coins"] * chest["coin_outcomes"],
            "crystals": share * chest["crystals"] * chest["crystal_outcomes"],
            "materials_each": share * chest["material_outcomes_per_kind"],
            "battle_items": share * chest["battle_item_outcomes"],
            "skill_caught": total["skill"] * caught,
        })
        rows.append(total)
    return rows


def plane_steps(economy, start, target):
    """Coins, crystals and materials of each kind to take a plane from level start to target
    along planes 1 ... 5 (nine levels, then a star-up that moves on to the next band)."""
    plane = economy["plane"]
    coins = crystals = materials = 0
    level = start
    while level < target:
        if level % 10 == 9:
            crystals += plane["star_up_crystals"]
            materials += level // 10
            level = min(level + 2, plane["levels"])
        else:
            coins += level * plane["level_up_coins_per_level"]
            level += 1
    return coins, crystals, materials


def plane_targets(economy):
    """Plane level at the end of each chapter: the chapter's share of the 50 levels."""
    levels = economy["plane"]["levels"]
    return [1] + [int(round(levels * c / CHAPTERS)) for c in range(1, CHAPTERS + 1)]


def asked(economy):
    """Per chapter: what its plane levels, star-up and refills cost, and the optional steps."""
    targets = plane_targets(economy)
    rows = []
    for c in range(CHAPTERS):
        coins, crystals, materials = plane_steps(economy, targets[c], targets[c + 1])
        rows.append({
            "plane_from": targets[c], "plane_to": targets[c + 1],
            "coins": coins + economy["refills"]["per_chapter_coins"],
            "crystals": crystals, "materials_each": materials,
            "optional": economy["optional"]["by_chapter"][c],
        })
    return rows


def balances(economy, got, need):
    """Crystals left after each chapter's star-up: start + crystals got - crystals asked."""
    left, out = economy["start"]["crystals"], []
    for g, n in zip(got, need):
        left += g["crystals"] - n["crystals"]
        out.append(left)
    return out


def pay_a_level(got):
    """Per chapter: coins, crystals and materials of each kind one won level pays on average."""
    return [{"coins": g["coins"] / g["levels"], "crystals": g["crystals"] / g["levels"],
             "materials_each": g["materials_each"] / g["levels"]} for g in got]


def step_passes(pay, coins=0, crystals=0, materials_each=0):
    """Levels to win at `pay` for a step's price: the scarcest of its currencies decides."""
    need = [(coins, pay["coins"]), (crystals, pay["crystals"]),
            (materials_each, pay["materials_each"])]
    return max([price / rate for price, rate in need if price > 0] or [0.0])


def steps(economy, got):
    """[(step, price text, [levels to win in chapter 1 ... 6])] for every upgrade step."""
    plane, prices = economy["plane"], economy["steps"]
    pay, targets = pay_a_level(got), plane_targets(economy)
    per_level = plane["level_up_coins_per_level"]
    rows = []

    def add(name, price, **cost):
        rows.append((name, price, [step_passes(p, **cost) for p in pay]))

    # A level-up at the plane level the chapter starts from and at the last one it reaches.
    first = [step_passes(p, coins=targets[c] * per_level) for c, p in enumerate(pay)]
    last = [step_passes(p, coins=(targets[c + 1] - 1) * per_level) for c, p in enumerate(pay)]
    rows.append(("plane level-up, first and last of the chapter", "L × %d coins" % per_level,
                 list(zip(first, last))))
    # The chapter's next star-up: at level 10k + 9 it asks k of each material.
    rows.append(("star-up, next in the chapter",
                 "%d crystals + G of each material" % plane["star_up_crystals"],
                 [step_passes(p, crystals=plane["star_up_crystals"],
                              materials_each=targets[c] // 10) for c, p in enumerate(pay)]))
    for n, price in enumerate(prices["plane_unlocks"], start=6):
        add("plane %d unlock" % n, "%d crystals" % price, crystals=price)
    for n, (unlock, level_up) in enumerate(zip(prices["wingman_unlocks"],
                                               prices["wingman_level_ups"]), start=1):
        add("wingman %d unlock" % n, "%d crystals" % unlock, crystals=unlock)
        add("wingman %d level-up" % n, "%d crystals" % level_up, crystals=level_up)
    for n, price in enumerate(prices["barrages"], start=1):
        if price > 0:
            add("barrage %d" % n, "%d crystals" % price, crystals=price)
    for n, price in enumerate(prices["armours"], start=1):
        add("armour %d" % n, "%d crystals" % price, crystals=price)
    return rows


def steps_table(economy, got):
    """The per-step table as Markdown lines: levels to win in each chapter for one step."""
    pay = pay_a_level(got)
    lines = [
        "| Step | Price | " + " | ".join("Chapter %d" % c for c in range(1, CHAPTERS + 1)) + " |",
        "|" + "---|" * (CHAPTERS + 2),
        "| pay a level: coins, crystals, materials each | — | "
        + " | ".join("%.0f, %.1f, %.2f" % (p["coins"], p["crystals"], p["materials_each"])
                     for p in pay) + " |",
    ]
    for name, price, passes in steps(economy, got):
        cells = ["%.0f … %.0f" % p if isinstance(p, tuple) else
                 ("free" if p == 0 else "%.0f" % p) for p in passes]
        lines.append("| %s | %s | %s |" % (name, price, " | ".join(cells)))
    return lines


def table(folder, economy, caught=DEFAULT_CAUGHT):
    """The per-chapter table as Markdown lines."""
    got, need = gathered(folder, economy, caught), asked(economy)
    left = balances(economy, got, need)
    lines = [
        "| Chapter | Levels | Enemies | Crystal drops | Material drops (chests) | Skill items"
        " a level (waves) | Coins got | Coins asked | Passes for the coins | Crystals got"
        " | Crystals asked | Crystals left | Materials got, each | Materials asked, each"
        " | Plane levels | Optional crystal steps |",
        "|" + "---|" * 16,
    ]
    for c, (g, n) in enumerate(zip(got, need), start=1):
        optional = ", ".join("%s (%d)" % (name, price) for name, price in n["optional"]) or "—"
        lines.append(
            "| %d | %d | %d | %d | %d (%.0f) | %.1f (%.1f) | %.0f | %d | %.1f | %.0f | %d | %.0f"
            " | %.1f | %d | %d → %d | %s |" % (
                c, g["levels"], g["enemies"], g["crystal"], g["material"], g["chests"],
                g["skill_caught"] / g["levels"], g["waves"] / g["levels"], g["coins"],
                n["coins"], n["coins"] / g["coins"], g["crystals"], n["crystals"], left[c - 1],
                g["materials_each"], n["materials_each"], n["plane_from"], n["plane_to"],
                optional))
    got_coins = sum(g["coins"] for g in got) + economy["start"]["coins"]
    need_coins = sum(n["coins"] for n in need)
    lines.append("")
    lines.append("Caught: %.0f %% of the drops. Coins got over the game (with the %d to start): "
                 "%.0f of %d asked (%.0f %%)." % (caught * 100, economy["start"]["coins"],
                                                  got_coins, need_coins,
                                                  100.0 * got_coins / need_coins))
    lines.append("")
    lines.append("Levels to win for one step, at the chapter's pay a level:")
    lines.append("")
    lines.extend(steps_table(economy, got))
    return lines


def main(argv):
    args = [a for a in argv[1:] if not a.startswith("--caught")]
    caught = DEFAULT_CAUGHT
    for a in argv[1:]:
        if a.startswith("--caught="):
            caught = float(a.split("=", 1)[1])
    if not 1 <= len(args) <= 2 or not 0 < caught <= 1:
        sys.stderr.write(__doc__)
        return 2
    try:
        economy = load_economy(args[1] if len(args) == 2 else ECONOMY)
        lines = table(args[0], economy, caught)
    except (OSError, ValueError, KeyError) as error:
        sys.stderr.write("economy: %s\n" % error)
        return 1
    print("\n".join(lines))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
