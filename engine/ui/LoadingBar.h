#pragma once

#include "ui/Widget.h"
#include "ui/WidgetPicture.h"

namespace engine {
namespace ui {

/// A bar picture shown in part: the first `percent` % of its width, from the left edge
/// (Direction::LEFT, the default) or from the right edge (Direction::RIGHT).
class LoadingBar : public Widget {
public:
    enum class Direction { LEFT, RIGHT };

    static LoadingBar* create();
    static LoadingBar* create(const std::string& file, float percent = 0);
    bool init() override;

    /// The bar picture; a missing file is logged and the bar draws nothing.
    bool loadTexture(const std::string& file);
    const std::string& getTextureFile() const { return _picture.getFile(); }

    /// 0..100; values outside are clamped, NaN counts as 0.
    void setPercent(float percent);
    float getPercent() const { return _percent; }
    void setDirection(Direction direction) { _direction = direction; }
    Direction getDirection() const { return _direction; }

    /// The part of the content rectangle the bar covers now (widget coordinates).
    Rect getFilledRect() const;

    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    LoadingBar() = default;
    template <class T, class... Args> friend T* engine::createAutoreleased(Args&&... args);
    Size getAutoRenderSize() const override { return _picture.getSize(); }

private:
    WidgetPicture _picture;
    float _percent = 100;
    Direction _direction = Direction::LEFT;
};

} // namespace ui
} // namespace engine
