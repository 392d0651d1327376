#!/usr/bin/env python3
"""The campaign simulator and the balance report: the policy on profiles in the game's store
schema, its plan carried out by the real game, a real campaign's first steps, and the report
built from a small fixture of results.

usage: test_campaign.py VANTOR
"""

import json
import os
import shutil
import sqlite3
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import policy  # noqa: E402
import profile  # noqa: E402
import goals  # noqa: E402
import report  # noqa: E402
import scripts  # noqa: E402
import simulate  # noqa: E402

VANTOR = None


def read(path, mode="r"):
    with open(path, mode) as source:
        return source.read()


def write_store(path, values):
    """A store as the game keeps it: table data(key, value), every value as text."""
    connection = sqlite3.connect(path)
    with connection:
        connection.execute("CREATE TABLE IF NOT EXISTS data(key TEXT PRIMARY KEY,value TEXT)")
        connection.executemany("INSERT OR REPLACE INTO data VALUES (?, ?)",
                               [(k, str(v)) for k, v in values.items()])
    connection.close()


BASE = {"complateLevel": 5, "newuserguideType": 5, "currentHero": 1, "hero_dengji_01": 2,
        "hero_xingji_01": 0, "money_jinbi": 0, "money_zuanshi": 0, "danmu_locked_01": 1,
        "liaoji_locked_01": 1, "liaoji_dengji_01": 10, "liaoji_chuzhan_01": 1,
        **{"cailiao_items_%02d" % k: 1 for k in range(1, 5)},
        **{key: 2 for key in profile.STOCKS.values()}}


class PolicyTest(unittest.TestCase):
    def plan(self, new_day=False, **changes):
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, profile.DATA_BASE)
            write_store(path, {**BASE, **changes})
            return policy.plan(profile.Profile(profile.read_store(path)), policy.Settings(), new_day=new_day)

    def test_choices(self):
        cases = [
            # (what differs from BASE, hangar steps, shop rows)
            ("the bay is shut before level 2", dict(complateLevel=1, money_jinbi=700), [], []),
            ("coins buy levels while they last", dict(money_jinbi=1000), [("level_up", 3)], []),
            ("no refill with the coins saved for the next level",
             dict(money_jinbi=1200, money_items_baodan=0), [("level_up", 3)], []),
            ("at x9 the star-up, then the next plane levels",
             dict(hero_dengji_01=9, money_zuanshi=150, money_jinbi=2400),
             [("star_up", 1), ("level_up", 2)], []),
            ("plane 5's star-up takes it to the top",
             dict(currentHero=5, hero_dengji_05=49, hero_xingji_05=1, money_zuanshi=100, money_jinbi=9000),
             [("star_up", 5)], []),
            ("a missing material stops the star-up; coins go to refills",
             dict(hero_dengji_01=9, hero_xingji_01=1, money_zuanshi=150, money_jinbi=700, cailiao_items_03=0,
                  money_items_baodan=0, money_items_hudun=1),
             [], [2, 2, 3]),
            ("crystals above the reserve: barrages, then armours",
             dict(money_zuanshi=100 + 150 + 250 + 400), [("barrage", 2), ("barrage", 3), ("armour", 1)], []),
            ("the reserve is kept", dict(money_zuanshi=249), [], []),
            ("just above the reserve", dict(money_zuanshi=250), [("barrage", 2)], []),
            ("wingman 1 is levelled before barrages",
             dict(liaoji_dengji_01=8, money_zuanshi=100 + 100 + 150), [("wingman", False, 2, False), ("barrage", 2)], []),
            ("not while the guide still shows the wingman", dict(newuserguideType=4, liaoji_locked_01=0), [], []),
        ]
        for name, changes, hangar, shop in cases:
            with self.subTest(name):
                found = self.plan(**changes)
                self.assertEqual(found.hangar, hangar)
                self.assertEqual(found.shop, shop)

    def test_a_new_day_spins_the_wheel_with_the_crystals_the_bays_leave(self):
        cases = [
            # (crystals, new day, hangar steps)
            (100 + 150 + 250 + 50, True, [("barrage", 2), ("barrage", 3), ("wheel", 1)]),
            (100 + 150 + 250 + 49, True, [("barrage", 2), ("barrage", 3)]),
            (100 + 150 + 250 + 50, False, [("barrage", 2), ("barrage", 3)]),
        ]
        for crystals, new_day, hangar in cases:
            with self.subTest(crystals=crystals, new_day=new_day):
                found = self.plan(new_day=new_day, money_zuanshi=crystals)
                self.assertEqual(found.hangar, hangar)
                self.assertEqual(found.crystals, crystals - 400 - 50 * (("wheel", 1) in hangar))

    def test_unreadable_values_count_as_defaults(self):
        found = self.plan(money_jinbi="lots", hero_dengji_01="", complateLevel="7x")
        self.assertEqual(found.hangar, [])


class AutopilotReportTest(unittest.TestCase):
    def test_lines_are_read_tolerantly_and_only_once(self):
        with tempfile.TemporaryDirectory() as folder:
            campaign = simulate.Campaign("vantor", folder, "good", 1, 1, policy.Settings(), True, 1)
            os.makedirs(campaign.dir)
            self.assertEqual(campaign.bot_line(), {})  # no report yet
            with open(campaign.bot_report, "w") as out:
                out.write('{"level": 1, "result": "lost", "deaths": 1}\n')
            self.assertEqual(campaign.bot_line()["result"], "lost")
            with open(campaign.bot_report, "a") as out:
                out.write('{"level": 2, "result": "won", "seconds": "61", "skills": {"bomb": 2, "shield": "x"}}\n'
                          '[1, 2]\n{"level": 2, "res\n')
            line = campaign.bot_line()
            self.assertEqual(line["level"], 2)
            self.assertIsNone(simulate.number_or_none(line["seconds"]))
            self.assertEqual(simulate.counts(line["skills"]), {"bomb": 2})
            self.assertEqual(campaign.bot_line(), {})  # nothing new


@unittest.skipUnless(VANTOR or len(sys.argv) > 1, "needs the game")
class GameTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()

    def tearDown(self):
        shutil.rmtree(self.folder)

    def campaign_with(self, levels, values):
        """A campaign whose profile the game made, then moved on by hand to BASE and `values`."""
        campaign = simulate.Campaign(VANTOR, self.folder, "good", 1, levels, policy.Settings(), False, 1)
        os.makedirs(os.path.join(campaign.dir, "steps"))
        self.assertEqual(campaign.run("await 10 scene MainScene\nquit\n", battle=False)[0], 0)
        write_store(os.path.join(campaign.data, profile.DATA_BASE), {**BASE, **values})
        return campaign

    def run_hangar(self, campaign, steps):
        code, line, _, path = campaign.run(scripts.hangar_script(steps, False, False), battle=False)
        self.assertEqual(code, 0, read(path[:-4] + ".log") if code else "")
        return campaign.store()

    def test_the_game_spends_as_the_policy_planned(self):
        campaign = self.campaign_with(5, {"hero_dengji_01": 7, "money_jinbi": 1600, "money_zuanshi": 360})
        before = campaign.store()
        wanted = policy.plan(before, policy.Settings())
        self.assertEqual(wanted.hangar, [("level_up", 2), ("star_up", 1), ("barrage", 2)])
        after = self.run_hangar(campaign, wanted.hangar)
        self.assertEqual((after.coins, after.crystals), (wanted.coins, wanted.crystals))
        self.assertEqual((after.plane, after.plane_level(), after.barrages[1]), (2, 11, 1))
        # Plane 1's star-up asks its grade, 0, of each material.
        self.assertEqual(after.materials, [1, 1, 1, 1])

    def test_the_wheel_spins_once_and_pays_its_prize(self):
        campaign = self.campaign_with(5, {"money_zuanshi": 350, "danmu_locked_02": 1, "danmu_locked_03": 1})
        before = campaign.store()
        wanted = policy.plan(before, policy.Settings(), new_day=True)
        self.assertEqual(wanted.hangar, [("wheel", 1)])
        after = self.run_hangar(campaign, wanted.hangar)
        # 50 crystals paid; the prize is one item or material, crystals or stamina.
        held = lambda p: [p.crystals + 50 * (p is after), p.stamina] + p.materials + list(p.stocks.values())
        gained = [b - a for a, b in zip(held(before), held(after))]
        self.assertTrue(all(g >= 0 for g in gained) and sum(1 for g in gained if g) == 1, gained)

    def test_the_step_reaches_the_chosen_levels_item_shop(self):
        campaign = self.campaign_with(60, {"complateLevel": 35})
        # (level, side level, drags on the map, what the store then says)
        cases = [(5, False, True, "currentLevel 5"),  # the map opens at chapter 4
                 (36, False, False, "currentLevel 36"),
                 (2, True, False, "currentZhiXianLevel 2")]
        for level, side, drags, stored in cases:
            with self.subTest(level=level, side=side):
                scroll = [] if side else campaign.scroll_to(level, 35)
                self.assertEqual(bool(scroll), drags)
                text = scripts.level_script(level, policy.Plan(), False, scroll=scroll, side=side)
                # Up to the item shop, not into the battle.
                text = text[:text.index("tap ItemsBuyLayer/Button_start")] + f"expect store {stored}\nquit\n"
                code, line, _, path = campaign.run(text, battle=False)
                self.assertEqual(code, 0, read(path[:-4] + ".log") if code else "")

    def test_a_victory_opens_the_chests_held_before_it(self):
        campaign = self.campaign_with(60, {"complateLevel": 1, "money_items_baoxiang": 3, "money_tili": 100})
        before = campaign.store()
        code, line, _, path = campaign.run(scripts.level_script(1, policy.Plan(), False, chests=3),
                                           battle=True)
        self.assertEqual(code, 0, read(path[:-4] + ".log") if code else "")
        after = campaign.store()
        # Level 1 pays a chest or two; the three held are gone.
        self.assertLess(after.chests, 3)
        # A battle alone changes no crystals, materials or stocks: only the chests gave them.
        gained = (after.crystals - before.crystals, sum(after.materials) - sum(before.materials),
                  sum(after.stocks.values()) - sum(before.stocks.values()))
        self.assertTrue(all(g >= 0 for g in gained) and any(gained), gained)

    def test_the_autopilot_flies_a_level_and_its_report_fills_the_row(self):
        campaign = simulate.Campaign(VANTOR, self.folder, "good", 1, 3, policy.Settings(), True, 1)
        os.makedirs(os.path.join(campaign.dir, "steps"))
        self.assertEqual(campaign.run("await 10 scene MainScene\nquit\n", battle=False)[0], 0)
        write_store(os.path.join(campaign.data, profile.DATA_BASE),
                    {**BASE, "complateLevel": 2, "money_tili": 100})
        campaign.signed_in = campaign.clock.date()
        campaign.levels_loop()
        [row] = campaign.rows
        self.assertEqual((row["level"], row["side"], row["result"]), (3, False, "won"))
        self.assertEqual(campaign.store().completed, 3)
        # The bot's line, not the step's length: the battle alone, shorter than the whole run.
        self.assertIsInstance(row["hits"], int)
        self.assertIsInstance(row["skills"], dict)
        self.assertLess(row["seconds"], (campaign.clock - simulate.START).total_seconds())

    def test_a_new_player_plays_the_guide_then_loses_level_2_and_replays_level_1(self):
        settings = policy.Settings(defeats_before_replays=2, replays=1)
        campaign = simulate.Campaign(VANTOR, self.folder, "casual", 3, 2, settings, False, 4)
        summary = campaign.play()
        self.assertEqual(summary["end"], "stopped after 4 battles")
        found = [(r["level"], r["kind"], r["attempt"], r["result"]) for r in campaign.rows]
        self.assertEqual(found, [(1, "guide", 1, "won"), (2, "guide", 1, "lost"),
                                 (2, "retry", 2, "lost"), (1, "replay", 0, "won")])
        replay = campaign.rows[-1]
        self.assertGreater(replay["coins"], 0)
        self.assertEqual(replay["stars"], campaign.store().stars(1))
        # The defeat's log is kept; the replay's step ran clean.
        steps = sorted(os.listdir(os.path.join(campaign.dir, "steps")))
        self.assertIn("%04d.log" % campaign.rows[2]["step"], steps)
        self.assertNotIn("%04d.log" % replay["step"], steps)

    def test_a_step_that_fails_elsewhere_is_no_defeat_and_keeps_its_output(self):
        campaign = simulate.Campaign(VANTOR, self.folder, "good", 1, 5, policy.Settings(), False, 3)
        os.makedirs(os.path.join(campaign.dir, "steps"))
        code, line, _, path = campaign.run("await 10 scene MainScene\ntap Button_nowhere\nquit\n", battle=False)
        self.assertEqual((code, line), (1, 2))
        self.assertNotIn(line, scripts.defeat_lines(read(path)))
        self.assertIn("Button_nowhere", read(path[:-4] + ".log"))


def fixture_rows():
    rows = []
    for seed, results in ((1, ["won", "lost", "lost", "won"]), (2, ["won", "lost", "lost", "lost"])):
        attempts = {}
        for battle, (level, result) in enumerate(zip((1, 2, 2, 2), results), 1):
            attempts[level] = attempts.get(level, 0) + 1
            rows.append(dict(skill="good", seed=seed, level=level, kind="first" if attempts[level] == 1 else "retry",
                             attempt=attempts[level], result=result, battle=battle, seconds=60.0 + level,
                             deaths=1 if result == "lost" else 0, coins=100 * level, crystals=5,
                             chests=1, materials=0, plane=1, plane_level=level + 1, plane_star=0,
                             stars=3 if result == "won" else None, coins_held=battle * 100,
                             crystals_held=80, wingmen=0, barrages=1, armours=0))
            if (level, result) == (2, "won"):
                break
    # A side level, lost: its own row, not main level 1's and not in the chapter's pay.
    rows.append(dict(rows[-1], side=True, level=1, kind="first", attempt=1, result="lost", coins=900, battle=5))
    return rows


class ReportTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp()
        results = os.path.join(self.folder, "results")
        for seed in (1, 2):
            os.makedirs(os.path.join(results, f"good-{seed}"))
            with open(os.path.join(results, f"good-{seed}", "battles.jsonl"), "w") as out:
                for row in fixture_rows():
                    if row["seed"] == seed:
                        out.write(json.dumps(row) + "\n")
                out.write('{"level": "two"}\nnot json\n')
        # A campaign left from an earlier run: not in this run's list, so not read.
        os.makedirs(os.path.join(results, "good-3"))
        with open(os.path.join(results, "good-3", "battles.jsonl"), "w") as out:
            out.write(json.dumps(dict(fixture_rows()[0], seed=3)) + "\n")
        with open(os.path.join(results, "campaigns.json"), "w") as out:
            json.dump(dict(battle="autoplay", seeds=2, levels=2, campaigns=[
                dict(skill="good", seed=1, battles=4, replays=0, waited_minutes=0, days=0, end="levels done"),
                dict(skill="good", seed=2, battles=5, replays=0, waited_minutes=0, days=0, end="levels done")]), out)
        self.results = results
        self.document = os.path.join(self.folder, "balance.md")
        with open(self.document, "w") as out:
            out.write("# Balance\n\nHow it is made.\n\n" + report.MARKER + "\nold tables\n")

    def tearDown(self):
        shutil.rmtree(self.folder)

    def build(self):
        pictures = os.path.join(self.folder, "pictures")
        rows, campaigns, broken = report.read_results(self.results)
        text = report.generated(rows, campaigns, broken)
        return rows, broken, text, pictures

    def test_tables_of_the_fixture(self):
        rows, broken, text, _ = self.build()
        self.assertEqual((len(rows), broken), (9, 4))
        lines = text.splitlines()
        level2 = next(l for l in lines if l.startswith("| 2 | 2 |"))
        cells = [c.strip() for c in level2.strip("|").split("|")]
        # Level 2: seed 1 cleared it on attempt 3, seed 2 never; nobody on the first try.
        self.assertEqual(cells[2:5], ["0 %", "50 %", "3.0"])
        self.assertEqual(cells[8], "0.8")  # deaths: 5 of its 6 battles lost
        level1 = next(l for l in lines if l.startswith("| 1 | 2 |"))
        self.assertEqual([c.strip() for c in level1.strip("|").split("|")][2:4], ["100 %", "100 %"])
        self.assertIn("| side 1 | 1 | 0 % | 0 % |", text)
        chapter = next(l for l in lines[lines.index("### Chapters"):] if l.startswith("| good | 1 |"))
        # Three wins paid 100, 100 and 200 coins; the plane started the chapter at level 2.
        # A star-up at grade 0 asks only the 100 crystals: 20 wins at 5 a win.
        self.assertEqual([c.strip() for c in chapter.strip("|").split("|")][2:12],
                         ["3", "133", "5.0", "1.0", "0.0", "2", "200", "1.5", "100, 0", "20.0"])
        self.assertIn("4 result lines did not read", text)
        self.assertIn("| good | 1 | 4 | 0 | 0 | 0 | levels done |", text)

    def test_goals_of_the_fixture(self):
        rows, _, text, _ = self.build()
        campaigns = report.read_results(self.results)[1]
        # Seed 2 never cleared level 2; seed 1 took three attempts at it, lost its side level and
        # replayed nothing.
        cases = [
            (goals.every_level_cleared, (True,), ("3 of 5 levels reached; 2 of 2 campaigns to the end", False)),
            (goals.every_level_cleared, (False,), ("3 of 4 levels reached; 2 of 2 campaigns to the end", False)),
            (goals.most_attempts, (3,), ("at most 3", True)),
            (goals.most_attempts, (2,), ("at most 3", False)),
            (goals.replays_in_a_chapter, (0,), ("at most 0", True)),
            (goals.battle_times, (30, 150, 1.6), ("61 … 62 s, steepest rise × 1.02", True)),
            (goals.battle_times, (62, 150, 1.6), ("61 … 62 s, steepest rise × 1.02", False)),
        ]
        for check, bounds, expected in cases:
            with self.subTest(check=check.__name__, bounds=bounds):
                self.assertEqual(check(rows, campaigns, "good", *bounds), expected)
        # A guide's lost level 2 is not an attempt of the player's; a replay counts in the
        # chapter of the level it earns for.
        guided = [dict(rows[0], level=2, kind="guide", result="lost", battle=1),
                  dict(rows[0], level=2, kind="retry", attempt=2, result="won", battle=2),
                  dict(rows[0], level=1, kind="replay", result="won", battle=3)]
        self.assertEqual(goals.most_attempts(guided, {}, "good", 1), ("at most 1", True))
        self.assertEqual(goals.replays_in_a_chapter(guided, {}, "good", 0), ("at most 1", False))
        self.assertIn("| good | needs at most 2 attempts at any level | at most 3 | no |", text)

    def test_the_head_is_kept_and_the_tables_replaced(self):
        try:
            import matplotlib  # noqa: F401
        except ImportError:
            self.skipTest("matplotlib is not installed")
        pictures = os.path.join(self.folder, "pictures")
        report.write(self.results, self.document, pictures)
        text = read(self.document)
        self.assertTrue(text.startswith("# Balance\n\nHow it is made.\n\n" + report.MARKER))
        self.assertNotIn("old tables", text)
        self.assertEqual(text.count(report.MARKER), 1)
        first = {name: read(os.path.join(pictures, name), "rb") for name in report.PLOTS}
        for name, data in first.items():
            self.assertTrue(data.startswith(b"\x89PNG"), name)
            self.assertNotIn(b"Software", data)
            self.assertIn(f"](balance/{name})", text)
        report.write(self.results, self.document, pictures)
        self.assertEqual(read(self.document), text)
        for name, data in first.items():
            self.assertEqual(read(os.path.join(pictures, name), "rb"), data, name)


if __name__ == "__main__":
    if len(sys.argv) > 1:
        VANTOR = os.path.abspath(sys.argv.pop(1))
    unittest.main()
