/*
 * Runs the dialogue as a state machine driven from two sides: completions of the layout's
 * animations and a tick every 0.1 s. A line goes through nodePlay (speaker), flash (text fitted,
 * box shown), typing by the tick, and typed; gotoNextNode then asks for waiting loops or, after
 * the last line, for the close. Animation callbacks and taps mostly just set dialogueState, which
 * the next tick acts on. Both ways to the end meet in Donghua_kOver, whose _overStarted flag turns
 * late completions away, and HideModal then opens the item shop.
 */
#include "story/DuihuaLayer.h"

#include "shop/ItemsBuyLayer.h"
#include "sound/SoundManager.h"
#include "storage/LevelManager.h"
#include "story/Portraits.h"
#include "story/TalkText.h"

#include "actions/FadeOut.h"
#include "actions/FadeTo.h"
#include "armature/Armature.h"
#include "armature/ArmatureDataManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/FileUtils.h"
#include "scene/Label.h"
#include "ui/ActionManagerEx.h"
#include "ui/Helper.h"
#include "ui/ImageView.h"
#include "ui/Text.h"
#include "ui/Widget.h"

#include <cstdio>

using namespace engine;

namespace {
constexpr const char* kBackgroundFile = "duihua_bg/duihua_bg.ExportJson";
constexpr const char* kBackground = "duihua_bg";
constexpr const char* kTickKey = "DuihuaLayer.wordShow";
constexpr const char* kOverKey = "DuihuaLayer.over";
constexpr const char* kHideKey = "DuihuaLayer.hide";
constexpr float kBackgroundIn = 0.3f;
constexpr float kBackgroundOut = 0.2f;

// Every animation of the layout but the closing one: stopped when the close begins, so none
// of their completions reaches a dialogue that is over.
constexpr const char* kSteps[] = {"Donghua_kGoCenter",    "Donghua_kZhankai",
                                  "Donghua_kShanshuo_Up", "Donghua_kShanshuo_Down",
                                  "Donghua_kWaiting_Up",  "Donghua_kWaiting_Down"};

// Null, with a log line, both when the name is missing and when the widget is of another type than
// T.
template <class T> T* find(ui::Widget* root, const char* name) {
    auto* widget = dynamic_cast<T*>(ui::Helper::seekWidgetByName(root, name));
    if (!widget) {
        log("DuihuaLayer: %s has no %s", DuihuaLayer::kLayoutFile, name);
    }
    return widget;
}

void opaque(Node* node) {
    if (node) {
        node->setOpacity(255);
    }
}
} // namespace

DuihuaLayer* DuihuaLayer::create(Node* parentLayer) {
    return createAutoreleased<DuihuaLayer>(parentLayer);
}

std::string DuihuaLayer::dialogueFile() {
    LevelManager* profile = LevelManager::sharedLevelManager();
    char file[96];
    switch (profile->gConfig_getLevelType()) {
    case 1:
        // Level 7 gives "level_07_bef.json"; two digits are a minimum, so level 112 keeps all
        // three. The 96 bytes hold either path even with the longest int.
        std::snprintf(file, sizeof file, "effect/levelNotice_plane/story/level_%02d_bef.json",
                      profile->gConfig_getCurrentLevel());
        return file;
    case 2:
        std::snprintf(file, sizeof file,
                      "effect/levelNotice_plane/story/zhixianlevel_%02d_bef.json",
                      profile->gConfig_getCurrentZhiXianLevel());
        return file;
    default:
        return std::string();
    }
}

std::string DuihuaLayer::readJsonToVector() {
    const std::string file = dialogueFile();
    return file.empty() ? std::string() : FileUtils::getInstance()->getStringFromFile(file);
}

void DuihuaLayer::jsonBinding() {
    _lines.clear();
    const std::string file = dialogueFile();
    if (file.empty()) {
        log("DuihuaLayer: no level type, no dialogue");
        return;
    }
    // A file that does not read is logged by the reader.
    if (readTalkLines(file, _lines) && _lines.empty()) {
        log("%s: no lines", file.c_str());
    }
}

bool DuihuaLayer::init() {
    if (!initModal(kName, kLayoutFile)) {
        return false;
    }
    ui::Widget* root = getRoot();
    root->setTouchEnabled(true);
    root->addTouchEventListener([this](Ref*, ui::Widget::TouchEventType type) {
        if (type == ui::Widget::TouchEventType::ENDED) {
            DuihuaLayer_Click_Callback();
        }
    });
    jsonBinding();

    _upper = {find<ui::ImageView>(root, "Image_icon"), find<ui::Text>(root, "Label_name"),
              find<ui::Text>(root, "Label_content"), 0};
    _lower = {find<ui::ImageView>(root, "Image_icon_0"), find<ui::Text>(root, "Label_name_0"),
              find<ui::Text>(root, "Label_content_0"), 0};
    // Empties the labels so the layout's own texts do not show before a line is typed, and notes
    // the font size while it is still the layout's: flash starts each fit from it, so a short line
    // after a long one is not left small.
    for (Box* box : {&_upper, &_lower}) {
        for (ui::Text* label : {box->name, box->content}) {
            if (label) {
                label->setString(std::string());
            }
        }
        box->fontSize = box->content ? box->content->getFontSize() : 0;
    }
    bindButton("Button_skip", [this] { Button_skip_Callback(); });
    return true;
}

void DuihuaLayer::DoModal() {
    // The dialogue was never shown here, so there is nothing to hide and the shop is opened
    // directly rather than through HideModal.
    if (_lines.empty()) {
        log("DuihuaLayer: no dialogue to show; the item shop opens");
        openPopup<ItemsBuyLayer>();
        return;
    }
    // No fade of its own: the boxes' animations bring the dialogue in.
    if (!showModal(_parent.get(), 0)) {
        openPopup<ItemsBuyLayer>();
        return;
    }
    upperShown = lowerShown = dialogueState = lineIndex = 0;
    // nodePlay sets the waits again for each line; here they only get their starting value.
    upperWaits = lowerWaits = kWaits;
    play("Donghua_kGoCenter", &DuihuaLayer::Donghua_kGoCenter);
    schedule([this](float dt) { wordShowUpdate(dt); }, kTypeInterval, kTickKey);

    ArmatureDataManager* armatures = ArmatureDataManager::getInstance();
    // Without the background animation the dialogue still runs: _background stays null and each
    // later use tests it.
    if (armatures->addArmatureFileInfo(kBackgroundFile) &&
        armatures->getArmatureData(kBackground)) {
        _background = Armature::create(kBackground);
    } else {
        log("DuihuaLayer: no animation %s in %s", kBackground, kBackgroundFile);
    }
    if (_background) {
        _background->getAnimation()->playWithIndex(0);
        _background->setPosition(Vec2(540, 960));
        // Lets the fades run on the armature reach its parts; it starts invisible and
        // Donghua_kGoCenter fades it in.
        _background->setCascadeOpacityEnabled(true);
        _background->setOpacity(0);
        addChild(_background, -1); // behind the boxes
    }
    SoundManager::sharedSoundManager()->effect_duihua_01();
}

void DuihuaLayer::HideModal() {
    if (_hidden) {
        return;
    }
    _hidden = true;
    // Holds a reference across the removal, which may drop the last other one, until the shop has
    // been opened.
    RefPtr<Node> keep(this);
    ModalLayer::HideModal();
    openPopup<ItemsBuyLayer>();
}

void DuihuaLayer::onExit() {
    // Stops every animation of the layout, so no completion outlives the dialogue.
    ui::ActionManagerEx::getInstance()->releaseActions(kLayoutFile);
    ModalLayer::onExit();
}

// A missing animation must not stall the dialogue, so its follow-up is called at once. That makes
// the call synchronous: `next` may have changed dialogueState before play returns, so callers set
// their own state first.
void DuihuaLayer::play(const char* name, void (DuihuaLayer::*next)()) {
    ui::ActionObject* action = ui::ActionManagerEx::getInstance()->playActionByName(
        kLayoutFile, name, [this, next] { (this->*next)(); });
    if (!action) {
        (this->*next)();
    }
}

// The one bounds check for lineIndex. Null means an empty list or an index past the last line, and
// the steps that need a line return on it.
const info_Talknode* DuihuaLayer::currentLine() const {
    return lineIndex >= 0 && lineIndex < static_cast<int>(_lines.size()) ? &_lines[lineIndex]
                                                                         : nullptr;
}

void DuihuaLayer::nodePlay(const info_Talknode& line) {
    // A new line gets the full count of loops, also after a tap has set it to 0.
    upperWaits = lowerWaits = kWaits;
    Box& box = line.upper() ? _upper : _lower;
    if (box.face) {
        const std::string portrait = portraitFor(line.name, line.iconIndex);
        // A speaker without a portrait hides the picture, so the previous speaker's face does not
        // stay beside the new name.
        box.face->setVisible(!portrait.empty());
        if (!portrait.empty()) {
            box.face->loadTexture(portrait);
        }
    }
    if (box.name) {
        box.name->setString(line.name);
    }
}

// The first line's speaker is put in place before the boxes unfold; later lines get theirs from
// waitingEnded.
void DuihuaLayer::Donghua_kGoCenter() {
    if (_overStarted || !currentLine()) {
        return;
    }
    nodePlay(*currentLine());
    dialogueState = 1;
    play("Donghua_kZhankai", &DuihuaLayer::Donghua_kZhankai);
    if (_background) {
        _background->runAction(FadeTo::create(kBackgroundIn, 255));
    }
}

void DuihuaLayer::Donghua_kZhankai() {
    if (_overStarted || !currentLine()) {
        return;
    }
    dialogueState = 2;
    // The first line is typed into the box that showed its speaker.
    flash(currentLine()->upper());
}

void DuihuaLayer::Donghua_kShanshuo_Up() {
    flash(true);
}

void DuihuaLayer::Donghua_kShanshuo_Down() {
    flash(false);
}

// Prepares the current line in the given box and leads to typing. States 3 and 4 are ignored by
// the tick and by taps, so nothing is typed until Donghua_kUpShow or Donghua_kDownShow sets 9 or
// 11.
void DuihuaLayer::flash(bool upper) {
    const info_Talknode* line = currentLine();
    if (_overStarted || !line) {
        return;
    }
    Box& box = upper ? _upper : _lower;
    // Sized for the whole line now, so the typing never runs outside the box.
    _text = fitTextInBox(box.content, line->content, box.fontSize);
    dialogueState = upper ? 3 : 4;
    if (line->flashes()) {
        SoundManager::sharedSoundManager()->effect_duihua_02();
        if (upper) {
            play("Donghua_kShanshuo_Up", &DuihuaLayer::Donghua_kUpShow);
        } else {
            play("Donghua_kShanshuo_Down", &DuihuaLayer::Donghua_kDownShow);
        }
        return;
    }
    // No animation plays for this line, so the box is set to full opacity directly and typing is
    // released at once.
    opaque(box.face);
    opaque(box.name);
    opaque(box.content);
    opaque(box.content ? box.content->getParent() : nullptr); // the box's panel
    upper ? Donghua_kUpShow() : Donghua_kDownShow();
}

void DuihuaLayer::Donghua_kUpShow() {
    // A completion arriving after the close began would otherwise turn state 13 back into typing.
    if (!_overStarted) {
        dialogueState = 9;
    }
}

void DuihuaLayer::Donghua_kDownShow() {
    if (!_overStarted) {
        dialogueState = 11;
    }
}

void DuihuaLayer::Donghua_kWaiting_Up() {
    waitingEnded(true);
}

void DuihuaLayer::Donghua_kWaiting_Down() {
    waitingEnded(false);
}

// Called at the end of each waiting loop. From 10, the loops ending with 10 down to 2 left ask for
// another, and the one ending with 1 left moves on: ten loops in all. After a tap the count is 0,
// so the loop that was playing is the last.
void DuihuaLayer::waitingEnded(bool upper) {
    const info_Talknode* line = currentLine();
    if (_overStarted || !line) {
        return;
    }
    int& waits = upper ? upperWaits : lowerWaits;
    const int left = waits;
    waits -= 1;
    if (left >= 2) {
        dialogueState = line->upper() ? 5 : 7;
        return;
    }
    lineIndex += 1;
    line = currentLine();
    if (!line) {
        return;
    }
    nodePlay(*line);
    // Both counters restart, since the next line may use either box and a tap can have left a
    // counter in the middle of a text.
    upperShown = lowerShown = 0;
    flash(line->upper());
}

void DuihuaLayer::gotoNextNode() {
    const info_Talknode* line = currentLine();
    if (!line) {
        return;
    }
    // With three lines, indexes 0 and 1 go on to waiting and index 2 starts the close. lineIndex
    // itself moves only in waitingEnded, so the indicator still belongs to the line just typed.
    if (lineIndex + 1 < static_cast<int>(_lines.size())) {
        dialogueState = line->upper() ? 5 : 7;
        return;
    }
    // State 13 makes the tick and taps idle during the last second; the skip button still works,
    // because it tests _overStarted.
    dialogueState = 13;
    if (!_overStarted) {
        scheduleOnce([this](float) { Donghua_kOver(); }, kLastLineSeconds, kOverKey);
    }
}

// Writes the whole text in one go, which completes a line that a tap cut short in the middle of
// typing.
void DuihuaLayer::typed(bool upper) {
    const info_Talknode* line = currentLine();
    Box& box = upper ? _upper : _lower;
    if (box.content && line) {
        box.content->setString(_text);
    }
    gotoNextNode();
}

void DuihuaLayer::wordShowUpdate(float) {
    const info_Talknode* line = currentLine();
    if (!line) {
        return;
    }
    switch (dialogueState) {
    case 5:
        // Set before play: without the animation, waitingEnded runs inside the call and may
        // already have chosen the next state, which a later assignment would overwrite.
        dialogueState = 6;
        play("Donghua_kWaiting_Up", &DuihuaLayer::Donghua_kWaiting_Up);
        break;
    case 7:
        dialogueState = 8;
        play("Donghua_kWaiting_Down", &DuihuaLayer::Donghua_kWaiting_Down);
        break;
    case 9:
    case 11: {
        const bool upper = dialogueState == 9;
        int& shown = upper ? upperShown : lowerShown;
        ui::Text* content = upper ? _upper.content : _lower.content;
        const int length = wordShowLength(_text);
        // With a length of 5, ticks one to five show prefixes 1 to 5 and the fifth sets state 10
        // or 12; the sixth calls typed. An empty text passes the test below on its first tick.
        shown += 1;
        if (content) {
            content->setString(wordShowPrefix(shown, _text));
        }
        if (shown >= length) {
            shown = length;
            dialogueState = upper ? 10 : 12;
        }
        break;
    }
    case 10:
    case 12:
        typed(dialogueState == 10);
        break;
    default:
        break;
    }
}

// A tap while typing shows the full text on the next tick; a tap while waiting lets the current
// loop finish and then moves on. In the other states it does nothing, so a tap cannot skip a flash
// or the unfolding.
void DuihuaLayer::DuihuaLayer_Click_Callback() {
    switch (dialogueState) {
    case 6:
        upperWaits = 0;
        break;
    case 8:
        lowerWaits = 0;
        break;
    case 9:
        dialogueState = 10;
        break;
    case 11:
        dialogueState = 12;
        break;
    default:
        break;
    }
}

void DuihuaLayer::Button_skip_Callback() {
    // Once the close has begun a second one would open a second item shop.
    if (_overStarted) {
        return;
    }
    SoundManager::sharedSoundManager()->effect_click_play();
    // Stops the typing tick and, if the last line had already been typed, the pending timer for
    // the close.
    unscheduleAllCallbacks();
    lineIndex = _lines.empty() ? 0 : static_cast<int>(_lines.size()) - 1;
    upperWaits = lowerWaits = kWaits;
    Donghua_kOver();
}

void DuihuaLayer::Donghua_kOver() {
    if (_overStarted) {
        return;
    }
    // Set before the animations are stopped, so a completion that still arrives finds the dialogue
    // over and returns.
    _overStarted = true;
    dialogueState = 13;
    // Drops the last-line timer when the close was reached another way.
    unschedule(kOverKey);
    ui::ActionManagerEx* actions = ui::ActionManagerEx::getInstance();
    for (const char* step : kSteps) {
        actions->stopActionByName(kLayoutFile, step);
    }
    SoundManager::sharedSoundManager()->effect_duihua_03();
    play("Donghua_kOver", &DuihuaLayer::duihuaOver);
}

void DuihuaLayer::duihuaOver() {
    if (_background) {
        _background->runAction(FadeOut::create(kBackgroundOut));
    }
    // Waits as long as the background's fade takes, so the layer is not removed while it is still
    // visible.
    scheduleOnce([this](float) { HideModal(); }, kBackgroundOut, kHideKey);
}
