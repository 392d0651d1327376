#include "ScriptRunner.h"

#include "SceneQuery.h"

#include "storage/DataConfigManager.h"

#include "core/BackKey.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/KeyPress.h"
#include "scene/Scene.h"

using namespace engine;

namespace {

// Game time is summed in frames of float seconds: a wait is over within a microsecond of its
// length, so "wait 1" at 1/60 s is exactly 60 frames.
constexpr double kTimeEpsilon = 1e-6;
constexpr int kFinger = 0;

EventDispatcher* dispatcher() {
    return Director::getInstance()->getEventDispatcher();
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

} // namespace

ScriptRunner::ScriptRunner(Script script, Screenshot screenshot)
    : _script(std::move(script)), _screenshot(std::move(screenshot)) {}

const ScriptCommand* ScriptRunner::current() const {
    return _next < _script.commands.size() ? &_script.commands[_next] : nullptr;
}

ScriptRunner::Status ScriptRunner::advance(float elapsed) {
    if (_status != Status::Running) {
        return _status;
    }
    if (_busy) {
        if (!resume(elapsed)) {
            return _status;
        }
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

bool ScriptRunner::start(const ScriptCommand& cmd) {
    using Kind = ScriptCommand::Kind;
    _elapsed = 0;
    switch (cmd.kind) {
    case Kind::Wait:
        return cmd.seconds <= kTimeEpsilon;
    case Kind::Tap: {
        Node* target = widget(cmd, true);
        if (!target) {
            return true;
        }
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
    case Kind::ExpectScene:
        return check(cmd, cmd.name,
                     scenequery::screenClass(Director::getInstance()->getRunningScene()));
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
    case Kind::ExpectStore:
        return check(
            cmd, quoted(cmd.value),
            quoted(DataConfigManager::sharedDataConfigManager()->loadDataFromSql(cmd.name)));
    case Kind::ExpectVisible:
    case Kind::ExpectHidden: {
        Node* target = widget(cmd, false);
        if (!target) {
            return true;
        }
        // Some widget of the name is shown: a hidden twin elsewhere does not count.
        bool shown = scenequery::findWidget(Director::getInstance()->getRunningScene(), cmd.name,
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
    switch (cmd.kind) {
    case Kind::Wait:
        return _elapsed >= cmd.seconds - kTimeEpsilon;
    case Kind::Tap:
    case Kind::Touch:
        dispatcher()->dispatchTouchEnded(kFinger, _to);
        return true;
    case Kind::Drag: {
        if (_elapsed >= cmd.seconds - kTimeEpsilon) {
            dispatcher()->dispatchTouchMoved(kFinger, _to);
            dispatcher()->dispatchTouchEnded(kFinger, _to);
            return true;
        }
        float t = static_cast<float>(_elapsed / cmd.seconds);
        dispatcher()->dispatchTouchMoved(kFinger, _from + (_to - _from) * t);
        return false;
    }
    default:
        return true;
    }
}

Node* ScriptRunner::widget(const ScriptCommand& cmd, bool shownOnly) {
    Scene* scene = Director::getInstance()->getRunningScene();
    Node* found = scenequery::findWidget(scene, cmd.name, shownOnly);
    if (!found) {
        fail(cmd, std::string(shownOnly ? "no visible widget named " : "no widget named ") +
                      cmd.name + " in the running scene (" + scenequery::screenClass(scene) + ")");
    }
    return found;
}

bool ScriptRunner::fail(const ScriptCommand& cmd, const std::string& what) {
    _status = Status::Failed;
    _failure = scriptLocation(_script.fileName, cmd.line) + ": " + cmd.text + ": " + what;
    return true;
}

bool ScriptRunner::check(const ScriptCommand& cmd, const std::string& expected,
                         const std::string& found) {
    if (expected == found) {
        return true;
    }
    return fail(cmd, "expected " + expected + ", found " + found);
}
