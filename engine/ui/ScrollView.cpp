/*
 * Scrolls an inner container behind a clipping window. Touches on the view and those reported by
 * widgets inside it feed the same drag methods, while timed scrolls run through stepAutoScroll on
 * the scheduler; both end in moveInnerTo, which clamps, moves and sends the events. Listeners run
 * in the middle of these methods, so several hold a RefPtr to the view meanwhile. init must
 * succeed before the content is used, since most methods use _inner unchecked.
 */
#include "ui/ScrollView.h"

#include "core/Touch.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace ui {

namespace {
const char* const kAutoScrollKey = "ui.ScrollView.autoScroll";
// A move that ends within this of an edge counts as reaching it.
constexpr float kEdgeEpsilon = 1e-3f;
} // namespace

ScrollView* ScrollView::create() {
    return createAutoreleased<ScrollView>();
}

bool ScrollView::init() {
    if (!Layout::init()) {
        return false;
    }
    _inner = Layout::create();
    if (!_inner) {
        return false;
    }
    _inner->setName("InnerContainer");
    // The base version is named because this class's own addChild would put _inner into itself.
    Layout::addChild(_inner, 0, Node::INVALID_TAG);
    setClippingEnabled(true);
    setTouchEnabled(true);
    return true;
}

bool ScrollView::scrollsVertically() const {
    return _direction == Direction::VERTICAL || _direction == Direction::BOTH;
}

bool ScrollView::scrollsHorizontally() const {
    return _direction == Direction::HORIZONTAL || _direction == Direction::BOTH;
}

const Size& ScrollView::getInnerContainerSize() const {
    return _inner->getContentSize();
}

const Vec2& ScrollView::getInnerContainerPosition() const {
    return _inner->getPosition();
}

void ScrollView::setContentSize(const Size& size) {
    Layout::setContentSize(size);
    // _inner is null until init has created it. Passing the current inner size back in lets it
    // grow to a larger view and clamps its position again.
    if (_inner) {
        setInnerContainerSize(_inner->getContentSize());
    }
}

void ScrollView::setInnerContainerSize(const Size& size) {
    const Size& view = getContentSize();
    const Size old = _inner->getContentSize();
    // Computed before the inner size changes, because size may refer to that very size, as it does
    // when called from setContentSize.
    const Size fitted(std::max(size.width, view.width), std::max(size.height, view.height));
    const Vec2 oldPosition = _inner->getPosition();
    _inner->setContentSize(fitted);
    // Keep the content's top edge where it was.
    const Vec2 position(oldPosition.x, oldPosition.y + old.height - fitted.height);
    // Content 300 high at y -200 in a view 100 high has its top at 100; grown to 500 it moves to
    // -200 + 300 - 500 = -400, with the top still at 100.
    _inner->setPosition(clampPosition(position));
}

void ScrollView::setInnerContainerPosition(const Vec2& position) {
    _inner->setPosition(position);
    emit(EventType::CONTAINER_MOVED);
}

Vec2 ScrollView::minPosition() const {
    const Size& view = getContentSize();
    const Size& inner = _inner->getContentSize();
    // A view 100 wide over content 300 wide gives -200. The cap at 0 keeps low <= high, which
    // std::clamp in clampPosition requires.
    return Vec2(std::min(0.0f, view.width - inner.width),
                std::min(0.0f, view.height - inner.height));
}

Vec2 ScrollView::clampPosition(const Vec2& position) const {
    const Vec2 low = minPosition();
    return Vec2(std::clamp(position.x, low.x, 0.0f), std::clamp(position.y, low.y, 0.0f));
}

void ScrollView::moveInnerTo(const Vec2& position) {
    const Vec2 before = _inner->getPosition();
    const Vec2 after = clampPosition(position);
    if (after == before) {
        return;
    }
    _inner->setPosition(after);
    RefPtr<ScrollView> keep(this);
    emit(EventType::SCROLLING);
    const Vec2 low = minPosition();
    auto arrived = [](float from, float to, float edge) {
        // Counts only moves that come from outside the tolerance, so an edge is reported on
        // arrival and not while the content rests there.
        return std::fabs(to - edge) <= kEdgeEpsilon && std::fabs(from - edge) > kEdgeEpsilon;
    };
    if (arrived(before.y, after.y, low.y)) {
        emit(EventType::SCROLL_TO_TOP);
    }
    if (arrived(before.y, after.y, 0)) {
        emit(EventType::SCROLL_TO_BOTTOM);
    }
    if (arrived(before.x, after.x, 0)) {
        emit(EventType::SCROLL_TO_LEFT);
    }
    if (arrived(before.x, after.x, low.x)) {
        emit(EventType::SCROLL_TO_RIGHT);
    }
}

void ScrollView::emit(EventType type) {
    if (_eventCallback) {
        // The copy keeps the function alive if the listener replaces itself through
        // addEventListener while it runs.
        EventCallback callback = _eventCallback;
        callback(this, type);
    }
}

void ScrollView::scrollToPercentVertical(float percent, float seconds, bool attenuated) {
    const float p = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
    const Vec2 low = minPosition();
    // low.y shows the top, hence 1 - p / 100: with low.y = -200, 25 % gives -150. The x position
    // is kept.
    startAutoScroll(Vec2(_inner->getPositionX(), low.y * (1.0f - p / 100.0f)), seconds, attenuated);
}

void ScrollView::scrollToPercentHorizontal(float percent, float seconds, bool attenuated) {
    const float p = std::isnan(percent) ? 0 : std::clamp(percent, 0.0f, 100.0f);
    const Vec2 low = minPosition();
    startAutoScroll(Vec2(low.x * p / 100.0f, _inner->getPositionY()), seconds, attenuated);
}

void ScrollView::startAutoScroll(const Vec2& target, float seconds, bool attenuated) {
    stopAutoScroll();
    // Written as a negated test so that NaN jumps too, like zero and negative times.
    // AUTOSCROLL_ENDED is sent even when nothing moved.
    if (!(seconds > 0)) {
        RefPtr<ScrollView> keep(this);
        moveInnerTo(target);
        emit(EventType::AUTOSCROLL_ENDED);
        return;
    }
    _autoScrolling = true;
    _autoStart = _inner->getPosition();
    _autoTarget = clampPosition(target);
    _autoSeconds = seconds;
    _autoElapsed = 0;
    _autoAttenuated = attenuated;
    schedule([this](float dt) { stepAutoScroll(dt); }, kAutoScrollKey);
}

void ScrollView::stopAutoScroll() {
    if (_autoScrolling) {
        _autoScrolling = false;
        unschedule(kAutoScrollKey);
    }
}

void ScrollView::stepAutoScroll(float dt) {
    RefPtr<ScrollView> keep(this);
    _autoElapsed += dt;
    // Within a microsecond counts as done, so 30 frames of 1/60 s finish a 0.5 s scroll.
    float t = _autoElapsed >= _autoSeconds - 1e-6f ? 1.0f : _autoElapsed / _autoSeconds;
    if (_autoAttenuated) {
        // At half the time u is 0.5 and its fifth power 0.03125, so t is already 0.96875.
        const float u = 1.0f - t;
        t = 1.0f - u * u * u * u * u;
    }
    const bool done = _autoElapsed >= _autoSeconds - 1e-6f;
    const Vec2 position = done ? _autoTarget : _autoStart + (_autoTarget - _autoStart) * t;
    if (done) {
        // Stopped before the events go out, so a listener that starts a new scroll does not have
        // it cancelled here.
        stopAutoScroll();
    }
    moveInnerTo(position);
    if (done) {
        emit(EventType::AUTOSCROLL_ENDED);
    }
}

void ScrollView::dragBegan(Touch* touch) {
    stopAutoScroll();
    _dragging = false;
    _dragStart = touch->getLocation();
}

void ScrollView::dragMoved(Touch* touch, Widget* sender) {
    const Vec2 location = touch->getLocation();
    if (!_dragging) {
        const Vec2 moved = location - _dragStart;
        // Takes the longer axis, not the distance, and ignores axes that do not scroll: a move of
        // (30, 4) in a vertical view counts as 4. With NONE it stays 0 and no drag starts.
        const float along = std::max(scrollsHorizontally() ? std::fabs(moved.x) : 0.0f,
                                     scrollsVertically() ? std::fabs(moved.y) : 0.0f);
        if (along <= kDragThreshold) {
            return;
        }
        _dragging = true;
    }
    if (sender && sender != this) {
        sender->setHighlighted(false);
    }
    // The finger's movement in the view's own space (the view may be scaled or rotated).
    const Vec2 delta =
        convertToNodeSpace(location) - convertToNodeSpace(touch->getPreviousLocation());
    // Only the movement since the previous touch position is applied, so the content does not jump
    // by the threshold when the drag starts.
    const Vec2 step(scrollsHorizontally() ? delta.x : 0.0f, scrollsVertically() ? delta.y : 0.0f);
    moveInnerTo(_inner->getPosition() + step);
}

void ScrollView::dragEnded() {
    _dragging = false;
}

bool ScrollView::onTouchBegan(Touch* touch) {
    const bool claimed = Layout::onTouchBegan(touch);
    if (claimed) {
        dragBegan(touch);
    }
    return claimed;
}

void ScrollView::onTouchMoved(Touch* touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchMoved(touch);
    dragMoved(touch, this);
}

void ScrollView::onTouchEnded(Touch* touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchEnded(touch);
    dragEnded();
}

void ScrollView::onTouchCancelled(Touch* touch) {
    RefPtr<ScrollView> keep(this);
    Layout::onTouchCancelled(touch);
    dragEnded();
}

void ScrollView::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    switch (type) {
    case TouchEventType::BEGAN:
        dragBegan(touch);
        break;
    case TouchEventType::MOVED:
        dragMoved(touch, sender);
        break;
    case TouchEventType::ENDED:
    case TouchEventType::CANCELED:
        // Must come before dragEnded, which clears _dragging. A touch that never became a drag
        // leaves the sender's state alone.
        if (_dragging && sender && sender != this) {
            sender->setHighlighted(false);
        }
        dragEnded();
        break;
    }
    Layout::interceptTouchEvent(type, sender, touch);
}

void ScrollView::addChild(Node* child) {
    _inner->addChild(child);
}

void ScrollView::addChild(Node* child, int localZOrder) {
    _inner->addChild(child, localZOrder);
}

void ScrollView::addChild(Node* child, int localZOrder, int tag) {
    _inner->addChild(child, localZOrder, tag);
}

void ScrollView::addChild(Node* child, int localZOrder, const std::string& name) {
    _inner->addChild(child, localZOrder, name);
}

void ScrollView::removeChild(Node* child, bool cleanup) {
    // Nodes added through this class have _inner as parent; others, and null, go to the base
    // version.
    if (child && child->getParent() == _inner) {
        _inner->removeChild(child, cleanup);
    } else {
        Layout::removeChild(child, cleanup);
    }
}

void ScrollView::removeAllChildren() {
    // Empties only the inner container; the base version would work on the view's own children,
    // among them _inner.
    _inner->removeAllChildren();
}

void ScrollView::removeAllChildrenWithCleanup(bool cleanup) {
    _inner->removeAllChildrenWithCleanup(cleanup);
}

} // namespace ui
} // namespace engine
