/*
 * Keeps a tree of nodes and carries state through it. Adding or removing a child links it, then
 * drives its lifecycle callbacks if the parent is running, and each callback passes on to the
 * children. Child order is sorted lazily: edits only set a dirty flag, and the code that depends
 * on order sorts first. Local transforms are cached the same way, while displayed opacity and
 * color are pushed down as soon as they change. Timers, actions and listeners live in the
 * director's services, registered under the node, so pausing, resuming and cleanup address them by
 * target.
 */
#include "scene/Node.h"

#include "actions/Action.h"
#include "actions/ActionManager.h"
#include "base/Log.h"
#include "base/RefPtr.h"
#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/Scheduler.h"

#include <algorithm>
#include <limits>

namespace engine {

namespace {

// Shared by every node so that arrival order is total across re-parenting.
uint64_t gArrivalCounter = 0;

// The director's services without creating a director: destructors and cleanup also run
// while the director is being torn down, or after it is gone.
Scheduler* liveScheduler() {
    Director* director = Director::getExistingInstance();
    return director ? director->getScheduler() : nullptr;
}

ActionManager* liveActionManager() {
    Director* director = Director::getExistingInstance();
    return director ? director->getActionManager() : nullptr;
}

EventDispatcher* liveDispatcher() {
    Director* director = Director::getExistingInstance();
    return director ? director->getEventDispatcher() : nullptr;
}

} // namespace

Node* Node::create() {
    return createAutoreleased<Node>();
}

Node::Node() = default;

bool Node::init() {
    return true;
}

Node::~Node() {
    // A child may outlive this node if someone else holds it, so its back pointer must be cleared
    // before the list lets go. No exit callbacks run here; those belong to detachChild.
    for (Node* child : _children) {
        child->_parent = nullptr;
    }
    _children.clear();
    if (_userObject) {
        _userObject->release();
        _userObject = nullptr;
    }
    // Safety net for nodes that die without cleanup: no timer or listener may outlive its node.
    // The action manager retains its targets, so a node with actions cannot get here.
    if (Scheduler* scheduler = liveScheduler()) {
        scheduler->unscheduleAllForTarget(this);
    }
    if (EventDispatcher* dispatcher = liveDispatcher()) {
        dispatcher->removeEventListenersForTarget(this);
    }
}

// --- hierarchy ---

void Node::addChild(Node* child) {
    // The null test only lets a null child travel on to canAdopt, which logs and refuses it. A
    // real child keeps the order and tag it already has.
    addChild(child, child ? child->_localZOrder : 0);
}

void Node::addChild(Node* child, int localZOrder) {
    addChild(child, localZOrder, child ? child->_tag : INVALID_TAG);
}

void Node::addChild(Node* child, int localZOrder, int tag) {
    // Tag, name and order are written only after canAdopt agrees, so a refused child is left
    // exactly as it was.
    if (canAdopt(child)) {
        child->_tag = tag;
        insertChild(child, localZOrder);
    }
}

void Node::addChild(Node* child, int localZOrder, const std::string& name) {
    if (canAdopt(child)) {
        child->_name = name;
        insertChild(child, localZOrder);
    }
}

bool Node::canAdopt(const Node* child) const {
    if (!child) {
        log("Node::addChild: null child ignored");
        return false;
    }
    // A child must be removed from its old parent first; adding never moves it. Because
    // detachChild clears the link late, this also refuses a child whose exit callbacks are still
    // running.
    if (child->_parent) {
        log("Node::addChild: child '%s' already has a parent; ignored", child->_name.c_str());
        return false;
    }
    // The walk starts at this node, so it catches a node added to itself as well as one added
    // below its own descendant. Such a cycle would make the recursive walks and the parent loops
    // endless.
    for (const Node* p = this; p; p = p->_parent) {
        if (p == child) {
            log("Node::addChild: a node cannot be added below itself; ignored");
            return false;
        }
    }
    return true;
}

void Node::insertChild(Node* child, int localZOrder) {
    _children.pushBack(child);
    child->_parent = this;
    child->_localZOrder = localZOrder;
    // A fresh number on every insertion puts the child after the siblings of equal order, even if
    // it was a child here before.
    child->_orderOfArrival = ++gArrivalCounter;
    _reorderDirty = true;

    // The displayed values are set before onEnter, so the child's callbacks already see the
    // parent's opacity and color applied.
    if (_cascadeOpacity) {
        child->updateDisplayedOpacity(_displayedOpacity);
    }
    if (_cascadeColor) {
        child->updateDisplayedColor(_displayedColor);
    }
    if (_running && !child->_running) {
        // Holds the child through both callbacks, because the checks after onEnter still read its
        // fields.
        RefPtr<Node> keep(child);
        child->onEnter();
        // onEnter may have removed the child again.
        if (_transitionFinished && child->_parent == this && child->_running) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::removeChild(Node* child, bool cleanup) {
    // While detachChild runs the exit callbacks, the child still points here but has left the
    // list. The list test is what turns a nested removal into a no-op.
    if (!child || child->_parent != this || !_children.contains(child)) {
        return;
    }
    detachChild(child, cleanup);
}

void Node::detachChild(Node* child, bool cleanup) {
    // Alive until the end of the frame, whoever else lets go of it.
    child->retain();
    child->autorelease();
    // Out of the list first: a removal of the same child from inside its own onExit finds
    // nothing to do. The parent link stays until the exit callbacks have run.
    _children.eraseObject(child);
    // Mirrors entering in reverse: the transition callback goes out only if the child had received
    // its finishing counterpart, and always ahead of onExit.
    if (child->_running) {
        if (child->_transitionFinished) {
            child->onExitTransitionDidStart();
        }
        child->onExit();
    }
    // Without cleanup, timers, actions and listeners stay registered but paused by onExit, so a
    // child that is added again later carries on where it stopped.
    if (cleanup) {
        child->cleanup();
    }
    if (child->_parent == this) {
        child->_parent = nullptr;
    }
    // Takes the former parent's factor out again. A child of opacity 200 under a displayed 128
    // showed 200 * 128 / 255 = 100; alone it shows 200.
    if (_cascadeOpacity) {
        child->updateDisplayedOpacity(255);
    }
    if (_cascadeColor) {
        child->updateDisplayedColor(Color3B::WHITE);
    }
}

void Node::removeChildByTag(int tag, bool cleanup) {
    Node* child = getChildByTag(tag);
    if (!child) {
        log("Node::removeChildByTag: no child with tag %d", tag);
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeChildByName(const std::string& name, bool cleanup) {
    Node* child = getChildByName(name);
    if (!child) {
        log("Node::removeChildByName: no child named '%s'", name.c_str());
        return;
    }
    removeChild(child, cleanup);
}

void Node::removeAllChildren() {
    removeAllChildrenWithCleanup(true);
}

void Node::removeAllChildrenWithCleanup(bool cleanup) {
    // Sorting first makes the children leave in drawing order. The loop runs over a copy because
    // detachChild edits the list, and it rechecks each child because an earlier one's callbacks
    // may have removed it. A new child added by a callback is not in the copy and stays.
    sortAllChildren();
    const RefVector<Node> snapshot = _children;
    for (Node* child : snapshot) {
        if (child->_parent == this && _children.contains(child)) {
            detachChild(child, cleanup);
        }
    }
}

void Node::removeFromParent() {
    removeFromParentAndCleanup(true);
}

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (_parent) {
        _parent->removeChild(this, cleanup);
    }
}

void Node::reorderChild(Node* child, int localZOrder) {
    if (!child || child->_parent != this) {
        return;
    }
    child->_localZOrder = localZOrder;
    // The new arrival number is given even when the order is unchanged, so calling this with the
    // same value moves the child behind its equals. With A and B both at 0, reordering A to 0
    // gives B, A.
    child->_orderOfArrival = ++gArrivalCounter;
    _reorderDirty = true;
}

void Node::setLocalZOrder(int z) {
    // Unlike reorderChild, setting the current value again leaves the place among equal siblings
    // alone.
    if (z == _localZOrder) {
        return;
    }
    if (_parent) {
        _parent->reorderChild(this, z);
    } else {
        // Without a parent there is no list to mark; insertChild hands out the arrival number
        // later.
        _localZOrder = z;
    }
}

void Node::sortAllChildren() const {
    if (!_reorderDirty) {
        return;
    }
    // Arrival numbers are unique, so no two children compare equal and the result is fully
    // determined. Orders 0, 0, -1 with arrivals 5, 7, 9 sort to arrivals 9, 5, 7.
    _children.sort([](const Node* a, const Node* b) {
        if (a->_localZOrder != b->_localZOrder) {
            return a->_localZOrder < b->_localZOrder;
        }
        return a->_orderOfArrival < b->_orderOfArrival;
    });
    _reorderDirty = false;
}

const RefVector<Node>& Node::getChildren() const {
    // The reference is to the live list, not a copy. It is sorted at this moment; children added
    // afterwards sit at the end until the next sort.
    sortAllChildren();
    return _children;
}

Node* Node::getChildByTag(int tag) const {
    // INVALID_TAG means no tag, so it finds nothing even if a child carries it. When several
    // children share a tag, the first in drawing order wins.
    if (tag == INVALID_TAG) {
        return nullptr;
    }
    for (Node* child : getChildren()) {
        if (child->_tag == tag) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::getChildByName(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    for (Node* child : getChildren()) {
        if (child->_name == name) {
            return child;
        }
    }
    return nullptr;
}

Node* Node::findDescendantByName(const std::string& name) const {
    if (name.empty()) {
        return nullptr;
    }
    // Depth first: a child's whole subtree is searched before its next sibling. A deep match under
    // the first child therefore beats a direct second child of the same name.
    for (Node* child : getChildren()) {
        if (child->_name == name) {
            return child;
        }
        if (Node* found = child->findDescendantByName(name)) {
            return found;
        }
    }
    return nullptr;
}

void Node::setUserObject(Ref* object) {
    if (object == _userObject) {
        return;
    }
    // Retain before release: the old object might hold the last reference to the new one.
    if (object) {
        object->retain();
    }
    if (_userObject) {
        _userObject->release();
    }
    _userObject = object;
}

// --- geometry ---

void Node::setPosition(const Vec2& position) {
    _position = position;
    markTransformDirty();
}

void Node::setPositionZ(float z) {
    _positionZ = z;
    markTransformDirty();
}

void Node::setPosition3D(const Vec3& position) {
    setPosition(Vec2(position.x, position.y));
    setPositionZ(position.z);
}

void Node::setAnchorPoint(const Vec2& anchor) {
    _anchorPoint = anchor;
    markTransformDirty();
}

Vec2 Node::getAnchorPointInPoints() const {
    return Vec2(_anchorPoint.x * _contentSize.width, _anchorPoint.y * _contentSize.height);
}

void Node::setContentSize(const Size& size) {
    // The size matters to the transform because the anchor is a fraction of it. An anchor of (0.5,
    // 0.5) on a 100 by 50 node is the point (50, 25).
    _contentSize = size;
    markTransformDirty();
}

void Node::setIgnoreAnchorPointForPosition(bool ignore) {
    _ignoreAnchorPointForPosition = ignore;
    markTransformDirty();
}

void Node::setScale(float scale) {
    _scaleX = _scaleY = _scaleZ = scale;
    markTransformDirty();
}

void Node::setScale(float scaleX, float scaleY) {
    setScaleX(scaleX);
    setScaleY(scaleY);
}

void Node::setScaleX(float scaleX) {
    _scaleX = scaleX;
    markTransformDirty();
}

void Node::setScaleY(float scaleY) {
    _scaleY = scaleY;
    markTransformDirty();
}

void Node::setScaleZ(float scaleZ) {
    _scaleZ = scaleZ;
    markTransformDirty();
}

void Node::setRotation(float degrees) {
    // The single angle is stored negated: setRotation(30) gives z = -30, whereas setRotation3D
    // stores its angles as given.
    _rotation3D.z = -degrees;
    markTransformDirty();
}

void Node::setRotation3D(const Vec3& degrees) {
    _rotation3D = degrees;
    markTransformDirty();
}

const Mat4& Node::getNodeToParentTransform() const {
    if (!_transformDirty) {
        return _transform;
    }
    // Rotation and scale pivot on the anchor. Normally the anchor sits at the position; with
    // the anchor ignored the node's origin does (before rotation and scale).
    const Vec2 anchor = getAnchorPointInPoints();
    // With size 100 by 50, anchor (0.5, 0.5) and position (200, 100), the local point (50, 25)
    // lands on (200, 100) and the origin on (150, 75). Ignoring the anchor raises the offset to
    // (250, 125), so the unscaled origin lands on (200, 100).
    Vec3 offset(_position.x, _position.y, _positionZ);
    if (_ignoreAnchorPointForPosition) {
        offset += Vec3(anchor.x, anchor.y, 0);
    }
    Mat4 rotation = Mat4::rotationX(degreesToRadians(_rotation3D.x)) *
                    Mat4::rotationY(degreesToRadians(_rotation3D.y)) *
                    Mat4::rotationZ(degreesToRadians(_rotation3D.z));
    // The rightmost factor acts first: move the anchor to the origin, scale, rotate about z, then
    // y, then x, and finally move to the offset. Reordering the factors would change the pivot.
    _transform = Mat4::translation(offset) * rotation *
                 Mat4::scaling(Vec3(_scaleX, _scaleY, _scaleZ)) *
                 Mat4::translation(Vec3(-anchor.x, -anchor.y, 0));
    _transformDirty = false;
    return _transform;
}

Mat4 Node::getNodeToWorldTransform() const {
    Mat4 result = getNodeToParentTransform();
    // Each ancestor multiplies from the left, up to the root. Only the local matrices are cached,
    // so moving a parent needs no dirty flag on its children, but every call walks the whole
    // chain.
    for (const Node* p = _parent; p; p = p->_parent) {
        result = p->getNodeToParentTransform() * result;
    }
    return result;
}

Mat4 Node::getWorldToNodeTransform() const {
    // Needs an invertible chain: a scale of 0 on this node or an ancestor flattens the space and
    // leaves no inverse.
    return getNodeToWorldTransform().getInversed();
}

Vec2 Node::convertToNodeSpace(const Vec2& worldPoint) const {
    // The point is taken at z = 0 and the resulting z is dropped; no camera or projection takes
    // part.
    Vec3 p = getWorldToNodeTransform().transformPoint(Vec3(worldPoint.x, worldPoint.y, 0));
    return Vec2(p.x, p.y);
}

Vec2 Node::convertToWorldSpace(const Vec2& nodePoint) const {
    Vec3 p = getNodeToWorldTransform().transformPoint(Vec3(nodePoint.x, nodePoint.y, 0));
    return Vec2(p.x, p.y);
}

Rect Node::getBoundingBox() const {
    // The box is in the parent's space and covers this node's own content size, not its children.
    // All four corners are needed because rotation can make any of them the extreme: a 100 by 50
    // node turned by 90 degrees gives a box of 50 by 100.
    const Mat4& m = getNodeToParentTransform();
    const Vec2 corners[4] = {Vec2(0, 0), Vec2(_contentSize.width, 0), Vec2(0, _contentSize.height),
                             Vec2(_contentSize.width, _contentSize.height)};
    float minX = std::numeric_limits<float>::max(), minY = minX;
    float maxX = std::numeric_limits<float>::lowest(), maxY = maxX;
    for (const Vec2& c : corners) {
        Vec3 p = m.transformPoint(Vec3(c.x, c.y, 0));
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    return Rect(minX, minY, maxX - minX, maxY - minY);
}

// --- appearance ---

void Node::setOpacity(uint8_t opacity) {
    _opacity = opacity;
    updateDisplayedOpacity(_parent ? _parent->opacityForChildren() : 255);
}

void Node::updateDisplayedOpacity(uint8_t parentOpacity) {
    // The product is computed as int, at most 255 * 255 = 65025, so it cannot overflow before the
    // division. The division truncates: 128 under 128 gives 16384 / 255 = 64. Full opacity on
    // either side leaves the other value unchanged.
    _displayedOpacity = static_cast<uint8_t>(_opacity * parentOpacity / 255);
    if (_cascadeOpacity) {
        for (Node* child : _children) {
            child->updateDisplayedOpacity(_displayedOpacity);
        }
    }
}

void Node::setCascadeOpacityEnabled(bool enabled) {
    if (enabled == _cascadeOpacity) {
        return;
    }
    _cascadeOpacity = enabled;
    // Either way the children's displayed values change: push the new factor down.
    for (Node* child : _children) {
        child->updateDisplayedOpacity(opacityForChildren());
    }
}

void Node::setColor(const Color3B& color) {
    _color = color;
    updateDisplayedColor(_parent ? _parent->colorForChildren() : Color3B::WHITE);
}

void Node::updateDisplayedColor(const Color3B& parentColor) {
    // Each channel is scaled like opacity: 200 under 100 gives 20000 / 255 = 78. White as the
    // parent color changes nothing.
    _displayedColor = Color3B(static_cast<uint8_t>(_color.r * parentColor.r / 255),
                              static_cast<uint8_t>(_color.g * parentColor.g / 255),
                              static_cast<uint8_t>(_color.b * parentColor.b / 255));
    if (_cascadeColor) {
        for (Node* child : _children) {
            child->updateDisplayedColor(_displayedColor);
        }
    }
}

void Node::setCascadeColorEnabled(bool enabled) {
    if (enabled == _cascadeColor) {
        return;
    }
    _cascadeColor = enabled;
    for (Node* child : _children) {
        child->updateDisplayedColor(colorForChildren());
    }
}

// --- drawing ---

void Node::visit(Renderer& renderer, const Mat4& parentTransform) {
    // An invisible node hides its whole subtree, since the children are reached only from here.
    if (!_visible) {
        return;
    }
    const Mat4 world = parentTransform * getNodeToParentTransform();
    sortAllChildren();
    // Indexed reads: a draw hook that edits the tree must not leave us on a stale iterator.
    std::size_t i = 0;
    // Relies on the sort just above: children with negative order come first and are drawn beneath
    // this node's own content. The second loop continues from the same index, so with orders -2,
    // 0, 3 the node draws after the first child.
    for (; i < _children.size() && _children[i]->_localZOrder < 0; ++i) {
        _children[i]->visit(renderer, world);
    }
    draw(renderer, world);
    for (; i < _children.size(); ++i) {
        _children[i]->visit(renderer, world);
    }
}

void Node::draw(Renderer&, const Mat4&) {}

// --- lifecycle ---

void Node::onEnter() {
    // Set before the children enter, so a child added by one of their callbacks is entered at once
    // by insertChild; the loop skips those already running.
    _running = true;
    // Resuming is unconditional: a node paused by hand before it entered will run afterwards.
    resume();
    sortAllChildren();
    const RefVector<Node> snapshot = _children;
    for (Node* child : snapshot) {
        if (!_running) {
            break; // a child's onEnter took this node off stage again
        }
        if (child->_parent == this && !child->_running) {
            child->onEnter();
        }
    }
}

void Node::onEnterTransitionDidFinish() {
    _transitionFinished = true;
    sortAllChildren();
    const RefVector<Node> snapshot = _children;
    for (Node* child : snapshot) {
        if (!_running) {
            break;
        }
        // The child must have entered and not yet been told; one added during this loop may
        // already have had its call from insertChild.
        if (child->_parent == this && child->_running && !child->_transitionFinished) {
            child->onEnterTransitionDidFinish();
        }
    }
}

void Node::onExitTransitionDidStart() {
    _transitionFinished = false;
    sortAllChildren();
    const RefVector<Node> snapshot = _children;
    for (Node* child : snapshot) {
        if (child->_parent == this && child->_transitionFinished) {
            child->onExitTransitionDidStart();
        }
    }
}

void Node::onExit() {
    // Not running before the children leave, so that nothing added meanwhile enters.
    _running = false;
    _transitionFinished = false;
    sortAllChildren();
    const RefVector<Node> snapshot = _children;
    for (Node* child : snapshot) {
        if (child->_parent == this && child->_running) {
            child->onExit();
        }
    }
    // Pausing comes after the children have left, so this node's timers, actions and listeners are
    // still active during their onExit.
    pause();
}

void Node::cleanup() {
    // Removing the actions also ends the action manager's hold on this node, which would otherwise
    // keep it alive.
    stopAllActions();
    unscheduleAllCallbacks();
    if (EventDispatcher* dispatcher = liveDispatcher()) {
        dispatcher->removeEventListenersForTarget(this);
    }
    // The children stay attached; only what they have registered is removed, down the whole
    // subtree.
    const RefVector<Node> snapshot = _children;
    for (Node* child : snapshot) {
        if (child->_parent == this) {
            child->cleanup();
        }
    }
}

// --- scheduling ---

void Node::scheduleUpdate() {
    scheduleUpdateWithPriority(0);
}

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures a bare pointer to this node, so it must be unregistered before the
    // node dies; cleanup does that, with the destructor as a backstop. The paused state is passed
    // once here, and later changes arrive through pause and resume.
    getScheduler()->scheduleUpdate(this, priority, shouldStartPaused(),
                                   [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() {
    if (Scheduler* scheduler = liveScheduler()) {
        scheduler->unscheduleUpdate(this);
    }
}

void Node::update(float) {}

void Node::schedule(const ScheduleCallback& callback, float interval, unsigned int repeat,
                    float delay, const std::string& key) {
    // The key together with this node names the timer for unschedule and isScheduled, so a caller
    // needs the same key again to stop it.
    getScheduler()->schedule(callback, this, interval, repeat, delay, shouldStartPaused(), key);
}

void Node::schedule(const ScheduleCallback& callback, float interval, const std::string& key) {
    schedule(callback, interval, REPEAT_FOREVER, 0.0f, key);
}

void Node::schedule(const ScheduleCallback& callback, const std::string& key) {
    schedule(callback, 0.0f, REPEAT_FOREVER, 0.0f, key);
}

void Node::scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key) {
    // A repeat count of 0 means no runs beyond the first; the wait comes from the delay, not the
    // interval.
    schedule(callback, 0.0f, 0, delay, key);
}

void Node::unschedule(const std::string& key) {
    if (Scheduler* scheduler = liveScheduler()) {
        scheduler->unschedule(key, this);
    }
}

bool Node::isScheduled(const std::string& key) const {
    Scheduler* scheduler = liveScheduler();
    return scheduler && scheduler->isScheduled(key, const_cast<Node*>(this));
}

void Node::unscheduleAllCallbacks() {
    if (Scheduler* scheduler = liveScheduler()) {
        scheduler->unscheduleAllForTarget(this);
    }
}

void Node::pause() {
    // The flag is recorded even when no director exists, so the node's own state stays right
    // during teardown. Children are not touched; onExit reaches them by its own recursion.
    _paused = true;
    if (Scheduler* scheduler = liveScheduler()) {
        scheduler->pauseTarget(this);
    }
    if (ActionManager* actions = liveActionManager()) {
        actions->pauseTarget(this);
    }
    if (EventDispatcher* dispatcher = liveDispatcher()) {
        dispatcher->pauseEventListenersForTarget(this);
    }
}

void Node::resume() {
    _paused = false;
    if (Scheduler* scheduler = liveScheduler()) {
        scheduler->resumeTarget(this);
    }
    if (ActionManager* actions = liveActionManager()) {
        actions->resumeTarget(this);
    }
    if (EventDispatcher* dispatcher = liveDispatcher()) {
        dispatcher->resumeEventListenersForTarget(this);
    }
}

// --- actions ---

Action* Node::runAction(Action* action) {
    if (!action) {
        log("Node::runAction: null action ignored");
        return nullptr;
    }
    // The action may be added while the node is off stage: it is registered with the current
    // paused state and set going by the resume in onEnter.
    getActionManager()->addAction(action, this, shouldStartPaused());
    return action;
}

void Node::stopAllActions() {
    if (ActionManager* actions = liveActionManager()) {
        actions->removeAllActionsFromTarget(this);
    }
}

void Node::stopAction(Action* action) {
    if (action) {
        // Only the action is passed, not this node, whereas the variants by tag limit the search
        // to this node.
        getActionManager()->removeAction(action);
    }
}

void Node::stopActionByTag(int tag) {
    getActionManager()->removeActionByTag(tag, this);
}

void Node::stopAllActionsByTag(int tag) {
    getActionManager()->removeAllActionsByTag(tag, this);
}

Action* Node::getActionByTag(int tag) const {
    return getActionManager()->getActionByTag(tag, this);
}

std::size_t Node::getNumberOfRunningActions() const {
    return getActionManager()->getNumberOfRunningActionsInTarget(this);
}

Scheduler* Node::getScheduler() const {
    // Unlike liveScheduler, this goes through getInstance and may create the director, so teardown
    // code must use the live variants above.
    return Director::getInstance()->getScheduler();
}

ActionManager* Node::getActionManager() const {
    return Director::getInstance()->getActionManager();
}

EventDispatcher* Node::getEventDispatcher() const {
    return Director::getInstance()->getEventDispatcher();
}

} // namespace engine
