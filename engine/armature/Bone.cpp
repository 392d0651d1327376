/*
 * Keeps the displays of a bone and has at most one of them in the node tree. Changes asked for by
 * callers and by key frames both end in showDisplay, which swaps the child and hands it the
 * current key-frame opacity. Once a change was forced, those from key frames are dropped.
 */
#include "armature/Bone.h"

#include "armature/Armature.h"
#include "armature/ArmatureData.h"
#include "base/Log.h"

namespace engine {

Bone* Bone::create(const std::string& name) {
    Bone* bone = createAutoreleased<Bone>();
    bone->setName(name);
    return bone;
}

bool Bone::init() {
    if (!Node::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Node* Bone::getDisplay(int index) const {
    if (index < 0 || index >= getDisplayCount()) {
        return nullptr;
    }
    return _displays[static_cast<std::size_t>(index)];
}

void Bone::addDisplay(Node* display, int index) {
    if (!display) {
        log("Bone %s: no display to add at %d", getName().c_str(), index);
        return;
    }
    if (index >= 0 && index < getDisplayCount()) {
        bool shown = index == _displayIndex;
        if (shown) {
            // Takes the old node out while the list still holds it. It also sets the index to -1,
            // without which showDisplay(index) below would see no change and return.
            showDisplay(-1);
        }
        _displays.erase(static_cast<std::size_t>(index));
        _displays.insert(static_cast<std::size_t>(index), display);
        if (shown) {
            showDisplay(index);
        }
        return;
    }
    // An index outside the list is not kept: with 2 displays, index 7 adds display 2.
    _displays.pushBack(display);
}

void Bone::changeDisplayWithIndex(int index, bool force) {
    if (index < -1 || index >= getDisplayCount()) {
        log("Bone %s: no display %d (it has %d)", getName().c_str(), index, getDisplayCount());
        return;
    }
    if (force) {
        // Set even if `index` is already shown, which pins the current display.
        _displayForced = true;
    }
    showDisplay(index);
}

void Bone::changeDisplayFromFrame(int index) {
    if (_displayForced || index < -1 || index >= getDisplayCount()) {
        return;
    }
    showDisplay(index);
}

void Bone::showDisplay(int index) {
    if (index == _displayIndex) {
        return;
    }
    if (Node* old = getDisplay(_displayIndex)) {
        // Kept (retained by the list) and paused, so it can be shown again as it was.
        removeChild(old, false);
    }
    _displayIndex = index;
    if (Node* shown = getDisplay(index)) {
        // setFrameOpacity reaches only the shown display, so this one may carry an older value.
        shown->setOpacity(_frameOpacity);
        addChild(shown, 0);
    }
}

void Bone::setFrameOpacity(uint8_t opacity) {
    if (opacity == _frameOpacity) {
        return;
    }
    _frameOpacity = opacity;
    if (Node* shown = getDisplayRenderNode()) {
        shown->setOpacity(opacity);
    }
}

void Bone::applySetupPose(const BoneData& data) {
    setPosition(Vec2(data.x, data.y));
    setRotation(data.rotation);
    setScaleX(data.scaleX);
    setScaleY(data.scaleY);
    setFrameOpacity(255);
}

} // namespace engine
