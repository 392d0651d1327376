/*
 * Builds a tree of bone nodes from loaded armature data and hands the playing to an
 * ArmatureAnimation. init looks up the data, makes each bone with its displays in the setup pose,
 * and gives the data to the animation last. After that, the scheduled update only forwards the
 * frame time.
 */
#include "armature/Armature.h"

#include "armature/ArmatureData.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "scene/Sprite.h"

namespace engine {

namespace {

BlendFunc blendFuncOf(DisplayData::Blend blend) {
    switch (blend) {
    case DisplayData::Blend::ADDITIVE:
        return BlendFunc::ADDITIVE;
    case DisplayData::Blend::ADDITIVE_ONE:
        return BlendFunc::ADDITIVE_ONE;
    case DisplayData::Blend::NORMAL:
        break;
    }
    return BlendFunc::NORMAL;
}

} // namespace

Armature* Armature::create() {
    return createAutoreleased<Armature>();
}

Armature* Armature::create(const std::string& name) {
    Armature* armature = new Armature();
    if (armature->init(name)) {
        armature->autorelease();
        return armature;
    }
    // Not yet handed to the autorelease pool, so a failed armature is deleted here.
    delete armature;
    return nullptr;
}

Armature::~Armature() {
    // Null when init failed before creating it. Others may hold a reference to the animation and
    // keep it longer than the armature lives.
    if (_animation) {
        _animation->detach();
    }
}

bool Armature::init() {
    return init(std::string());
}

bool Armature::init(const std::string& name) {
    if (!Node::init()) {
        return false;
    }
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    // Kept on a repeated init, so references to the animation stay valid.
    if (!_animation) {
        _animation = new ArmatureAnimation(this);
        _animation->release(); // the RefPtr holds it
    }
    if (name.empty()) {
        return true;
    }
    std::shared_ptr<const ArmatureData> data =
        ArmatureDataManager::getInstance()->getArmatureData(name);
    if (!data) {
        log("Armature: no armature %s in the loaded files", name.c_str());
        return false;
    }
    _data = data;
    _armatureName = name;
    setName(name);
    for (const BoneData& boneData : data->bones) {
        Bone* bone = Bone::create(boneData.name);
        bone->_armature = this;
        // Only bones already built can be found, so a parent must precede its children in the
        // data; a bone whose parent is not found goes directly under the armature.
        auto parent = _boneByName.find(boneData.parent);
        if (!boneData.parent.empty() && parent != _boneByName.end()) {
            bone->_parentBone = parent->second;
            parent->second->addChild(bone, boneData.z);
        } else {
            addChild(bone, boneData.z);
        }
        for (std::size_t i = 0; i < boneData.displays.size(); ++i) {
            bone->addDisplay(makeDisplay(boneData, static_cast<int>(i)), static_cast<int>(i));
        }
        bone->applySetupPose(boneData);
        bone->showDisplay(boneData.display);
        // Keeps the data's order: the animation uses one index for both the data's bones and this
        // list.
        _bones.pushBack(bone);
        // With a repeated name, the later bone is the one found.
        _boneByName[boneData.name] = bone;
    }
    _animation->setData(_data);
    return true;
}

Node* Armature::makeDisplay(const BoneData& bone, int index) const {
    const DisplayData& display = bone.displays[static_cast<std::size_t>(index)];
    Sprite* sprite = display.kind == DisplayData::Kind::SPRITE_FRAME
                         ? Sprite::createWithSpriteFrameName(display.name)
                         : Sprite::create(display.name);
    Node* node = sprite;
    if (sprite) {
        sprite->setBlendFunc(blendFuncOf(display.blend));
    } else {
        // Keeps the display numbering of the data; shows nothing.
        log("Armature %s: bone %s shows nothing for %s", _armatureName.c_str(), bone.name.c_str(),
            display.name.c_str());
        node = Node::create();
    }
    node->setPosition(Vec2(display.x, display.y));
    node->setRotation(display.rotation);
    node->setScaleX(display.scaleX);
    node->setScaleY(display.scaleY);
    return node;
}

Bone* Armature::getBone(const std::string& name) const {
    auto it = _boneByName.find(name);
    return it == _boneByName.end() ? nullptr : it->second;
}

void Armature::update(float dt) {
    _animation->update(dt);
}

void Armature::onEnter() {
    Node::onEnter();
    // Here rather than in init: a cleanup (removal) drops the update, a new entry brings it
    // back. A second request changes nothing.
    scheduleUpdate();
}

} // namespace engine
