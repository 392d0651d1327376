#pragma once

#include "base/RefPtr.h"
#include "render/RenderTypes.h"
#include "scene/Node.h"

#include <vector>

namespace engine {

class Renderer;
class Sprite;

/// Shows part of a sprite's picture by a percentage: a radial sweep clockwise from 12 o'clock
/// (cool-down rings) or a bar growing from a midpoint (loading bars).
///
/// The sprite is held, not added as a child: the timer draws its picture itself, in the
/// timer's own space, with the sprite's texture, frame, flips and blend function. The content
/// size is the sprite's. The colour and opacity are the timer's displayed ones times the
/// sprite's own.
class ProgressTimer : public Node {
public:
    enum class Type { RADIAL, BAR };

    /// A radial timer at 0 % over `sprite`; null when `sprite` is null.
    static ProgressTimer* create(Sprite* sprite);

    void setSprite(Sprite* sprite);
    Sprite* getSprite() const { return _sprite.get(); }

    void setType(Type type) { _type = type; }
    Type getType() const { return _type; }

    /// 0..100 (clamped; NaN gives 0).
    void setPercentage(float percentage);
    float getPercentage() const { return _percentage; }

    /// Radial: the centre of the sweep; bar: the point the bar grows from. Unit coordinates
    /// of the picture (0..1 each, (0, 0) bottom-left); (0.5, 0.5) by default.
    void setMidpoint(const Vec2& midpoint);
    const Vec2& getMidpoint() const { return _midpoint; }
    /// Bar only: how much each axis follows the percentage (0..1 each). (1, 0) is a
    /// horizontal bar, (0, 1) a vertical one; (1, 1) by default.
    void setBarChangeRate(const Vec2& rate);
    const Vec2& getBarChangeRate() const { return _barChangeRate; }

    void draw(Renderer& renderer, const Mat4& transform) override;

protected:
    ProgressTimer() = default;
    template <class T, class... Args> friend T* createAutoreleased(Args&&... args);
    bool initWithSprite(Sprite* sprite);

private:
    RefPtr<Sprite> _sprite;
    Type _type = Type::RADIAL;
    float _percentage = 0;
    Vec2 _midpoint{0.5f, 0.5f};
    Vec2 _barChangeRate{1.0f, 1.0f};
    std::vector<Vertex> _vertices;  // reused every frame
    std::vector<uint32_t> _indices; // reused every frame
};

} // namespace engine
