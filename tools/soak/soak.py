#!/usr/bin/env python3
"""Plays the game headless for hours of game time and samples its memory.

Each round trip goes title -> hangar -> upgrade bay -> hangar -> map -> level 1 (its dialogue
skipped) -> item shop -> battle, played to its victory -> map -> hangar -> title, with the
stamina and coins topped up through the store so the rounds never run dry. The resident set
size of the game is read from /proc every --sample seconds of wall time.

    tools/soak/soak.py --hours 2                  # about 2 hours of game time
    tools/soak/soak.py --rounds 3 --sample 0.2    # a short check

Writes OUT/rss.csv (wall seconds, RSS in KiB)
and prints a summary: RSS after the first round, at the end, the highest, and the growth per
hour of game time over the second half of the run (a flat line is what we want). Exits with 1
when the game fails a check of the script or ends early.
"""

import argparse
import os
import pathlib
import re
import subprocess
import sys
import tempfile
import time

ROOT = pathlib.Path(__file__).resolve().parents[2]

# The bays open once two levels are passed.
PRELUDE = """\
store complateLevel 2
expect scene ShanPingLayer
wait 6
expect scene MainScene
wait 1
"""

# Weaving left and right through level 1's waves: the hero wins it with plane 1 (the same
# dance as tests/desktop/scripts/first_session.vts).
WEAVE = "drag 540 500 440 500 1\ndrag 440 500 640 500 2\ndrag 640 500 540 500 1\n" * 15

ROUND = """\
# round {n}
store money_tili 100
store money_jinbi 5000
tap Button_start
wait 1
expect scene PlaneConfigScene
tap Button_zhanji
wait 1
expect scene PlaneConfigZhanjiScene
key back
wait 1
expect scene PlaneConfigScene
tap Button_start
wait 1
expect scene MapSelectScene
tap #101
wait 1
tap DuihuaLayer/Button_skip
wait 1.5
tap ItemsBuyLayer/Button_start
wait 1
expect scene GameScene
wait 3
{weave}await 120 scene GameWinScene
tap Button_jixu
wait 1
expect scene MapSelectScene
key back
wait 1
expect scene PlaneConfigScene
key back
wait 1
expect scene MainScene
"""

# Game seconds of one round: the waits, the weave and the battle's end, roughly.
ROUND_GAME_SECONDS = 74


def write_script(path, rounds):
    with open(path, "w") as out:
        out.write(PRELUDE)
        for n in range(1, rounds + 1):
            out.write(ROUND.format(n=n, weave=WEAVE))
        out.write("quit\n")


def rss_kib(pid):
    try:
        with open(f"/proc/{pid}/status") as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def growth_per_hour(samples, game_seconds_per_wall_second):
    """Least-squares slope of RSS over the second half, in KiB per hour of game time."""
    half = samples[len(samples) // 2:]
    if len(half) < 2 or game_seconds_per_wall_second <= 0:
        return 0.0
    xs = [t for t, _ in half]
    ys = [r for _, r in half]
    mean_x = sum(xs) / len(xs)
    mean_y = sum(ys) / len(ys)
    var = sum((x - mean_x) ** 2 for x in xs)
    if var == 0:
        return 0.0
    slope = sum((x - mean_x) * (y - mean_y) for x, y in zip(xs, ys)) / var  # KiB per wall s
    return slope / game_seconds_per_wall_second * 3600


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--hours", type=float, help="hours of game time (sets --rounds)")
    parser.add_argument("--rounds", type=int, default=10, help="round trips (default 10)")
    parser.add_argument("--sample", type=float, default=1.0, help="wall seconds between samples")
    parser.add_argument("--vantor", default=str(ROOT / "build/app/desktop/vantor"))
    parser.add_argument("--out", help="folder for rss.csv and the script (default: a new one)")
    parser.add_argument("--seed", type=int, default=1)
    args = parser.parse_args()

    rounds = args.rounds
    if args.hours:
        rounds = max(1, round(args.hours * 3600 / ROUND_GAME_SECONDS))
    out = pathlib.Path(args.out or tempfile.mkdtemp(prefix="vantor-soak-"))
    out.mkdir(parents=True, exist_ok=True)
    script = out / "soak.vts"
    write_script(script, rounds)
    writable = out / "data"

    command = [args.vantor, "--headless", "--mute", "--skip-guide", "--seed", str(args.seed),
               "--writable", str(writable), "--script", str(script)]
    print("soak:", rounds, "rounds;", " ".join(command), flush=True)
    log = open(out / "vantor.log", "w")
    start = time.monotonic()
    game = subprocess.Popen(command, stdout=log, stderr=subprocess.STDOUT)
    samples = []
    while game.poll() is None:
        rss = rss_kib(game.pid)
        if rss is not None:
            samples.append((time.monotonic() - start, rss))
        time.sleep(args.sample)
    wall = time.monotonic() - start
    log.close()

    with open(out / "rss.csv", "w") as csv:
        csv.write("wall_seconds,rss_kib\n")
        for t, rss in samples:
            csv.write(f"{t:.2f},{rss}\n")

    text = (out / "vantor.log").read_text(errors="replace")
    ran = re.search(r"ran (\d+) frames \(([\d.]+) s of game time\)", text)
    game_seconds = float(ran.group(2)) if ran else 0.0
    if game.returncode != 0 or not samples:
        print(f"soak: the game ended with status {game.returncode}; see {out / 'vantor.log'}")
        for line in text.splitlines()[-5:]:
            print("   ", line)
        return 1

    first_round = next((r for t, r in samples if t >= wall / rounds), samples[-1][1])
    peak = max(r for _, r in samples)
    slope = growth_per_hour(samples, game_seconds / wall if wall else 0)
    print(f"soak: {rounds} rounds, {game_seconds / 3600:.2f} h of game time in {wall:.0f} s")
    print(f"soak: RSS after the first round {first_round / 1024:.1f} MiB, at the end "
          f"{samples[-1][1] / 1024:.1f} MiB, highest {peak / 1024:.1f} MiB")
    print(f"soak: growth over the second half {slope / 1024:+.2f} MiB per hour of game time")
    print(f"soak: samples in {out / 'rss.csv'}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
