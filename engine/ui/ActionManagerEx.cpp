/*
 * Keeps a registry of animations grouped by layout key, plus a second list of those being played,
 * and steps that list from one scheduler entry. Playing finds an animation in the registry, starts
 * it, adds it to the playing list and makes sure the entry exists; a tick steps the list, drops
 * what has ended and unschedules itself once nothing is left. Both lists share ownership, so an
 * animation released while playing lives on until a tick drops it.
 */
#include "ui/ActionManagerEx.h"

#include "base/Log.h"
#include "core/Director.h"
#include "core/Scheduler.h"

#include <algorithm>

namespace engine {
namespace ui {

namespace {
ActionManagerEx* s_instance = nullptr;
const char* const kTickKey = "ui.ActionManagerEx.tick";
} // namespace

ActionManagerEx* ActionManagerEx::getInstance() {
    if (!s_instance) {
        s_instance = new ActionManagerEx();
    }
    return s_instance;
}

void ActionManagerEx::destroyInstance() {
    // The pointer is cleared before the delete, so a widgetDestroyed call arriving during teardown
    // finds no manager, and a running tick can tell that its own manager is gone.
    ActionManagerEx* manager = s_instance;
    s_instance = nullptr;
    delete manager;
}

// The scheduled lambda captures this, so the entry has to go before the object does.
ActionManagerEx::~ActionManagerEx() {
    stopTicking();
}

// For "a/b/Main.json" the last slash is at index 3 and the key is "Main.json"; a name without a
// slash is its own key. Layout file names must therefore differ across folders, or they share one
// entry.
std::string ActionManagerEx::keyFor(const std::string& layoutFile) {
    const std::size_t slash = layoutFile.find_last_of('/');
    return slash == std::string::npos ? layoutFile : layoutFile.substr(slash + 1);
}

ActionObject* ActionManagerEx::getActionByName(const std::string& layoutFile,
                                               const std::string& animation) const {
    auto it = _actions.find(keyFor(layoutFile));
    if (it == _actions.end()) {
        return nullptr;
    }
    // If a file holds two animations of the same name, the first one registered wins, here and in
    // playActionByName.
    for (const std::shared_ptr<ActionObject>& action : it->second) {
        if (action->getName() == animation) {
            return action.get();
        }
    }
    return nullptr;
}

ActionObject* ActionManagerEx::playActionByName(const std::string& layoutFile,
                                                const std::string& animation,
                                                ActionObject::Completion completion) {
    auto it = _actions.find(keyFor(layoutFile));
    if (it != _actions.end()) {
        for (const std::shared_ptr<ActionObject>& action : it->second) {
            if (action->getName() == animation) {
                action->play(std::move(completion));
                // A restarted animation can still be in the list; a second entry would step it
                // twice per tick and run it at double speed.
                if (std::find(_playing.begin(), _playing.end(), action) == _playing.end()) {
                    _playing.push_back(action);
                }
                ensureTicking();
                return action.get();
            }
        }
    }
    log("ui: no animation \"%s\" in layout \"%s\"", animation.c_str(), layoutFile.c_str());
    return nullptr;
}

void ActionManagerEx::stopActionByName(const std::string& layoutFile,
                                       const std::string& animation) {
    if (ActionObject* action = getActionByName(layoutFile, animation)) {
        action->stop();
    }
}

void ActionManagerEx::releaseActions(const std::string& layoutFile) {
    auto it = _actions.find(keyFor(layoutFile));
    if (it == _actions.end()) {
        return;
    }
    // Stop before erasing: _playing may still hold the animation, and the cleared flag is what
    // makes the next tick skip and drop it.
    for (const std::shared_ptr<ActionObject>& action : it->second) {
        action->stop();
    }
    _actions.erase(it);
}

void ActionManagerEx::releaseActions() {
    for (auto& entry : _actions) {
        for (const std::shared_ptr<ActionObject>& action : entry.second) {
            action->stop();
        }
    }
    _actions.clear();
}

void ActionManagerEx::setActions(const std::string& layoutFile,
                                 std::vector<std::shared_ptr<ActionObject>> actions) {
    const std::string key = keyFor(layoutFile);
    auto it = _actions.find(key);
    if (it != _actions.end()) {
        for (const std::shared_ptr<ActionObject>& action : it->second) {
            action->stop();
        }
    }
    _actions[key] = std::move(actions);
}

std::size_t ActionManagerEx::getActionCount(const std::string& layoutFile) const {
    auto it = _actions.find(keyFor(layoutFile));
    return it == _actions.end() ? 0 : it->second.size();
}

void ActionManagerEx::widgetDestroyed(const Widget* widget) {
    if (!s_instance) {
        return;
    }
    for (auto& entry : s_instance->_actions) {
        for (const std::shared_ptr<ActionObject>& action : entry.second) {
            action->forgetWidget(widget);
        }
    }
    // Animations whose file was released or replaced are gone from the registry but can still be
    // in this list, so it needs a pass of its own.
    for (const std::shared_ptr<ActionObject>& action : s_instance->_playing) {
        action->forgetWidget(widget);
    }
}

void ActionManagerEx::ensureTicking() {
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    if (!scheduler->isScheduled(kTickKey, this)) {
        scheduler->schedule([this](float dt) { tick(dt); }, this, 0, REPEAT_FOREVER, 0, false,
                            kTickKey);
    }
}

void ActionManagerEx::stopTicking() {
    // The director may be gone already (its scheduler took the entry with it).
    if (Director* director = Director::getExistingInstance()) {
        if (Scheduler* scheduler = director->getScheduler()) {
            scheduler->unschedule(kTickKey, this);
        }
    }
}

void ActionManagerEx::tick(float dt) {
    // Copies: a completion may play, stop or release animations, or destroy the manager.
    const std::vector<std::shared_ptr<ActionObject>> playing = _playing;
    ActionManagerEx* self = this;
    for (const std::shared_ptr<ActionObject>& action : playing) {
        if (action->isPlaying()) {
            action->step(dt);
        }
        // After a completion has destroyed the manager, its members must not be touched; the check
        // uses only the static pointer and a local.
        if (s_instance != self) {
            return;
        }
    }
    // The member list is filtered, not the copy, so animations that a completion added during the
    // loop are kept for the next tick.
    _playing.erase(
        std::remove_if(_playing.begin(), _playing.end(),
                       [](const std::shared_ptr<ActionObject>& a) { return !a->isPlaying(); }),
        _playing.end());
    if (_playing.empty()) {
        stopTicking();
    }
}

} // namespace ui
} // namespace engine
