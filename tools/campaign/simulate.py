#!/usr/bin/env python3
"""Plays whole campaigns through the real game, one process per step, and writes what each
battle gave (docs/balance.md).

    simulate.py --vantor build/app/desktop/vantor --out build/balance --seeds 3 --jobs 6
"""

import argparse
import concurrent.futures
import datetime
import json
import os
import re
import shutil
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import policy  # noqa: E402
import profile  # noqa: E402
import scripts  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
START = datetime.datetime(2026, 3, 2, 9, 0, 0)
DAY_STARTS_AT = 9  # the hour a player's day of play begins
STAMINA_A_MINUTE = 2
STAMINA_CAP = 100
BATTLE_STAMINA = 20
MAIN_LEVELS = 60
SIDE_LEVELS_OPEN_AT = (10, 30, 40, 50)  # main levels passed that open side levels 1 … 4
FAILED_LINE = re.compile(r"(\S+\.vts):(\d+): ")
GAME_TIME = re.compile(r"ran \d+ frames \(([\d.]+) s of game time\)")


class Campaign:
    def __init__(self, vantor, out, skill, seed, levels, settings, autoplay, max_battles):
        self.vantor, self.skill, self.seed = vantor, skill, seed
        self.levels, self.settings, self.autoplay = levels, settings, autoplay
        self.max_battles = max_battles
        self.dir = os.path.join(out, f"{skill}-{seed}")
        self.data = os.path.join(self.dir, "data")
        self.bot_report = os.path.join(self.dir, "autopilot.jsonl")
        self.clock = START
        self.day, self.day_battles, self.signed_in = START.date(), 0, None
        self.steps = self.battles = self.waited_minutes = self.replays = 0
        self.rows, self.bot_lines = [], 0
        self.map_heights = {}  # by levels passed: where the map, as it opens, puts each button
        self.end, self.fault = "levels done", False

    def store(self):
        return profile.Profile(profile.read_store(os.path.join(self.data, profile.DATA_BASE)))

    def run(self, text, battle):
        """One run of the binary on a script; the clock moves by the game time it took."""
        self.steps += 1
        path = os.path.join(self.dir, "steps", f"{self.steps:04d}.vts")
        with open(path, "w", encoding="utf-8") as script:
            script.write(text)
        command = [self.vantor, "--headless", "--mute", "--seed", str(self.seed * 10000 + self.steps),
                   "--clock", self.clock.strftime("%Y-%m-%dT%H:%M:%S"), "--writable", self.data,
                   "--script", path]
        if battle and self.autoplay:
            command += ["--autoplay", "--autoplay-skill", self.skill, "--autoplay-revives",
                        str(self.settings.revives), "--autoplay-report", self.bot_report]
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True,
                              errors="replace", cwd=self.dir, check=False)
        seconds = GAME_TIME.search(done.stdout)
        seconds = float(seconds.group(1)) if seconds else 0.0
        self.clock += datetime.timedelta(seconds=seconds)
        failed = FAILED_LINE.search(done.stdout)
        line = int(failed.group(2)) if failed else None
        if done.returncode != 0:
            # Kept for the report: a step that fails for any other reason than a defeat is a fault.
            with open(path[:-4] + ".log", "w", encoding="utf-8") as log:
                log.write(" ".join(command) + "\n" + done.stdout)
        return done.returncode, line, seconds, path

    def failed(self, what, path, line):
        # The step's path from the results folder, so the report reads the same on any machine.
        where = os.path.relpath(path, os.path.dirname(self.dir))
        self.end, self.fault = f"{what} failed at {where}:{line}", True

    def bot_line(self):
        """The autopilot's last new line, read tolerantly (missing or broken: unknown)."""
        try:
            with open(self.bot_report, encoding="utf-8") as report:
                lines = report.read().splitlines()
        except OSError:
            return {}
        new, self.bot_lines = lines[self.bot_lines:], len(lines)
        for text in reversed(new):
            try:
                found = json.loads(text)
            except ValueError:
                continue
            if isinstance(found, dict):
                return found
        return {}

    def scroll_to(self, level, completed):
        """The drags that show the level's button; the map opens at the next level's chapter,
        so where the buttons lie is probed once for each number of levels passed."""
        if completed not in self.map_heights:
            dump_path = os.path.join(self.dir, "steps", f"map-{completed:02d}.json")
            code, line, _, path = self.run(scripts.map_probe_script(dump_path), battle=False)
            try:
                with open(dump_path, encoding="utf-8") as dump:
                    heights = scripts.level_button_heights(json.load(dump))
            except (OSError, ValueError):
                heights = {}
            if code != 0 or level not in heights:
                self.failed("the map probe", path, line)
                return None
            self.map_heights[completed] = heights
        return scripts.map_scroll(self.map_heights[completed].get(level))

    def pass_time(self, stamina):
        """A new day after a day's battles; waiting while stamina comes back. Returns the
        stamina to store when it changed, else None."""
        if self.day_battles >= self.settings.battles_per_day:
            tomorrow = self.clock.date() + datetime.timedelta(days=1)
            self.clock = datetime.datetime.combine(tomorrow, datetime.time(DAY_STARTS_AT))
            self.day_battles = 0
            return STAMINA_CAP
        if stamina < BATTLE_STAMINA:
            minutes = -(-(BATTLE_STAMINA - stamina) // STAMINA_A_MINUTE)
            self.waited_minutes += minutes
            self.clock += datetime.timedelta(minutes=minutes)
            return min(stamina + minutes * STAMINA_A_MINUTE, STAMINA_CAP)
        return None

    def record(self, row):
        row.update(skill=self.skill, seed=self.seed, step=self.steps, battle=self.battles)
        self.rows.append(row)

    def guide(self):
        # The guide's own battles are flown as it asks (keys, standing still), not by the autopilot.
        code, line, seconds, path = self.run(scripts.guide_script(ROOT), battle=False)
        if code != 0:
            self.failed("the guide", path, line)
            return False
        after = self.store()
        self.battles += 2
        self.day_battles += 2
        # Two battles and a level-up in one run: what each paid is not known.
        self.record(dict(level=1, kind="guide", attempt=1, result="won", seconds=None,
                         **gear(after), stars=after.stars(1)))
        self.record(dict(level=2, kind="guide", attempt=1, result="lost", seconds=None,
                         **gear(after)))
        return True

    def play(self):
        os.makedirs(os.path.join(self.dir, "steps"), exist_ok=True)
        started = time.monotonic()
        if self.guide():
            self.levels_loop()
        return dict(skill=self.skill, seed=self.seed, battles=self.battles, steps=self.steps, fault=self.fault,
                    replays=self.replays, waited_minutes=self.waited_minutes, end=self.end,
                    wall_seconds=time.monotonic() - started, days=(self.clock.date() - START.date()).days)

    def levels_loop(self):
        attempts, defeats, pending = {2: 1}, 1, []  # the guide lost level 2 once
        side_attempts = {}
        while self.battles < self.max_battles:
            current = self.store()
            side = False
            # A side level once it opens, until won or tried as often as a player would.
            open_sides = [k for k, needed in enumerate(SIDE_LEVELS_OPEN_AT, 1)
                          if current.completed >= needed and not current.side_passed[k - 1]
                          and side_attempts.get(k, 0) < self.settings.side_level_attempts]
            if pending:
                level, kind = pending.pop(0), "replay"
            elif open_sides:
                level, side = open_sides[0], True
                kind = "first" if level not in side_attempts else "retry"
            else:
                level = current.completed + 1
                if level > self.levels:
                    return
                kind = "first" if level not in attempts else "retry"
            # The hangar: the guide's last part, the sign-in when a new day came, the upgrades.
            sign_in = self.signed_in != self.clock.date()
            wingman_guide = current.guide == 4 and current.completed >= policy.WINGMAN_BAY_FROM
            wanted = policy.plan(current, self.settings, new_day=sign_in)
            if wingman_guide or sign_in or wanted.hangar:
                hangar = scripts.hangar_script(wanted.hangar, sign_in, wingman_guide)
                code, line, _, path = self.run(hangar, battle=False)
                if code != 0:
                    self.failed("a hangar step", path, line)
                    return
                if sign_in:
                    self.signed_in = self.clock.date()
                current = self.store()
            wanted = policy.plan(current, self.settings)
            wanted.hangar = []
            scroll = [] if side else self.scroll_to(level, current.completed)
            if scroll is None:
                return
            stamina = self.pass_time(current.stamina)
            text = scripts.level_script(level, wanted, self.autoplay, stamina=stamina,
                                        guide=current.guide, completed=current.completed,
                                        scroll=scroll, side=side, chests=current.chests)
            code, line, seconds, path = self.run(text, battle=True)
            after = self.store()
            bot = self.bot_line() if self.autoplay else {}
            if code == 0:
                result = "won"
            elif line in scripts.defeat_lines(text):
                result = "lost"
            else:
                self.failed("a level step", path, line)
                return
            self.battles += 1
            self.day_battles += 1
            tries = side_attempts if side else attempts
            if kind != "replay":
                tries[level] = tries.get(level, 0) + 1
            else:
                self.replays += 1
            opened = current.chests if result == "won" and current.guide != 3 and not side else 0
            spent = sum(price for row, _, price in policy.SHOP_ROWS for _ in range(wanted.shop.count(row)))
            self.record(dict(level=level, side=side, kind=kind, attempt=tries.get(level, 0), result=result,
                             seconds=number_or_none(bot.get("seconds")) or seconds,
                             deaths=number_or_none(bot.get("deaths")),
                             revives=number_or_none(bot.get("revives")),
                             hits=number_or_none(bot.get("hits")), skills=counts(bot.get("skills")),
                             pick_ups=counts(bot.get("pickUps")),
                             stars=after.stars(level) if result == "won" and not side else None,
                             chests_opened=opened, **earned(current, after, spent, opened),
                             **gear(current)))
            if result == "won":
                defeats = 0
            elif kind != "replay" and not side:
                defeats += 1
                if attempts[level] >= self.settings.attempts_per_level:
                    self.end = f"stuck at level {level} after {attempts[level]} attempts"
                    return
                if defeats >= self.settings.defeats_before_replays and current.completed:
                    defeats = 0
                    pending = [max(current.completed - k, 1) for k in range(self.settings.replays)]
        self.end = f"stopped after {self.battles} battles"


def number_or_none(value):
    return value if isinstance(value, (int, float)) and not isinstance(value, bool) else None


def counts(value):
    """A {kind: count} of the autopilot's report with only the counts that are numbers."""
    if not isinstance(value, dict):
        return None
    return {str(k): v for k, v in sorted(value.items()) if number_or_none(v) is not None}


def earned(before, after, coins_spent, opened):
    """What a battle paid: the store's difference, the item-shop coins spent put back; the
    chests opened on its victory screen are in it, and counted as won before."""
    return dict(coins=after.coins - before.coins + coins_spent,
                crystals=after.crystals - before.crystals,
                chests=after.chests - before.chests + opened,
                materials=sum(after.materials) - sum(before.materials))


def gear(p):
    return dict(plane=p.plane, plane_level=p.plane_level(), plane_star=p.plane_star(),
                medals=p.medals(), wingmen=sum(w[0] for w in p.wingmen),
                barrages=sum(p.barrages), armours=sum(p.armours), coins_held=p.coins,
                crystals_held=p.crystals)


def play_one(job):
    campaign = Campaign(*job)
    shutil.rmtree(campaign.dir, ignore_errors=True)
    summary = campaign.play()
    with open(os.path.join(campaign.dir, "battles.jsonl"), "w", encoding="utf-8") as out:
        for row in campaign.rows:
            out.write(json.dumps(row, sort_keys=True) + "\n")
    with open(os.path.join(campaign.dir, "summary.json"), "w", encoding="utf-8") as out:
        json.dump(summary, out, sort_keys=True, indent=1)
    return summary


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--vantor", default=os.path.join(ROOT, "build", "app", "desktop", "vantor"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build", "balance"))
    parser.add_argument("--seeds", type=int, default=3, help="campaigns a skill (seeds 1 … N)")
    parser.add_argument("--skills", default="good,casual")
    parser.add_argument("--levels", type=int, default=MAIN_LEVELS, help="main levels to play")
    parser.add_argument("--jobs", type=int, default=max(1, (os.cpu_count() or 2) // 2))
    parser.add_argument("--max-battles", type=int, default=400, help="battles a campaign at most")
    parser.add_argument("--revives", type=int, default=0)
    parser.add_argument("--battle", choices=("drag", "autoplay"), default="autoplay",
                        help="who flies: the weave that wins level 1, or the autopilot")
    args = parser.parse_args(argv)
    settings = policy.Settings(revives=args.revives)
    vantor = os.path.abspath(args.vantor)
    out = os.path.abspath(args.out)
    jobs = [(vantor, out, skill, seed, args.levels, settings, args.battle == "autoplay",
             args.max_battles) for skill in args.skills.split(",") for seed in range(1, args.seeds + 1)]
    started = time.monotonic()
    with concurrent.futures.ProcessPoolExecutor(max_workers=args.jobs) as pool:
        summaries = list(pool.map(play_one, jobs))
    wall = time.monotonic() - started
    battles = sum(s["battles"] for s in summaries)
    busy = sum(s["wall_seconds"] for s in summaries)
    for s in summaries:
        print(f"campaign {s['skill']} seed {s['seed']}: {s['battles']} battles, {s['replays']} replays, "
              f"{s['waited_minutes']} minutes waited, {s['days']} days; {s['end']}")
    print(f"{battles} battles in {wall:.1f} s on {args.jobs} jobs: "
          f"{battles / max(busy, 1e-9) * 60:.1f} battles a minute a core")
    with open(os.path.join(out, "campaigns.json"), "w", encoding="utf-8") as summary:
        json.dump(dict(campaigns=summaries, battle=args.battle, levels=args.levels,
                       seeds=args.seeds), summary, sort_keys=True, indent=1)
    return 1 if any(s["fault"] for s in summaries) else 0


if __name__ == "__main__":
    sys.exit(main())
