/*
 * Darkens the screen around one rectangle and lets touches through only there, so the player has
 * to press the button below. init reads the level manager's guideStep once and builds four panels,
 * a blinking frame, a touch listener and the pointer for that step. A touch that begins and ends
 * inside the rectangle finishes the highlight, as does the timer started by
 * xinshou_shouzhi_active. Both go through xinshou_shouzhi_end, which removes the layer and resumes
 * the battle if there is one.
 */
#include "story/GuideLayer.h"

#include "storage/LevelManager.h"

#include "actions/FadeIn.h"
#include "actions/FadeOut.h"
#include "actions/RepeatForever.h"
#include "actions/Sequence.h"
#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "scene/LayerColor.h"
#include "scene/Sprite.h"

#include <algorithm>

using namespace engine;

namespace {
constexpr const char* kFrameFile = "XinShouMengBan/lable_dialogbox.png";
constexpr const char* kFingerFile = "shouzhihuadong/shouzhihuadong.ExportJson";
constexpr const char* kFinger = "shouzhihuadong";
constexpr const char* kArrowFile = "XinShouMengBan/XinShouMengBan.ExportJson";
constexpr const char* kArrow = "XinShouMengBan";
constexpr const char* kFingerKey = "guide.finger";
constexpr float kBlinkSeconds = 0.5f;
constexpr float kFingerSeconds = 2.0f;
const Vec2 kFingerAt(540, 960);
const Color4B kDefaultMask(0, 0, 0, 192);

/// The armature `name` of `file`; an empty armature (logged) when the file does not hold it.
Armature* pointer(const char* file, const char* name) {
    ArmatureDataManager* data = ArmatureDataManager::getInstance();
    // The file has to be registered before the armature can be looked up by name, so the order of
    // the two calls matters.
    const bool loaded = data->addArmatureFileInfo(file) && data->getArmatureData(name);
    if (!loaded) {
        log("GuideLayer: no armature %s in %s, the highlight shows no pointer", name, file);
        // Callers can position and add the empty armature like a real one; they ask for its
        // movement count before playing anything.
        return Armature::create();
    }
    return Armature::create(name);
}

void addPanel(Node* parent, const Color4B& colour, float x, float y, float width, float height) {
    // A rectangle reaching past the screen edge gives a negative size: a top edge at 2000 on a
    // height of 1920 would make -80, which becomes 0.
    LayerColor* panel = LayerColor::create(colour, std::max(0.0f, width), std::max(0.0f, height));
    panel->setAnchorPoint(Vec2::ZERO);
    panel->setPosition(x, y);
    parent->addChild(panel);
}
} // namespace

GuideLayer* GuideLayer::create(const Rect& rect) {
    return create(rect, kDefaultMask);
}

GuideLayer* GuideLayer::create(const Rect& rect, const Color4B& colour) {
    auto* layer = new GuideLayer();
    // Handed to the autorelease pool only after init succeeds; on failure the layer is still
    // solely ours and is deleted directly.
    if (layer->init(rect, colour)) {
        layer->autorelease();
        return layer;
    }
    delete layer;
    return nullptr;
}

bool GuideLayer::init(const Rect& rect, const Color4B& colour) {
    if (!Node::init()) {
        return false;
    }
    const int step = LevelManager::sharedLevelManager()->guideStep;
    setName(kName);
    setTag(step);
    _rect = rect;
    _colour = colour;

    const Size screen = Director::getInstance()->getVisibleSize();
    const float W = screen.width;
    const float H = screen.height;
    const Rect& r = _rect;
    // Top and bottom panels span the full width, left and right only the rectangle's height, so no
    // translucent panels overlap and darken twice. On 1080 by 1920 with a rectangle at (300, 400)
    // sized 200 by 100: top 1420 high from y 500, bottom 400 high, left 300 wide, right 580 wide
    // from x 500.
    addPanel(this, colour, 0, r.getMaxY(), W, H - r.getMaxY());
    addPanel(this, colour, 0, 0, W, r.getMinY());
    addPanel(this, colour, 0, r.getMinY(), r.getMinX(), r.size.height);
    addPanel(this, colour, r.getMaxX(), r.getMinY(), W - r.getMaxX(), r.size.height);

    _listener = EventListenerTouchOneByOne::create();
    // Only a starting value: onTouchBegan sets it anew for each touch it claims.
    _listener->setSwallowTouches(true);
    _listener->onTouchBegan = [this](Touch* touch, Event* event) {
        return onTouchBegan(touch, event);
    };
    _listener->onTouchMoved = [this](Touch* touch, Event* event) { onTouchMoved(touch, event); };
    _listener->onTouchEnded = [this](Touch* touch, Event* event) { onTouchEnded(touch, event); };
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(_listener, this);

    Sprite* frame = Sprite::create(kFrameFile);
    if (frame) {
        frame->setPosition(r.getMidX(), r.getMidY());
        const Size& size = frame->getContentSize();
        // Guards the division. A picture 100 wide over a rectangle 200 wide is scaled by 2; width
        // and height scale separately, so the frame fits any shape.
        if (size.width > 0 && size.height > 0) {
            frame->setScale(r.size.width / size.width, r.size.height / size.height);
        }
        frame->runAction(RepeatForever::create(
            Sequence::create(FadeIn::create(kBlinkSeconds), FadeOut::create(kBlinkSeconds))));
        addChild(frame);
    } else {
        log("GuideLayer: no picture %s, the highlight has no frame", kFrameFile);
    }

    // Step 1 shows the finger at a fixed place and leaves its animation to xinshou_shouzhi_active.
    // Other steps put an arrow on the rectangle's top edge, playing at once; step 0 has no
    // pointer.
    if (step == 1) {
        Armature* finger = pointer(kFingerFile, kFinger);
        finger->setPosition(kFingerAt);
        addChild(finger);
        _pointer = finger;
    } else if (step != 0) {
        Armature* arrow = pointer(kArrowFile, kArrow);
        arrow->setPosition(r.getMidX(), r.getMaxY());
        if (arrow->getAnimation()->getMovementCount() > 0) {
            arrow->getAnimation()->playWithIndex(0);
        }
        addChild(arrow);
        _pointer = arrow;
    }
    return true;
}

void GuideLayer::visit(Renderer& renderer, const Mat4&) {
    // The rectangle and the panels are screen coordinates wherever the node hangs (the
    // battle's overlay lies under a tilted layer): draw from the screen's origin.
    Node::visit(renderer, Mat4::identity());
}

bool GuideLayer::onTouchBegan(Touch* touch, Event*) {
    // Hidden while the talk runs: the talk takes the touches then.
    if (_ended || !isVisible()) {
        return false;
    }
    // Claimed either way, so the end reaches us; swallowed only outside the rectangle, so a
    // touch inside also reaches the button below.
    _listener->setSwallowTouches(!_rect.containsPoint(touch->getLocation()));
    return true;
}

void GuideLayer::onTouchMoved(Touch*, Event*) {}

// A finger that slides out before lifting, or slides in from outside, leaves the highlight in
// place.
void GuideLayer::onTouchEnded(Touch* touch, Event*) {
    // Only a touch the button below received too (it began inside) ends the step.
    if (_rect.containsPoint(touch->getStartLocation()) &&
        _rect.containsPoint(touch->getLocation())) {
        xinshou_shouzhi_end();
    }
}

// The timer starts even when the finger has no animation or there is no pointer, so the step still
// ends after 2 seconds.
void GuideLayer::xinshou_shouzhi_active() {
    if (auto* finger = dynamic_cast<Armature*>(_pointer)) {
        if (finger->getAnimation()->getMovementCount() > 0) {
            finger->getAnimation()->playWithIndex(0);
        }
    }
    scheduleOnce([this](float) { xinshou_shouzhi_end(); }, kFingerSeconds, kFingerKey);
}

void GuideLayer::xinshou_shouzhi_end() {
    if (_ended) {
        return;
    }
    // Set first, so whichever of touch and timer comes second finds the step over and the battle
    // is resumed once only.
    _ended = true;
    RefPtr<GuideLayer> keep(this); // may run inside our own touch or timer callback
    unscheduleAllCallbacks();
    _listener->setEnabled(false);
    removeFromParent();
    LevelManager* lm = LevelManager::sharedLevelManager();
    // Outside a battle there is no game layer and nothing to resume.
    if (lm->getGamelayer()) {
        lm->setResume();
    }
}
