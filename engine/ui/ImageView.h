#pragma once

#include "ui/Widget.h"
#include "ui/WidgetPicture.h"

namespace engine {
namespace ui {

/// A picture. Its content size is the picture's size unless a size was set, in which case the
/// picture is stretched to it. A missing picture leaves the image in place, drawn empty.
class ImageView : public Widget {
public:
    static ImageView* create();
    /// An image showing `file` (a missing file is logged; the image still exists).
    static ImageView* create(const std::string& file);
    bool init() override;

    /// Changes the picture; false (logged, nothing shown) when `file` cannot be loaded.
    bool loadTexture(const std::string& file);
    const std::string& getTextureFile() const { return _picture.getFile(); }
    /// Whether a picture is shown.
    bool hasTexture() const { return !_picture.empty(); }

    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    ImageView() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    Size getAutoRenderSize() const override { return _picture.getSize(); }

private:
    WidgetPicture _picture;
};

} // namespace ui
} // namespace engine
