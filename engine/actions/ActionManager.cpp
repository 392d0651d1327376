/*
 * Holds the running actions grouped by target and steps them once per update. addAction puts an
 * action into its target's entry and starts it; update copies the slots of unpaused targets into a
 * list, steps those still present and stops the finished ones. The remove methods may be called
 * from within a step, so while _updating is set emptied entries stay in _targets, and the
 * outermost update drops them when its walk is over.
 */
#include "actions/ActionManager.h"

#include "actions/Action.h"
#include "base/Log.h"
#include "scene/Node.h"

#include <algorithm>
#include <utility>

namespace engine {

// One target's running actions, in the order they were added. The entry retains the node, and its
// paused flag covers all its slots together.
struct ActionManager::TargetEntry {
    struct Slot {
        RefPtr<Action> action;
        uint64_t serial;
    };
    RefPtr<Node> target;
    std::vector<Slot> slots;
    bool paused = false;

    bool holds(uint64_t serial) const {
        return std::any_of(slots.begin(), slots.end(),
                           [serial](const Slot& slot) { return slot.serial == serial; });
    }
};

// Every removal takes the action out of its list first and stops it afterwards, and releases
// it (and a target) only once the lists are consistent again: a release may destroy a node or
// an action whose destructor calls back into the manager.

ActionManager::ActionManager() = default;

ActionManager::~ActionManager() {
    // Gives actions that are still running their stop call while the lists are intact.
    removeAllActions();
}

ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
    for (const auto& entry : _targets) {
        if (entry->target.get() == target) {
            return entry.get();
        }
    }
    return nullptr;
}

RefPtr<Action> ActionManager::takeAction(TargetEntry* entry, const Action* action) {
    auto& slots = entry->slots;
    auto it = std::find_if(slots.begin(), slots.end(), [action](const TargetEntry::Slot& slot) {
        return slot.action == action;
    });
    if (it == slots.end()) {
        return nullptr;
    }
    // The reference is moved out before the erase, so the action outlives its slot and the caller
    // can still stop it.
    RefPtr<Action> taken = std::move(it->action);
    slots.erase(it);
    return taken;
}

RefPtr<Action> ActionManager::takeActionByTag(TargetEntry* entry, int tag) {
    auto& slots = entry->slots;
    auto it = std::find_if(slots.begin(), slots.end(), [tag](const TargetEntry::Slot& slot) {
        return slot.action->getTag() == tag;
    });
    if (it == slots.end()) {
        return nullptr;
    }
    RefPtr<Action> taken = std::move(it->action);
    slots.erase(it);
    return taken;
}

void ActionManager::dropIfEmpty(TargetEntry* entry) {
    if (_updating || !entry->slots.empty()) {
        return;
    }
    auto it = std::find_if(_targets.begin(), _targets.end(),
                           [entry](const auto& candidate) { return candidate.get() == entry; });
    if (it != _targets.end()) {
        std::unique_ptr<TargetEntry> dropped = std::move(*it);
        _targets.erase(it);
    }
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        log("ActionManager: addAction without %s ignored", action ? "a target" : "an action");
        return;
    }
    if (action->getTarget()) {
        // One action object drives one target at a time; a second start would corrupt the
        // first run's state.
        log("ActionManager: the action is already running; run a clone of it instead");
        return;
    }
    TargetEntry* entry = find(target);
    if (!entry) {
        auto created = std::make_unique<TargetEntry>();
        created->target = target;
        created->paused = paused;
        entry = created.get();
        _targets.push_back(std::move(created));
    }
    // The slot is stored before the start, so the manager already retains the action while
    // startWithTarget runs. An action added during update is not in that walk's list and waits for
    // the next one.
    entry->slots.push_back({action, ++_nextSerial});
    action->startWithTarget(target);
}

void ActionManager::removeAction(Action* action) {
    if (!action) {
        return;
    }
    // The original target is the key because setTarget can aim the action at another node while
    // its slot stays where it was added. An action that was never started has a null original
    // target, which matches no entry.
    TargetEntry* entry = find(action->getOriginalTarget());
    if (!entry) {
        return;
    }
    RefPtr<Action> taken = takeAction(entry, action);
    if (taken) {
        taken->stop();
        dropIfEmpty(entry);
    }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* entry = find(target);
    if (!entry) {
        return;
    }
    RefPtr<Action> taken = takeActionByTag(entry, tag);
    if (taken) {
        taken->stop();
        dropIfEmpty(entry);
    }
}

void ActionManager::removeAllActionsByTag(int tag, Node* target) {
    TargetEntry* entry = find(target);
    if (!entry) {
        return;
    }
    // All matching actions leave the list before the first is stopped, so code run by one stop no
    // longer finds the others by their tag.
    std::vector<RefPtr<Action>> taken;
    while (RefPtr<Action> action = takeActionByTag(entry, tag)) {
        taken.push_back(std::move(action));
    }
    for (auto& action : taken) {
        action->stop();
    }
    dropIfEmpty(entry);
}

void ActionManager::removeAllActionsFromTarget(Node* target) {
    TargetEntry* entry = find(target);
    if (!entry) {
        return;
    }
    std::vector<TargetEntry::Slot> taken;
    // The swap empties the entry in one move, and the local vector keeps the actions alive while
    // they are stopped. An action added by a stop goes into the entry's new list and is kept.
    taken.swap(entry->slots);
    for (auto& slot : taken) {
        slot.action->stop();
    }
    dropIfEmpty(entry);
}

void ActionManager::removeAllActions() {
    // Works on a copy because removeAllActionsFromTarget may erase entries from _targets, which
    // would invalidate a loop over it. The copied references also keep the nodes alive until the
    // end.
    std::vector<RefPtr<Node>> targets;
    for (const auto& entry : _targets) {
        targets.push_back(entry->target);
    }
    for (auto& target : targets) {
        removeAllActionsFromTarget(target);
    }
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    if (const TargetEntry* entry = find(target)) {
        for (const auto& slot : entry->slots) {
            if (slot.action->getTag() == tag) {
                return slot.action.get();
            }
        }
    }
    return nullptr;
}

std::size_t ActionManager::getNumberOfRunningActionsInTarget(const Node* target) const {
    const TargetEntry* entry = find(target);
    return entry ? entry->slots.size() : 0;
}

// Has no effect on a target without an entry; for such a target the paused argument of addAction
// decides the state later.
void ActionManager::pauseTarget(Node* target) {
    if (TargetEntry* entry = find(target)) {
        entry->paused = true;
    }
}

void ActionManager::resumeTarget(Node* target) {
    if (TargetEntry* entry = find(target)) {
        entry->paused = false;
    }
}

void ActionManager::update(float dt) {
    // The walk runs over the actions present when the frame began; each is checked to be
    // still in its list before it is stepped, since an earlier action's callback may have
    // stopped it. Entries stay put until the walk ends, so the pointers remain valid.
    struct Pending {
        TargetEntry* entry;
        // Retained here so that a callback which removes the action cannot destroy it while its
        // own step is still running.
        RefPtr<Action> action;
        uint64_t serial;
    };
    std::vector<Pending> pending;
    for (const auto& entry : _targets) {
        if (entry->paused) {
            continue;
        }
        for (const auto& slot : entry->slots) {
            pending.push_back({entry.get(), slot.action, slot.serial});
        }
    }

    // A callback may call update again. The inner call then puts the flag back to true and leaves
    // emptied entries alone, since the outer walk's items still point at them.
    const bool nested = _updating;
    _updating = true;
    for (Pending& item : pending) {
        // The pause is tested again because an earlier action in this walk may have paused the
        // target after the list was made.
        if (item.entry->paused || !item.entry->holds(item.serial)) {
            continue;
        }
        item.action->step(dt);
        // The step may have removed this action or added it anew. Testing the serial again keeps a
        // new run from being taken out in place of the old one, and ensures takeAction finds a
        // slot.
        if (item.action->isDone() && item.entry->holds(item.serial)) {
            RefPtr<Action> taken = takeAction(item.entry, item.action);
            taken->stop();
        }
    }
    _updating = nested;
    if (nested) {
        return;
    }

    // Emptied entries are gathered first and released after the loop: letting go of a node can
    // call back into the manager, which must not change _targets while the iterator is in use.
    std::vector<std::unique_ptr<TargetEntry>> emptied;
    for (auto it = _targets.begin(); it != _targets.end();) {
        if ((*it)->slots.empty()) {
            emptied.push_back(std::move(*it));
            it = _targets.erase(it);
        } else {
            ++it;
        }
    }
}

} // namespace engine
