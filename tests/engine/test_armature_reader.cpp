/*
 * Checks how armature files are read when the caller waits for the result: what is refused, which
 * defaults fill the gaps, and how long loaded data lives. Each test writes its JSON as an asset
 * where it needs one, loads it through the manager, then looks at the returned data and at the
 * captured log. Broken files come from a table and run through one loop, so a new kind of error
 * needs only a new row. A refused file must leave one log line and no armature, while a missing
 * sheet is logged and the rest still loads.
 */
#include "ArmatureFixture.h"

#include "armature/Armature.h"
#include "armature/ArmatureData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using engine::Armature;
using engine::ArmatureData;
using engine::DisplayData;

namespace {

// One row of the table: a text that must be refused, and what the log has to say about it.
struct BrokenCase {
    // Used both as the trace label and as the file name, so "empty" becomes bad/empty.ExportJson.
    // It must be usable in a path, and different for each row to keep failures apart.
    const char* name;
    const char* text;
    const char* reason; // part of the logged line
};

// Each reason is matched as a part of the log line, so it may be a path such as bones[0].x or just
// a word. The large numbers are picked to go wrong if narrowed before the range check: 4294967297
// is 2^32 + 1 and would turn into 1 in 32 bits, 4294967296000 is 1000 * 2^32 and would turn into
// 0, and 18446744073709551615 would turn into -1 in 64 signed bits. Key frames must strictly rise,
// so 5 followed by 5 is refused, and with a single display only index 0 exists.
const BrokenCase kBroken[] = {
    {"empty", "", "empty"},
    {"not_json", "armature: a", "not JSON"},
    {"truncated", R"({"armatures": [{"name": "a")", "not JSON"},
    {"trailing_comma", R"({"armatures": [{"name": "a"},]})", "not JSON"},
    {"array_root", R"([{"name": "a"}])", "not an object"},
    {"no_armatures", R"({"frameRate": 60})", "armatures"},
    {"empty_armatures", R"({"armatures": []})", "armatures"},
    {"unknown_version", R"({"version": 2, "armatures": [{"name": "a"}]})", "version"},
    {"zero_frame_rate", R"({"frameRate": 0, "armatures": [{"name": "a"}]})", "frameRate"},
    {"text_frame_rate", R"({"frameRate": "60", "armatures": [{"name": "a"}]})", "frameRate"},
    {"sheets_not_array", R"({"sheets": "a.plist", "armatures": [{"name": "a"}]})", "sheets"},
    {"sheet_not_text", R"({"sheets": [3], "armatures": [{"name": "a"}]})", "sheets[0]"},
    {"armature_without_name", R"({"armatures": [{"bones": []}]})", "armatures[0].name"},
    {"armature_twice", R"({"armatures": [{"name": "a"}, {"name": "a"}]})", "twice"},
    {"bones_not_array", R"({"armatures": [{"name": "a", "bones": {}}]})", "bones"},
    {"bone_without_name", R"({"armatures": [{"name": "a", "bones": [{"x": 1}]}]})",
     "bones[0].name"},
    {"bone_twice", R"({"armatures": [{"name": "a", "bones": [{"name": "b"}, {"name": "b"}]}]})",
     "twice"},
    {"parent_unknown",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b", "parent": "nobody"}]}]})",
     "no bone \"nobody\""},
    {"parent_after_child",
     R"({"armatures": [{"name": "a", "bones": [{"name": "c", "parent": "p"}, {"name": "p"}]}]})",
     "bones[0].parent"},
    {"bone_x_text", R"({"armatures": [{"name": "a", "bones": [{"name": "b", "x": "1"}]}]})",
     "bones[0].x"},
    {"bone_z_fraction", R"({"armatures": [{"name": "a", "bones": [{"name": "b", "z": 1.5}]}]})",
     "bones[0].z"},
    {"huge_number", R"({"armatures": [{"name": "a", "bones": [{"name": "b", "y": 1e300}]}]})",
     "bones[0].y"},
    {"display_both_kinds",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b",
         "displays": [{"frame": "f.png", "picture": "p.png"}]}]}]})",
     "exactly one"},
    {"display_neither_kind",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b", "displays": [{"x": 1}]}]}]})",
     "exactly one"},
    {"display_blend_unknown",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b",
         "displays": [{"frame": "f.png", "blend": "multiply"}]}]}]})",
     "displays[0].blend"},
    {"display_index_too_big",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b", "display": 1,
         "displays": [{"frame": "f.png"}]}]}]})",
     "no display 1"},
    {"movement_without_name", R"({"armatures": [{"name": "a", "movements": [{"duration": 3}]}]})",
     "movements[0].name"},
    {"movement_twice",
     R"({"armatures": [{"name": "a", "movements": [{"name": "m"}, {"name": "m"}]}]})", "twice"},
    {"negative_duration",
     R"({"armatures": [{"name": "a", "movements": [{"name": "m", "duration": -1}]}]})", "duration"},
    {"loop_not_flag", R"({"armatures": [{"name": "a", "movements": [{"name": "m", "loop": 1}]}]})",
     "loop"},
    {"track_of_unknown_bone",
     R"({"armatures": [{"name": "a", "movements": [{"name": "m",
         "bones": [{"name": "ghost", "frames": [{"frame": 0}]}]}]}]})",
     "no bone \"ghost\""},
    {"track_without_frames",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
         "bones": [{"name": "b", "frames": []}]}]}]})",
     "frames"},
    {"frames_out_of_order",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
         "bones": [{"name": "b", "frames": [{"frame": 5}, {"frame": 5}]}]}]}]})",
     "frames[1].frame"},
    {"frame_without_index",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
         "bones": [{"name": "b", "frames": [{"x": 5}]}]}]}]})",
     "frames[0].frame"},
    {"frame_beyond_duration",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
         "duration": 10, "bones": [{"name": "b", "frames": [{"frame": 12}]}]}]}]})",
     "duration"},
    {"frame_index_overflow",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
         "bones": [{"name": "b", "frames": [{"frame": 4294967296000}]}]}]}]})",
     "frames[0].frame"},
    {"version_past_int", R"({"version": 4294967297, "armatures": [{"name": "a"}]})", "version"},
    {"version_past_int64", R"({"version": 18446744073709551615, "armatures": [{"name": "a"}]})",
     "version"},
    {"bone_z_past_int",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b", "z": 4294967297}]}]})", "bones[0].z"},
    {"display_past_int64",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b", "display": 9223372036854775808,
         "displays": [{"frame": "f.png"}]}]}]})",
     "bones[0].display"},
    {"duration_past_uint64",
     R"({"armatures": [{"name": "a", "movements": [{"name": "m", "duration": 1e20}]}]})",
     "duration"},
    {"opacity_out_of_range",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
         "bones": [{"name": "b", "frames": [{"frame": 0, "opacity": 300}]}]}]}]})",
     "opacity"},
    {"frame_display_missing",
     R"({"armatures": [{"name": "a", "bones": [{"name": "b"}], "movements": [{"name": "m",
         "bones": [{"name": "b", "frames": [{"frame": 0, "display": 0}]}]}]}]})",
     "has no display 0"},
    {"event_beyond_duration",
     R"({"armatures": [{"name": "a", "movements": [{"name": "m", "duration": 4,
         "events": [{"frame": 5, "name": "e"}]}]}]})",
     "events[0].frame"},
    {"event_without_name",
     R"({"armatures": [{"name": "a", "movements": [{"name": "m", "duration": 4,
         "events": [{"frame": 1}]}]}]})",
     "events[0].name"},
    {"event_of_unknown_bone",
     R"({"armatures": [{"name": "a", "movements": [{"name": "m", "duration": 4,
         "events": [{"frame": 1, "name": "e", "bone": "ghost"}]}]}]})",
     "no bone \"ghost\""},
    {"deep_nesting",
     "{\"armatures\": [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[["
     "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[",
     "not JSON"},
};

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ArmatureReaderTest : public ArmatureFixture {};

// All rows share one manager, so anything a refused file left behind would also be seen by the
// rows after it.
TEST_F(ArmatureReaderTest, EveryBrokenFileFailsWithALogLineNamingItAndLoadsNothing) {
    for (const BrokenCase& broken : kBroken) {
        // Adds the row's name to every failure message in this round, since the checks themselves
        // look the same for each row.
        SCOPED_TRACE(broken.name);
        // Without this the lines of earlier rows would still be there, and the count of exactly
        // one below would fail from the second row on.
        logs.lines.clear();
        const std::string file = std::string("bad/") + broken.name + ".ExportJson";
        writeAsset(file, broken.text);

        EXPECT_FALSE(manager()->addArmatureFileInfo(file));
        EXPECT_FALSE(manager()->isFileLoaded(file));
        // An ASSERT, because the next checks read lines[0]. When it fails it leaves the whole
        // test, so the remaining rows do not run.
        ASSERT_EQ(logs.lines.size(), 1u);
        EXPECT_NE(logs.lines[0].find(file), std::string::npos) << logs.lines[0];
        EXPECT_NE(logs.lines[0].find(broken.reason), std::string::npos) << logs.lines[0];
        // The rows that get as far as naming an armature call it "a". Many are sound up to a late
        // error, such as a bad event, so this shows that an armature read halfway is not kept.
        EXPECT_EQ(manager()->getArmatureData("a"), nullptr);
        // Stays after the log checks: create() logs a line of its own for an unknown name, which
        // would make the count two.
        EXPECT_EQ(Armature::create("a"), nullptr);
    }
}

TEST_F(ArmatureReaderTest, AMissingFileFailsAndNamesIt) {
    // Nothing was written under this name, so the load fails before there is any text to parse.
    EXPECT_FALSE(manager()->addArmatureFileInfo("nowhere/none.ExportJson"));
    EXPECT_TRUE(logs.hasLine("ArmatureDataManager: cannot load nowhere/none.ExportJson: "
                             "file not found"));
}

TEST_F(ArmatureReaderTest, AnUnknownArmatureGivesNullAndALogLine) {
    // No file has been loaded in this test, so any name is unknown. The log line has to carry the
    // name that was asked for.
    EXPECT_EQ(Armature::create("nobody"), nullptr);
    EXPECT_TRUE(logs.hasLine("Armature: no armature nobody in the loaded files"));
}

TEST_F(ArmatureReaderTest, ValuesLeftOutTakeTheirDefaults) {
    // The text leaves out a value wherever a default is to be checked. fx0.plist is never written,
    // so the same load also has to get past a missing sheet.
    writeAsset("fx/fx.ExportJson", R"({
        "frameRate": 24,
        "sheets": ["fx0.plist"],
        "armatures": [{
            "name": "fx",
            "bones": [
                {"name": "root", "x": 10, "y": -4, "rotation": 30, "scaleX": 2, "z": 3,
                 "displays": [{"picture": "ring.png", "x": 1}, {"frame": "spark.png", "blend": "additive"}]},
                {"name": "tip", "parent": "root"}
            ],
            "movements": [{
                "name": "idle",
                "bones": [{"name": "root", "frames": [
                    {"frame": 0, "display": 1},
                    {"frame": 12, "x": 0, "opacity": 0, "tween": false}
                ]}],
                "events": [{"frame": 8, "name": "late"}, {"frame": 2, "name": "early", "bone": "tip"}]
            }]
        }]
    })");
    // Written under fx/ because the file says ring.png and lies in that folder. spark.png is a
    // frame name and gets no file.
    writePicture("fx/ring.png", 4, 4);
    ASSERT_TRUE(manager()->addArmatureFileInfo("fx/fx.ExportJson"));
    auto data = manager()->getArmatureData("fx");
    ASSERT_NE(data, nullptr);
    EXPECT_FLOAT_EQ(data->frameRate, 24);

    ASSERT_EQ(data->bones.size(), 2u);
    const engine::BoneData& root = data->bones[0];
    // The file gives no display index. A bone with displays starts at its first one, index 0,
    // while the tip below has none and gets -1.
    EXPECT_EQ(root.display, 0);
    EXPECT_EQ(root.z, 3);
    ASSERT_EQ(root.displays.size(), 2u);
    EXPECT_EQ(root.displays[0].kind, DisplayData::Kind::PICTURE);
    EXPECT_EQ(root.displays[0].name, "fx/ring.png"); // relative to the file's folder
    // Only scaleX is set anywhere in the file, so a scaleY of 1 has to come from the default.
    EXPECT_FLOAT_EQ(root.displays[0].scaleY, 1);
    EXPECT_EQ(root.displays[1].kind, DisplayData::Kind::SPRITE_FRAME);
    EXPECT_EQ(root.displays[1].name, "spark.png"); // frame names are not paths
    EXPECT_EQ(root.displays[0].blend, DisplayData::Blend::NORMAL);
    EXPECT_EQ(root.displays[1].blend, DisplayData::Blend::ADDITIVE);
    const engine::BoneData& tip = data->bones[1];
    EXPECT_EQ(tip.parent, "root");
    EXPECT_EQ(tip.display, -1);
    EXPECT_FLOAT_EQ(tip.scaleX, 1);

    ASSERT_EQ(data->movements.size(), 1u);
    const engine::MovementData& idle = data->movements[0];
    // The movement gives no duration. Its key frames are at 0 and 12, so the larger index becomes
    // the length.
    EXPECT_EQ(idle.duration, 12); // the last key frame
    EXPECT_FALSE(idle.loop);
    EXPECT_EQ(idle.durationTo, 0);
    const engine::FrameData& first = idle.bones[0].frames[0];
    // A key frame's missing values are the bone's setup pose.
    EXPECT_FLOAT_EQ(first.x, 10);
    // The key frame at 0 holds only a display index. Its x 10, y -4, rotation 30 and scaleX 2 are
    // therefore taken from the root bone, not from general defaults such as 0 and 1.
    EXPECT_FLOAT_EQ(first.y, -4);
    EXPECT_FLOAT_EQ(first.rotation, 30);
    EXPECT_FLOAT_EQ(first.scaleX, 2);
    // A bone has no opacity in this file, so the key frame falls back to fully opaque, the top of
    // the range 0 to 255.
    EXPECT_FLOAT_EQ(first.opacity, 255);
    EXPECT_TRUE(first.tween);
    EXPECT_TRUE(first.hasDisplay);
    const engine::FrameData& last = idle.bones[0].frames[1];
    // The key frame at 12 names no display. The flag keeps this apart from a key frame that asks
    // for a display by index, as the first one does.
    EXPECT_FALSE(last.hasDisplay);
    EXPECT_FALSE(last.tween);
    // Events come sorted by frame.
    ASSERT_EQ(idle.events.size(), 2u);
    // The file lists late at frame 8 before early at frame 2, so this order can only come from
    // sorting.
    EXPECT_EQ(idle.events[0].name, "early");
    EXPECT_EQ(idle.events[0].bone, "tip");
    EXPECT_EQ(idle.events[1].name, "late");

    // The missing sheet is logged; the armatures are loaded all the same.
    EXPECT_TRUE(logs.contains("fx/fx0.plist"));
    // The sheet with spark.png never loaded, yet the armature can be made: a display without its
    // frame is no reason to refuse.
    EXPECT_NE(Armature::create("fx"), nullptr);
}

// Follows one file through its whole life: loaded, asked for again, removed, with an armature
// still in use at the end.
TEST_F(ArmatureReaderTest, AFileLoadedTwiceIsReadOnceAndRemovingItForgetsItsArmatures) {
    writeAsset("one.ExportJson", R"({"armatures": [{"name": "a"}, {"name": "b"}]})");
    ASSERT_TRUE(manager()->addArmatureFileInfo("one.ExportJson"));
    // Changing the file on disk changes nothing: the loaded data stays.
    writeAsset("one.ExportJson", "broken");
    // True although the text on disk is now broken: the file counts as loaded under its name, so
    // it is not parsed again. A second read would fail as not JSON.
    EXPECT_TRUE(manager()->addArmatureFileInfo("one.ExportJson"));
    EXPECT_NE(manager()->getArmatureData("b"), nullptr);

    // Made before the removal on purpose, to have a user of the data when the manager lets go of
    // it.
    Armature* kept = Armature::create("a");
    ASSERT_NE(kept, nullptr);
    // Removal goes by file name and takes every armature of that file with it: "a" and "b" are
    // both gone afterwards.
    manager()->removeArmatureFileInfo("one.ExportJson");
    EXPECT_FALSE(manager()->isFileLoaded("one.ExportJson"));
    EXPECT_EQ(manager()->getArmatureData("a"), nullptr);
    EXPECT_EQ(Armature::create("b"), nullptr);
    // An armature made before keeps its data.
    EXPECT_EQ(kept->getArmatureData()->name, "a");
}

} // namespace
