#include "story/XinShouLayer.h"

#include "battle/GameLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "story/Guide.h"
#include "story/GuideLayer.h"
#include "story/TalkText.h"

#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/FileUtils.h"
#include "scene/Scene.h"
#include "ui/ActionManagerEx.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {
constexpr const char* kLayoutFile = "XinShouUIXLayer/XinShouUIXLayer.json";
// Timeline animations are registered under the layout's name without its folder.
constexpr const char* kAnimationFile = "XinShouUIXLayer.json";
constexpr const char* kTypingKey = "xinshou.typing";
constexpr const char* kOverKey = "xinshou.over";
constexpr const char* kRemoveKey = "xinshou.remove";
constexpr float kTickSeconds = 0.1f;
constexpr float kOverDelay = 1.0f;
constexpr float kRemoveDelay = 0.2f;
constexpr Color4B kTalkMask(0, 0, 0, 128);

enum TalkState {
    kCreated = 0,
    kCentred = 1,
    kUnfolding = 2,
    kFlashing = 3,
    kWaitAsked = 4,
    kWaiting = 5,
    kTyping = 6,
    kTyped = 7,
    kOver = 8,
};

/// Plays the layout's animation `name`, then `then`; without the animation `then` runs at
/// once, so a damaged layout still reaches the end of the talk.
void playThen(const char* name, std::function<void()> then) {
    if (!ui::ActionManagerEx::getInstance()->playActionByName(kAnimationFile, name, then)) {
        then();
    }
}

void showOpaque(Node* node) {
    if (node) {
        node->setOpacity(255);
    }
}
} // namespace

XinShouLayer* XinShouLayer::create(Node* parentLayer, float x, float y, float width, float height) {
    return createAutoreleased<XinShouLayer>(parentLayer, Rect(x, y, width, height));
}

XinShouLayer::XinShouLayer(Node* parentLayer, const Rect& rect)
    : _parent(parentLayer), _rect(rect) {}

bool XinShouLayer::init() {
    LevelManager* lm = LevelManager::sharedLevelManager();
    lm->setPaused();
    if (!initModal(kName, kLayoutFile)) {
        log("XinShouLayer: no layout %s, guide step %d not shown", kLayoutFile, lm->guideStep);
        lm->setResume();
        return false;
    }
    ++liveTalks();
    _counted = true;
    setTag(lm->guideStep);
    ui::Widget* root = getRoot();
    root->setLocalZOrder(1);
    root->setTouchEnabled(true);
    root->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            XinShouLayer_Click_Callback();
        }
    });
    jsonBinding();

    _face = dynamic_cast<ui::ImageView*>(ui::Helper::seekWidgetByName(root, "Image_face"));
    _name = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(root, "Label_name_0"));
    _content = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(root, "Label_content_0"));
    if (_name) {
        _name->setString("");
    }
    if (_content) {
        _fontSize = _content->getFontSize();
        _content->setString("");
    }
    talkState = kCreated;
    shownChars = 0;
    lineIndex = 0;

    // The highlight waits, hidden, for the end of the talk.
    GuideLayer* guide = GuideLayer::create(_rect, kTalkMask);
    if (guide) {
        guide->setVisible(false);
        Node* host = _parent.get();
        GameLayer* battle = GameLayer::running();
        if (battle && host == battle && battle->getControlLayout()) {
            host = battle->getControlLayout();
        }
        if (host) {
            int top = ModalLayer::kZOrder;
            for (Node* child : host->getChildren()) {
                top = std::max(top, child->getLocalZOrder());
            }
            host->addChild(guide, top + 1);
            _guide = guide;
        } else {
            _pendingGuide = guide; // attached to the scene in DoModal
        }
    }

    if (_lines.empty()) {
        return true; // DoModal goes straight to the highlight
    }
    playThen("Donghua_kGoCenter", [this] { Donghua_kGoCenter(); });
    SoundManager::sharedSoundManager()->effect_duihua_01();
    schedule([this](float dt) { wordShowUpdate(dt); }, kTickSeconds, kTypingKey);
    return true;
}

void XinShouLayer::DoModal() {
    Node* parent = _parent.get();
    // The battle layer is tilted; the talk lies on the screen, above the battle.
    if (!parent || parent == GameLayer::running()) {
        parent = Director::getInstance()->getRunningScene();
    }
    if (!showModal(parent, 0)) {
        LevelManager::sharedLevelManager()->setResume();
        return;
    }
    if (_pendingGuide) {
        parent->addChild(_pendingGuide.get(), kZOrder + 1);
        _guide = _pendingGuide.get();
        _pendingGuide.reset();
    }
    if (_lines.empty()) {
        talkState = kOver;
        duihuaOver();
    }
}

void XinShouLayer::HideModal() {
    unscheduleAllCallbacks();
    ModalLayer::HideModal();
}

XinShouLayer::~XinShouLayer() {
    // The screen a fade brings in builds its talk before the one it replaces goes: the layout's
    // animations are bound to the newest talk and released with the last.
    if (_counted && --liveTalks() == 0) {
        ui::ActionManagerEx::getInstance()->releaseActions(kAnimationFile);
    }
}

int& XinShouLayer::liveTalks() {
    static int live = 0;
    return live;
}

void XinShouLayer::onBackKey() {
    // The guide is followed, not dismissed.
}

GuideLayer* XinShouLayer::getGuideLayer() const {
    return _guide.get();
}

std::string XinShouLayer::readJsonToVector() {
    const char* file = guide::talkFile(LevelManager::sharedLevelManager()->guideStep);
    return file ? FileUtils::getInstance()->getStringFromFile(file) : std::string();
}

void XinShouLayer::jsonBinding() {
    _lines.clear();
    const int step = LevelManager::sharedLevelManager()->guideStep;
    const char* file = guide::talkFile(step);
    if (!file) {
        logDebug("XinShouLayer: guide step %d has no talk", step);
        return;
    }
    // readTalkLines names a missing or broken file in the log.
    readTalkLines(file, _lines);
}

void XinShouLayer::nodePlay(const info_XinShounode& line) {
    if (_name) {
        _name->setString(line.name);
    }
}

void XinShouLayer::gotoNextNode() {
    const bool last = lineIndex + 1 >= static_cast<int>(_lines.size());
    if (!last) {
        // Every guide line uses the lower box; another position is read the same way.
        talkState = kWaitAsked;
        return;
    }
    talkState = kOver;
    if (!_overAsked) {
        _overAsked = true;
        scheduleOnce([this](float) { Donghua_kOver(); }, kOverDelay, kOverKey);
    }
}

void XinShouLayer::wordShowUpdate(float) {
    if (lineIndex >= static_cast<int>(_lines.size())) {
        return;
    }
    const std::string& text = _typed;
    switch (talkState) {
    case kTyping: {
        ++shownChars;
        const int length = wordShowLength(text);
        if (shownChars >= length) {
            shownChars = length;
            talkState = kTyped;
        }
        if (_content) {
            _content->setString(wordShowPrefix(shownChars, text));
        }
        break;
    }
    case kTyped:
        if (_content) {
            _content->setString(text);
        }
        gotoNextNode();
        break;
    case kWaitAsked:
        talkState = kWaiting;
        playThen("Donghua_kWaiting_Down", [this] { Donghua_kWaiting_Down(); });
        break;
    default:
        break;
    }
}

void XinShouLayer::XinShouLayer_Click_Callback() {
    if (talkState == kWaiting) {
        waitBudget = 0;
    } else if (talkState == kTyping) {
        talkState = kTyped;
    }
}

void XinShouLayer::Donghua_kGoCenter() {
    nodePlay(_lines[lineIndex]);
    talkState = kCentred;
    playThen("Donghua_kZhankai", [this] { Donghua_kZhankai(); });
}

void XinShouLayer::Donghua_kZhankai() {
    talkState = kUnfolding;
    Donghua_kShanshuo_Down();
}

void XinShouLayer::Donghua_kShanshuo_Down() {
    const info_XinShounode& line = _lines[lineIndex];
    // Sized for the whole line now, so the typing never runs outside the box.
    _typed = fitTextInBox(_content, line.content, _fontSize);
    talkState = kFlashing;
    if (line.flashes()) {
        SoundManager::sharedSoundManager()->effect_duihua_02();
        playThen("Donghua_kShanshuo_Down", [this] { Donghua_kDownShow(); });
        return;
    }
    showOpaque(_face);
    showOpaque(_name);
    showOpaque(_content);
    Donghua_kDownShow();
}

void XinShouLayer::Donghua_kDownShow() {
    talkState = kTyping;
}

void XinShouLayer::Donghua_kWaiting_Down() {
    const int before = waitBudget;
    waitBudget -= 1;
    if (before >= 2) {
        talkState = kWaitAsked;
        return;
    }
    lineIndex += 1;
    if (lineIndex < static_cast<int>(_lines.size())) {
        nodePlay(_lines[lineIndex]);
        shownChars = 0;
        Donghua_kShanshuo_Down();
    }
}

void XinShouLayer::Donghua_kOver() {
    if (_overPlayed) {
        return;
    }
    _overPlayed = true;
    talkState = kOver;
    SoundManager::sharedSoundManager()->effect_duihua_03();
    playThen("Donghua_kOver", [this] { duihuaOver(); });
}

void XinShouLayer::duihuaOver() {
    if (_finished) {
        return;
    }
    _finished = true;
    unschedule(kTypingKey);
    // The highlight alone decides from now on: a tap inside it must reach the button.
    letTouchesThrough();
    if (GuideLayer* guide = _guide.get()) {
        guide->setVisible(true);
        if (getTag() == 1) { // the first battle's moving step: the finger shows how
            guide->xinshou_shouzhi_active();
        }
    }
    scheduleOnce(
        [this](float) {
            RefPtr<XinShouLayer> keep(this); // alive until this callback returns
            HideModal();
        },
        kRemoveDelay, kRemoveKey);
}
