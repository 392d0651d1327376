#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// The skeletal-animation data of one ".ExportJson" file, as read by ArmatureFileReader and kept
// by ArmatureDataManager. Plain values: built on the loader thread, then shared read-only by
// every Armature made from them (an Armature keeps its ArmatureData alive).

/// One picture a bone can show: a sprite frame of a loaded sheet or a picture file. The offsets
/// place the picture relative to its bone.
struct DisplayData {
    enum class Kind { SPRITE_FRAME, PICTURE };
    Kind kind = Kind::SPRITE_FRAME;
    /// Sprite-frame name, or the picture's asset path (already joined to the file's folder).
    std::string name;
    float x = 0, y = 0;
    float rotation = 0; // degrees, clockwise
    float scaleX = 1, scaleY = 1;
    /// How the picture is blended: NORMAL (see-through), ADDITIVE (source alpha, one: glows),
    /// ADDITIVE_ONE (one, one).
    enum class Blend { NORMAL, ADDITIVE, ADDITIVE_ONE };
    Blend blend = Blend::NORMAL;
};

/// A bone and its setup pose, relative to its parent bone (or to the armature for a root bone).
struct BoneData {
    std::string name;
    std::string parent; // empty for a root bone; always listed before its children
    float x = 0, y = 0;
    float rotation = 0; // degrees, clockwise
    float scaleX = 1, scaleY = 1;
    int z = 0; // draw order among the bone's siblings
    std::vector<DisplayData> displays;
    int display = -1; // shown at creation; -1: none
};

/// A key frame of one bone. Values the file leaves out are the bone's setup pose (opacity 255).
struct FrameData {
    int frame = 0; // index on the movement's timeline, 0..duration
    float x = 0, y = 0;
    float rotation = 0;
    float scaleX = 1, scaleY = 1;
    float opacity = 255;     // 0..255
    int display = -1;        // shown from this frame on
    bool hasDisplay = false; // false: the frame does not change the display
    /// True: values move linearly toward the next key frame; false: held until it.
    bool tween = true;
};

/// The key frames of one bone in a movement, in increasing frame order (never empty).
struct MovementBoneData {
    std::string bone;
    std::vector<FrameData> frames;
};

/// A named event at a frame of a movement, reported to the frame-event callback.
struct FrameEventData {
    int frame = 0;
    std::string name;
    std::string bone; // the bone reported with the event; empty: the armature's first bone
};

/// One movement (an animation clip) of an armature.
struct MovementData {
    std::string name;
    int duration = 0;   // frames
    bool loop = false;  // played again from frame 0 when it ends
    int durationTo = 0; // frames of blending from the previous pose before frame 0
    std::vector<MovementBoneData> bones;
    std::vector<FrameEventData> events; // by increasing frame, file order among equal frames
};

/// A skeleton: bones (parents before children) and movements, in file order.
struct ArmatureData {
    std::string name;
    float frameRate = 60; // key frames per second at speed scale 1
    std::vector<BoneData> bones;
    std::vector<MovementData> movements;

    /// Index of the bone / movement of that name; -1 when there is none.
    int findBone(const std::string& bone) const;
    int findMovement(const std::string& movement) const;
};

/// Everything one file holds.
struct ArmatureFileData {
    float frameRate = 60;
    /// Sprite sheets (".plist" asset paths; the picture is the same path ending in ".png").
    std::vector<std::string> sheets;
    /// Picture files used by the displays, each once, in first-use order.
    std::vector<std::string> pictures;
    std::vector<std::shared_ptr<const ArmatureData>> armatures;
};

} // namespace engine
