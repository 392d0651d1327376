#pragma once

#include "actions/Action.h"
#include "base/Math.h"

namespace engine {

/// Turns the target to an angle the short way round (at most 180 degrees per axis) and ends
/// exactly on it: in 2D, degrees clockwise; in 3D, Euler degrees (x, y, z).
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    static RotateTo* create(float duration, const Vec3& degrees);

    RotateTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    RotateTo(float duration, const Vec3& degrees, bool is3D);
    bool init() { return true; }

private:
    /// 2D: the angle in x.
    Vec3 _end;
    bool _is3D;
    Vec3 _start;
    Vec3 _delta;
};

} // namespace engine
