#pragma once

#include "actions/Action.h"
#include "base/Math.h"

namespace engine {

/// Turns the target by an angle: in 2D, degrees clockwise; in 3D, Euler degrees (x, y, z)
/// added to its 3D rotation. Angles are not wrapped: by 720 turns twice.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    static RotateBy* create(float duration, const Vec3& deltaDegrees);

    RotateBy* clone() const override;
    /// The turn by the opposite angle.
    RotateBy* reverse() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    RotateBy(float duration, const Vec3& delta, bool is3D);
    bool init() { return true; }

private:
    /// 2D: the angle in x.
    Vec3 _delta;
    bool _is3D;
    Vec3 _start;
};

} // namespace engine
