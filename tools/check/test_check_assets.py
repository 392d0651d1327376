#!/usr/bin/env python3
"""The whole-folder asset check over the built folder and the real sources, then over broken
copies of them: each break must be reported naming its file and its rule.

usage: test_check_assets.py ASSETS_DIR SOURCE_DIR
"""

import json
import os
import plistlib
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.dont_write_bytecode = True  # no caches in the source tree
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import check_assets  # noqa: E402
import rules_code  # noqa: E402
import rules_placeholders  # noqa: E402
import rules_vocabulary  # noqa: E402
import rules_skeletons  # noqa: E402
from assetdir import AssetFolder  # noqa: E402
from sources import SourceFile, SourceUnit, read_units, scan  # noqa: E402

CHECK = os.path.join(HERE, "check_assets.py")
ASSETS = SOURCES = None

# A screen of our own, for the cases that need a code side the real classes do not have.
FIXTURE_SCREEN = """
#include "ui/GUIReader.h"
namespace {
constexpr const char* kLayoutFile = "MainUIXLayer/MainUIXLayer.json";
constexpr const char* kAnimationFile = "MainUIXLayer.json";
}
void FixtureScreen::init() {
    _root = ui::GUIReader::getInstance()->widgetFromJsonFile(kLayoutFile);
    auto* start = ui::Helper::seekWidgetByName(_root, "Button_start");
    auto* score = ui::Helper::seekWidgetByName(_root, "Label_score");
    ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation0");
    ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, "Animation_fly");
    auto* level = LevelManager::load(format("wav%02d.json", n));
    auto* boom = Sprite::create(format("effect/boom_%02d.png", frame));
}
"""


def run(assets, sources):
    done = subprocess.run([sys.executable, CHECK, assets, sources], capture_output=True,
                          text=True, timeout=60)
    return done.returncode, done.stdout.splitlines()


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def edit_json(folder, name, change):
    path = os.path.join(folder, name)
    with open(path, encoding="utf-8") as f:
        doc = json.load(f)
    change(doc)
    write(path, json.dumps(doc, indent=1))


def remove(name):
    return lambda folder: os.remove(os.path.join(folder, name))


def append_to_list(entry):
    def change(folder):
        path = os.path.join(folder, "list.txt")
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        lines.insert(0, entry)
        write(path, "\n".join(lines))
    return change


def rename_widget(layout, old, new):
    def rename(doc):
        stack = [doc["root"]]
        while stack:
            node = stack.pop()
            if node.get("name") == old:
                node["name"] = new
            stack.extend(node.get("children", []))
        for animation in doc.get("animations", []):
            for timeline in animation.get("timelines", []):
                if timeline.get("widget") == old:
                    timeline["widget"] = new
    return lambda folder: edit_json(folder, layout, rename)


def rename_animation(layout, new):
    def rename(doc):
        doc["animations"][0]["name"] = new
    return lambda folder: edit_json(folder, layout, rename)


def retarget_timeline(layout, widget):
    def change(doc):
        doc["animations"][0]["timelines"][0]["widget"] = widget
    return lambda folder: edit_json(folder, layout, change)


def drop_key(name, line, key):
    return lambda folder: edit_json(folder, name, lambda doc: doc[line - 1].pop(key))


def set_key(name, line, key, value):
    return lambda folder: edit_json(folder, name, lambda doc: doc[line - 1].update({key: value}))


def add_sheet(folder):
    write(os.path.join(folder, "effect/sheet.plist"), """<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
<key>frames</key><dict><key>a.png</key><dict><key>frame</key><string>{{0,0},{8,8}}</string>
</dict></dict>
<key>metadata</key><dict><key>textureFileName</key><string>sheet_pixels.png</string></dict>
</dict></plist>
""")


def add_font(folder):
    write(os.path.join(folder, "fonts/score.fnt"),
          'info face="score" size=32\ncommon lineHeight=32 pages=1\n'
          'page id=0 file="score_0.png"\nchars count=0\n')


def use_sheet_in_armature(folder):
    def change(doc):
        doc["sheets"] = ["shandian_sheet.plist"]
    edit_json(folder, "shandian/shandian.ExportJson", change)


REAL = "real"
FIXTURE = "fixture"

# name, the break, which sources, the lines the check must print
CASES = [
    ("a file the code asks for is deleted", remove("spark.png"), REAL,
     ["Classes/shell/MainScene.cpp: asks for missing file spark.png"]),
    ("a family has no member", None, FIXTURE,
     ["Classes/fixture/FixtureScreen.cpp: asks for family effect/boom_%02d.png with no file"]),
    ("a level file is deleted", remove("wav07.json"), REAL, ["wav07.json: missing"]),
    ("a list entry is missing", append_to_list("effect/gone.png"), REAL,
     ["list.txt: entry effect/gone.png missing"]),
    ("a list sheet has no picture", append_to_list("fx/cloud.plist"), REAL,
     ["list.txt: entry fx/cloud.plist missing", "list.txt: sheet fx/cloud.plist has no picture "
      "fx/cloud.png"]),
    ("a list entry is loaded as a picture but is none",
     append_to_list("dianji/dianji.ExportJson"), REAL,
     ["list.txt: entry dianji/dianji.ExportJson is loaded as a picture but is not one"]),
    ("a layout picture is deleted", remove("MainUIXLayer/btn_help_pressed.png"), REAL,
     ["MainUIXLayer/MainUIXLayer.json: widget Button_help picture "
      "MainUIXLayer/btn_help_pressed.png missing"]),
    ("a layout loses a widget its screen looks up",
     rename_widget("MainUIXLayer/MainUIXLayer.json", "Button_exit", "Button_quit"), REAL,
     ["Classes/shell/MainScene.cpp: looks up widget Button_exit not in "
      "MainUIXLayer/MainUIXLayer.json"]),
    ("a screen of ours looks up a widget and an animation the layout lacks", None, FIXTURE,
     ["Classes/fixture/FixtureScreen.cpp: looks up widget Label_score not in "
      "MainUIXLayer/MainUIXLayer.json",
      "Classes/fixture/FixtureScreen.cpp: plays animation Animation_fly not in "
      "MainUIXLayer/MainUIXLayer.json"]),
    ("a layout loses the animation its screen plays",
     rename_animation("MainUIXLayer/MainUIXLayer.json", "Intro"), REAL,
     ["Classes/shell/MainScene.cpp: plays animation Animation0 not in "
      "MainUIXLayer/MainUIXLayer.json"]),
    ("a timeline drives a widget the layout lacks",
     retarget_timeline("MainUIXLayer/MainUIXLayer.json", "Button_gone"), REAL,
     ["MainUIXLayer/MainUIXLayer.json: animation Animation0 drives missing widget Button_gone"]),
    ("a skeletal animation picture is deleted", remove("guangquan/guangquan_ring.png"), REAL,
     ["guangquan/guangquan.ExportJson: picture guangquan/guangquan_ring.png missing"]),
    ("a skeletal animation names a missing sheet", use_sheet_in_armature, REAL,
     ["shandian/shandian.ExportJson: sheet shandian/shandian_sheet.plist missing"]),
    ("a particle picture is deleted", remove("effect/particle_dot.png"), REAL,
     ["effect/jiguanglizi.plist: particle texture particle_dot.png missing"]),
    ("a sheet's texture is missing", add_sheet, REAL,
     ["effect/sheet.plist: sheet texture effect/sheet_pixels.png missing"]),
    ("a font page is missing", add_font, REAL, ["fonts/score.fnt: page fonts/score_0.png missing"]),
    ("a dialogue line has no name",
     drop_key("effect/levelNotice_plane/story/level_05_bef.json", 2, "name"), REAL,
     ['effect/levelNotice_plane/story/level_05_bef.json: line 2 has no string "name"']),
    ("a dialogue is deleted", remove("effect/levelNotice_plane/story/zhixianlevel_03_bef.json"),
     REAL, ["effect/levelNotice_plane/story/zhixianlevel_03_bef.json: missing"]),
    ("a talk file is deleted", remove("level_xinshou_ui_lose.json"), REAL,
     ["level_xinshou_ui_lose.json: missing"]),
    ("a portrait is deleted", remove("DuihuaNodeUIXLayer/blues_angry.png"), REAL,
     ["effect/levelNotice_plane/story/level_20_bef.json: line 2 portrait "
      "DuihuaNodeUIXLayer/blues_angry.png missing"]),
    ("a speaker has no portrait",
     set_key("effect/levelNotice_plane/story/level_20_bef.json", 2, "name", "Zed"), REAL,
     ['effect/levelNotice_plane/story/level_20_bef.json: line 2 speaker "Zed" has no portrait']),
    ("a mood is out of range",
     set_key("effect/levelNotice_plane/story/level_20_bef.json", 2, "iconIndex", "5"), REAL,
     ['effect/levelNotice_plane/story/level_20_bef.json: line 2 mood "5" is not 1 to 4']),
]


class WholeFolder(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.temp = tempfile.mkdtemp(prefix="asset_check_")
        cls.clean = os.path.join(cls.temp, "clean")
        shutil.copytree(ASSETS, cls.clean)
        cls.fixture_sources = os.path.join(cls.temp, "sources")
        write(os.path.join(cls.fixture_sources, "Classes/fixture/FixtureScreen.cpp"),
              FIXTURE_SCREEN)
        cls.baseline = {REAL: set(check_assets.check(cls.clean, SOURCES)),
                        FIXTURE: set(check_assets.check(cls.clean, cls.fixture_sources))}

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.temp)

    def test_built_folder_and_real_sources_pass(self):
        code, lines = run(ASSETS, SOURCES)
        if lines:
            self.fail("faults in the built folder:\n" + "\n".join(lines))
        self.assertEqual(code, 0)

    def test_each_break_is_reported_by_file_and_rule(self):
        for index, (name, damage, sources, expected) in enumerate(CASES):
            with self.subTest(name):
                folder = self.clean
                if damage is not None:
                    folder = os.path.join(self.temp, "case%d" % index)
                    shutil.copytree(self.clean, folder)
                    damage(folder)
                source_dir = SOURCES if sources == REAL else self.fixture_sources
                code, lines = run(folder, source_dir)
                self.assertEqual(code, 1)
                for line in expected:
                    self.assertNotIn(line, self.baseline[sources] if damage else set())
                    self.assertIn(line, lines)

    def test_the_fixture_screen_reports_only_its_faults(self):
        # The family with members, the found widget and the played animation pass.
        self.assertEqual(sorted(self.baseline[FIXTURE]), sorted(
            ["Classes/fixture/FixtureScreen.cpp: asks for family effect/boom_%02d.png with no file",
             "Classes/fixture/FixtureScreen.cpp: looks up widget Label_score not in "
             "MainUIXLayer/MainUIXLayer.json",
             "Classes/fixture/FixtureScreen.cpp: plays animation Animation_fly not in "
             "MainUIXLayer/MainUIXLayer.json"]))

    def test_usage_errors_exit_2(self):
        self.assertEqual(run(os.path.join(self.temp, "nowhere"), SOURCES)[0], 2)


class SkeletonAnimations(unittest.TestCase):
    """Animations played on a skeleton the code names must be in it ("dianji" has one)."""

    # source text, faults expected (an empty list: none)
    CASES = [
        ('auto* tap = Armature::create("dianji"); tap->getAnimation()->playWithIndex(0);', []),
        ('auto* tap = Armature::create("dianji"); tap->getAnimation()->playWithIndex(1);',
         ["plays animation 1 of dianji, which has 1"]),
        ('constexpr int kEnd = 2;\nconstexpr const char* kName = "dianji";\n'
         'bool T::init() { Armature::init(kName); getAnimation()->playWithIndex(kEnd); }',
         ["plays animation 2 of dianji, which has 1"]),
        ('auto* tap = Armature::create("dianji"); tap->getAnimation()->play("tap");', []),
        ('auto* tap = Armature::create("dianji"); tap->getAnimation()->play("Animation1");',
         ["plays animation Animation1 of dianji, which has none of that name"]),
        # Worked out at run time, or on another armature: not this rule's to judge.
        ('auto* tap = Armature::create("dianji"); tap->getAnimation()->playWithIndex(kind());\n'
         'other->getAnimation()->playWithIndex(7);', []),
    ]

    def test_table(self):
        assets = AssetFolder(ASSETS)
        for text, expected in self.CASES:
            with self.subTest(text):
                faults = rules_skeletons.check([SourceUnit([SourceFile("Classes/T.cpp", text)])],
                                               assets)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, wanted in zip(faults, expected):
                    self.assertIn(wanted, fault)


class CodeNames(unittest.TestCase):
    """Which literals of a source are asset names the folder must hold."""

    # source text, names that must be asked for, names that must not
    CASES = [
        ('// Sprite::create("gone_a.png");\n/* "gone_b.png" */\nSprite::create("here.png");',
         ["here.png"], ["gone_a.png", "gone_b.png"]),
        # An escaped quote must not end the literal: a naive scan pairs the quotes wrongly.
        ('log("say \\"hi"); Sprite::create("after_escape.png");', ["after_escape.png"], []),
        ("if (c == '\"') { Sprite::create(\"after_char.png\"); }", ["after_char.png"], []),
        ('Sprite::create("fx/" "joined.png");', ["fx/joined.png"], ["joined.png"]),
        ('if (endWith(name, ".plist")) {}', [], [".plist"]),
        ('const char* k = "A/A.json"; play("A.json", "x");', ["A/A.json"], ["A.json"]),
        ('Sprite::createWithSpriteFrameName("frame_only.png");', [], ["frame_only.png"]),
        # Joined to the writable path and never read bare: the player's own file.
        ('std::string p = FileUtils::getInstance()->getWritablePath() + "profile.db3";',
         [], ["profile.db3"]),
        ('const char* const kIni = "conf.ini";\n'
         'const std::string& folder = FileUtils::getInstance()->getWritablePath();\n'
         'read(folder + kIni); log("%s: bad", kIni);', [], ["conf.ini"]),
        # The seed copy is read bare from the assets, so it is an asset too.
        ('const char* const kSeed = "seed.db3";\n'
         'std::string p = files->getWritablePath() + kSeed;\n'
         'Data d = files->getDataFromFile(kSeed);', ["seed.db3"], []),
        ('std::string p = base + "other.db3";', ["other.db3"], []),
    ]

    def asked(self, text, folder):
        assets = AssetFolder(folder)
        faults = rules_code.check([SourceUnit([SourceFile("Classes/T.cpp", text)])], assets)
        return {f.split(" ")[-1] for f in faults if "missing file" in f}

    def test_table(self):
        empty = tempfile.mkdtemp(prefix="asset_check_empty_")
        try:
            for text, wanted, unwanted in self.CASES:
                with self.subTest(text):
                    got = self.asked(text, empty)
                    for name in wanted:
                        self.assertIn(name, got)
                    for name in unwanted:
                        self.assertNotIn(name, got)
        finally:
            shutil.rmtree(empty)

    def test_frames_of_a_sheet_meet_names_and_families(self):
        text = ('snprintf(n, sizeof n, "a%02d.png", i); frames->getSpriteFrameByName(n);\n'
                'const char* kFirst = "a.png";')
        folder = tempfile.mkdtemp(prefix="asset_check_frames_")
        try:
            unit = [SourceUnit([SourceFile("Classes/T.cpp", text)])]
            self.assertEqual(len(rules_code.check(unit, AssetFolder(folder))), 2)
            add_sheet(folder)  # holds the frame "a.png" only
            faults = rules_code.check(unit, AssetFolder(folder))
            self.assertEqual([f for f in faults if "a.png" in f], [])
            self.assertTrue(any("a%02d.png" in f for f in faults), faults)
        finally:
            shutil.rmtree(folder)

    def test_family_patterns(self):
        cases = [("wav%02d.json", ["wav01.json", "wav60.json", "wav100.json"], ["wav1.json",
                                                                               "wavxx.json"]),
                 ("level_%d_%s.png", ["level_3_a.png"], ["level__a.png"]),
                 ("100%%_%d.png", ["100%_1.png"], ["100%%_1.png"])]
        for text, matching, other in cases:
            pattern = rules_code.family_pattern(text)
            for name in matching:
                self.assertTrue(pattern.fullmatch(name), (text, name))
            for name in other:
                self.assertFalse(pattern.fullmatch(name), (text, name))
        self.assertIsNone(rules_code.family_pattern("plain.png"))

    def test_lines_stay_true_after_comments(self):
        _, literals = scan('/* one\ntwo */\n// "x.png"\nf("y.png");\n')
        self.assertEqual([(lit.text, lit.line) for lit in literals], [("y.png", 4)])


class Vocabulary(unittest.TestCase):
    """Every notification name is declared in the vocabulary, posted and observed; profile keys
    and battle phases are named."""

    VOCABULARY = ('constexpr char kA[] = "A_go";\nconstexpr char kB[] = "B_done";\n'
                  'constexpr char kC[] = "C_end";\n')
    BOTH = ("void S::onEnter() { center->addObserver(this, kA, f); "
            "center->addObserver(this, kB, g); center->addObserver(this, kC, h); }\n"
            "void S::tap() { post(kA); NotificationCenter::getInstance()->postNotification(kB); "
            "post(kC); }\n")

    # code besides the vocabulary, faults expected (pieces of each line, in order)
    CASES = [
        (BOTH, []),
        # Observed from a table, posted by a skill button's tap and end, observed to start it.
        ('const struct { const char* n; } observed[] = {{kA}, {kC}};\n'
         'Button::Button() : SkillButtonBase(kA, kB, {kC}) {}\n'
         'void S::tap() { post(kB); }', []),
        # An aura posts as it comes and goes; a pick-up names what it posts.
        ('style.appearNotification = kA;\nstyle.goneNotification = kB;\n'
         'style.removeNotifications = {kA, kB};\nstyle.resetNotifications = {kC};\n'
         'const char* pickupNotification() const override { return kC; }', []),
        (BOTH.replace("center->addObserver(this, kB, g);", ""),
         ["Notifications.h: B_done is posted but never observed"]),
        (BOTH.replace("post(kC);", ""), ["Notifications.h: C_end is never posted"]),
        (BOTH.replace("post(kC);", 'post("C_end");'),
         ["S.cpp: spells out notification C_end (kC is its name)",
          "Notifications.h: C_end is never posted"]),
        (BOTH + 'void S::more() { center->addObserver(this, "D_new", f); post("D_new"); }',
         ["S.cpp: notification D_new is not in", "S.cpp: notification D_new is not in"]),
        (BOTH + "const char* later = kA;",
         ["S.cpp:3: kA is neither posted nor observed here as the check knows"]),
    ]

    def test_table(self):
        for code, expected in self.CASES:
            with self.subTest(code):
                units = [SourceUnit([SourceFile(rules_vocabulary.VOCABULARY, self.VOCABULARY)]),
                         SourceUnit([SourceFile("Classes/battle/S.cpp", code)])]
                faults = rules_vocabulary.check(units)
                self.assertEqual(len(faults), len(expected), faults)
                for fault, wanted in zip(faults, expected):
                    self.assertIn(wanted, fault)

    def test_profile_keys_and_phases_are_named(self):
        keys = SourceFile(rules_vocabulary.KEYS, 'namespace profile_key {\n'
                          'constexpr char kCoin[] = "money_jinbi";\n}')
        cases = [
            ("writeInt(profile_key::kCoin, 800); lm->battlePhase = battle_phase::kIdle;\n"
             "int battlePhase = 0;", []),
            ('writeInt("money_jinbi", 800);',
             ["S.cpp: spells out profile key money_jinbi (kCoin is its name)"]),
            ("if (x) {\n  lm->battlePhase = 10;\n}\nreturn level->battlePhase == 4;",
             ["S.cpp:2: a battle phase as a bare number", "S.cpp:4: a battle phase as a bare"]),
        ]
        for code, expected in cases:
            with self.subTest(code):
                faults = rules_vocabulary.check(
                    [SourceUnit([keys]), SourceUnit([SourceFile("Classes/battle/S.cpp", code)])])
                self.assertEqual(len(faults), len(expected), faults)
                for fault, wanted in zip(faults, expected):
                    self.assertIn(wanted, fault)

    def test_a_name_whose_observer_is_not_built_yet_may_be_allowed(self):
        code = self.BOTH.replace("center->addObserver(this, kB, g);", "")
        units = [SourceUnit([SourceFile(rules_vocabulary.VOCABULARY, self.VOCABULARY)]),
                 SourceUnit([SourceFile("Classes/battle/S.cpp", code)])]
        saved = dict(rules_vocabulary.ALLOWED_UNOBSERVED)
        rules_vocabulary.ALLOWED_UNOBSERVED["B_done"] = "observed by a screen not built yet"
        try:
            self.assertEqual(rules_vocabulary.check(units), [])
        finally:
            rules_vocabulary.ALLOWED_UNOBSERVED.clear()
            rules_vocabulary.ALLOWED_UNOBSERVED.update(saved)

    def test_real_sources_with_an_observer_dropped_and_a_name_spelled_out(self):
        temp = tempfile.mkdtemp(prefix="asset_check_notifications_")
        try:
            shutil.copytree(os.path.join(SOURCES, "Classes"), os.path.join(temp, "Classes"))
            self.assertEqual(rules_vocabulary.check(read_units(temp)), [])
            for rel, old, new in [
                    ("Classes/battle/GameLayer.cpp", "kGameLayerUpdateJinDuBlood,", ""),
                    ("Classes/battle/Player.cpp", "post(kPlayerLiaojiPlusAttackSecond)",
                     'post("PlayerLiaoji_PlusAttack_second")')]:
                path = os.path.join(temp, rel)
                with open(path, encoding="utf-8") as f:
                    text = f.read()
                self.assertIn(old, text)
                write(path, text.replace(old, new))
            self.assertEqual(sorted(rules_vocabulary.check(read_units(temp))), sorted([
                "Classes/vocabulary/Notifications.h: GameLayer_updateJinDuBlood is posted but "
                "never observed",
                "Classes/vocabulary/Notifications.h: PlayerLiaoji_PlusAttack_second is never "
                "posted",
                "Classes/battle/Player.cpp: spells out notification PlayerLiaoji_PlusAttack_second "
                "(kPlayerLiaojiPlusAttackSecond is its name)"]))
        finally:
            shutil.rmtree(temp)


class TextKeys(unittest.TestCase):
    """Text keys are named from TextKeys.h, and the table holds the text of each."""

    KEYS = ('namespace text_key {\nconstexpr char kNotCoin[] = "notcoin";\n'
            'constexpr char kItemFormat[] = "item%02d";\n'
            'constexpr char kOfferFormat[] = "offer%02d";\n}')
    TABLE = {"notcoin": "Not enough coins", "item01": "a", "item02": "b", "offer06": "c",
             "offer07": "d", "loose": "e"}

    # code besides the vocabulary, the table's changes, faults expected (pieces, in order)
    CASES = [
        ("showMessageWindow(text_key::kNotCoin);\n"
         "label->setString(helper->getString(format(text_key::kItemFormat, n)));", {}, []),
        ('void S::buy() {\n  showMessageWindow("notcoin", [] {});\n}',
         {}, ["S.cpp: spells out text key notcoin (kNotCoin is its name)"]),
        ('void S::a() {\n  label->setString(StringHelper::getInstance()->getString("loose"));\n'
         '  showMessageWindow("other");\n  s->getString(format("name_%02d", n));\n}',
         {}, ["S.cpp:2: text key loose is not in Classes/vocabulary/TextKeys.h",
              "S.cpp:3: text key other is not in", "S.cpp:4: text key name_%02d is not in"]),
        # Other literals near a look-up are not keys.
        ('log("getString(x)"); label->getString(); f("loose");', {}, []),
        ("", {"notcoin": None}, ["TextKeys.h: notcoin (kNotCoin) has no text in "
                                 "information_kestra.plist"]),
        ("", {"item01": None, "item02": None},
         ["TextKeys.h: item%02d (kItemFormat) has no member in information_kestra.plist"]),
        ("", {"offer07": None, "offer08": "x"},
         ["TextKeys.h: offer%02d (kOfferFormat) has no text offer07 between its first and last"]),
        ("", {"notcoin": 5}, ["TextKeys.h: notcoin (kNotCoin) has no text"]),
    ]

    def test_table(self):
        temp = tempfile.mkdtemp(prefix="asset_check_text_keys_")
        try:
            for index, (code, changes, expected) in enumerate(self.CASES):
                with self.subTest(code or str(changes)):
                    table = dict(self.TABLE)
                    for key, value in changes.items():
                        if value is None:
                            table.pop(key)
                        else:
                            table[key] = value
                    folder = os.path.join(temp, "case%d" % index)
                    os.makedirs(folder)
                    with open(os.path.join(folder, rules_vocabulary.TEXT_TABLE), "wb") as f:
                        plistlib.dump(table, f)
                    units = [SourceUnit([SourceFile(rules_vocabulary.TEXT_KEYS, self.KEYS)]),
                             SourceUnit([SourceFile("Classes/shop/S.cpp", code)])]
                    faults = rules_vocabulary.text_keys(units, AssetFolder(folder))
                    self.assertEqual(len(faults), len(expected), faults)
                    for fault, wanted in zip(faults, expected):
                        self.assertIn(wanted, fault)
        finally:
            shutil.rmtree(temp)

    def test_real_sources_with_a_key_spelled_out_and_a_text_gone(self):
        temp = tempfile.mkdtemp(prefix="asset_check_text_keys_real_")
        try:
            shutil.copytree(os.path.join(SOURCES, "Classes"), os.path.join(temp, "Classes"))
            folder = os.path.join(temp, "assets")
            os.makedirs(folder)
            shutil.copy(os.path.join(ASSETS, rules_vocabulary.TEXT_TABLE), folder)
            self.assertEqual(rules_vocabulary.text_keys(read_units(temp), AssetFolder(folder)),
                             [])
            path = os.path.join(temp, "Classes/shell/MainScene.cpp")
            with open(path, encoding="utf-8") as f:
                text = f.read()
            self.assertIn("showMessageWindow(text_key::kOkExitGame", text)
            write(path, text.replace("showMessageWindow(text_key::kOkExitGame",
                                     'showMessageWindow("ok_exitgame"'))
            table_path = os.path.join(folder, rules_vocabulary.TEXT_TABLE)
            with open(table_path, "rb") as f:
                table = plistlib.load(f)
            del table["nottili"]
            with open(table_path, "wb") as f:
                plistlib.dump(table, f)
            self.assertEqual(sorted(rules_vocabulary.text_keys(read_units(temp),
                                                               AssetFolder(folder))), sorted([
                "Classes/shell/MainScene.cpp: spells out text key ok_exitgame (kOkExitGame is "
                "its name)",
                "Classes/vocabulary/TextKeys.h: nottili (kNotTiLi) has no text in "
                "information_kestra.plist"]))
        finally:
            shutil.rmtree(temp)


class Placeholders(unittest.TestCase):
    """The layouts' placeholder texts, listed for the screens' tests to look for."""

    # text, whether it holds a widget's place
    TEXTS = [("999", True), ("99999", True), (" 999999 ", True), ("Lv. 9999", True),
             ("Lv.12", True), ("9999 / 10", True), ("99999 + 5000", True), ("...", True),
             ("\u2026", True), ("0", False), ("0 %", False), ("100", False), ("1000", False),
             ("99", False), ("Level: 50", False), ("VICTORY", False), ("", False),
             ("Wait...", False)]

    def test_texts(self):
        for text, expected in self.TEXTS:
            with self.subTest(text):
                self.assertEqual(rules_placeholders.is_placeholder(text), expected)

    def test_listing_names_each_widget_by_its_path_and_only_text_widgets(self):
        temp = tempfile.mkdtemp(prefix="asset_check_placeholders_")
        try:
            write(os.path.join(temp, "ShopUIXLayer/ShopUIXLayer.json"), json.dumps({"root": {
                "type": "Layout", "name": "ShopUIXLayer", "children": [
                    {"type": "ImageView", "name": "Image_list01", "children": [
                        {"type": "Text", "name": "Label_num", "text": "999"},
                        {"type": "Text", "name": "Label_name", "text": "BOMB"}]},
                    {"type": "ImageView", "name": "Image_list02", "children": [
                        {"type": "Text", "name": "Label_num", "text": "Lv. 9999"}]},
                    {"type": "Button", "name": "Button_buy", "title": "999"}]}}))
            write(os.path.join(temp, "plain.json"), json.dumps({"texts": ["999"]}))
            code, lines = run_placeholders(temp)
            self.assertEqual(code, 0, "a placeholder in a layout is no fault")
            self.assertEqual(lines, [
                'ShopUIXLayer/ShopUIXLayer.json: ShopUIXLayer/Image_list01/Label_num "999"',
                'ShopUIXLayer/ShopUIXLayer.json: ShopUIXLayer/Image_list02/Label_num "Lv. 9999"'])
        finally:
            shutil.rmtree(temp)

    def test_the_built_folder_lists_the_labels_screens_fill(self):
        code, lines = run_placeholders(ASSETS)
        self.assertEqual(code, 0)
        for line in ['UIConfigUIXLayer/UIConfigUIXLayer.json: UIConfigUIXLayer/Label_coins '
                     '"999999"',
                     'GameLayerWinUIXLayer/GameLayerWinUIXLayer.json: GameLayerWinUIXLayer/'
                     'Image_panel/Image_p5/Label_shuxing "99999"']:
            self.assertIn(line, lines)
        self.assertFalse([line for line in lines if "ShanPingUIXLayer" in line],
                         "the loading screen's 0 % is a real value")


def run_placeholders(assets):
    done = subprocess.run([sys.executable, CHECK, "--placeholders", assets], capture_output=True,
                          text=True, timeout=60)
    return done.returncode, done.stdout.splitlines()


if __name__ == "__main__":
    if len(sys.argv) < 3:
        sys.stderr.write(__doc__)
        sys.exit(2)
    ASSETS, SOURCES = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    unittest.main(argv=sys.argv[:1] + sys.argv[3:])
