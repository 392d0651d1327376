#pragma once

#include "base/Math.h"
#include "base/RefPtr.h"
#include "core/EventListenerTouchOneByOne.h"
#include "scene/Node.h"

#include <functional>
#include <string>

namespace engine {

class Touch;

namespace ui {

/// The base of every UI widget: a node that can take touches.
///
/// A touch-enabled widget registers a one-by-one touch listener with scene-graph priority
/// (front-most widget first). It claims a touch that begins on it (inside its content
/// rectangle through its world transform, and inside every clipping ancestor) while it is
/// enabled and it and all its ancestors are visible; a claimed touch is swallowed, so widgets
/// behind it do not see it. The touch callback then gets BEGAN, MOVED for every move, and at
/// the end ENDED when the finger is lifted on the widget, CANCELED otherwise (lifted outside,
/// the touch cancelled, or a scrolling parent took the gesture over). Buttons act on ENDED.
///
/// The widget is "highlighted" (pressed) while a claimed touch is on it. Disabling a widget
/// also greys it (not bright); disabled widgets let touches through.
class Widget : public Node {
public:
    enum class TouchEventType { BEGAN, MOVED, ENDED, CANCELED };
    using TouchCallback = std::function<void(Ref* sender, TouchEventType type)>;
    using ClickCallback = std::function<void(Ref* sender)>;
    enum class BrightStyle { NONE, NORMAL, HIGHLIGHT };

    static Widget* create();
    bool init() override;
    ~Widget() override;

    /// Registers (or drops) the widget's touch listener. Off for plain widgets, images and
    /// texts; on for buttons and scroll views.
    virtual void setTouchEnabled(bool enabled);
    bool isTouchEnabled() const { return _touchEnabled; }
    /// Whether a claimed touch is swallowed (on by default).
    void setSwallowTouches(bool swallow);
    bool isSwallowTouches() const { return _swallowTouches; }
    /// Whether touch events also go to the nearest widget ancestor (a scroll view drags even
    /// when the finger started on a button inside it). On by default.
    void setPropagateTouchEvents(bool propagate) { _propagateTouchEvents = propagate; }
    bool isPropagateTouchEvents() const { return _propagateTouchEvents; }

    /// A disabled widget takes no touch and shows its disabled look.
    virtual void setEnabled(bool enabled);
    bool isEnabled() const { return _enabled; }
    /// Bright (normal or pressed look) or not bright (disabled look); does not change whether
    /// touches are taken.
    void setBright(bool bright);
    bool isBright() const { return _bright; }
    void setBrightStyle(BrightStyle style);
    /// Pressed look; set while a claimed touch is on the widget.
    void setHighlighted(bool highlighted);
    bool isHighlighted() const { return _highlighted; }

    /// Touch phases of claimed touches, see the class comment. Replaces the previous callback.
    void addTouchEventListener(const TouchCallback& callback) { _touchCallback = callback; }
    /// Called on ENDED only (after the touch callback).
    void addClickEventListener(const ClickCallback& callback) { _clickCallback = callback; }

    /// Whether `worldPoint` (design coordinates) lies on the widget's content rectangle.
    virtual bool hitTest(const Vec2& worldPoint) const;
    /// Whether every clipping ancestor contains `worldPoint`.
    bool isClippingParentContainsPoint(const Vec2& worldPoint) const;
    /// The widget and all its ancestors are visible.
    bool isAncestorsVisible() const;
    /// The nearest ancestor that is a widget, or null.
    Widget* getWidgetParent() const;

    /// True: the content size follows the picture or text (the default for pictures and
    /// texts). False: the content size set by `setContentSize` is kept and the picture is
    /// stretched to it.
    virtual void setIgnoreContentAdaptWithSize(bool ignore);
    bool isIgnoreContentAdaptWithSize() const { return _ignoreSize; }
    /// A size given explicitly turns content adaptation off.
    void setContentSize(const Size& size) override;

    const Vec2& getTouchBeganPosition() const { return _touchBeganPosition; }
    const Vec2& getTouchMovePosition() const { return _touchMovePosition; }
    const Vec2& getTouchEndPosition() const { return _touchEndPosition; }

    /// Called by a child widget on each phase of a touch it claimed (`sender` is that child).
    /// Widgets that react to gestures over their children (scroll views) override it; the
    /// default passes it further up when propagation is on.
    virtual void interceptTouchEvent(TouchEventType type, Widget* sender, Touch* touch);

    void onEnter() override;
    void cleanup() override;

protected:
    Widget() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);

    /// Touch phases of the widget's own listener.
    virtual bool onTouchBegan(Touch* touch);
    virtual void onTouchMoved(Touch* touch);
    virtual void onTouchEnded(Touch* touch);
    virtual void onTouchCancelled(Touch* touch);

    /// Look changes; subclasses show the matching picture.
    virtual void onPressStateChangedToNormal() {}
    virtual void onPressStateChangedToPressed() {}
    virtual void onPressStateChangedToDisabled() {}
    /// The size the content takes when it adapts (picture or text size).
    virtual Size getAutoRenderSize() const { return getContentSize(); }
    /// Content size to the picture or text size when adapting; subclasses call it after a
    /// picture or text change.
    void updateContentSizeFromRenderer();
    /// Sets the content size without turning adaptation off.
    void setContentSizeKeepingAdapt(const Size& size) { Node::setContentSize(size); }

    BrightStyle getBrightStyle() const { return _brightStyle; }

private:
    void registerListener();
    void dropListener();
    void propagate(TouchEventType type, Touch* touch);
    void emit(TouchEventType type);

    bool _touchEnabled = false;
    bool _swallowTouches = true;
    bool _propagateTouchEvents = true;
    bool _enabled = true;
    bool _bright = true;
    bool _highlighted = false;
    bool _ignoreSize = false;
    BrightStyle _brightStyle = BrightStyle::NONE;
    RefPtr<EventListenerTouchOneByOne> _listener;
    TouchCallback _touchCallback;
    ClickCallback _clickCallback;
    Vec2 _touchBeganPosition;
    Vec2 _touchMovePosition;
    Vec2 _touchEndPosition;
};

} // namespace ui
} // namespace engine
