/*
 * Maps a fixed design area onto a frame of any size. Each change of frame or design size goes
 * through `updateViewport`, which recomputes the scale and viewport that both point conversions
 * rely on.
 */
#include "platform/GLView.h"

#include "core/InputObserver.h"

#include <algorithm>

namespace engine {

GLView* GLView::createWithRect(const std::string& name, const Rect& rect, float frameZoom) {
    GLView* view = createAutoreleased<GLView>();
    view->_name = name;
    view->_frameZoom = frameZoom;
    view->setFrameSize(rect.size.width, rect.size.height);
    return view;
}

void GLView::setFrameSize(float width, float height) {
    ObservedInput input;
    if (InputObserver* observer = input.observer()) {
        observer->frameSize(width, height);
    }
    _frameSize = Size(width, height);
    // Until a design resolution is set, the first frame size stands in for it, giving a scale of
    // 1.
    if (_designSize == Size::ZERO) {
        _designSize = _frameSize;
    }
    updateViewport();
}

void GLView::setDesignResolutionSize(float width, float height, ResolutionPolicy policy) {
    if (width <= 0 || height <= 0) {
        return;
    }
    _designSize = Size(width, height);
    _policy = policy;
    updateViewport();
}

Size GLView::getVisibleSize() const {
    return _designSize;
}

Vec2 GLView::getVisibleOrigin() const {
    return Vec2::ZERO;
}

void GLView::updateViewport() {
    if (_designSize.width <= 0 || _designSize.height <= 0 || _frameSize.width <= 0 ||
        _frameSize.height <= 0) {
        // An empty size would lead to a division by zero here or in `frameToDesign`, so the scale
        // stays 1.
        _scale = 1.0f;
        _viewport = Rect(0, 0, _frameSize.width, _frameSize.height);
        return;
    }
    // The smaller ratio makes both sides fit. A 400x800 design in a 600x800 frame gets min(1.5, 1)
    // = 1 and a viewport at x 100, with equal bars left and right.
    _scale = std::min(_frameSize.width / _designSize.width, _frameSize.height / _designSize.height);
    float w = _designSize.width * _scale;
    float h = _designSize.height * _scale;
    _viewport = Rect((_frameSize.width - w) / 2, (_frameSize.height - h) / 2, w, h);
}

Vec2 GLView::frameToDesign(const Vec2& p) const {
    float x = (p.x - _viewport.origin.x) / _scale;
    float yDown = (p.y - _viewport.origin.y) / _scale;
    return Vec2(x, _designSize.height - yDown);
}

Vec2 GLView::designToFrame(const Vec2& p) const {
    return Vec2(p.x * _scale + _viewport.origin.x,
                (_designSize.height - p.y) * _scale + _viewport.origin.y);
}

} // namespace engine
