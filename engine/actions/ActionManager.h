#pragma once

#include "base/Ref.h"
#include "base/RefPtr.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class Action;
class Node;

/// Runs the actions of every node; the director updates it once per frame through its
/// scheduler. Retains each action while it runs and the target while it has actions.
///
/// Stopping or adding actions from inside an action's callback (a CallFunc that stops its own
/// sequence, removes its node, or starts new actions) is safe: a stopped action is not stepped
/// again, and new actions start stepping in the next frame.
class ActionManager : public Ref {
public:
    ActionManager();
    ~ActionManager() override;

    /// Starts `action` on `target` (it records the starting state now and is first stepped in
    /// the next frame). `paused` is the target's state when it has no running action yet; a
    /// target with actions keeps its state. Refused (with a log line) when the action is
    /// already running.
    void addAction(Action* action, Node* target, bool paused);
    void removeAction(Action* action);
    void removeActionByTag(int tag, Node* target);
    void removeAllActionsByTag(int tag, Node* target);
    void removeAllActionsFromTarget(Node* target);
    void removeAllActions();
    Action* getActionByTag(int tag, const Node* target) const;
    std::size_t getNumberOfRunningActionsInTarget(const Node* target) const;

    void pauseTarget(Node* target);
    void resumeTarget(Node* target);

    /// Steps every running action of every unpaused target by `dt`.
    void update(float dt);

private:
    struct TargetEntry;
    TargetEntry* find(const Node* target) const;
    /// Takes the slot of `action` out of `entry` (the action keeps running until the caller
    /// stops it); null when it is not there.
    static RefPtr<Action> takeAction(TargetEntry* entry, const Action* action);
    /// The same for the first action with `tag`.
    static RefPtr<Action> takeActionByTag(TargetEntry* entry, int tag);
    /// Drops `entry` when it has no actions left; during `update`, only after the walk.
    void dropIfEmpty(TargetEntry* entry);

    std::vector<std::unique_ptr<TargetEntry>> _targets;
    /// Set while `update` runs: entries emptied meanwhile are dropped at its end.
    bool _updating = false;
    /// Numbers each addition, so that an action removed and added again within a frame is
    /// not stepped by the walk that began before.
    uint64_t _nextSerial = 0;
};

} // namespace engine
