/*
 * Steps through the commands of a parsed script, frame by frame, sending input to the running game
 * and comparing its state with what the script expects. advance drives it: start begins the
 * command at _next, and one that needs frames sets _busy, so later calls go to resume until it is
 * done. Both return whether the command is over, not whether it succeeded; that is read from
 * _status, which fail sets together with the message. An awaited check goes through awaitCheck,
 * which calls start again on a copy until the check holds or its time is up. Gestures keep their
 * points in _from and _to between calls.
 */
#include "ScriptRunner.h"

#include "ClockText.h"
#include "SceneQuery.h"

#include "shell/StringHelper.h"
#include "shell/WindowsLayer.h"
#include "storage/DataConfigManager.h"
#include "story/GuideLayer.h"
#include "story/XinShouLayer.h"

#include "core/BackKey.h"
#include "core/Clock.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/KeyPress.h"
#include "scene/Scene.h"
#include "ui/Helper.h"
#include "ui/Text.h"

#include <algorithm>
#include <functional>

using namespace engine;

namespace {

// Game time is summed in frames of float seconds: a wait is over within a microsecond of its
// length, so "wait 1" at 1/60 s is exactly 60 frames.
constexpr double kTimeEpsilon = 1e-6;
// Began, moved and ended must carry the same id for the dispatcher to see them as one gesture.
constexpr int kFinger = 0;

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

// Checks quote both sides alike, so the comparison is unaffected while an empty text or a trailing
// space shows in the failure message.
std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

/// The front-most pop-up that is shown and not closing; null when none.
ModalLayer* frontPopUp(Scene* scene) {
    std::vector<Node*> nodes = scenequery::inDrawOrder(scene);
    // Later in draw order means nearer the front, so the walk goes backwards and the first match
    // wins.
    for (auto it = nodes.rbegin(); it != nodes.rend(); ++it) {
        auto* modal = dynamic_cast<ModalLayer*>(*it);
        if (modal && !modal->isClosing() && scenequery::isShown(modal)) {
            return modal;
        }
    }
    return nullptr;
}

/// The message a window shows: its text, or the tips line of the picture variant.
bool windowText(WindowsLayer* window, std::string& text) {
    for (const char* name : {"Label_neirong", "Label_tips"}) {
        auto* label = dynamic_cast<ui::Text*>(ui::Helper::seekWidgetByName(window, name));
        // A label that exists but is hidden is passed over, so the second name still gets its
        // turn.
        if (label && scenequery::isShown(label)) {
            text = label->getString();
            return true;
        }
    }
    return false;
}

} // namespace

ScriptRunner::ScriptRunner(Script script, Screenshot screenshot)
    : _script(std::move(script)), _screenshot(std::move(screenshot)) {}

const ScriptCommand* ScriptRunner::current() const {
    return _next < _script.commands.size() ? &_script.commands[_next] : nullptr;
}

bool ScriptRunner::screenshotSoon() const {
    // With _next at 3 this looks at commands 3 and 4; the size test comes first and keeps the
    // index in range at the end of the script.
    for (std::size_t i = _next; i < _script.commands.size() && i <= _next + 1; ++i) {
        if (_script.commands[i].kind == ScriptCommand::Kind::Screenshot) {
            return true;
        }
    }
    return false;
}

// Any status but Running is final: further calls return it and do nothing. One call may run many
// commands, as it goes on until one needs a frame, one fails or quits, or the script ends.
ScriptRunner::Status ScriptRunner::advance(float elapsed) {
    if (_status != Status::Running) {
        return _status;
    }
    if (_busy) {
        if (!resume(elapsed)) {
            return _status;
        }
        // The finished command gives way at once, so the commands after it start in this same
        // call. If it ended in failure, the loop condition below stops the script.
        _busy = false;
        ++_next;
    }
    while (_status == Status::Running && _next < _script.commands.size()) {
        const ScriptCommand& cmd = _script.commands[_next];
        if (!start(cmd)) {
            if (_status == Status::Running) {
                _busy = true;
            }
            return _status;
        }
        if (_status != Status::Running) {
            return _status;
        }
        ++_next;
    }
    if (_status == Status::Running) {
        _status = Status::Finished;
    }
    return _status;
}

// True also covers a command that failed; advance tells the two apart by _status.
bool ScriptRunner::start(const ScriptCommand& cmd) {
    using Kind = ScriptCommand::Kind;
    _elapsed = 0;
    // Zero counts as awaited too: "await 0" looks now and, if that fails, once more after the next
    // frame, where resume makes it the last try.
    if (cmd.await >= 0) {
        return awaitCheck(cmd, false);
    }
    switch (cmd.kind) {
    case Kind::Wait:
        // A wait of zero is over here without costing a frame.
        return cmd.seconds <= kTimeEpsilon;
    case Kind::Tap: {
        Node* target = widget(cmd, true);
        if (!target) {
            // widget has already recorded the failure, so the command only has to report itself as
            // over.
            return true;
        }
        // The point is fixed now: the release in resume goes to the same spot even if the widget
        // has moved by then.
        _from = _to = scenequery::centreOf(target);
        dispatcher()->dispatchTouchBegan(kFinger, _from);
        return false;
    }
    case Kind::Touch:
        _from = _to = Vec2(cmd.x, cmd.y);
        dispatcher()->dispatchTouchBegan(kFinger, _from);
        return false;
    case Kind::Drag:
        _from = Vec2(cmd.x, cmd.y);
        _to = Vec2(cmd.x2, cmd.y2);
        dispatcher()->dispatchTouchBegan(kFinger, _from);
        return false;
    case Kind::Key:
        if (cmd.name == "back") {
            pressBackKey();
        } else {
            pressKey(cmd.name);
        }
        return true;
    case Kind::Screenshot: {
        std::string error;
        if (!_screenshot) {
            return fail(cmd, "this run draws no frames to save");
        }
        if (!_screenshot(cmd.name, error)) {
            return fail(cmd, error);
        }
        return true;
    }
    case Kind::ExpectScene: {
        // "GameWinScene|GameLoseScene": any of them.
        const std::string running =
            scenequery::screenClass(Director::getInstance()->getRunningScene());
        std::size_t from = 0;
        while (from <= cmd.name.size()) {
            // When no bar is left, find returns npos and min turns it into the length. For "A|B"
            // the parts are 0 to 1 and 2 to 3; then from becomes 4, past the size of 3, and the
            // loop ends.
            const std::size_t bar = std::min(cmd.name.find('|', from), cmd.name.size());
            // The bar > from test drops empty parts, so an empty class name cannot match one.
            if (cmd.name.compare(from, bar - from, running) == 0 && bar > from) {
                return true;
            }
            from = bar + 1;
        }
        return check(cmd, cmd.name, running);
    }
    case Kind::ExpectText: {
        Node* target = widget(cmd, false);
        if (!target) {
            return true;
        }
        std::string text;
        if (!scenequery::textOf(target, text)) {
            return fail(cmd, cmd.name + " is a " + scenequery::className(target) +
                                 ", which shows no text");
        }
        return check(cmd, quoted(cmd.value), quoted(text));
    }
    case Kind::ExpectWindow:
        return checkWindow(cmd);
    case Kind::ExpectGuide:
        return checkGuide(cmd);
    case Kind::Dump: {
        std::string error;
        if (!scenequery::dumpRunningScene(cmd.name, error)) {
            return fail(cmd, error);
        }
        return true;
    }
    case Kind::Store:
        // A player's saved progress, set as a test's starting point; screens read it when
        // they are built, so it shows from the next screen on.
        DataConfigManager::sharedDataConfigManager()->savedataToSql(cmd.name, cmd.value);
        return true;
    case Kind::ExpectStore:
        return check(
            cmd, quoted(cmd.value),
            quoted(DataConfigManager::sharedDataConfigManager()->loadDataFromSql(cmd.name)));
    case Kind::ClockSet:
        Clock::useFixed(cmd.clock);
        return true;
    case Kind::ClockMove:
        // On the system clock the move fixes it where it stands: from then on it goes with game
        // time, as after --clock.
        if (!Clock::isFixed()) {
            Clock::useFixed(Clock::now());
        }
        // Tested before the move, so a refused command leaves the time where it was.
        if (Clock::now() + cmd.clock < 0) {
            return fail(cmd, "the clock cannot go back before 1970");
        }
        Clock::advance(cmd.clock);
        return true;
    case Kind::ExpectClock: {
        std::string shown = formatClockMoment(Clock::localTime());
        // A value that is only a date is compared with just as many leading characters of the
        // moment, which leaves the time of day out.
        if (isClockDate(cmd.value)) {
            shown.resize(cmd.value.size());
        }
        return check(cmd, cmd.value, shown);
    }
    case Kind::ExpectVisible:
    case Kind::ExpectHidden: {
        // The widget must exist in either case: a missing one fails "hidden" as well, so a
        // misspelt name does not pass.
        Node* target = widget(cmd, false);
        if (!target) {
            return true;
        }
        // Some widget of the name is shown: a hidden twin elsewhere does not count.
        bool shown = scenequery::findWidget(Director::getInstance()->getRunningScene(), cmd.path,
                                            true) != nullptr;
        return check(cmd, cmd.kind == Kind::ExpectVisible ? "visible" : "hidden",
                     shown ? "visible" : "hidden");
    }
    case Kind::Quit:
        _status = Status::Quit;
        return true;
    }
    return true;
}

bool ScriptRunner::resume(float elapsed) {
    const ScriptCommand& cmd = _script.commands[_next];
    using Kind = ScriptCommand::Kind;
    _elapsed += elapsed;
    if (cmd.await >= 0) {
        return awaitCheck(cmd, _elapsed >= cmd.await - kTimeEpsilon);
    }
    switch (cmd.kind) {
    case Kind::Wait:
        return _elapsed >= cmd.seconds - kTimeEpsilon;
    case Kind::Tap:
    case Kind::Touch:
        // Comes one call after the began, whatever the frame's length, so the game runs a frame
        // with the finger down.
        dispatcher()->dispatchTouchEnded(kFinger, _to);
        return true;
    case Kind::Drag: {
        // The last step moves to the exact end before releasing. A drag of zero seconds also ends
        // here, which keeps the division below from dividing by zero.
        if (_elapsed >= cmd.seconds - kTimeEpsilon) {
            dispatcher()->dispatchTouchMoved(kFinger, _to);
            dispatcher()->dispatchTouchEnded(kFinger, _to);
            return true;
        }
        // The share of the way covered: 0.25 s into a 0.5 s drag gives 0.5, the midpoint between
        // _from and _to.
        float t = static_cast<float>(_elapsed / cmd.seconds);
        dispatcher()->dispatchTouchMoved(kFinger, _from + (_to - _from) * t);
        return false;
    }
    default:
        return true;
    }
}

bool ScriptRunner::awaitCheck(const ScriptCommand& cmd, bool lastTry) {
    ScriptCommand check = cmd;
    // Without this, start would see an awaited command and call back here without end.
    check.await = -1;
    // start sets _elapsed to zero; unless it is put back, the time limit would never be reached.
    const double elapsed = _elapsed;
    start(check);
    _elapsed = elapsed;
    if (_status == Status::Failed && !lastTry) {
        // Not yet: the next frame looks again.
        _status = Status::Running;
        _failure.clear();
        return false;
    }
    return true;
}

// A null result means the failure is already recorded, so callers just return true.
Node* ScriptRunner::widget(const ScriptCommand& cmd, bool shownOnly) {
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* found = scenequery::findWidget(scene, cmd.path, shownOnly);
    if (!found) {
        const bool plain = cmd.path.size() == 1 && !cmd.path[0].byTag;
        fail(cmd, std::string(shownOnly ? "no visible widget " : "no widget ") +
                      (plain ? "named " : "at ") + cmd.name + " in the running scene (" +
                      scenequery::screenClass(scene) + ")");
    }
    return found;
}

bool ScriptRunner::checkWindow(const ScriptCommand& cmd) {
    const std::string expected = StringHelper::getInstance()->getString(cmd.name);
    // An empty text counts as a missing key; otherwise the script would be comparing the window
    // with nothing.
    if (expected.empty()) {
        return fail(cmd, "the text table has no text under the key " + cmd.name);
    }
    Scene* scene = Director::getInstance()->getRunningScene();
    // Only the front pop-up is judged: a message window behind another pop-up does not count.
    ModalLayer* front = frontPopUp(scene);
    if (!front) {
        return fail(cmd, "no message window is shown (" + scenequery::screenClass(scene) + ")");
    }
    auto* window = dynamic_cast<WindowsLayer*>(front);
    if (!window) {
        return fail(cmd, "the pop-up in front is a " + scenequery::className(front) +
                             ", not a message window");
    }
    std::string text;
    if (!windowText(window, text)) {
        return fail(cmd, "the message window in front shows no text");
    }
    return check(cmd, quoted(expected), quoted(text));
}

namespace {
/// The guide step on screen, as `expect guide` names it: "highlight N" once the highlight
/// shows, "talk N" while only the talk does, "none".
std::string guideOnScreen(const Node* node) {
    std::string talk;
    std::string found;
    std::function<void(const Node*)> walk = [&](const Node* at) {
        // Once a highlight is found, this ends the calls still pending for the remaining siblings.
        if (!found.empty()) {
            return;
        }
        if (at->getName() == GuideLayer::kName && at->isVisible()) {
            found = "highlight " + std::to_string(at->getTag());
            return;
        }
        // The first talk is only remembered and the walk goes on, because a highlight further
        // along takes precedence.
        if (at->getName() == XinShouLayer::kName && talk.empty()) {
            talk = "talk " + std::to_string(at->getTag());
        }
        for (const Node* child : at->getChildren()) {
            walk(child);
        }
    };
    if (node) {
        walk(node);
    }
    return !found.empty() ? found : !talk.empty() ? talk : "none";
}
} // namespace

bool ScriptRunner::checkGuide(const ScriptCommand& cmd) {
    const std::string found = guideOnScreen(Director::getInstance()->getRunningScene());
    if (cmd.name == "none") {
        return check(cmd, "none", found);
    }
    // With no kind given, the step number alone decides: for "talk 7" the part after the space is
    // "7", and "highlight 7" would match as well.
    if (cmd.value.empty()) {
        if (found != "none" && found.substr(found.find(' ') + 1) == cmd.name) {
            return true;
        }
        return fail(cmd,
                    "expected the talk or the highlight of step " + cmd.name + ", found " + found);
    }
    return check(cmd, cmd.value + " " + cmd.name, found);
}

// Returns true, meaning the command is over, so that callers can end with "return fail(...)"; the
// script stops because _status is no longer Running.
bool ScriptRunner::fail(const ScriptCommand& cmd, const std::string& what) {
    _status = Status::Failed;
    _failure = scriptLocation(_script.fileName, cmd.line) + ": " + cmd.text + ": " + what;
    return true;
}

// True on a mismatch too: the result of the comparison lies in _status, not in the return value.
bool ScriptRunner::check(const ScriptCommand& cmd, const std::string& expected,
                         const std::string& found) {
    if (expected == found) {
        return true;
    }
    return fail(cmd, "expected " + expected + ", found " + found);
}
