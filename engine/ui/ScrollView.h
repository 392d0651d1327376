#pragma once

#include "ui/Layout.h"

#include <functional>

namespace engine {
namespace ui {

/// A clipping window (its content size) onto a larger inner container that the finger drags.
///
/// Children added to the scroll view go into the inner container. The inner container is at
/// least as big as the view; its position (bottom-left corner, in the view's space) stays
/// within [view - inner, 0] on each scrolled axis, so the content never leaves a gap: vertically
/// y = view height - inner height shows the top of the content, y = 0 its bottom.
///
/// Dragging: a touch that begins on the view, or on a widget inside it, scrolls once it has
/// moved more than `kDragThreshold` points along a scrolled axis; from then on the widget under
/// the finger loses its pressed state (a button under a drag does not act). There is no
/// inertia and no bounce: the content stops where the finger leaves it, held within bounds.
///
/// Events (to the listener of `addEventListener`): SCROLLING on every move of the inner
/// container by a drag or an automatic scroll; SCROLL_TO_TOP / _BOTTOM / _LEFT / _RIGHT when a
/// move reaches that edge; AUTOSCROLL_ENDED when a `scrollTo...` finishes; CONTAINER_MOVED
/// when the position is set directly.
class ScrollView : public Layout {
public:
    enum class Direction { NONE, VERTICAL, HORIZONTAL, BOTH };
    enum class EventType {
        SCROLL_TO_TOP,
        SCROLL_TO_BOTTOM,
        SCROLL_TO_LEFT,
        SCROLL_TO_RIGHT,
        SCROLLING,
        CONTAINER_MOVED,
        AUTOSCROLL_ENDED,
    };
    using EventCallback = std::function<void(Ref* sender, EventType type)>;

    /// Movement in design points before a touch becomes a drag.
    static constexpr float kDragThreshold = 10.0f;

    static ScrollView* create();
    bool init() override;

    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    Layout* getInnerContainer() const { return _inner; }
    /// The size of the content; never smaller than the view. The top edge of the content stays
    /// where it was on screen.
    void setInnerContainerSize(const Size& size);
    const Size& getInnerContainerSize() const;
    /// Moves the inner container as given (not clamped); sends CONTAINER_MOVED.
    void setInnerContainerPosition(const Vec2& position);
    const Vec2& getInnerContainerPosition() const;

    /// Replaces the scroll listener.
    void addEventListener(const EventCallback& callback) { _eventCallback = callback; }

    /// Scrolls vertically to `percent` (0: top of the content shown, 100: bottom; clamped) in
    /// `seconds` of scheduler time; `attenuated` slows down towards the end (quintic ease out),
    /// otherwise the speed is constant. 0 seconds jumps at once. Starting a scroll replaces the
    /// one in progress; a drag stops it.
    void scrollToPercentVertical(float percent, float seconds, bool attenuated);
    /// The same across: 0 shows the left edge, 100 the right edge.
    void scrollToPercentHorizontal(float percent, float seconds, bool attenuated);
    void scrollToTop(float seconds, bool attenuated) {
        scrollToPercentVertical(0, seconds, attenuated);
    }
    void scrollToBottom(float seconds, bool attenuated) {
        scrollToPercentVertical(100, seconds, attenuated);
    }
    void jumpToPercentVertical(float percent) { scrollToPercentVertical(percent, 0, false); }
    void jumpToPercentHorizontal(float percent) { scrollToPercentHorizontal(percent, 0, false); }
    void jumpToTop() { jumpToPercentVertical(0); }
    void jumpToBottom() { jumpToPercentVertical(100); }
    bool isAutoScrolling() const { return _autoScrolling; }
    /// Whether a touch is dragging the content now.
    bool isDragging() const { return _dragging; }

    // Children go into the inner container.
    void addChild(Node* child) override;
    void addChild(Node* child, int localZOrder) override;
    void addChild(Node* child, int localZOrder, int tag) override;
    void addChild(Node* child, int localZOrder, const std::string& name) override;
    void removeChild(Node* child, bool cleanup = true) override;
    void removeAllChildren() override;
    void removeAllChildrenWithCleanup(bool cleanup) override;

    void setContentSize(const Size& size) override;
    void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) override;

protected:
    ScrollView() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    bool onTouchBegan(Touch* touch) override;
    void onTouchMoved(Touch* touch) override;
    void onTouchEnded(Touch* touch) override;
    void onTouchCancelled(Touch* touch) override;

private:
    bool scrollsVertically() const;
    bool scrollsHorizontally() const;
    /// Lowest allowed inner position (both coordinates <= 0).
    Vec2 minPosition() const;
    Vec2 clampPosition(const Vec2& position) const;
    /// Moves the inner container to `position` (clamped) and sends the scroll events.
    void moveInnerTo(const Vec2& position);
    void startAutoScroll(const Vec2& target, float seconds, bool attenuated);
    void stopAutoScroll();
    void stepAutoScroll(float dt);
    void dragBegan(Touch* touch);
    void dragMoved(Touch* touch, Widget* sender);
    void dragEnded();
    void emit(EventType type);

    Layout* _inner = nullptr;
    Direction _direction = Direction::VERTICAL;
    EventCallback _eventCallback;

    bool _dragging = false;
    Vec2 _dragStart;

    bool _autoScrolling = false;
    Vec2 _autoStart;
    Vec2 _autoTarget;
    float _autoSeconds = 0;
    float _autoElapsed = 0;
    bool _autoAttenuated = false;
};

} // namespace ui
} // namespace engine
