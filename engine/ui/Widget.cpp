/*
 * Gives a node touch handling, a pressed or disabled look, and a content size that can follow its
 * content. The touch listener forwards each phase to the virtual onTouch methods, which update the
 * highlight, let widget parents see the event through propagate(), and then run the callbacks
 * through emit(). That order matters, because a parent can clear the highlight before the widget
 * decides between ENDED and CANCELED. The look follows from two shared flags, _bright and
 * _highlighted, and subclasses draw it in the onPressStateChanged hooks.
 */
#include "ui/Widget.h"

#include "core/Director.h"
#include "core/EventDispatcher.h"
#include "core/EventListenerTouchOneByOne.h"
#include "core/Touch.h"
#include "ui/ActionManagerEx.h"
#include "ui/Layout.h"

namespace engine {
namespace ui {

Widget* Widget::create() {
    return createAutoreleased<Widget>();
}

bool Widget::init() {
    if (!Node::init()) {
        return false;
    }
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setCascadeOpacityEnabled(true);
    setCascadeColorEnabled(true);
    return true;
}

Widget::~Widget() {
    // Timelines hold widgets weakly; tell them this one is gone.
    ActionManagerEx::widgetDestroyed(this);
    // Node's destructor unregisters the listener.
    _listener.reset();
}

void Widget::setTouchEnabled(bool enabled) {
    if (enabled == _touchEnabled) {
        return;
    }
    _touchEnabled = enabled;
    if (enabled) {
        registerListener();
    } else {
        dropListener();
    }
}

void Widget::registerListener() {
    // A listener dropped behind the widget's back (cleanup, removeAllEventListeners) is
    // replaced.
    if (_listener && _listener->isRegistered()) {
        return;
    }
    // The callbacks capture a plain `this`, so the listener must be unregistered no later than the
    // widget's destruction. They call virtual methods, so a subclass's overrides are reached.
    EventListenerTouchOneByOne* listener = EventListenerTouchOneByOne::create();
    listener->setSwallowTouches(_swallowTouches);
    listener->onTouchBegan = [this](Touch* touch, Event*) { return onTouchBegan(touch); };
    listener->onTouchMoved = [this](Touch* touch, Event*) { onTouchMoved(touch); };
    listener->onTouchEnded = [this](Touch* touch, Event*) { onTouchEnded(touch); };
    listener->onTouchCancelled = [this](Touch* touch, Event*) { onTouchCancelled(touch); };
    _listener = listener;
    getEventDispatcher()->addEventListenerWithSceneGraphPriority(listener, this);
}

void Widget::dropListener() {
    if (!_listener) {
        return;
    }
    // The local reference keeps the listener alive during removal, while the member is already
    // null.
    RefPtr<EventListenerTouchOneByOne> listener = _listener;
    _listener.reset();
    // Asks only for an existing director, so that dropping a listener during shutdown does not
    // bring a new one to life.
    if (Director* director = Director::getExistingInstance()) {
        director->getEventDispatcher()->removeEventListener(listener.get());
    }
}

void Widget::onEnter() {
    Node::onEnter();
    // A widget added again after cleanup takes touches again.
    if (_touchEnabled) {
        registerListener();
    }
}

// _touchEnabled keeps its value, which is how onEnter() knows to register a new listener if the
// widget is added again.
void Widget::cleanup() {
    Node::cleanup();
    _listener.reset();
    _highlighted = false;
}

void Widget::setSwallowTouches(bool swallow) {
    _swallowTouches = swallow;
    if (_listener) {
        _listener->setSwallowTouches(swallow);
    }
}

void Widget::setEnabled(bool enabled) {
    _enabled = enabled;
    setBright(enabled);
}

void Widget::setBright(bool bright) {
    _bright = bright;
    if (_bright) {
        // Forgets the last style so that setBrightStyle() cannot return early. A widget greyed
        // while NORMAL still has NORMAL stored, and without this its normal look would not come
        // back.
        _brightStyle = BrightStyle::NONE;
        setBrightStyle(_highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    } else {
        onPressStateChangedToDisabled();
    }
}

void Widget::setBrightStyle(BrightStyle style) {
    if (_brightStyle == style) {
        return;
    }
    _brightStyle = style;
    if (style == BrightStyle::HIGHLIGHT) {
        onPressStateChangedToPressed();
    } else {
        onPressStateChangedToNormal();
    }
}

void Widget::setHighlighted(bool highlighted) {
    if (highlighted == _highlighted) {
        return;
    }
    _highlighted = highlighted;
    // A widget that is not bright records the flag but keeps its disabled look; setBright(true)
    // later picks the style from the flag.
    if (!_bright) {
        onPressStateChangedToDisabled();
    } else {
        setBrightStyle(highlighted ? BrightStyle::HIGHLIGHT : BrightStyle::NORMAL);
    }
}

bool Widget::hitTest(const Vec2& worldPoint) const {
    // Testing in the widget's own space makes rotation and scale count. For a 100x40 widget, a
    // local point of (120, 10) is outside.
    const Vec2 local = convertToNodeSpace(worldPoint);
    const Size& size = getContentSize();
    return Rect(0, 0, size.width, size.height).containsPoint(local);
}

bool Widget::isClippingParentContainsPoint(const Vec2& worldPoint) const {
    // Starts at the parent and climbs to the root, passing over nodes that are not clipping
    // layouts. One clipping layout that misses the point is enough to refuse it.
    for (Node* parent = getParent(); parent; parent = parent->getParent()) {
        auto* layout = dynamic_cast<Layout*>(parent);
        if (layout && layout->isClippingEnabled() && !layout->hitTest(worldPoint)) {
            return false;
        }
    }
    return true;
}

bool Widget::isAncestorsVisible() const {
    for (const Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) {
            return false;
        }
    }
    return true;
}

Widget* Widget::getWidgetParent() const {
    // Looks at the direct parent only; a plain node in between gives null, and touch events go no
    // further up.
    return dynamic_cast<Widget*>(getParent());
}

void Widget::setIgnoreContentAdaptWithSize(bool ignore) {
    _ignoreSize = ignore;
    if (ignore) {
        // Turning adaptation on resizes at once; turning it off leaves the current size in place.
        updateContentSizeFromRenderer();
    }
}

void Widget::setContentSize(const Size& size) {
    _ignoreSize = false;
    Node::setContentSize(size);
}

void Widget::updateContentSizeFromRenderer() {
    if (_ignoreSize) {
        // Calls Node's version by name, because the widget's own setContentSize() would clear
        // _ignoreSize and end the adaptation.
        Node::setContentSize(getAutoRenderSize());
    }
}

void Widget::interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch) {
    if (_propagateTouchEvents) {
        if (Widget* parent = getWidgetParent()) {
            // `sender` is passed on unchanged, so a scroll view two levels up still learns which
            // widget claimed the touch. Each widget on the way applies its own propagation flag.
            parent->interceptTouchEvent(type, sender, touch);
        }
    }
}

void Widget::propagate(TouchEventType type, Touch* touch) {
    if (!_propagateTouchEvents) {
        return;
    }
    if (Widget* parent = getWidgetParent()) {
        parent->interceptTouchEvent(type, this, touch);
    }
}

void Widget::emit(TouchEventType type) {
    // The callback may remove this widget (or its whole screen).
    RefPtr<Widget> keep(this);
    if (_touchCallback) {
        // Runs a copy, because the callback may install another one and so destroy the stored
        // function while it is executing.
        TouchCallback callback = _touchCallback;
        callback(this, type);
    }
    if (type == TouchEventType::ENDED && _clickCallback) {
        ClickCallback callback = _clickCallback;
        callback(this);
    }
}

bool Widget::onTouchBegan(Touch* touch) {
    _touchBeganPosition = touch->getLocation();
    // Returning false leaves the touch unclaimed. The began position has been stored by then, even
    // for a refused touch.
    if (!_enabled || !_touchEnabled || !isAncestorsVisible() || !isRunning()) {
        return false;
    }
    if (!hitTest(_touchBeganPosition) || !isClippingParentContainsPoint(_touchBeganPosition)) {
        return false;
    }
    // Keeps the widget alive to the end of the method, as the hooks, the parent or the callback
    // may release it.
    RefPtr<Widget> keep(this);
    setHighlighted(true);
    propagate(TouchEventType::BEGAN, touch);
    emit(TouchEventType::BEGAN);
    return true;
}

void Widget::onTouchMoved(Touch* touch) {
    RefPtr<Widget> keep(this);
    _touchMovePosition = touch->getLocation();
    setHighlighted(hitTest(_touchMovePosition));
    // A scrolling parent may take the gesture over and clear the pressed state.
    propagate(TouchEventType::MOVED, touch);
    emit(TouchEventType::MOVED);
}

void Widget::onTouchEnded(Touch* touch) {
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    // The state is worked out afresh at release, so a widget disabled during the touch ends with
    // CANCELED even if the finger is still on it.
    setHighlighted(_enabled && hitTest(_touchEndPosition) &&
                   isClippingParentContainsPoint(_touchEndPosition));
    // A scrolling parent that took the gesture over clears the pressed state here.
    propagate(TouchEventType::ENDED, touch);
    // Read after propagate() so that a parent's change counts, and saved before the reset so that
    // callbacks already find the widget unpressed.
    const bool inside = _highlighted;
    setHighlighted(false);
    emit(inside ? TouchEventType::ENDED : TouchEventType::CANCELED);
}

void Widget::onTouchCancelled(Touch* touch) {
    RefPtr<Widget> keep(this);
    _touchEndPosition = touch->getLocation();
    propagate(TouchEventType::CANCELED, touch);
    setHighlighted(false);
    emit(TouchEventType::CANCELED);
}

} // namespace ui
} // namespace engine
