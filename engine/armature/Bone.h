#pragma once

#include "base/RefVector.h"
#include "scene/Node.h"

#include <cstdint>
#include <string>

namespace engine {

class Armature;
struct BoneData;

/// One bone of an `Armature`: a node whose position, rotation and scale the armature's
/// animation sets every frame, relative to its parent bone (a root bone hangs on the armature).
/// It shows one of its displays at a time (usually sprites), as its child; child bones are its
/// children too, ordered among themselves by their z (the display has z 0).
///
/// Opacity from the key frames is given to the shown display; the bone and the armature cascade
/// opacity and colour, so fading the armature fades every bone.
class Bone : public Node {
public:
    /// A bone with no displays (the armature makes its bones from its data).
    static Bone* create(const std::string& name);

    /// Adds `display` (retained) as display `index`: replaces the display at `index` when there
    /// is one (and shows the new one if the old was shown), otherwise appends it. Null is
    /// ignored with a log line. Called e.g. to give a bone extra pictures to switch between.
    void addDisplay(Node* display, int index);
    /// Shows display `index` (-1: none). An index with no display is ignored (logged). With
    /// `force` the key frames of movements no longer change this bone's display (the choice
    /// sticks); without it the next key frame that names a display changes it again.
    void changeDisplayWithIndex(int index, bool force);
    /// The display shown (-1: none) and how many there are.
    int getDisplayIndex() const { return _displayIndex; }
    int getDisplayCount() const { return static_cast<int>(_displays.size()); }
    /// Display `index`, or null; the one shown with `getDisplayIndex()`.
    Node* getDisplay(int index) const;
    Node* getDisplayRenderNode() const { return getDisplay(_displayIndex); }
    /// True after a forced display change.
    bool isDisplayForced() const { return _displayForced; }

    /// The armature it belongs to (null for a bone made on its own) and its parent bone (null
    /// for a root bone).
    Armature* getArmature() const { return _armature; }
    Bone* getParentBone() const { return _parentBone; }

    /// Opacity of the key frames, 0..255, given to the shown display.
    void setFrameOpacity(uint8_t opacity);
    uint8_t getFrameOpacity() const { return _frameOpacity; }

    /// A display change asked for by a key frame: ignored once the display was forced.
    void changeDisplayFromFrame(int index);

    /// Puts the bone in the setup pose of `data` (position, rotation, scale, opacity 255).
    void applySetupPose(const BoneData& data);

protected:
    Bone() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    friend class Armature;

    bool init() override;
    void showDisplay(int index);

    Armature* _armature = nullptr;
    Bone* _parentBone = nullptr;
    RefVector<Node> _displays;
    int _displayIndex = -1;
    bool _displayForced = false;
    uint8_t _frameOpacity = 255;
};

} // namespace engine
