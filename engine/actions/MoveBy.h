#pragma once

#include "actions/Action.h"
#include "base/Math.h"

namespace engine {

/// Moves the target by an offset: in 2D (x and y; z untouched) or in 3D.
///
/// Moves stack: when something else moves the target while a MoveBy runs (another MoveBy, a
/// setPosition), the offset is added on top of that movement instead of undoing it.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    static MoveBy* create(float duration, const Vec3& delta);

    MoveBy* clone() const override;
    /// The move by the opposite offset.
    MoveBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    MoveBy(float duration, const Vec3& delta, bool is3D);
    bool init() { return true; }

private:
    Vec3 _delta;
    bool _is3D;
    Vec3 _start;
    /// Where this action last put the target.
    Vec3 _previous;
};

} // namespace engine
