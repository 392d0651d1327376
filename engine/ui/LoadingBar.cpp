/*
 * Draws the part of a picture that matches a percentage. setPercent keeps _percent within 0..100,
 * getFilledRect turns it into a rectangle at the left or right edge, and draw cuts the same share
 * out of the picture, so the bar is uncovered rather than squeezed.
 */
#include "ui/LoadingBar.h"

#include <cmath>

namespace engine {
namespace ui {

LoadingBar* LoadingBar::create() {
    return createAutoreleased<LoadingBar>();
}

LoadingBar* LoadingBar::create(const std::string& file, float percent) {
    LoadingBar* bar = create();
    if (bar) {
        bar->loadTexture(file);
        bar->setPercent(percent);
    }
    return bar;
}

bool LoadingBar::init() {
    if (!Widget::init()) {
        return false;
    }
    setIgnoreContentAdaptWithSize(true);
    return true;
}

bool LoadingBar::loadTexture(const std::string& file) {
    const bool loaded = _picture.load(file, getName());
    updateContentSizeFromRenderer();
    return loaded;
}

void LoadingBar::setPercent(float percent) {
    // NaN fails both comparisons, so it needs its own test to become 0.
    if (std::isnan(percent) || percent < 0) {
        percent = 0;
    } else if (percent > 100) {
        percent = 100;
    }
    _percent = percent;
}

Rect LoadingBar::getFilledRect() const {
    const Size& size = getContentSize();
    // At 25 % of width 200 the bar spans x 0..50 for LEFT and 150..200 for RIGHT, which draw turns
    // into u 0..0.25 and 0.75..1.
    const float width = size.width * _percent / 100.0f;
    const float x = _direction == Direction::LEFT ? 0 : size.width - width;
    return Rect(x, 0, width, size.height);
}

void LoadingBar::draw(Renderer& renderer, const Mat4& transform) {
    const Size& size = getContentSize();
    // Keeps the divisions by the width below from dividing by zero.
    if (size.width <= 0) {
        return;
    }
    const Rect filled = getFilledRect();
    const float u0 = filled.getMinX() / size.width;
    const float u1 = filled.getMaxX() / size.width;
    _picture.draw(renderer, transform, filled,
                  WidgetPicture::tint(getDisplayedColor(), getDisplayedOpacity()), u0, u1);
}

} // namespace ui
} // namespace engine
