#pragma once

#include "actions/Action.h"
#include "base/Math.h"

namespace engine {

/// Moves the target in a straight line to a position: in 2D (x and y; z untouched) or in 3D.
/// It ends exactly on the position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    static MoveTo* create(float duration, const Vec3& position);

    MoveTo* clone() const override;
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    template <class T, class... Args> friend T* createAutoreleased(Args&&...);
    MoveTo(float duration, const Vec3& position, bool is3D);
    bool init() { return true; }

private:
    Vec3 _end;
    bool _is3D;
    Vec3 _start;
};

} // namespace engine
