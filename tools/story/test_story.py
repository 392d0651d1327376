#!/usr/bin/env python3
"""Checks the built dialogues, guide talks and text table, and the story builder's refusals.

usage: test_story.py ASSET_DIR BUILDER
"""
import json
import os
import plistlib
import subprocess
import sys
import tempfile
import unittest

ASSETS = BUILDER = None
SPEAKERS = {"Yuki", "Robin", "Alice", "Jones", "Sophie", "Edison", "Herny", "Blues"}
KEYS = ("id", "position", "cartoon", "iconIndex", "name", "content")
STORY = "effect/levelNotice_plane/story"
DIALOGUES = (["%s/level_%02d_bef.json" % (STORY, n) for n in range(1, 61)] +
             ["%s/zhixianlevel_%02d_bef.json" % (STORY, n) for n in range(1, 5)])
GUIDE_TALKS = ["level_xinshou%02d.json" % n for n in range(1, 6)] + [
    "level_xinshou_ui_lose.json", "level_xinshou_ui_01.json", "level_xinshou_ui_02.json",
    "level_xinshou_itembuy_01.json", "level_xinshou_itembuy_02.json",
    "level_xinshou_itembuy_03.json", "level_xinshou_ui_backtomap_01.json",
    "level_xinshou_map_02.json", "level_xinshou_map_03.json", "level_xinshou_02_win_01.json",
    "level_xinshou_02_win_02.json", "level_xinshou_03_win_01.json",
    "level_xinshou_04_win_01.json", "level_xinshou_04_win_02.json",
    "level_xinshou_04_win_03.json", "level_xinshou_04_win_04.json"]
TEXT_KEYS = ["ok_exitgame", "Exit_game", "clubTips", "notcoin", "notcrystal", "nottili",
             "notlevel", "notbaoxiang", "needunlock", "needpass2", "needpass3", "needpass30",
             "needpass40", "needPassLevel", "pleasePassLevel", "liaojichuzhan", "danmuchuzhan",
             "hujiachuzhan", "label_cha", "btn_getted_text", "refresh_text", "refresh_time",
             "refresh_need_time_text", "zhuanpan_tips_began", "zhuanpan_tips_end",
             "zhuanlun_shuaxin_tips", "succ_tili", "succ_coin", "fullTiLi", "LoginGetSuccess"]
TEXT_KEYS += ["planeinfo_%02d" % n for n in range(1, 10)]
TEXT_KEYS += ["leitingxing_%02d" % n for n in range(1, 10)]
TEXT_KEYS += ["BaoXiang_item%02d" % n for n in range(1, 13)]
TEXT_KEYS += ["notcailiao%02d" % n for n in range(1, 5)]
TEXT_KEYS += ["canlockplane%02d" % n for n in range(6, 10)]


def load(relative):
    with open(os.path.join(ASSETS, relative), encoding="utf-8") as f:
        return json.load(f)


class BuiltStory(unittest.TestCase):
    def check_lines(self, relative, lines):
        self.assertIsInstance(lines, list, relative)
        self.assertTrue(3 <= len(lines) <= 8, "%s: %d lines" % (relative, len(lines)))
        for i, line in enumerate(lines):
            where = "%s line %d" % (relative, i + 1)
            self.assertEqual(set(line), set(KEYS), where)
            for key in KEYS:
                self.assertIsInstance(line[key], str, where + " " + key)
            self.assertIn(line["position"], ("true", "false"), where)
            self.assertIn(line["cartoon"], ("true", "false"), where)
            self.assertIn(line["iconIndex"], ("1", "2", "3", "4"), where)
            self.assertIn(line["name"], SPEAKERS, where)
            self.assertTrue(line["content"].strip(), where)
            for c in line["content"]:
                self.assertIn(len(c.encode("utf-8")), (1, 3), where)

    def test_every_dialogue_opens_in_the_upper_box_and_the_set_uses_everything(self):
        seen = {"position": set(), "iconIndex": set(), "name": set()}
        for relative in DIALOGUES:
            lines = load(relative)
            self.check_lines(relative, lines)
            self.assertEqual(lines[0]["position"], "true", relative)
            for line in lines:
                for key in seen:
                    seen[key].add(line[key])
        self.assertEqual(seen["position"], {"true", "false"})
        self.assertEqual(seen["iconIndex"], {"1", "2", "3", "4"})
        self.assertEqual(seen["name"], SPEAKERS)

    def test_guide_talks_use_only_the_lower_box(self):
        for relative in GUIDE_TALKS:
            lines = load(relative)
            self.check_lines(relative, lines)
            self.assertEqual({line["position"] for line in lines}, {"false"}, relative)

    def test_no_stray_story_files(self):
        built = {STORY + "/" + name for name in os.listdir(os.path.join(ASSETS, STORY))}
        self.assertEqual(built, set(DIALOGUES))
        talks = {n for n in os.listdir(ASSETS) if n.startswith("level_xinshou")}
        self.assertEqual(talks, set(GUIDE_TALKS))

    def test_text_table_holds_every_key_as_text(self):
        with open(os.path.join(ASSETS, "information_kestra.plist"), "rb") as f:
            table = plistlib.load(f, fmt=plistlib.FMT_XML)
        for key in TEXT_KEYS:
            self.assertIn(key, table)
            self.assertIsInstance(table[key], str, key)
            self.assertTrue(table[key].strip(), key)


class BuilderRefusals(unittest.TestCase):
    CASES = [
        ("unknown speaker", "[level_01_bef]\nYuki/up/normal: a\nNobody/down/sad: b\n"
         "Yuki/up/happy: c\n", "unknown speaker Nobody"),
        ("unknown mood", "[level_01_bef]\nYuki/up/bored: a\nYuki/up/sad: b\nYuki/up/sad: c\n",
         "unknown mood bored"),
        ("too short", "[level_01_bef]\nYuki/up/normal: a\nRobin/down/sad: b\n",
         "[level_01_bef] has 2 lines"),
        ("too long", "[level_01_bef]\n" + "Yuki/up/normal: a\n" * 9,
         "[level_01_bef] has 9 lines"),
        ("lower first", "[zhixianlevel_02_bef]\nYuki/down/normal: a\nYuki/up/sad: b\n"
         "Yuki/up/sad: c\n", "must open in the upper box"),
        ("guide upper", "[level_xinshou03]\nYuki/down/normal: a\nYuki/up/sad: b\n"
         "Yuki/down/sad: c\n", "[level_xinshou03] is a guide talk: lower box only"),
        ("bad line", "[level_01_bef]\nYuki says hello\n", "story.txt:2: not a line"),
        ("two-byte character", "[level_01_bef]\nYuki/up/normal: caf\u00e9\nYuki/up/sad: b\n"
         "Yuki/up/sad: c\n", "neither ASCII nor a three-byte character"),
        ("twice", "[level_01_bef]\nYuki/up/normal: a\nYuki/up/sad: b\nYuki/up/sad: c\n"
         "[level_01_bef]\nYuki/up/normal: a\nYuki/up/sad: b\nYuki/up/sad: c\n",
         "story.txt:5: [level_01_bef] written twice"),
        ("unknown file", "[intro]\nYuki/up/normal: a\nYuki/up/sad: b\nYuki/up/sad: c\n",
         "neither a dialogue nor a guide talk"),
    ]

    def test_broken_sources_stop_with_the_place_and_the_rule_and_write_nothing(self):
        for label, source, message in self.CASES:
            with self.subTest(label), tempfile.TemporaryDirectory() as folder:
                path = os.path.join(folder, "story.txt")
                with open(path, "w", encoding="utf-8") as f:
                    f.write(source)
                out = os.path.join(folder, "out")
                run = subprocess.run([sys.executable, BUILDER, out, path],
                                     capture_output=True, text=True)
                self.assertEqual(run.returncode, 1)
                self.assertIn(message, run.stderr)
                self.assertFalse(os.path.exists(out))

    def test_flash_follows_box_changes_unless_marked(self):
        source = ("[level_07_bef]\nYuki/up/normal: one\nYuki/up/happy: two\n"
                  "Robin/down/angry: three\nRobin/down/sad!: four\nYuki/up/normal=: five\n")
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "story.txt")
            with open(path, "w", encoding="utf-8") as f:
                f.write(source)
            run = subprocess.run([sys.executable, BUILDER, folder, path])
            self.assertEqual(run.returncode, 0)
            with open(os.path.join(folder, STORY, "level_07_bef.json"), encoding="utf-8") as f:
                lines = json.load(f)
        self.assertEqual([l["cartoon"] for l in lines], ["true", "false", "true", "true", "false"])
        self.assertEqual([l["iconIndex"] for l in lines], ["1", "2", "3", "4", "1"])
        self.assertEqual([l["id"] for l in lines], ["1", "2", "3", "4", "5"])


if __name__ == "__main__":
    ASSETS, BUILDER = sys.argv[1], sys.argv[2]
    unittest.main(argv=sys.argv[:1], verbosity=1)
