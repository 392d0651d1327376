#!/usr/bin/env python3
"""Checks of the built tables and levels, and of the asset check's refusals.

usage: test_levels.py ASSETS_DIR BUILDER CURVE_JSON
"""

import copy
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no caches in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import level_rules  # noqa: E402

ASSETS = BUILDER = CURVE = None


def load(folder, name):
    with open(os.path.join(folder, name), encoding="utf-8") as f:
        return json.load(f)


def placements(doc, kind):
    return [o["properties"] for layer in doc["layers"] if layer["name"] == str(kind)
            for o in layer["objects"]]


def enemies(doc):
    return [p for p in placements(doc, 1) if p["enemyID"] != "99"]


def mean_health(doc):
    hp = [float(p["Health"]) for p in enemies(doc)]
    return sum(hp) / len(hp)


def boss_health(doc):
    return max(float(p["Health"]) for p in placements(doc, 2) if int(p["enemyID"]) >= 50)


class BuiltFolder(unittest.TestCase):
    def test_every_table_and_level_passes_the_check(self):
        self.assertEqual(level_rules.check_folder(ASSETS), [])

    def test_counts(self):
        levels = [n for n in os.listdir(ASSETS) if re.fullmatch(r"(zhixian)?wav\d\d\.json", n)]
        self.assertEqual(len(levels), 64)
        self.assertEqual(len(load(ASSETS, "wavhero.json")["layers"]), 50)
        self.assertGreaterEqual(len(load(ASSETS, "action.json")["layers"]), 20)
        self.assertGreaterEqual(len(load(ASSETS, "bullettype.json")["layers"]), 20)

    def test_plane_rows_rise_with_level(self):
        rows = [layer["properties"] for layer in load(ASSETS, "wavhero.json")["layers"]]
        for key in ("HP", "Attack", "ShanBi", "JianShang"):
            values = [float(r[key]) for r in rows]
            self.assertTrue(all(a < b for a, b in zip(values, values[1:])), key)

    def test_medal_rows_cost_and_give_more_by_grade(self):
        for track in "abcd":
            rows = [layer["properties"] for layer in load(ASSETS, "hero_add_%s.json" % track)["layers"]]
            for key in ("Cost", "Property"):
                values = [float(r[key]) for r in rows]
                self.assertTrue(all(a < b for a, b in zip(values, values[1:])), track + key)

    def test_enemy_health_rises_level_by_level_and_chapter_by_chapter(self):
        health = [mean_health(load(ASSETS, "wav%02d.json" % n)) for n in range(1, 61)]
        # Placements vary by ±10 % around the curve, which rises a few per cent a level: a level
        # is never much weaker than two before, nor a cliff above the one before.
        self.assertTrue(all(health[i] > 0.9 * health[i - 2] for i in range(2, 60)))
        self.assertTrue(all(health[i] < 1.3 * health[i - 1] for i in range(1, 60)))
        chapters = [sum(health[c * 10:c * 10 + 10]) for c in range(6)]
        self.assertTrue(all(a < b for a, b in zip(chapters, chapters[1:])))
        self.assertGreater(health[59] / health[0], 5)

    def test_counts_and_drops_rise(self):
        first, last = load(ASSETS, "wav01.json"), load(ASSETS, "wav60.json")
        self.assertGreater(len(enemies(last)), 2 * len(enemies(first)))
        drops = lambda doc: sum(p["ItemsGrade"] != "0" for p in enemies(doc)) / len(enemies(doc))
        self.assertGreater(drops(last), drops(first))

    def test_every_level_mixes_models_and_colours_and_ends_with_a_boss(self):
        for name in level_rules.level_names():
            doc = load(ASSETS, name)
            kinds = [layer["name"] for layer in doc["layers"]]
            self.assertEqual(kinds[-1], "2", name)
            self.assertNotIn("2", kinds[:-1], name)
            self.assertGreater(len({p["enemyID"] for p in enemies(doc)}), 1, name)
            self.assertGreater(len({p["enemyColor"] for p in enemies(doc)}), 1, name)

    def test_chapter_ends_are_stronger_set_pieces(self):
        for end in range(10, 61, 10):
            final = load(ASSETS, "wav%02d.json" % end)
            before = load(ASSETS, "wav%02d.json" % (end - 1))
            self.assertGreater(boss_health(final), 1.5 * boss_health(before), end)
            self.assertGreater(len(placements(final, 2)), 1, end)  # escorts fly with it

    def test_missiles_appear_and_side_levels_are_hard(self):
        self.assertTrue(any(p["enemyID"] == "99" for p in placements(load(ASSETS, "wav30.json"), 1)))
        for n, like in enumerate((15, 30, 45, 60), start=1):
            side = load(ASSETS, "zhixianwav%02d.json" % n)
            main = load(ASSETS, "wav%02d.json" % like)
            self.assertGreater(mean_health(side), 1.2 * mean_health(main), n)

    def test_the_builder_is_deterministic(self):
        with tempfile.TemporaryDirectory() as a, tempfile.TemporaryDirectory() as b:
            for out in (a, b):
                subprocess.run([sys.executable, BUILDER, CURVE, out], check=True)
            for name in os.listdir(a):
                with open(os.path.join(a, name), "rb") as fa, open(os.path.join(b, name), "rb") as fb:
                    self.assertEqual(fa.read(), fb.read(), name)

    def test_the_builder_refuses_a_broken_curve(self):
        with tempfile.TemporaryDirectory() as out:
            bad = os.path.join(out, "curve.json")
            with open(bad, "w") as f:
                f.write("{ not json")
            result = subprocess.run([sys.executable, BUILDER, bad, out], capture_output=True)
            self.assertEqual(result.returncode, 1)
            self.assertIn(b"curve.json", result.stderr)


def _first_placement(doc, kind="1"):
    return next(layer for layer in doc["layers"] if layer["name"] == kind)["objects"][0]


def _boss(doc):
    return _first_placement(doc, "2")


# (file, change, words expected in the fault line)
BREAKS = [
    ("wav05.json", lambda d: _first_placement(d)["properties"].update(AIAction="0"), "AIAction"),
    ("wav05.json", lambda d: _first_placement(d)["properties"].update(AIAction="999"), "AIAction"),
    ("wav06.json", lambda d: _first_placement(d)["properties"].update(BulletAction="0"),
     "BulletAction"),
    ("wav07.json", lambda d: _boss(d)["properties"].update(BulletAction="22"), "BulletAction"),
    ("wav07.json", lambda d: _boss(d)["properties"].update(BulletAction="0"),
     "positive duration"),
    ("wav08.json", lambda d: _first_placement(d)["properties"].update(enemyID="7"), "enemyID"),
    ("wav08.json", lambda d: _boss(d)["properties"].update(enemyID="57"), "boss model"),
    ("wav09.json", lambda d: _first_placement(d)["properties"].update(enemyColor="7"),
     "enemyColor"),
    ("wav11.json", lambda d: d["layers"][0].update(name="3"), "first layer"),
    ("wav14.json", lambda d: [o.update(y=o["y"] - 200) for o in d["layers"][0]["objects"]],
     "opening"),
    ("wav12.json", lambda d: _first_placement(d).update(id=_boss(d)["id"]), "object id"),
    ("wav12.json", lambda d: d.update(nextobjectid=1), "nextobjectid"),
    ("wav13.json", lambda d: d["layers"][1].update(visible=False), "hidden"),
    ("wav13.json", lambda d: d.pop("orientation"), "orientation"),
    ("zhixianwav02.json", lambda d: _first_placement(d)["properties"].update(Health=300),
     "not strings"),
    ("bullettype.json", lambda d: [o.update(x=0, y=0) for o in d["layers"][3]["objects"]],
     "origin"),
    ("action.json", lambda d: d["layers"][2].update(objects=[]), "no path"),
    ("wavhero.json", lambda d: d["layers"][4]["properties"].pop("Attack"), "Attack"),
]


class BrokenCopy(unittest.TestCase):
    """A copy of the built folder with one fault must fail, naming the file and the rule."""

    def setUp(self):
        self.folder = tempfile.mkdtemp()
        for name in level_rules.TABLES + level_rules.level_names():
            shutil.copy(os.path.join(ASSETS, name), self.folder)

    def tearDown(self):
        shutil.rmtree(self.folder)

    def test_each_fault_is_reported_by_file_and_rule(self):
        for name, change, words in BREAKS:
            with self.subTest(name=name, words=words):
                path = os.path.join(self.folder, name)
                original = load(self.folder, name)
                broken = copy.deepcopy(original)
                change(broken)
                with open(path, "w") as f:
                    json.dump(broken, f)
                faults = level_rules.check_folder(self.folder)
                self.assertTrue(any(f.startswith(name) and words in f for f in faults), faults)
                with open(path, "w") as f:
                    json.dump(original, f)

    def test_missing_and_unparsable_files_are_named(self):
        os.remove(os.path.join(self.folder, "wav33.json"))
        with open(os.path.join(self.folder, "hero_add_c.json"), "w") as f:
            f.write("{")
        faults = level_rules.check_folder(self.folder)
        self.assertIn("wav33.json: missing", faults)
        self.assertTrue(any(f.startswith("hero_add_c.json: does not parse") for f in faults))
        self.assertEqual(subprocess.run([sys.executable, level_rules.__file__, self.folder],
                                        capture_output=True).returncode, 1)



import build_levels  # noqa: E402
import economy  # noqa: E402
import levels  # noqa: E402
import opening  # noqa: E402
from tiled import TiledMap  # noqa: E402


class Opening(unittest.TestCase):
    """Nothing reaches the hero's strip before opening.CLEAR_UNTIL (docs/levels.md)."""

    @classmethod
    def setUpClass(cls):
        cls.moves = opening.movements(load(ASSETS, "action.json"))
        cls.shots = opening.patterns(load(ASSETS, "bullettype.json"))

    def _level(self, waves):
        """waves: per enemy wave a list of (x, y, enemyID, AIAction, BulletAction)."""
        tiled = TiledMap(width=128)
        for wave in waves:
            layer = tiled.add_layer(1)
            for x, y, enemy, move, bullet in wave:
                tiled.add_point(layer, x, y, {"enemyID": enemy, "AIAction": move,
                                              "BulletAction": bullet})
        return tiled

    def test_what_reaches_the_hero_in_the_opening(self):
        dive, fast_dive, sweep, drift = 1, 2, 5, 17
        single, ring = 1, 8
        far_side = 120
        # (case, waves, (what reaches first, its object id) or None); object ids count from 1
        # over the whole level. BulletAction 0 names no pattern: that enemy does not fire.
        cases = [
            ("a shot straight down at once", [[(64, 0, 1, dive, single)]], ("bullet", 1)),
            ("the same shot from the far side", [[(far_side, 0, 1, drift, single)]],
             ("bullet", 1)),
            ("a ring fired from the top", [[(20, 100, 1, drift, ring)]], ("bullet", 1)),
            ("a fast dive whose shot comes too late", [[(64, 280, 1, fast_dive, single)]], None),
            ("a sweep that comes in after the first seconds", [[(10, 300, 1, sweep, ring)]], None),
            ("a missile in the first wave", [[(64, 200, 99, 1, 1)]], ("missile", 1)),
            ("a wave that may follow a short first wave at once",
             [[(64, 100, 1, drift, 0)], [(64, 0, 1, dive, single)]], ("bullet", 2)),
            ("a later wave that cannot start in time",
             [[(64, 270, 1, dive, single)], [(64, 0, 1, dive, single)]], None),
        ]
        for name, waves, expected in cases:
            with self.subTest(name):
                found = opening.intrusions(self._level(waves).document(), self.moves, self.shots)
                first = (found[0][2], found[0][0]["id"]) if found else None
                self.assertEqual(first, expected, found)
                for _, when, _ in found:
                    self.assertLess(when, opening.CLEAR_UNTIL)

    def test_a_body_that_holds_its_fire_still_must_not_ram(self):
        upward = [[(0.0, (0.0, 1.0))]]  # one shot up the screen
        level = self._level([[(64, 200, 1, 2, 1)]]).document()
        found = opening.intrusions(level, self.moves, upward)
        self.assertEqual([what for _, _, what in found], ["body"])

    def test_the_builder_moves_a_first_wave_late_enough_and_keeps_its_shape(self):
        level = self._level([[(64, 0, 1, 1, 1), (40, 40, 1, 1, 1), (90, 80, 1, 1, 1)]])
        layer = level.layers[0]
        height = levels.keep_opening_clear(layer, 120, (self.moves, self.shots))
        ys = [o["y"] for o in layer["objects"]]
        self.assertEqual([y - ys[0] for y in ys], [0, 40, 80])
        self.assertEqual(ys[0] % levels.OPENING_STEP, 0)
        self.assertEqual(height, 120 + ys[0])
        self.assertEqual(opening.intrusions(level.document(), self.moves, self.shots), [])
        # One step sooner would break the rule: the delay is the least that keeps it.
        for obj in layer["objects"]:
            obj["y"] -= levels.OPENING_STEP
        self.assertNotEqual(opening.intrusions(level.document(), self.moves, self.shots), [])

    def test_the_builder_refuses_a_level_it_cannot_keep_clear(self):
        broken = self._level([[(64, 270, 1, 1, 1)], [(64, 0, 99, 1, 1)]])
        faults = build_levels.opening_faults({"wav07.json": broken, "action.json": TiledMap()})
        self.assertEqual(len(faults), 1)
        self.assertIn("wav07.json object 2: a missile", faults[0])

    def test_built_openings_start_within_the_first_seconds(self):
        # Clear, not empty: every level's first formation comes in by the end of the opening.
        for name in level_rules.level_names():
            first = min(o["y"] for o in load(ASSETS, name)["layers"][0]["objects"])
            self.assertLess((first + 1) / opening.FPS, opening.CLEAR_UNTIL, name)



class Economy(unittest.TestCase):
    """One pass through the built levels against the prices: the bands docs/levels.md states."""

    @classmethod
    def setUpClass(cls):
        cls.economy = economy.load_economy(os.path.join(os.path.dirname(CURVE), "economy.json"))
        cls.got = economy.gathered(ASSETS, cls.economy)
        cls.need = economy.asked(cls.economy)

    def test_plane_costs_follow_the_hangar_rules(self):
        # (from, to, coins, crystals, materials of each kind), worked out by hand from the
        # level-up price L x 100 and the star-up at 10k + 9 (100 crystals, k of each material).
        cases = [
            (1, 9, 3600, 0, 0),
            (9, 11, 0, 100, 0),
            (1, 11, 3600, 100, 0),
            (19, 21, 0, 100, 1),
            (48, 50, 4800, 100, 4),
            (1, 50, 98000, 500, 10),
        ]
        for start, target, coins, crystals, materials in cases:
            with self.subTest(start=start, target=target):
                self.assertEqual(economy.plane_steps(self.economy, start, target),
                                 (coins, crystals, materials))
        targets = economy.plane_targets(self.economy)
        self.assertEqual((targets[0], targets[-1]), (1, 50))

    def test_a_level_file_counts_drops_by_code_and_a_boss_material(self):
        tiled = TiledMap(width=128)
        wave = tiled.add_layer(1)
        for grade, model in ((0, 1), (1, 2), (1, 3), (2, 4), (3, 5), (6, 6), (7, 1), (8, 2),
                             (1, 99)):
            tiled.add_point(wave, 20, 10, {"enemyID": model, "ItemsGrade": grade})
        boss = tiled.add_layer(2)
        tiled.add_point(boss, 64, 30, {"enemyID": 52, "ItemsGrade": 2})
        tiled.add_point(boss, 20, 120, {"enemyID": 3, "ItemsGrade": 4})  # an escort
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "wav01.json")
            with open(path, "w", encoding="utf-8") as f:
                f.write(tiled.text())
            drops = economy.level_drops(path, self.economy)
        self.assertEqual(drops, {"enemies": 9, "waves": 2, "crystal": 3, "material": 2,
                                 "skill": 4, "fire": 1})

    def test_crystals_stay_scarce_but_pay_each_star_up(self):
        crystals = [g["crystals"] for g in self.got]
        self.assertTrue(all(35 <= c <= 170 for c in crystals), crystals)
        self.assertTrue(all(a <= b for a, b in zip(crystals, crystals[1:])), crystals)
        left = economy.balances(self.economy, self.got, self.need)
        self.assertTrue(all(20 <= c <= 150 for c in left), left)
        # Caught less well, a pass no longer pays every star-up: crystals are a choice.
        worse = economy.gathered(ASSETS, self.economy, caught=0.6)
        self.assertLess(min(economy.balances(self.economy, worse, self.need)), 0)

    def test_materials_cover_the_star_ups_as_they_come(self):
        have = self.economy["start"]["materials_each"]
        needed = 0
        for chapter, (g, n) in enumerate(zip(self.got, self.need), start=1):
            have += g["materials_each"]
            needed += n["materials_each"]
            self.assertGreaterEqual(have, needed, chapter)
        self.assertEqual(needed, 10)

    def test_skill_items_stay_below_one_a_wave_and_rise(self):
        per_level = [g["skill_caught"] / g["levels"] for g in self.got]
        waves = [g["waves"] / g["levels"] for g in self.got]
        self.assertTrue(all(0 < s <= w for s, w in zip(per_level, waves)), (per_level, waves))
        self.assertTrue(all(a < b for a, b in zip(per_level, per_level[1:])), per_level)

    def test_drops_and_coins_rise_and_the_coin_grind_stays_even(self):
        share = [(g["crystal"] + g["material"] + g["skill"] + g["fire"]) / g["enemies"]
                 for g in self.got]
        self.assertTrue(all(a < b for a, b in zip(share, share[1:])), share)
        coins = [g["coins"] for g in self.got]
        self.assertTrue(all(a < b for a, b in zip(coins, coins[1:])), coins)
        passes = [n["coins"] / g["coins"] for g, n in zip(self.got, self.need)][1:]
        mean = sum(passes) / len(passes)
        self.assertTrue(all(abs(p - mean) <= 0.2 * mean for p in passes), passes)

    def test_a_step_costs_the_levels_its_scarcest_currency_takes(self):
        pay = {"coins": 200.0, "crystals": 10.0, "materials_each": 0.5}
        cases = [
            ({"coins": 1000}, 5.0),
            ({"crystals": 1000}, 100.0),
            ({"crystals": 100, "materials_each": 2}, 10.0),
            ({"crystals": 100, "materials_each": 10}, 20.0),
            ({"crystals": 0}, 0.0),
        ]
        for cost, passes in cases:
            with self.subTest(cost=cost):
                self.assertAlmostEqual(economy.step_passes(pay, **cost), passes)

    def test_every_priced_step_has_a_row_at_the_chapters_pay(self):
        rows = {name: (price, passes) for name, price, passes in
                economy.steps(self.economy, self.got)}
        prices = self.economy["steps"]
        self.assertEqual(prices["barrages"], [0, 150, 250])
        self.assertEqual(prices["armours"], [400, 600, 1000])
        self.assertEqual(prices["plane_unlocks"], [50, 100, 300, 500])
        self.assertEqual(prices["wingman_unlocks"], [0, 200, 300])
        self.assertEqual(prices["wingman_level_ups"], [50, 60, 70])
        self.assertNotIn("barrage 1", rows, "the first barrage is free from the start")
        pay = economy.pay_a_level(self.got)
        for name, crystals in (("armour 3", 1000), ("barrage 2", 150), ("plane 9 unlock", 500),
                               ("wingman 3 level-up", 70)):
            with self.subTest(step=name):
                self.assertEqual(rows[name][0], "%d crystals" % crystals)
                for chapter, p in enumerate(pay):
                    self.assertAlmostEqual(rows[name][1][chapter], crystals / p["crystals"])
        self.assertEqual(rows["wingman 1 unlock"][1], [0.0] * economy.CHAPTERS)
        first, last = zip(*rows["plane level-up, first and last of the chapter"][1])
        self.assertAlmostEqual(first[0], 100 / pay[0]["coins"])
        self.assertAlmostEqual(last[-1], 4900 / pay[-1]["coins"])

    def test_the_script_prints_a_row_per_chapter_and_refuses_a_missing_folder(self):
        script = economy.__file__
        result = subprocess.run([sys.executable, script, ASSETS], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stderr)
        rows = [line for line in result.stdout.splitlines() if re.match(r"\| \d \|", line)]
        self.assertEqual([r.split("|")[1].strip() for r in rows], ["1", "2", "3", "4", "5", "6"])
        self.assertIn("| armour 3 | 1000 crystals |", result.stdout)
        with tempfile.TemporaryDirectory() as empty:
            result = subprocess.run([sys.executable, script, empty], capture_output=True)
        self.assertEqual(result.returncode, 1)
        self.assertIn(b"wav01.json", result.stderr)

if __name__ == "__main__":
    ASSETS, BUILDER, CURVE = sys.argv[1:4]
    unittest.main(argv=sys.argv[:1])
