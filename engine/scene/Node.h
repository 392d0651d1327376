#pragma once

#include "base/Color.h"
#include "base/Math.h"
#include "base/Ref.h"
#include "base/RefVector.h"

#include <cstdint>
#include <functional>
#include <string>

namespace engine {

class Action;
class Scheduler;
class ActionManager;
class EventDispatcher;
class Renderer;

/// A node of the scene graph.
///
/// Children are kept sorted by local z-order, then by the order in which they arrived. A
/// parent retains its children. Positions are in the parent's space, y up; 2D rotation is in
/// degrees clockwise; 3D rotation is Euler (x, y, z) in degrees, applied z, then y, then x
/// (2D rotation is the negated z of the 3D rotation).
///
/// Lifecycle, for a subtree that becomes part of the running scene:
///   onEnter (the node is marked running and its timers, actions and listeners resume, then its
///   children enter, in child order) -> onEnterTransitionDidFinish (through the subtree alike).
/// When it leaves: onExitTransitionDidStart (through the subtree) -> onExit (the node is marked
/// not running, its children exit, then it pauses) -> `cleanup` when the removal asks for it
/// (stops every action, timer and listener of the node and of its subtree).
/// A subclass that overrides one of these calls the base version first, so its own code runs
/// after its subtree has entered or exited.
///
/// Adding or removing children while the children are being walked (from onEnter, onExit,
/// cleanup or a callback) is safe: walks run over a retained snapshot and skip a child that has
/// left meanwhile or already reached the state the walk brings it to. A removed child is kept
/// alive until the end of the frame (the autorelease pool), so a node may remove itself from
/// inside its own callback and keep running that callback.
///
/// A node off stage (never added, or removed without cleanup) keeps its timers and actions,
/// paused; they resume when it enters again.
class Node : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    static Node* create();
    virtual bool init();
    ~Node() override;

    // --- hierarchy ---
    virtual void addChild(Node* child);
    virtual void addChild(Node* child, int localZOrder);
    virtual void addChild(Node* child, int localZOrder, int tag);
    virtual void addChild(Node* child, int localZOrder, const std::string& name);
    /// Removes `child`; with `cleanup` its actions and timers (and its subtree's) are stopped.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeChildByName(const std::string& name, bool cleanup = true);
    virtual void removeAllChildren();
    virtual void removeAllChildrenWithCleanup(bool cleanup);
    void removeFromParent();
    void removeFromParentAndCleanup(bool cleanup);
    void reorderChild(Node* child, int localZOrder);

    /// First child (in child order) with the tag / name; null when none.
    Node* getChildByTag(int tag) const;
    Node* getChildByName(const std::string& name) const;
    template <class T> T getChildByName(const std::string& name) const {
        return dynamic_cast<T>(getChildByName(name));
    }
    /// Depth-first search of the whole subtree (the node itself excluded) by name.
    Node* findDescendantByName(const std::string& name) const;

    /// Children in child order (z-order, then arrival). Sorting happens lazily before reads.
    const RefVector<Node>& getChildren() const;
    std::size_t getChildrenCount() const { return _children.size(); }
    Node* getParent() const { return _parent; }

    /// Same as `getParent()->reorderChild(this, z)`; nothing happens when `z` is unchanged.
    void setLocalZOrder(int z);
    int getLocalZOrder() const { return _localZOrder; }
    void setTag(int tag) { _tag = tag; }
    int getTag() const { return _tag; }
    void setName(const std::string& name) { _name = name; }
    const std::string& getName() const { return _name; }
    /// An object the node keeps alive for whoever put it there.
    void setUserObject(Ref* object);
    Ref* getUserObject() const { return _userObject; }

    // --- geometry ---
    virtual void setPosition(const Vec2& position);
    void setPosition(float x, float y) { setPosition(Vec2(x, y)); }
    const Vec2& getPosition() const { return _position; }
    void setPositionX(float x) { setPosition(Vec2(x, _position.y)); }
    void setPositionY(float y) { setPosition(Vec2(_position.x, y)); }
    float getPositionX() const { return _position.x; }
    float getPositionY() const { return _position.y; }
    virtual void setPositionZ(float z);
    float getPositionZ() const { return _positionZ; }
    void setPosition3D(const Vec3& position);
    Vec3 getPosition3D() const { return {_position.x, _position.y, _positionZ}; }

    /// Anchor in unit coordinates of the content size ((0.5, 0.5) is the centre).
    virtual void setAnchorPoint(const Vec2& anchor);
    const Vec2& getAnchorPoint() const { return _anchorPoint; }
    /// The anchor in points: anchor times content size.
    Vec2 getAnchorPointInPoints() const;
    virtual void setContentSize(const Size& size);
    const Size& getContentSize() const { return _contentSize; }
    /// When set, the node's origin (not its anchor) sits at its position. Scenes and layers set it.
    void setIgnoreAnchorPointForPosition(bool ignore);
    bool isIgnoreAnchorPointForPosition() const { return _ignoreAnchorPointForPosition; }

    virtual void setScale(float scale);
    void setScale(float scaleX, float scaleY);
    virtual void setScaleX(float scaleX);
    virtual void setScaleY(float scaleY);
    virtual void setScaleZ(float scaleZ);
    /// The x scale; meaningful as "the" scale when x and y agree.
    float getScale() const { return _scaleX; }
    float getScaleX() const { return _scaleX; }
    float getScaleY() const { return _scaleY; }
    float getScaleZ() const { return _scaleZ; }

    /// 2D rotation in degrees, clockwise.
    virtual void setRotation(float degrees);
    float getRotation() const { return -_rotation3D.z; }
    /// Euler rotation in degrees.
    virtual void setRotation3D(const Vec3& degrees);
    const Vec3& getRotation3D() const { return _rotation3D; }

    /// Transform from this node's space to its parent's.
    const Mat4& getNodeToParentTransform() const;
    /// Transform from this node's space to the scene (world) space.
    Mat4 getNodeToWorldTransform() const;
    Mat4 getWorldToNodeTransform() const;
    Vec2 convertToNodeSpace(const Vec2& worldPoint) const;
    Vec2 convertToWorldSpace(const Vec2& nodePoint) const;
    /// The node's content rectangle in its parent's space (axis-aligned bounds).
    Rect getBoundingBox() const;

    // --- appearance ---
    virtual void setVisible(bool visible) { _visible = visible; }
    bool isVisible() const { return _visible; }
    virtual void setOpacity(uint8_t opacity);
    uint8_t getOpacity() const { return _opacity; }
    /// Own opacity times the displayed opacity of the parent when the parent cascades
    /// (0..255, rounded down); the own opacity otherwise.
    uint8_t getDisplayedOpacity() const { return _displayedOpacity; }
    void setCascadeOpacityEnabled(bool enabled);
    bool isCascadeOpacityEnabled() const { return _cascadeOpacity; }
    virtual void setColor(const Color3B& color);
    const Color3B& getColor() const { return _color; }
    const Color3B& getDisplayedColor() const { return _displayedColor; }
    void setCascadeColorEnabled(bool enabled);
    bool isCascadeColorEnabled() const { return _cascadeColor; }
    /// Recomputes the displayed opacity / colour from the parent's and passes it down.
    virtual void updateDisplayedOpacity(uint8_t parentOpacity);
    virtual void updateDisplayedColor(const Color3B& parentColor);

    // --- drawing ---
    /// Walks the visible subtree in draw order: children with z < 0, the node itself (`draw`),
    /// then the other children, each in child order. `parentTransform` maps the parent's space
    /// to the world. The director visits the running scene into its renderer once per frame. A
    /// subclass that overrides it adds `using Node::visit;` to keep the short form.
    virtual void visit(Renderer& renderer, const Mat4& parentTransform);
    void visit(Renderer& renderer) { visit(renderer, Mat4::identity()); }
    /// Adds the node's own triangles to `renderer`; `transform` maps its space to the world
    /// (`renderer.getViewProjection()` then maps the world to design coordinates). Plain nodes
    /// draw nothing.
    virtual void draw(Renderer& renderer, const Mat4& transform);

    // --- lifecycle ---
    virtual void onEnter();
    virtual void onEnterTransitionDidFinish();
    virtual void onExitTransitionDidStart();
    virtual void onExit();
    /// Stops all actions and timers of this node and of its subtree.
    virtual void cleanup();
    bool isRunning() const { return _running; }

    // --- scheduling (through the director's scheduler) ---
    using ScheduleCallback = std::function<void(float)>;
    /// Calls `update(dt)` every frame (priority 0; lower priorities run first).
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);
    /// A timer under `key`: first call after `delay` seconds (after `interval` when `delay` is
    /// 0), then every `interval` seconds (0: every frame), `repeat` more times (REPEAT_FOREVER:
    /// until unscheduled). The callback gets the seconds since its previous call. See Scheduler.
    void schedule(const ScheduleCallback& callback, float interval, unsigned int repeat,
                  float delay, const std::string& key);
    void schedule(const ScheduleCallback& callback, float interval, const std::string& key);
    void schedule(const ScheduleCallback& callback, const std::string& key);
    void scheduleOnce(const ScheduleCallback& callback, float delay, const std::string& key);
    void unschedule(const std::string& key);
    bool isScheduled(const std::string& key) const;
    /// Stops every timer of the node, the per-frame update included.
    void unscheduleAllCallbacks();

    /// Pauses / resumes the node's timers, actions and touch listeners (not its children's).
    /// onExit pauses, onEnter resumes.
    virtual void pause();
    virtual void resume();
    /// Whether pause() is in force (also true off stage after onExit).
    bool isPaused() const { return _paused; }

    // --- actions (through the director's action manager) ---
    /// Starts `action` on this node and returns it.
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    void stopAllActionsByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t getNumberOfRunningActions() const;

    Scheduler* getScheduler() const;
    ActionManager* getActionManager() const;
    EventDispatcher* getEventDispatcher() const;

    /// Arrival counter used to keep equal z-orders in insertion order.
    uint64_t getOrderOfArrival() const { return _orderOfArrival; }
    /// Sorts the children by (z-order, arrival) if something changed since the last sort.
    void sortAllChildren() const;

protected:
    Node();
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);

    /// Marks the cached transform stale (for this node and, through the world transform, its
    /// subtree).
    void markTransformDirty() { _transformDirty = true; }

    Vec2 _position;
    float _positionZ = 0;
    Vec2 _anchorPoint;
    Size _contentSize;
    bool _ignoreAnchorPointForPosition = false;
    float _scaleX = 1, _scaleY = 1, _scaleZ = 1;
    Vec3 _rotation3D;

    bool _visible = true;
    uint8_t _opacity = 255;
    uint8_t _displayedOpacity = 255;
    bool _cascadeOpacity = false;
    Color3B _color;
    Color3B _displayedColor;
    bool _cascadeColor = false;

    bool _running = false;

private:
    bool canAdopt(const Node* child) const;
    void insertChild(Node* child, int localZOrder);
    void detachChild(Node* child, bool cleanup);
    bool shouldStartPaused() const { return _paused || !_running; }
    uint8_t opacityForChildren() const { return _cascadeOpacity ? _displayedOpacity : 255; }
    Color3B colorForChildren() const { return _cascadeColor ? _displayedColor : Color3B::WHITE; }

    Node* _parent = nullptr;
    mutable RefVector<Node> _children;
    mutable bool _reorderDirty = false;
    int _localZOrder = 0;
    uint64_t _orderOfArrival = 0;
    int _tag = INVALID_TAG;
    std::string _name;
    Ref* _userObject = nullptr;

    bool _paused = false;
    bool _transitionFinished = false;

    mutable Mat4 _transform;
    mutable bool _transformDirty = true;
};

} // namespace engine
