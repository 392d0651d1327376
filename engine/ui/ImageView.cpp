/*
 * Shows one WidgetPicture stretched over the content rectangle; init turns on sizing from the
 * content, for which getAutoRenderSize supplies the picture's size.
 */
#include "ui/ImageView.h"

namespace engine {
namespace ui {

ImageView* ImageView::create() {
    return createAutoreleased<ImageView>();
}

ImageView* ImageView::create(const std::string& file) {
    ImageView* image = create();
    if (image) {
        image->loadTexture(file);
    }
    return image;
}

bool ImageView::init() {
    if (!Widget::init()) {
        return false;
    }
    setIgnoreContentAdaptWithSize(true);
    return true;
}

bool ImageView::loadTexture(const std::string& file) {
    const bool loaded = _picture.load(file, getName());
    // Needed after a failed load as well as a good one, since either can change the picture's
    // size.
    updateContentSizeFromRenderer();
    return loaded;
}

void ImageView::draw(Renderer& renderer, const Mat4& transform) {
    const Size& size = getContentSize();
    _picture.draw(renderer, transform, Rect(0, 0, size.width, size.height),
                  WidgetPicture::tint(getDisplayedColor(), getDisplayedOpacity()));
}

} // namespace ui
} // namespace engine
